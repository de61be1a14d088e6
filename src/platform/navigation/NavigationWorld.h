#pragma once
// The engine's navigation module: owns the navigation mesh, the queries on it and the crowd
// of agents that walk over it. One of the engine's services (see EngineServices).
//
// Baking. The mesh is made from every static collider (no Rigidbody on its object or its
// parents) with `navigationStatic` set, that is enabled, on an active object, and not a
// trigger, in the active and the persistent scene. It is baked when a scene has been
// loaded, on request (Bake()), and on first need when nothing has been baked yet (the first
// query or frame of the engine). Geometry added later needs a Bake().
//
// Agents. Enabled NavMeshAgents join the crowd; after the game's Update and the routines of
// each frame (PreLateUpdate) the crowd steps by the scaled frame delta and the agents'
// positions go to their Transforms. A re-bake puts every agent back on the new mesh where
// it stands and plans its route again.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavMeshSettings.h"

#include <memory>
#include <string>

namespace pb {

class NavMeshAgent;

class NavigationWorld final : public EngineModule {
public:
    // The running engine's module.
    static NavigationWorld& Get();
    // The running engine's module, or nullptr when there is none (or no engine).
    static NavigationWorld* Find();

    NavigationWorld();
    ~NavigationWorld() override;

    // Bake settings: read from the assets folder when the module is made; a change takes
    // effect at the next bake. SetSettings refuses invalid ones with an AssetError.
    const NavMeshSettings& settings() const;
    void SetSettings(const NavMeshSettings& settings);

    // Rebuilds the mesh from the scenes' static geometry. True when walkable polygons came
    // out; false (and an empty mesh) when there is nothing walkable or the build failed.
    bool Bake();
    bool HasMesh();
    int PolygonCount();

    // What the last bake did: its wall-clock time (collecting the colliders' triangles, the
    // build, the mesh and the crowd), what it baked, and whether it took the mesh of an
    // earlier build of the same input instead of building it again.
    struct BakeReport {
        std::string scene;      // the scene whose load baked it; empty for other bakes
        double milliseconds = 0;
        int polygons = 0;
        int colliders = 0;
        int triangles = 0;
        bool reused = false;
    };
    const BakeReport& LastBake() const;

    bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit);
    bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
    bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit);
    bool RandomPointAround(Vector3 center, float radius, Vector3& result);

    // Used by NavMeshAgent.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetAgentDestination(NavMeshAgent& agent, Vector3 target);
    bool WarpAgent(NavMeshAgent& agent, Vector3 position);
    void SetAgentStopped(NavMeshAgent& agent, bool stopped);
    void ResetAgentPath(NavMeshAgent& agent);
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    bool AgentPathPending(const NavMeshAgent& agent) const;
    bool AgentPathFailed(const NavMeshAgent& agent) const;
    int AgentCount() const;

    // One crowd step of `dt` seconds and the write-back to the Transforms (the frame hook
    // calls it with the scaled delta; benchmarks call it directly).
    void StepAgents(float dt);

    void PreLateUpdate() override;
    void OnSceneLoaded(Scene& scene) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pb
