// Frame time of the GL back end drawing a fight-sized scene offscreen with Mesa's software
// renderer at the portrait window size (540 x 960): about 40 mesh renderers (characters,
// props, a floor), blob shadows under the characters, a looping particle effect, one
// directional light, the fight camera plus a second camera on a corner of the screen.
// Each iteration is one engine frame (visibility and drawing) finished on the GPU side
// (glFinish), so the time is what the frame costs, not what was queued. Reports the mean
// and the 99th percentile of single frames.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/services/EngineServices.h"
#include "platform/window/WindowHost.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pb;

struct Arena {
    explicit Arena(int renderers) {
        auto cube = Mesh::Load("cube"), sphere = Mesh::Load("sphere"), capsule = Mesh::Load("capsule");
        uint32_t seed = 3;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>().intensity = 0.7f;

        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetLocalScale({3, 1, 3});
        auto& fr = floor.AddComponent<MeshRenderer>();
        fr.mesh = Mesh::Load("plane");
        fr.SetSharedMaterial(Material::Create("Floor", {0.45f, 0.75f, 0.45f, 1}));

        // Characters (capsules with blob shadows) and props, spread over the arena.
        const int characters = renderers / 4;
        for (int i = 1; i < renderers; ++i) {
            const bool character = i <= characters;
            GameObject& go = GameObject::Create(character ? "Bot" : "Prop");
            go.transform().SetPosition({next() * 20 - 10, character ? 1.0f : 0.5f, next() * 16 - 6});
            go.transform().SetEulerAngles({0, next() * 360, 0});
            auto& r = go.AddComponent<MeshRenderer>();
            r.mesh = character ? capsule : (i % 2 ? cube : sphere);
            r.SetSharedMaterial(Material::Create("M", {0.3f + 0.7f * next(), 0.3f + 0.7f * next(), 0.3f + 0.7f * next(), 1}));
            if (character) go.AddComponent<BlobShadow>();
            bots.push_back(&go.transform());
        }

        GameObject& puff = GameObject::Create("Feathers");
        puff.transform().SetPosition({0, 2, 0});
        puff.transform().SetEulerAngles({-90, 0, 0});
        auto& ps = puff.AddComponent<ParticleSystem>();
        ps.main.startLifetime = 1.5f;
        ps.main.startSpeed = 2;
        ps.main.startSize = 0.25f;
        ps.emission.rateOverTime = 100;
        ps.randomSeed = 5;

        GameObject& fight = GameObject::Create("FightCam");
        fight.tag = Camera::kMainCameraTag;
        fight.transform().SetPosition({0, 9, -14});
        fight.transform().SetEulerAngles({32, 0, 0});
        fight.AddComponent<Camera>().fieldOfView = 50;
        GameObject& corner = GameObject::Create("CornerCam");
        corner.transform().SetPosition({6, 4, 6});
        corner.transform().SetEulerAngles({20, 225, 0});
        Camera& cc = corner.AddComponent<Camera>();
        cc.depth = 1;
        cc.viewportOrigin = {0.65f, 0.75f};
        cc.viewportSize = {0.3f, 0.2f};
    }
    std::vector<Transform*> bots;
};

void RenderFrame(benchmark::State& state) {
    WindowSettings ws;
    ws.offscreen = true;
    std::string why;
    auto window = WindowHost::Create(ws, why);
    if (!window) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    double totalMs = 0, p99Ms = 0;
    {
        Engine engine;
        EngineServices::Start(engine);
        window->ApplyScreenSize();
        auto backend = std::make_unique<GlRenderBackend>();
        GlRenderBackend& gl = *backend;
        RenderSystem::Get().SetBackend(std::move(backend));
        Arena arena(static_cast<int>(state.range(0)));
        for (int i = 0; i < 30; ++i) engine.Step();  // uploads, particles up to their number
        glFinish();

        std::vector<double> frameMs;
        frameMs.reserve(4096);
        float t = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // The characters move, so every frame re-places them.
            t += 1.0f / 60.0f;
            for (size_t i = 0; i < arena.bots.size(); i += 4) {
                Vector3 p = arena.bots[i]->position();
                arena.bots[i]->SetPosition({p.x + 0.02f * std::sin(t + static_cast<float>(i)), p.y, p.z});
            }
            engine.Step();
            glFinish();
            window->Present();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            frameMs.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        for (double ms : frameMs) totalMs += ms;
        std::sort(frameMs.begin(), frameMs.end());
        if (!frameMs.empty()) p99Ms = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
        state.counters["mean_ms"] = frameMs.empty() ? 0 : totalMs / static_cast<double>(frameMs.size());
        state.counters["p99_ms"] = p99Ms;
        state.counters["draws"] = gl.lastStats().meshDraws;
        state.counters["particles"] = gl.lastStats().particles;
        state.SetLabel(window->glRenderer() + ", " + std::to_string(window->pixelWidth()) + "x" +
                       std::to_string(window->pixelHeight()) + ", msaa " + std::to_string(window->msaaSamples()));
    }
}
BENCHMARK(RenderFrame)->Arg(40)->Arg(80)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
