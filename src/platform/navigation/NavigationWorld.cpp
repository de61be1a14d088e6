/*
 * Bakes the colliders of the loaded scenes into a Detour navigation mesh, answers point, path and
 * ray queries on it, and walks agents over it with a Detour crowd. Baking is lazy: queries go
 * through EnsureBaked first, and a scene load bakes at once. A bake throws away the old mesh,
 * query and crowd together and then puts the registered agents back by their Transforms. Each
 * frame StepAgents takes in outside changes to the Transforms, advances the crowd, and writes
 * positions and headings back. Polygon references and crowd indices hold only until the next bake.
 */
#include "platform/navigation/NavigationWorld.h"

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuildCache.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/physics/Collider.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>

namespace pb {

namespace {

// Size of the fixed buffers for polygons and corners in CalculatePath and Raycast. A route over
// more polygons than this is cut short and reported as partial.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 32;            // corners looked at for the remaining distance
// Search nodes the query may use at once; this bounds how much of the mesh one path search can
// explore.
constexpr int kQueryNodes = 2048;
constexpr float kArriveEpsilon = 0.05f;    // "at the destination" when no stopping distance is set
constexpr float kMaxCrowdStep = 0.05f;     // longer frames are stepped in parts
constexpr float kMovedTolerance = 1e-3f;   // a Transform farther than this from the agent was moved
constexpr float kTurnMinSpeed = 0.05f;     // slower than this the heading stays
constexpr int kRandomPointTries = 30;
// Crowd avoidance configurations (set at each bake): the light one and the library's own.
constexpr unsigned char kLightAvoidance = 0;
constexpr unsigned char kStandardAvoidance = 1;

// These deleters let unique_ptr own Detour objects, which come from Detour's own allocator and
// must go back through its matching free functions, not through delete.
struct NavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdFree {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// Three floats for Detour.
struct F3 {
    // The two conversions let one object serve as an input or as an output argument of a Detour
    // call. A temporary F3 lives until the end of the full expression, so it may be passed
    // directly as an input.
    float v[3];
    explicit F3(Vector3 a) : v{a.x, a.y, a.z} {}
    operator const float*() const { return v; }
    operator float*() { return v; }
};
Vector3 ToVector(const float* f) { return {f[0], f[1], f[2]}; }

// The three states between asking the crowd for a route and having an answer. VALID, FAILED and
// NONE all count as not pending.
bool IsPending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// A stopping distance of 0 would ask for an exact hit that floating-point steps may never give, so
// 0.05 is the least: 0 gives 0.05, and 1.5 stays 1.5.
float ArriveDistance(const NavMeshAgent& a) { return std::max(a.stoppingDistance, kArriveEpsilon); }

// The last lookup made by Find, good only while the engine's epoch is the one stored beside it.
NavigationWorld* g_cached = nullptr;
uint64_t g_cachedEpoch = 0;

}  // namespace

// State and helpers behind the module. After a bake `nav`, `query` and `crowd` are either all set
// or all null, so testing one of them tells whether there is a mesh.
struct NavigationWorld::Impl {
    NavMeshSettings settings;
    // Members are destroyed in reverse order, so the crowd and the query go before the mesh they
    // point into. Keep this order of declaration.
    std::unique_ptr<dtNavMesh, NavMeshFree> nav;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    dtQueryFilter filter;
    // Starts true, so the first query or frame bakes even if no scene load has done so.
    bool needsBake = true;
    int polygonCount = 0;
    std::vector<int> islands;  // per polygon index: which connected part of the mesh it is in
    std::vector<NavMeshAgent*> agents;

    // Bake scratch, kept between bakes.
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    NavMeshBuildCache builds;  // the same arena loaded again bakes to the same mesh
    BakeReport lastBake;
    std::string loadingScene;  // set while a scene load bakes

    void EnsureBaked(NavigationWorld& w) {
        if (needsBake) w.Bake();
    }

    Vector3 SnapExtents() const {
        return {settings.snapDistance, std::max(settings.agentHeight, settings.snapDistance), settings.snapDistance};
    }

    // Finds the mesh point nearest to `p` inside a box reaching `extents` to each side of it.
    // Detour reports success even when the box holds no polygon and then leaves the reference at
    // 0, so both are checked. `out` is written only on success.
    bool Nearest(Vector3 p, Vector3 extents, dtPolyRef& ref, Vector3& out) const {
        ref = 0;
        if (!query) return false;
        F3 center(p), ext(extents), nearest(p);
        if (dtStatusFailed(query->findNearestPoly(center, ext, &filter, &ref, nearest)) || !ref) return false;
        out = ToVector(nearest);
        return true;
    }

    // Only the polygon part of the reference is used as the index, which works because the mesh is
    // a single tile. An index outside the table gives -1, meaning unknown.
    int Island(dtPolyRef ref) const {
        unsigned int salt = 0, tile = 0, poly = 0;
        nav->decodePolyId(ref, salt, tile, poly);
        return poly < islands.size() ? islands[poly] : -1;
    }

