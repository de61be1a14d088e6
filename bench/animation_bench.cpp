// Cost of the animation phase of a frame: N animators running a small controller (their
// states' clips write the position, rotation and scale of three children), and N clip
// players on a looping clip. The figure per iteration is one whole engine frame, which
// with nothing else in the scene is the animation phase.
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace pb;

// A throwaway assets folder with one controller and its clips.
class BenchAssets {
public:
    BenchAssets() {
        std::random_device rd;
        // The random number in the name keeps two runs that overlap in time from writing into, or
        // deleting, each other's folder.
        root_ = std::filesystem::temp_directory_path() / ("pb-anim-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "animations");
        Write("project.json", R"({"layers": ["Default"]})");
        Write("animations/Loop.json", Clip(1.0f, true));
        Write("animations/Walk.json", Clip(0.6f, true));
        Write("animations/Throw.json", Clip(0.5f, false));
        // Run plays the Walk clip at double speed, so the five states need only three clips. Throw
        // goes back to Idle by exit time alone, without a condition. The benchmark below sets Walk
        // and Throw but not Die, so the Any State transition is there without being triggered.
        Write("animations/Rig.controller.json", R"({
          "parameters": [ { "name": "Walk", "type": "Int" }, { "name": "Throw", "type": "Trigger" },
                          { "name": "Die", "type": "Trigger" } ],
          "states": [ { "name": "Idle", "clip": "Loop" }, { "name": "Walk", "clip": "Walk" },
                      { "name": "Run", "clip": "Walk", "speed": 2 }, { "name": "Throw", "clip": "Throw" },
                      { "name": "Die" } ],
          "transitions": [
            { "from": "Any State", "to": "Die", "conditions": [ { "parameter": "Die" } ] },
            { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Walk", "mode": "Equals", "value": 1 } ] },
            { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Walk", "mode": "Greater", "value": 1 } ] },
            { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "Walk", "mode": "Equals", "value": 0 } ] },
            { "from": "Walk", "to": "Run", "conditions": [ { "parameter": "Walk", "mode": "Greater", "value": 1 } ] },
            { "from": "Run", "to": "Walk", "conditions": [ { "parameter": "Walk", "mode": "Equals", "value": 1 } ] },
            { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Walk", "mode": "Equals", "value": 0 } ] },
            { "from": "Idle", "to": "Throw", "conditions": [ { "parameter": "Throw" } ] },
            { "from": "Walk", "to": "Throw", "conditions": [ { "parameter": "Throw" } ] },
            { "from": "Throw", "to": "Idle", "exitTime": 1 } ] })");
        // The root is set last, once every file that the controller names is on disk.
        Assets::SetRoot(root_);
    }
    ~BenchAssets() {
        // The error_code overload reports a failed delete through ec instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    // Builds the JSON text of one clip: three paths times three properties gives nine curves, 45
    // keys in all. The length only stretches the key times, so the three clips hold the same
    // amount of data.
    static std::string Clip(float length, bool loop) {
        // Five keys on each of the three children: position, rotation and scale.
        std::string curves;
        const char* paths[] = {"Body", "Body/ArmL", "Body/ArmR"};
        for (const char* path : paths)
            for (const char* property : {"localPosition", "localRotation", "localScale"}) {
                std::string keys;
                for (int k = 0; k < 5; ++k) {
                    // Keys sit at quarters of the length, the first at 0 and the last at the end:
                    // a length of 0.6 gives 0, 0.15, 0.3, 0.45 and 0.6.
                    float t = length * static_cast<float>(k) / 4.0f;
                    const bool scale = std::string(property) == "localScale";
                    // Scale alternates 1, 1.1, 1, 1.1, 1 and so stays clear of zero; position and
                    // rotation run 0, 10, 20, 0, 10. Neighbouring keys differ, so each segment has
                    // something to interpolate.
                    float v = scale ? 1.0f + 0.1f * static_cast<float>(k % 2) : 10.0f * static_cast<float>(k % 3);
                    if (!keys.empty()) keys += ", ";
                    keys += "{\"time\": " + std::to_string(t) + ", \"value\": [" + std::to_string(v) + ", " +
                            std::to_string(v) + ", " + std::to_string(v) + "]}";
                }
                if (!curves.empty()) curves += ", ";
                curves += std::string("{\"path\": \"") + path + "\", \"property\": \"" + property + "\", \"keys\": [" + keys + "]}";
            }
        return "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
               ", \"curves\": [" + curves + "]}";
    }
    // The temporary stream closes at the end of the statement, so the text is on disk when Write
    // returns. It does not create folders, so the animations folder has to exist first.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

    std::filesystem::path root_;
};

// The child names must spell the paths in Clip (Body, Body/ArmL, Body/ArmR), or the curves would
// have no object to write to.
GameObject& MakeRig(int i) {
    GameObject& root = GameObject::Create("Rig" + std::to_string(i));
    GameObject& body = GameObject::Create("Body", &root.transform());
    GameObject::Create("ArmL", &body.transform());
    GameObject::Create("ArmR", &body.transform());
    return root;
}

void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    // Declared before the engine and so destroyed after it: the folder outlasts everything that
    // may read from it.
    BenchAssets assets;
    Engine engine;
    EngineServices::Start(engine);
    const int n = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < n; ++i) {
        Animator& a = MakeRig(i).AddComponent<Animator>();
        a.controller = "Rig";
        animators.push_back(&a);
    }
    // One step outside the timed loop, so that the work of a first frame is not part of the
    // figure.
    engine.Step();
    int frame = 0;
    for (auto _ : state) {
        // Like bots: the walk parameter every frame, now and then a throw.
        for (int i = 0; i < n; ++i) {
            // Each rig holds a value for 40 frames and cycles through 0, 1, 2 in 120. Adding i
            // shifts each rig by one frame, so the state changes are spread out: at frame 0 rig 0
            // has 0, rig 40 has 1 and rig 80 has 2.
            animators[static_cast<size_t>(i)]->SetInteger("Walk", ((frame + i) / 40) % 3);
            // Every 90 frames per rig. For rig 0 the throws at frames 0, 90, 180 and 270 meet Walk
            // values 0, 2, 1 and 0; Run has no transition to Throw of its own.
            if ((frame + i) % 90 == 0) animators[static_cast<size_t>(i)]->SetTrigger("Throw");
        }
        engine.Step();
        ++frame;
    }
    // Counts one item per animator per frame, which makes the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ClipPlayerFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    BenchAssets assets;
    Engine engine;
    EngineServices::Start(engine);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Animation& a = MakeRig(i).AddComponent<Animation>();
        a.clip = "Loop";
        // Loop is a looping clip, so a single Play keeps every player busy however many iterations
        // the library chooses to run.
        a.Play();
    }
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ClipPlayerFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
