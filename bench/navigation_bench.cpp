// Navigation: baking an arena's mesh and one crowd step of a busy fight.
//
//   BM_BakeArena     40 x 40 floor, walls round it and 30 box obstacles; one full bake
//                    (collecting collider triangles, Recast build, Detour mesh, crowd).
//   BM_CrowdStep     20 agents in two groups crossing the arena through each other; one
//                    crowd update (steering, avoidance, moving, write-back to Transforms)
//                    of a 1/60 s frame. Every 2 s of game time the groups are put back and
//                    sent off again, so the measured frames are frames of walking agents.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace pb;

void AddBox(Vector3 center, Vector3 size) {
    GameObject& go = GameObject::Create("Box");
    go.transform().SetPosition(center);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.navigationStatic = true;
}

// The arena: floor top at 0, a wall on each side, 30 obstacles of 1..3 units scattered
// over the middle (the same layout every run).
void BuildArena() {
    AddBox({0, -0.5f, 0}, {40, 1, 40});
    AddBox({0, 1, 20.5f}, {42, 2, 1});
    AddBox({0, 1, -20.5f}, {42, 2, 1});
    AddBox({20.5f, 1, 0}, {1, 2, 42});
    AddBox({-20.5f, 1, 0}, {1, 2, 42});
    Random::InitState(1234);
    for (int i = 0; i < 30; ++i) {
        // x within -12..12 keeps the ends, where the benchmark's agents start, free.
        const Vector3 c{Random::Range(-12.0f, 12.0f), 0, Random::Range(-17.0f, 17.0f)};
        const Vector3 s{Random::Range(1.0f, 3.0f), Random::Range(1.0f, 2.5f), Random::Range(1.0f, 3.0f)};
        AddBox({c.x, s.y / 2, c.z}, s);
    }
}

void BM_BakeArena(benchmark::State& state) {
    Engine engine;
    EngineServices::Start(engine);
    BuildArena();
    int polygons = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NavMesh::Bake());
        polygons = NavigationWorld::Get().PolygonCount();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeArena)->Unit(benchmark::kMillisecond);

void BM_CrowdStep(benchmark::State& state) {
    Engine engine;
    EngineServices::Start(engine);
    BuildArena();
    NavMesh::Bake();
    NavigationWorld& world = NavigationWorld::Get();

    struct Walker {
        NavMeshAgent* agent;
        Vector3 start, goal;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 20; ++i) {
        const bool west = i < 10;
        const float z = -4.5f + static_cast<float>(i % 10);
        const Vector3 start{west ? -15.0f : 15.0f, 0, z};
        const Vector3 goal{west ? 15.0f : -15.0f, 0, -z};
        GameObject& go = GameObject::Create("Walker");
        go.transform().SetPosition(start);
        auto& agent = go.AddComponent<NavMeshAgent>();
        walkers.push_back({&agent, start, goal});
    }
    auto sendOff = [&] {
        for (Walker& w : walkers) {
            w.agent->Warp(w.start);
            w.agent->SetDestination(w.goal);
        }
        // Let the routes be planned and the groups get going before measuring.
        for (int i = 0; i < 30; ++i) world.StepAgents(1.0f / 60.0f);
    };
    sendOff();
    int frame = 0;
    for (auto _ : state) {
        world.StepAgents(1.0f / 60.0f);
        if (++frame % 120 == 0) {
            state.PauseTiming();
            sendOff();
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = static_cast<double>(world.AgentCount());
}
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