    // Where an agent standing on polygon `from` should head for `target`: the mesh point
    // nearest to it when that is reachable, otherwise the nearest point of the part of the
    // mesh the agent stands on (an enclosed or raised spot ends the walk at its foot).
    bool Reachable(dtPolyRef from, Vector3 target, dtPolyRef& ref, Vector3& point) const {
        // The only way to fail: no mesh lies near the target at all. A target on another island is
        // still accepted, with a different end point.
        if (!Nearest(target, SnapExtents(), ref, point)) return false;
        const int island = from ? Island(from) : -1;
        // With an unknown island there is nothing to compare, so the plain nearest point is kept.
        if (island < 0 || Island(ref) == island) return true;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(nav->getTileAndPolyByRef(from, &tile, &poly))) return true;
        // The base holds the tile's part of a reference; adding the polygon index in the low bits
        // gives the full reference of each polygon in the tile.
        const dtPolyRef base = nav->getPolyRefBase(tile);
        F3 t(target);
        float best = Mathf::Infinity;
        // Tries every polygon of the agent's island and keeps the closest point. If the agent is
        // on island 0 and the target on a ledge of island 1, the result is the point of island 0
        // nearest to the ledge. The cost grows with the polygon count, but it is paid only when
        // the islands differ.
        for (int i = 0; i < tile->header->polyCount; ++i) {
            if (islands[static_cast<size_t>(i)] != island) continue;
            const dtPolyRef candidate = base | static_cast<dtPolyRef>(i);
            F3 closest(target);
            if (dtStatusFailed(query->closestPointOnPoly(candidate, t, closest, nullptr))) continue;
            const float d = Vector3::Distance(ToVector(closest), target);
            if (d < best) {
                best = d;
                ref = candidate;
                point = ToVector(closest);
            }
        }
        return true;
    }

    // The polygon under the agent, or 0 when it is not in the crowd; Reachable takes 0 as "island
    // unknown".
    dtPolyRef AgentPoly(const NavMeshAgent& a) const {
        return a.crowdIndex_ >= 0 ? crowd->getAgent(a.crowdIndex_)->corridor.getFirstPoly() : 0;
    }

    // Connected parts of the mesh, by a flood over the polygon links.
    void ComputeIslands() {
        islands.clear();
        const dtNavMesh& mesh = *nav;
        for (int t = 0; t < mesh.getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh.getTile(t);
            if (!tile || !tile->header) continue;
            const int count = tile->header->polyCount;
            islands.assign(static_cast<size_t>(count), -1);
            std::vector<int> stack;
            int next = 0;
            // Each polygon without a number starts a new island, and the flood gives that number
            // to whatever its links lead to. With A linked to B and C alone, the table becomes 0,
            // 0, 1. The explicit stack keeps a large mesh from causing deep recursion.
            for (int start = 0; start < count; ++start) {
                if (islands[static_cast<size_t>(start)] >= 0) continue;
                islands[static_cast<size_t>(start)] = next;
                stack.push_back(start);
                while (!stack.empty()) {
                    const int p = stack.back();
                    stack.pop_back();
                    const dtPoly& poly = tile->polys[p];
                    for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                        unsigned int salt = 0, it = 0, ip = 0;
                        mesh.decodePolyId(tile->links[k].ref, salt, it, ip);
                        // Numbering a polygon when it is pushed, not when it is popped, keeps it
                        // from going on the stack twice.
                        if (ip < islands.size() && islands[ip] < 0) {
                            islands[ip] = next;
                            stack.push_back(static_cast<int>(ip));
                        }
                    }
                }
                ++next;
            }
            break;  // the mesh is one tile
        }
    }

