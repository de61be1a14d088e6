// User-interface and input costs against the frame budget (16.7 ms at 60 fps):
//   * Raycast: the topmost receiving element under a point among N graphics on a canvas
//     (target: under 50 us for 200 graphics; it runs once per press and once per release);
//   * GetScreenRect of an element nested D levels deep (computed on demand; target: under
//     1 us at depth 8);
//   * a whole engine frame while a finger drags a joystick, against an idle frame with the
//     same scene (input polling plus routing; target: under 5 us over the idle frame);
//   * a button click's bound call through the registry.
#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputInjector.h"
#include "platform/services/EngineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace pb::bench {
namespace {

class BenchTarget : public Behaviour {
public:
    int calls = 0;
    void Hit() { ++calls; }
};
REGISTER_COMPONENT(BenchTarget, METHOD(Hit));

GameObject& MakeCanvas() {
    GameObject& go = GameObject::Create("Canvas");
    go.AddComponent<Canvas>();
    go.AddComponent<RectTransform>();
    return go;
}

RectTransform& MakeElement(Transform& parent, Vector2 size, Vector2 at, bool image = true) {
    GameObject& go = GameObject::Create("Element", &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.anchoredPosition = at;
    if (image) go.AddComponent<Image>();
    return rt;
}

// N graphics in rows of 10 panels (each panel holding its own images), over a 1080 x 1920
// screen; the point is over the last one.
void BM_Raycast(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    EngineServices::Start(engine);
    GameObject& canvas = MakeCanvas();
    const int n = static_cast<int>(state.range(0));
    int made = 0;
    Vector2 last{};
    for (int row = 0; made < n; ++row) {
        RectTransform& panel = MakeElement(canvas.transform(), {1000, 80}, {0, 900.0f - row * 90.0f});
        ++made;
        for (int i = 0; i < 9 && made < n; ++i, ++made) {
            Vector2 at{-450.0f + i * 100.0f, 0};
            MakeElement(panel.transform(), {90, 70}, at);
            last = Vector2{540 + at.x, 960 + 900.0f - row * 90.0f};
        }
    }
    EventSystem& es = EventSystem::Get();
    for (auto _ : state) benchmark::DoNotOptimize(es.Raycast(last));
    state.counters["graphics"] = static_cast<double>(es.graphics().size());
}
BENCHMARK(BM_Raycast)->Arg(20)->Arg(200)->Arg(1000);

void BM_ScreenRect(benchmark::State& state) {
    Engine engine;
    EngineServices::Start(engine);
    GameObject& canvas = MakeCanvas();
    Transform* parent = &canvas.transform();
    RectTransform* leaf = nullptr;
    for (int d = 0; d < state.range(0); ++d) {
        leaf = &MakeElement(*parent, {500.0f - d * 10, 400.0f - d * 10}, {3, 2}, false);
        parent = &leaf->transform();
    }
    for (auto _ : state) benchmark::DoNotOptimize(leaf->GetScreenRect());
}
BENCHMARK(BM_ScreenRect)->Arg(1)->Arg(4)->Arg(8);

// A joystick on a full-screen touch area among 50 other images.
struct JoystickScene {
    Engine engine;
    Joystick* stick = nullptr;
    JoystickScene() {
        EngineServices::Start(engine);
        GameObject& canvas = MakeCanvas();
        for (int i = 0; i < 50; ++i) MakeElement(canvas.transform(), {60, 60}, {-500.0f + i * 20, 800});
        RectTransform& area = MakeElement(canvas.transform(), {0, 0}, {0, 0});
        area.anchorMin = {0, 0};
        area.anchorMax = {1, 1};
        RectTransform& base = MakeElement(area.transform(), {200, 200}, {0, -500});
        RectTransform& knob = MakeElement(base.transform(), {80, 80}, {0, 0});
        stick = &area.gameObject().AddComponent<Joystick>();
        stick->background = &base;
        stick->handle = &knob;
        engine.Step();
    }
};

void BM_FrameIdle(benchmark::State& state) {
    JoystickScene scene;
    for (auto _ : state) scene.engine.Step();
}
BENCHMARK(BM_FrameIdle);

void BM_FrameWhileDragging(benchmark::State& state) {
    JoystickScene scene;
    InputInjector::Press(0, {540, 460});
    scene.engine.Step();
    int i = 0;
    for (auto _ : state) {
        float a = static_cast<float>(i++ % 360) * Mathf::Deg2Rad;
        InputInjector::Move(0, {540 + 80 * std::cos(a), 460 + 80 * std::sin(a)});
        scene.engine.Step();
    }
    benchmark::DoNotOptimize(scene.stick->Direction());
}
BENCHMARK(BM_FrameWhileDragging);

void BM_ButtonCall(benchmark::State& state) {
    Engine engine;
    EngineServices::Start(engine);
    GameObject& target = GameObject::Create("Target");
    auto& t = target.AddComponent<BenchTarget>();
    auto& button = GameObject::Create("Button").AddComponent<Button>();
    button.onClick.calls.push_back({Ref<GameObject>(&target), "BenchTarget", "Hit", {}});
    for (auto _ : state) button.onClick.Invoke();
    benchmark::DoNotOptimize(t.calls);
}
BENCHMARK(BM_ButtonCall);

}  // namespace
}  // namespace pb::bench

BENCHMARK_MAIN();
