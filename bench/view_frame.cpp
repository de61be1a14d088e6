// The view's per-frame work: the visibility pass over many renderers and the particle
// simulation, and whether either allocates once warmed up ("allocs/iter" should be 0).
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
// Replacing operator new counts allocations for the whole process, so a benchmark takes the
// difference between two readings around its loop. It is atomic because allocation may happen on
// several threads; relaxed order is enough for a plain tally.
std::atomic<long> gAllocations{0};
}

// The standard array form forwards here, so it is counted too, while direct malloc calls are not.
// malloc(0) may return null, which new must not do on success, hence the minimum of one byte.
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both delete forms must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace pb;

// An arena-sized field of cubes under one root, two cameras looking into it.
struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameObject* root = nullptr;

    explicit Scene(int renderers) {
        EngineServices::Start(*engine);
        root = &GameObject::Create("Props");
        auto mesh = Mesh::Load("cube");
        // A fixed seed gives the same field in each run, so timings stay comparable. The top 24
        // bits over 2^24 give a value from 0 up to but not including 1: the first draw makes seed
        // 1015568748, shifted to 3967065, about 0.236.
        uint32_t seed = 1;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < renderers; ++i) {
            GameObject& go = GameObject::Create("Prop", &root->transform());
            // The braces evaluate left to right, which fixes the draws as x, y, z. The first 0.236
            // becomes x of about -26.4 in the range -50 to 50.
            go.transform().SetPosition({next() * 100 - 50, next() * 4, next() * 100 - 50});
            go.AddComponent<MeshRenderer>().mesh = mesh;
        }
        GameObject& fight = GameObject::Create("FightCam");
        fight.tag = Camera::kMainCameraTag;
        fight.transform().SetPosition({0, 8, -20});
        fight.transform().SetEulerAngles({25, 0, 0});
        fight.AddComponent<Camera>().farClipPlane = 60;
        GameObject& win = GameObject::Create("WinCam");
        win.transform().SetPosition({5, 3, 5});
        win.transform().SetEulerAngles({10, 200, 0});
        win.AddComponent<Camera>().depth = 1;
        engine->Step();
    }
};

void VisibilityStatic(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    RenderSystem& rs = RenderSystem::Get();
    // One pass before the first reading keeps one-time buffer growth out of the count.
    rs.UpdateVisibility();
    long before = gAllocations.load();
    for (auto _ : state) rs.UpdateVisibility();
    // This is an average over the iterations: 3 stray allocations in 1000 passes show as 0.003,
    // not 0.
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(VisibilityStatic)->Arg(1000)->Arg(5000);

// Every renderer's bounds are recomputed: their common parent moves each frame.
void VisibilityAllMoving(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    RenderSystem& rs = RenderSystem::Get();
    float x = 0;
    rs.UpdateVisibility();
    long before = gAllocations.load();
    for (auto _ : state) {
        x += 0.01f;
        // One write to the root moves all the props, as they are its children. That write is part
        // of the timed work.
        scene.root->transform().SetPosition({x, 0, 0});
        rs.UpdateVisibility();
    }
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(VisibilityAllMoving)->Arg(1000)->Arg(5000);

// Twenty looping effects of about 500 live particles each, one frame of 1/60 s per iteration.
void ParticleFrame(benchmark::State& state) {
    Engine engine;
    EngineServices::Start(engine);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        GameObject& go = GameObject::Create("Effect");
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.startLifetime = 1.0f;
        ps.main.gravityModifier = 1.0f;
        // 500 births a second, each living 1 second, settle at about 500 live particles.
        ps.emission.rateOverTime = 500;
        ps.shape.angle = 180;
        systems.push_back(&ps);
    }
    // 120 steps of 1/60 s make 2 seconds, twice the lifetime, so births and deaths balance before
    // counting starts.
    for (int i = 0; i < 120; ++i)
        for (ParticleSystem* ps : systems) ps->Simulate(1.0f / 60.0f);
    long before = gAllocations.load();
    for (auto _ : state)
        for (ParticleSystem* ps : systems) ps->Simulate(1.0f / 60.0f);
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    // The 20 systems share the same settings, so the first one's count stands for the others.
    state.counters["particles"] = systems.front()->particleCount() * 20.0;
}
BENCHMARK(ParticleFrame);

void MainCameraLookup(benchmark::State& state) {
    // No props, just the two cameras, of which this code tags only the first as main.
    Scene scene(0);
    for (auto _ : state) benchmark::DoNotOptimize(Camera::main());
}
BENCHMARK(MainCameraLookup);

}  // namespace

BENCHMARK_MAIN();