    void CollectGeometry(int& colliderCount) {
        // Clearing keeps the vectors' capacity, so later bakes can reuse the memory.
        vertices.clear();
        indices.clear();
        colliderCount = 0;
        Engine& engine = Engine::Get();
        // Objects in the persistent scene are part of the level too, so both scenes feed the mesh.
        for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
            for (GameObject* root : scene->roots()) {
                for (Collider* c : root->GetComponentsInChildren<Collider>()) {
                    // Only fixed, solid geometry shapes the mesh. Triggers do not block, and a
                    // collider with a Rigidbody may move away after the bake.
                    if (!c->enabled() || !c->navigationStatic || c->IsTrigger() || c->attachedRigidbody()) continue;
                    c->AppendWorldTriangles(vertices, indices);
                    ++colliderCount;
                }
            }
        }
    }

    dtCrowdAgentParams MakeParams(NavMeshAgent& a, bool walking, bool avoid, float maxSpeed) const {
        dtCrowdAgentParams p;
        // Zeroing first gives a defined value to each field that is not set below.
        std::memset(&p, 0, sizeof(p));
        p.radius = std::max(a.radius, 0.01f);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(maxSpeed, 0.0f);
        // The ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and
        // shortens its path within 15.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        // A standing agent does not steer (no avoidance, no separation): its velocity stays
        // zero; overlapping agents still push it aside.
        unsigned char flags = 0;
        if (walking) {
            flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
            if (avoid) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        }
        p.updateFlags = flags;
        p.obstacleAvoidanceType =
            settings.avoidance == NavMeshSettings::Avoidance::Standard ? kStandardAvoidance : kLightAvoidance;
        p.queryFilterType = 0;
        p.separationWeight = 2.0f;
        p.userData = &a;
        return p;
    }

    // Compares just the fields that can change for a placed agent. The two ranges follow from the
    // radius and the rest are constant, so a new varying field in MakeParams must be added here,
    // or its changes will not reach the crowd.
    static bool SameParams(const dtCrowdAgentParams& x, const dtCrowdAgentParams& y) {
        return x.radius == y.radius && x.height == y.height && x.maxAcceleration == y.maxAcceleration &&
               x.maxSpeed == y.maxSpeed && x.updateFlags == y.updateFlags &&
               x.obstacleAvoidanceType == y.obstacleAvoidanceType;
    }

    // Dropping the target alone would let the agent coast while it slows down. Clearing the
    // actual, planned and desired velocities stops it at once.
    void HaltCrowdAgent(int idx) {
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        crowd->resetMoveTarget(idx);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    // Needs a destination whose polygon belongs to the current mesh. The crowd answers over the
    // following updates, so the route is pending at first.
    void RequestMove(NavMeshAgent& a) {
        if (a.crowdIndex_ < 0 || !a.hasDestination_) return;
        F3 target(a.destination_);
        crowd->requestMoveTarget(a.crowdIndex_, static_cast<dtPolyRef>(a.destinationPoly_), target);
    }

    bool AddToCrowd(NavMeshAgent& a, Vector3 point) {
        F3 pos(point);
        // An agent enters the crowd as standing, without steering flags; PrepareAgent turns them
        // on once it walks.
        const dtCrowdAgentParams params = MakeParams(a, false, false, a.speed);
        const int idx = crowd->addAgent(pos, &params);
        if (idx < 0) {
            if (!a.capacityWarned_)
                Log::Warning("Navigation: the crowd is full ({} agents); '{}' cannot walk", settings.maxAgents,
                             a.gameObject().Path());
            // StepAgents tries again each frame to place an agent that is not in the crowd, so
            // without this flag a full crowd would fill the log.
            a.capacityWarned_ = true;
            return false;
        }
        a.crowdIndex_ = idx;
        // The crowd may put the agent at a slightly different point from the one asked for, so its
        // own position is read back. Storing the Transform's version with it keeps PrepareAgent
        // from taking the present place for an outside move.
        a.meshPosition_ = ToVector(crowd->getAgent(idx)->npos);
        a.seenVersion_ = a.transform().worldVersion();
        a.velocity_ = Vector3::zero();
        return true;
    }

    void RemoveFromCrowd(NavMeshAgent& a) {
        if (a.crowdIndex_ >= 0 && crowd) crowd->removeAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
        a.velocity_ = Vector3::zero();
    }

    // Puts the agent on the mesh where its Transform stands (and its destination on the
    // current mesh), when a mesh is near.
    void PlaceAtTransform(NavMeshAgent& a) {
        if (!crowd) return;
        dtPolyRef ref = 0;
        Vector3 point;
        // The Transform sits `baseOffset` above the mesh, so that is taken off before the search:
        // with an offset of 1, a Transform at height 1 looks around height 0.
        if (!Nearest(a.transform().position() - Vector3::up() * a.baseOffset, SnapExtents(), ref, point)) return;
        if (!AddToCrowd(a, point)) return;
        if (a.hasDestination_) {
            dtPolyRef dref = 0;
            Vector3 dpoint;
            // Looks up the original request again, not the stored mesh point, because after a bake
            // the old polygon reference means nothing and a different end may now be reachable.
            if (Reachable(AgentPoly(a), a.requested_, dref, dpoint)) {
                a.destination_ = dpoint;
                a.destinationPoly_ = dref;
                a.arrived_ = false;
                a.SetRemaining(Mathf::Infinity);
                if (!a.stopped_) RequestMove(a);
            } else {
                // No mesh is left near the requested point, so the walk is given up instead of
                // waiting for a route that cannot come.
                a.hasDestination_ = false;
                a.arrived_ = false;
                a.SetRemaining(0);
            }
        }
    }

    // Moves a placed agent to a point on the mesh at once (keeping its destination).
    bool Teleport(NavMeshAgent& a, Vector3 position) {
        dtPolyRef ref = 0;
        Vector3 point;
        // Checked before the agent is taken out, so a point far from the mesh leaves it where it
        // was, still in the crowd.
        if (!Nearest(position, SnapExtents(), ref, point)) return false;
        // The agent is removed and added again, which gives it a fresh corridor at the new point.
        // Its crowd index may change and its velocity becomes zero.
        RemoveFromCrowd(a);
        if (!AddToCrowd(a, point)) return false;
        if (a.hasDestination_) {
            a.arrived_ = false;
            // The straight line stands in for the route's length until a route from the new place
            // is measured.
            a.SetRemaining(Vector3::Distance(point, a.destination_));
            if (!a.stopped_) RequestMove(a);
        }
        return true;
    }

    // The agent's remaining distance, measured now when the last step left it for later.
    float Remaining(const NavMeshAgent& a) {
        if (a.remainingStale_ && a.crowdIndex_ >= 0 && crowd) {
            a.remaining_ = RemainingAlongCorridor(*crowd->getEditableAgent(a.crowdIndex_));
            a.remainingStale_ = false;
        }
        return a.remaining_;
    }

    // Distance along the agent's corridor to its end.
    float RemainingAlongCorridor(dtCrowdAgent& ag) {
        float verts[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        const int n = ag.corridor.findCorners(verts, flags, polys, kMaxCorners, query.get(), &filter);
        Vector3 prev = ToVector(ag.npos);
        float d = 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 c = ToVector(&verts[i * 3]);
            d += Vector3::Distance(prev, c);
            prev = c;
        }
        // If the corner buffer filled up before the end, the rest is taken as one straight line,
        // which can only be too short. Testing n == 0 first keeps flags[-1] from being read.
        if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += Vector3::Distance(prev, ToVector(ag.corridor.getTarget()));
        return d;
    }

    // The speed from which the agent can just stop at its stopping distance, `route` ahead.
    static float BrakeSpeed(const NavMeshAgent& a, float route) {
        const float left = std::max(route - ArriveDistance(a) + 0.1f, 0.0f);
        return std::sqrt(2.0f * std::max(a.acceleration, 0.0f) * left);
    }

    // Straight-line distance from the agent to the end of its route (at most its length).
    float StraightToEnd(const NavMeshAgent& a) const {
        const dtCrowdAgent& ag = *crowd->getAgent(a.crowdIndex_);
        return Vector3::Distance(ToVector(ag.npos), ToVector(ag.corridor.getTarget()));
    }

    // Before a crowd step: follow Transforms moved by others, steering flags, braking.
    void PrepareAgent(NavMeshAgent& a) {
        Transform& t = a.transform();
        if (t.worldVersion() != a.seenVersion_) {
            const Vector3 p = t.position() - Vector3::up() * a.baseOffset;
            a.seenVersion_ = t.worldVersion();
            // Small differences, such as rounding, are ignored. If the new place is too far from
            // the mesh, Teleport changes nothing and FinishAgent puts the Transform back at the
            // agent's crowd position.
            if (Vector3::Distance(p, a.meshPosition_) > kMovedTolerance) Teleport(a, p);
            if (a.crowdIndex_ < 0) return;
        }
        const bool walking = a.hasDestination_ && !a.stopped_ && !a.arrived_;
        float maxSpeed = a.speed;
        // Brake so that the walk ends, slowly, at the stopping distance. The route is never
        // shorter than the straight line to its end, so while even that line leaves room to
        // brake from full speed the speed stays full, and the route's length (a walk over
        // its corners) is not needed yet.
        if (walking && a.stoppingDistance > 0 &&
            (!a.remainingStale_ || BrakeSpeed(a, StraightToEnd(a)) < a.speed) && std::isfinite(Remaining(a)))
            maxSpeed = std::clamp(BrakeSpeed(a, a.remaining_), std::min(a.speed, 0.5f), a.speed);
        // Light avoidance only with other agents about: the corridor already keeps the agent
        // on the mesh, and avoiding the mesh's edges as obstacles slows it down towards any
        // destination next to a wall. Standard avoidance is the library's: always on.
        const bool avoid = settings.avoidance == NavMeshSettings::Avoidance::Standard ||
                           crowd->getAgent(a.crowdIndex_)->nneis > 0;
        const dtCrowdAgentParams want = MakeParams(a, walking, avoid, maxSpeed);
        // Parameters are sent only when something changed, which for most frames of a steady walk
        // is not the case.
        if (!SameParams(want, crowd->getAgent(a.crowdIndex_)->params))
            crowd->updateAgentParameters(a.crowdIndex_, &want);
    }

    // After a crowd step: arrival, velocity, Transform.
    void FinishAgent(NavMeshAgent& a, float dt) {
        dtCrowdAgent& ag = *crowd->getEditableAgent(a.crowdIndex_);
        const Vector3 pos = ToVector(ag.npos);
        if (a.hasDestination_ && !a.stopped_) {
            if (!a.arrived_) {
                if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
                    // The route is never shorter than the straight line to its end: an agent
                    // farther than that has not arrived, and the exact length can wait.
                    if (Vector3::Distance(pos, ToVector(ag.corridor.getTarget())) > ArriveDistance(a)) {
                        a.remainingStale_ = true;
                    } else {
                        a.SetRemaining(RemainingAlongCorridor(ag));
                    }
                    // An agent that is still far off keeps the stale mark and so cannot arrive on
                    // an old, shorter length.
                    if (!a.remainingStale_ && a.remaining_ <= ArriveDistance(a)) {
                        a.arrived_ = true;
                        // The place is remembered so that later pushes can be measured from it.
                        a.arrivedAt_ = pos;
                        HaltCrowdAgent(a.crowdIndex_);
                    }
                } else if (ag.targetState == DT_CROWDAGENT_TARGET_FAILED) {
                    a.SetRemaining(Mathf::Infinity);
                }
            } else if (Vector3::Distance(pos, a.arrivedAt_) > ArriveDistance(a) + std::max(a.radius, 0.25f)) {
                // Pushed away from where it stopped: walk back.
                a.arrived_ = false;
                RequestMove(a);
            }
        }
        // Read after the arrival check, so an agent halted just now reports zero.
        a.velocity_ = ToVector(ag.vel);

        Transform& t = a.transform();
        const Vector3 world = pos + Vector3::up() * a.baseOffset;
        // Writing only on a real change spares a standing agent's Transform, and whatever follows
        // its version, a needless update.
        if (t.position() != world) t.SetPosition(world);
        if (a.angularSpeed > 0) {
            // Only the horizontal part turns the agent, so it stays upright on slopes. At 120
            // degrees per second and a frame of 0.05 s it turns by at most 6 degrees.
            const Vector3 flat{a.velocity_.x, 0, a.velocity_.z};
            if (flat.sqrMagnitude() > kTurnMinSpeed * kTurnMinSpeed) {
                const Quaternion current = t.rotation();
                const Quaternion next =
                    Quaternion::RotateTowards(current, Quaternion::LookRotation(flat), a.angularSpeed * dt);
                if (next != current) t.SetRotation(next);
            }
        }
        a.meshPosition_ = pos;
        // Taken after the writes above, so that the agent's own movement is not seen as an outside
        // move in the next frame.
        a.seenVersion_ = t.worldVersion();
    }
};

