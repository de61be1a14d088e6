// One physics step of a busy arena: 200 dynamic pillows (small boxes) and 20 walking
// characters on a floor closed in by walls. Target: under 1 ms per step.
//
//   PhysicsStep/awake     every pillow kept awake (the worst case: all of them moving)
//   PhysicsStep/settled   the pillows lie where they fell and sleep, as most do in a fight
//   CharacterMoves        the 20 characters' moves of one frame, without the step
//   Raycast/long, /punch  a ray along a row of pillows; a short punch-test ray
//   SyncTransforms        the sync every ray cast starts with, when nothing moved
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace pb;

constexpr int kPillows = 200;
constexpr int kCharacters = 20;
constexpr float kStep = 0.02f;

struct Arena {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<Rigidbody*> pillows;
    std::vector<CharacterController*> characters;
    PhysicsWorld* world = nullptr;
    int frame = 0;

    Arena() {
        EngineServices::Start(*engine);
        world = &PhysicsWorld::Get();
        auto box = [](const char* name, Vector3 pos, Vector3 size) -> GameObject& {
            GameObject& go = GameObject::Create(name);
            go.transform().SetPosition(pos);
            go.AddComponent<BoxCollider>().size = size;
            return go;
        };
        box("Floor", {0, -0.5f, 0}, {30, 1, 30});
        box("WallN", {0, 1.5f, 15}, {30, 3, 0.5f});
        box("WallS", {0, 1.5f, -15}, {30, 3, 0.5f});
        box("WallE", {15, 1.5f, 0}, {0.5f, 3, 30});
        box("WallW", {-15, 1.5f, 0}, {0.5f, 3, 30});
        for (int i = 0; i < kPillows; ++i) {
            float x = -9.0f + static_cast<float>(i % 20) * 0.9f;
            float z = -9.0f + static_cast<float>(i / 20) * 1.8f;
            float y = 0.5f + static_cast<float>((i * 7) % 5) * 0.4f;
            GameObject& p = box("Pillow", {x, y, z}, {0.4f, 0.15f, 0.4f});
            p.transform().SetEulerAngles({static_cast<float>(i * 13 % 40), static_cast<float>(i * 29 % 360), 0});
            auto& rb = p.AddComponent<Rigidbody>();
            rb.mass = 0.3f;
            pillows.push_back(&rb);
        }
        for (int i = 0; i < kCharacters; ++i) {
            float a = static_cast<float>(i) * 2.0f * Mathf::PI / kCharacters;
            GameObject& c = GameObject::Create("Fighter");
            c.transform().SetPosition({11.0f * std::cos(a), 0.05f, 11.0f * std::sin(a)});
            auto& cc = c.AddComponent<CharacterController>();
            cc.radius = 0.35f;
            cc.height = 1.8f;
            cc.center = {0, 0.9f, 0};
            characters.push_back(&cc);
        }
        for (int i = 0; i < 50; ++i) Frame(true);
    }

    // The characters walk (a circle each, some of them through the pillows), then one step.
    void Frame(bool step) {
        ++frame;
        for (size_t i = 0; i < characters.size(); ++i) {
            float a = static_cast<float>(frame) * 0.02f + static_cast<float>(i);
            Vector3 v{3.0f * std::cos(a), characters[i]->isGrounded() ? -1.0f : -10.0f, 3.0f * std::sin(a)};
            characters[i]->Move(v * kStep);
        }
        if (step) world->Simulate(kStep);
    }
};

void PhysicsStep(benchmark::State& state, bool keepAwake) {
    Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
    Arena arena;
    if (!keepAwake)
        for (int i = 0; i < 400; ++i) arena.Frame(true);
    int awake = 0;
    for (auto _ : state) {
        if (keepAwake)
            for (Rigidbody* rb : arena.pillows) rb->WakeUp();
        arena.Frame(true);
    }
    for (Rigidbody* rb : arena.pillows) awake += rb->IsSleeping() ? 0 : 1;
    state.counters["awake"] = awake;
    state.counters["objects"] = arena.world->collisionObjectCount();
}

void BM_PhysicsStepAwake(benchmark::State& state) { PhysicsStep(state, true); }
void BM_PhysicsStepSettled(benchmark::State& state) { PhysicsStep(state, false); }

void BM_CharacterMoves(benchmark::State& state) {
    Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
    Arena arena;
    for (auto _ : state) arena.Frame(false);
}

void Raycast(benchmark::State& state, Vector3 origin, Vector3 dir, float length) {
    Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
    Arena arena;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(origin, dir, hit, length) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

// Along a row of pillows, the length of the arena.
void BM_RaycastLong(benchmark::State& state) { Raycast(state, {-14, 0.1f, -8.9f}, Vector3::right(), 40); }
// A punch test: 1.5 m straight ahead at chest height.
void BM_RaycastPunch(benchmark::State& state) { Raycast(state, {-5, 1.2f, 0}, Vector3::right(), 1.5f); }

// What every ray cast pays first: bringing moved transforms into the world (nothing moved).
void BM_SyncTransforms(benchmark::State& state) {
    Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
    Arena arena;
    for (auto _ : state) Physics::SyncTransforms();
}

BENCHMARK(BM_PhysicsStepAwake)->Name("PhysicsStep/awake")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSettled)->Name("PhysicsStep/settled")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterMoves)->Name("CharacterMoves")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastLong)->Name("Raycast/long")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastPunch)->Name("Raycast/punch")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncTransforms)->Name("SyncTransforms")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
