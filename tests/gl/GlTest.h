#pragma once
// Scenes drawn for real: an offscreen window (the window system's offscreen driver and
// Mesa's software renderer) with the GL back end, and helpers to build scenes and read the
// frame back. Skips when no GL context can be made on this machine at all.
#include "support/EngineTest.h"
#include "support/OffscreenWindow.h"

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/render/gl/GlRenderBackend.h"

#include <cmath>
#include <memory>
#include <string>

namespace pb::test {

class GlTest : public EngineTest {
protected:
    // A small portrait surface keeps the software renderer quick.
    static constexpr int kWidth = 90, kHeight = 160;
    // Ambient and light chosen so that a face turned straight at the light comes out in its
    // material colour exactly (0.3 + 0.7 = 1).
    static constexpr float kAmbient = 0.3f, kLight = 0.7f;

    GlTest() : EngineTest("../gl/fixtures") {}
    // Drawing another assets folder (relative to the fixtures folder), such as the game's own.
    explicit GlTest(const std::string& assets) : EngineTest(assets) {}
    ~GlTest() override {
        // The engine (and the GL back end in it) goes before the window and its context.
        engine.reset();
        window.reset();
    }

    void SetUp() override {
        std::string why;
        window = OpenOffscreenWindow(kWidth, kHeight, why);
        if (!window) GTEST_SKIP() << "no GL context can be made here: " << why;
        InstallBackend(DefaultSettings());
    }

    static GlRenderBackend::Settings DefaultSettings() {
        GlRenderBackend::Settings settings;
        settings.ambient = {kAmbient, kAmbient, kAmbient, 1};
        return settings;
    }

    // A GL back end with these settings in the current engine (`gl` points at it).
    void InstallBackend(const GlRenderBackend::Settings& settings) {
        window->ApplyScreenSize();
        auto backend = std::make_unique<GlRenderBackend>(settings);
        gl = backend.get();
        RenderSystem::Get().SetBackend(std::move(backend));
    }

    // A new engine with a new back end: for table cases that each start from an empty scene.
    void FreshEngine(const GlRenderBackend::Settings& settings = DefaultSettings()) {
        engine.reset();
        engine = StartEngine();
        InstallBackend(settings);
    }

    static Camera& MakeCamera(const std::string& name, Vector3 position, Color background, float depth = 0) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        Camera& c = go.AddComponent<Camera>();
        c.backgroundColor = background;
        c.depth = depth;
        return c;
    }

    static MeshRenderer& MakeShape(const std::string& name, Vector3 position, Color color, const char* mesh = "cube") {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = Mesh::Load(mesh);
        r.SetSharedMaterial(Material::Create(name, color));
        return r;
    }

    // A directional light shining along `direction`, at kLight.
    static Light& MakeLight(Vector3 direction) {
        GameObject& go = GameObject::Create("Light");
        go.transform().LookAt(direction);
        Light& l = go.AddComponent<Light>();
        l.intensity = kLight;
        return l;
    }

    // Steps one frame (it draws) and reads it back.
    FrameCapture::Image DrawFrame() {
        Step();
        return FrameCapture::Read(Screen::width(), Screen::height());
    }

    static std::string Describe(FrameCapture::Image::Pixel p) {
        return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
    }
    // Every channel within `tolerance` (of 255) of the colour.
    static bool Near(FrameCapture::Image::Pixel p, Color c, int tolerance = 6) {
        auto ok = [tolerance](uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(f * 255))) <= tolerance; };
        return ok(p.r, c.r) && ok(p.g, c.g) && ok(p.b, c.b);
    }

    std::unique_ptr<WindowHost> window;
    GlRenderBackend* gl = nullptr;
};

}  // namespace pb::test