// ------------------------------------------------------------------------------ module

NavigationWorld& NavigationWorld::Get() {
    if (NavigationWorld* w = Find()) return *w;
    return Engine::RequireModule<NavigationWorld>("NavigationWorld");  // throws: there is none
}

// Gives null when there is no engine or no such module. A null result is not relied on later: the
// lookup is repeated until the module exists.
NavigationWorld* NavigationWorld::Find() {
    Engine* engine = Engine::TryGet();
    if (!engine) return nullptr;
    if (g_cached && g_cachedEpoch == Engine::Epoch()) return g_cached;
    g_cached = engine->GetModule<NavigationWorld>();
    g_cachedEpoch = Engine::Epoch();
    return g_cached;
}

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {
    // If loading throws, the assignment never happens and the default settings stay, so a bad file
    // does not stop the module from starting.
    try {
        impl_->settings = NavMeshSettings::Load(Assets::Root());
    } catch (const std::exception& e) {
        Log::Error("Navigation settings: {}; using the defaults", e.what());
    }
}

NavigationWorld::~NavigationWorld() {
    // Agents can outlive the world, so their links to it are cut here, and the cached pointer is
    // dropped as well.
    for (NavMeshAgent* a : impl_->agents) {
        a->world_ = nullptr;
        a->crowdIndex_ = -1;
    }
    if (g_cached == this) g_cached = nullptr;
}

const NavMeshSettings& NavigationWorld::settings() const { return impl_->settings; }
// Validation comes first, so refused settings leave the old ones in force. This does not bake:
// mesh sizes take effect with the next bake, while snapDistance and avoidance are read live.
void NavigationWorld::SetSettings(const NavMeshSettings& settings) {
    settings.Validate();
    impl_->settings = settings;
}

bool NavigationWorld::Bake() {
    Impl& m = *impl_;
    // Cleared before the work, so a bake that gives no mesh is not repeated by every later query.
    m.needsBake = false;
    // The old indices belong to the crowd about to be freed. Crowd and query then go before the
    // mesh, since both point into it.
    for (NavMeshAgent* a : m.agents) a->crowdIndex_ = -1;
    m.crowd.reset();
    m.query.reset();
    m.nav.reset();
    m.islands.clear();
    m.polygonCount = 0;

    const auto start = std::chrono::steady_clock::now();
    int colliders = 0;
    m.CollectGeometry(colliders);
    const NavMeshBuilder::Result& built = m.builds.Build(m.vertices, m.indices, m.settings);
    if (!built.error.empty()) Log::Error("Navigation mesh bake failed: {}", built.error);

    if (!built.tileData.empty()) {
        // The cache keeps its own bytes for reuse, while the mesh frees its tile data with
        // Detour's allocator. The mesh therefore gets a separate copy.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(built.tileData.size()), DT_ALLOC_PERM));
        std::memcpy(data, built.tileData.data(), built.tileData.size());
        m.nav.reset(dtAllocNavMesh());
        if (!m.nav || dtStatusFailed(m.nav->init(data, static_cast<int>(built.tileData.size()), DT_TILE_FREE_DATA))) {
            dtFree(data);  // a refused tile is not owned by the mesh
            Log::Error("Navigation mesh bake failed: the mesh data was refused");
            m.nav.reset();
        } else {
            m.query.reset(dtAllocNavMeshQuery());
            m.crowd.reset(dtAllocCrowd());
            // The largest agent radius the crowd is laid out for: twice the baked radius, but at
            // least 1. A baked radius of 0.5 gives 1, and 0.8 gives 1.6.
            const float maxRadius = std::max(m.settings.agentRadius * 2.0f, 1.0f);
            if (dtStatusFailed(m.query->init(m.nav.get(), kQueryNodes)) ||
                !m.crowd->init(m.settings.maxAgents, maxRadius, m.nav.get())) {
                Log::Error("Navigation mesh bake failed: out of memory for the queries");
                // A mesh without a working query or crowd is dropped too, so that the three stay
                // all set or all null.
                m.crowd.reset();
                m.query.reset();
                m.nav.reset();
            } else {
                // The crowd starts with its library's default sampling in every slot; the
                // light configuration samples more coarsely (3 refinements instead of 5) and
                // leans a little more towards the desired velocity.
                dtObstacleAvoidanceParams light;
                std::memcpy(&light, m.crowd->getObstacleAvoidanceParams(kStandardAvoidance), sizeof(light));
                light.velBias = 0.5f;
                light.adaptiveDivs = 7;
                light.adaptiveRings = 2;
                light.adaptiveDepth = 3;
                m.crowd->setObstacleAvoidanceParams(kLightAvoidance, &light);
                m.polygonCount = built.polygonCount;
                m.ComputeIslands();
            }
        }
    }
    // The time covers collecting, building and setting up the mesh, but not putting the agents
    // back.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.lastBake = {m.loadingScene, ms, m.polygonCount, colliders, static_cast<int>(m.indices.size() / 3),
                  m.builds.lastWasReused()};
    // A scene's own build is worth a line; its mesh taken again, or a scene without level
    // geometry, only at debug level.
    const LogLevel level = (colliders > 0 && !m.lastBake.reused) ? LogLevel::Info : LogLevel::Debug;
    Log::Write(level, fmt::format("Navigation mesh{}: {} polygons from {} colliders ({} triangles) in {:.1f} ms{}",
                                  m.loadingScene.empty() ? "" : fmt::format(" of scene '{}'", m.loadingScene),
                                  m.polygonCount, colliders, m.lastBake.triangles, ms,
                                  m.lastBake.reused ? " (the last bake's mesh: the same input)" : ""));

    for (NavMeshAgent* a : m.agents) {
        // Agents that had arrived are checked against the new mesh too; they walk on if their end
        // point has moved.
        a->arrived_ = false;
        m.PlaceAtTransform(*a);
    }
    return m.polygonCount > 0;
}

bool NavigationWorld::HasMesh() {
    impl_->EnsureBaked(*this);
    return impl_->polygonCount > 0;
}

int NavigationWorld::PolygonCount() {
    impl_->EnsureBaked(*this);
    return impl_->polygonCount;
}

// ------------------------------------------------------------------------------ queries

bool NavigationWorld::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) {
    Impl& m = *impl_;
    m.EnsureBaked(*this);
    hit = NavMeshHit{};
    // Written so that NaN is refused as well as zero and negative distances.
    if (!(maxDistance > 0)) return false;
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!m.Nearest(point, {maxDistance, maxDistance, maxDistance}, ref, nearest)) return false;
    const float d = Vector3::Distance(point, nearest);
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Snaps both ends to the mesh, finds the polygons between them, then pulls the route tight into
// corners. The path is cleared first, so a false return leaves it empty and invalid.
bool NavigationWorld::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    Impl& m = *impl_;
    m.EnsureBaked(*this);
    path.Clear();
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!m.Nearest(from, m.SnapExtents(), startRef, start) || !m.Nearest(to, m.SnapExtents(), endRef, end)) return false;

    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    F3 s(start), e(end);
    const dtStatus status = m.query->findPath(startRef, endRef, s, e, &m.filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // Detour returns the polygons towards the nearest place it could get to. If the last one is
    // not the end's polygon, the end point is moved onto it, so that the corners stop on ground
    // the route covers.
    const bool partial = polys[count - 1] != endRef;
    if (partial) m.query->closestPointOnPoly(polys[count - 1], F3(end), e, nullptr);

    float straight[kMaxPathPolys * 3];
    unsigned char flags[kMaxPathPolys];
    dtPolyRef refs[kMaxPathPolys];
    int corners = 0;
    m.query->findStraightPath(s, e, polys, count, straight, flags, refs, &corners, kMaxPathPolys);
    path.corners.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) path.corners.push_back(ToVector(&straight[i * 3]));
    if (path.corners.empty()) return false;
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// Walks straight from the mesh point nearest to `from` and returns true when blocked. Distances
// are measured from that snapped start.
bool NavigationWorld::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) {
    Impl& m = *impl_;
    m.EnsureBaked(*this);
    hit = NavMeshHit{};
    dtPolyRef startRef = 0;
    Vector3 start;
    // A start away from the mesh counts as blocked on the spot, with distance 0 and a zero normal.
    if (!m.Nearest(from, m.SnapExtents(), startRef, start)) {
        hit.position = from;
        hit.distance = 0;
        hit.hit = true;
        return true;
    }
    float t = 0;
    F3 normal(Vector3::zero());
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    // Detour's ray runs in the horizontal plane only, so the end takes the start's height.
    const Vector3 end{to.x, start.y, to.z};
    m.query->raycast(startRef, F3(start), F3(end), &m.filter, &t, normal, polys, &count, kMaxPathPolys);
    // Detour sets `t` to a very large value when the ray reaches its end; otherwise it is the
    // fraction walked. From x = 0 to x = 10, a `t` of 0.4 stops at x = 4.
    if (t > 1.0f) {
        // Not blocked: the end point, at the height of the mesh there.
        hit.position = end;
        if (count > 0) {
            float h = end.y;
            if (dtStatusSucceed(m.query->getPolyHeight(polys[count - 1], F3(end), &h))) hit.position.y = h;
        }
        hit.distance = Vector3::Distance(start, hit.position);
        hit.hit = false;
        return false;
    }
    hit.position = Vector3::LerpUnclamped(start, end, t);
    hit.normal = ToVector(normal);
    hit.distance = Vector3::Distance(start, hit.position);
    hit.hit = true;
    return true;
}

// Tries random points in the circle until one lands on the same island as the centre, so an agent
// standing there can walk to it. `result` is untouched when every try fails.
bool NavigationWorld::RandomPointAround(Vector3 center, float radius, Vector3& result) {
    Impl& m = *impl_;
    m.EnsureBaked(*this);
    dtPolyRef startRef = 0;
    Vector3 start;
    if (!m.Nearest(center, m.SnapExtents(), startRef, start)) return false;
    const int island = m.Island(startRef);
    // The search box grows with the circle but never falls below two cells: a radius of 10
    // searches 2.5 to each side, and a radius of 1 with cells of 0.2 searches 0.4.
    const Vector3 extents{std::max(radius * 0.25f, m.settings.cellSize * 2.0f), m.settings.agentHeight,
                          std::max(radius * 0.25f, m.settings.cellSize * 2.0f)};
    for (int i = 0; i < kRandomPointTries; ++i) {
        const Vector2 offset = Random::insideUnitCircle() * radius;
        dtPolyRef ref = 0;
        Vector3 point;
        if (!m.Nearest({center.x + offset.x, start.y, center.z + offset.y}, extents, ref, point)) continue;
        const float dx = point.x - center.x, dz = point.z - center.z;
        // Snapping to the mesh can push a point out of the circle, so the distance is checked
        // again, horizontally.
        if (dx * dx + dz * dz > radius * radius || m.Island(ref) != island) continue;
        result = point;
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------ agents

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    // Adding an agent twice would step it twice a frame, so a repeated call does nothing.
    if (std::find(m.agents.begin(), m.agents.end(), &agent) != m.agents.end()) return;
    m.agents.push_back(&agent);
    agent.world_ = this;
    agent.worldEpoch_ = Engine::Epoch();
    // Before the first bake there is no mesh to stand on; the bake places the registered agents
    // itself.
    if (!m.needsBake) m.PlaceAtTransform(agent);
}

// Frees the crowd slot while the index is still known, then forgets the destination, so an agent
// added again later starts without one.
void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    m.RemoveFromCrowd(agent);
    m.agents.erase(std::remove(m.agents.begin(), m.agents.end(), &agent), m.agents.end());
    agent.world_ = nullptr;
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    agent.SetRemaining(0);
}

// Returns false when the agent is inactive, cannot be placed, or has no mesh near the target; that
// last refusal keeps the previous destination. True does not promise that the exact target can be
// reached.
bool NavigationWorld::SetAgentDestination(NavMeshAgent& a, Vector3 target) {
    Impl& m = *impl_;
    if (!a.isActiveAndEnabled()) return false;
    m.EnsureBaked(*this);
    if (a.crowdIndex_ < 0) m.PlaceAtTransform(a);
    if (a.crowdIndex_ < 0) return false;
    dtPolyRef ref = 0;
    Vector3 point;
    if (!m.Reachable(m.AgentPoly(a), target, ref, point)) return false;
    // The raw request is kept beside the mesh point so that a later bake can look it up afresh.
    a.requested_ = target;
    a.destination_ = point;
    a.destinationPoly_ = ref;
    a.hasDestination_ = true;
    a.arrived_ = false;
    a.SetRemaining(Mathf::Infinity);
    // A stopped agent only stores the destination; SetAgentStopped asks for the route when it is
    // released.
    if (!a.stopped_) m.RequestMove(a);
    return true;
}

// Moves the Transform at once, without waiting for the next step. It returns false and leaves the
// Transform alone when no mesh is near or the crowd has no room.
bool NavigationWorld::WarpAgent(NavMeshAgent& a, Vector3 position) {
    Impl& m = *impl_;
    m.EnsureBaked(*this);
    dtPolyRef ref = 0;
    Vector3 point;
    if (!m.Nearest(position, m.SnapExtents(), ref, point)) return false;
    Transform& t = a.transform();
    // An agent that is not active has no place in the crowd, so only its Transform is moved.
    if (!a.isActiveAndEnabled() || !m.crowd) {
        t.SetPosition(point + Vector3::up() * a.baseOffset);
        return true;
    }
    if (!m.Teleport(a, point)) return false;
    const Vector3 world = a.meshPosition_ + Vector3::up() * a.baseOffset;
    if (t.position() != world) t.SetPosition(world);
    // Without this, PrepareAgent would look at this very move again in the next frame.
    a.seenVersion_ = t.worldVersion();
    return true;
}

// Applies the change to the crowd but does not write `stopped_` itself. An agent outside the crowd
// needs nothing here, since placing it later respects that flag.
void NavigationWorld::SetAgentStopped(NavMeshAgent& a, bool stopped) {
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd) return;
    if (stopped) {
        m.HaltCrowdAgent(a.crowdIndex_);
        a.velocity_ = Vector3::zero();
    } else if (a.hasDestination_ && !a.arrived_) {
        m.RequestMove(a);
    }
}

// Unlike stopping, this does not zero the velocity, so a walking agent slows down over the next
// steps.
void NavigationWorld::ResetAgentPath(NavMeshAgent& a) {
    Impl& m = *impl_;
    a.hasDestination_ = false;
    a.arrived_ = false;
    a.SetRemaining(0);
    if (a.crowdIndex_ >= 0 && m.crowd) m.crowd->resetMoveTarget(a.crowdIndex_);
}

// Infinity means that the route is still being worked out; 0 is also the answer when there is no
// destination, so callers may have to tell the two zeros apart.
float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    if (AgentPathPending(a)) return Mathf::Infinity;
    return impl_->Remaining(a);
}

bool NavigationWorld::AgentPathPending(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd || !a.hasDestination_ || a.stopped_ || a.arrived_) return false;
    return IsPending(m.crowd->getAgent(a.crowdIndex_)->targetState);
}

bool NavigationWorld::AgentPathFailed(const NavMeshAgent& a) const {
    const Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd) return false;
    return m.crowd->getAgent(a.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_FAILED;
}

int NavigationWorld::AgentCount() const { return static_cast<int>(impl_->agents.size()); }

void NavigationWorld::StepAgents(float dt) {
    Impl& m = *impl_;
    if (!m.crowd || !(dt > 0)) return;
    // All agents are prepared before the crowd moves any of them, so they steer on the same state.
    // The loops run over the list itself, so nothing called from them may add or remove agents.
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0) m.PlaceAtTransform(*a);
        if (a->crowdIndex_ >= 0) m.PrepareAgent(*a);
    }
    // A frame of 0.12 s becomes 3 steps of 0.04 s. Shorter steps keep fast agents from
    // overshooting corners and each other; a frame up to 0.05 s takes one.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxCrowdStep)));
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) m.crowd->update(h, nullptr);
    for (NavMeshAgent* a : m.agents)
        if (a->crowdIndex_ >= 0) m.FinishAgent(*a, dt);
}

// Bakes first if needed, so the agents have a mesh on the very first frame.
void NavigationWorld::PreLateUpdate() {
    impl_->EnsureBaked(*this);
    StepAgents(Time::deltaTime());
}

const NavigationWorld::BakeReport& NavigationWorld::LastBake() const { return impl_->lastBake; }

void NavigationWorld::OnSceneLoaded(Scene& scene) {
    // The name is only for the log and the report. It is cleared afterwards so that a later bake
    // is not credited to this scene.
    impl_->loadingScene = scene.name();
    Bake();
    impl_->loadingScene.clear();
}

}  // namespace pb
