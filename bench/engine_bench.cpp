// Engine core costs against the frame budget:
//   * the engine's own cost per frame with 1,000 active components whose Update is empty
//     (target: under 20 us a frame);
//   * cloning a 30-object prefab with a few components and references inside it
//     (target: under 50 us a clone; the clones are destroyed in batches outside the timing);
//   * loading a 500-object scene from JSON text: parse, build, place, hooks
//     (target: under 5 ms), the JSON parse of that text alone, and unloading such a
//     scene before its first frame.
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace pb::bench {
namespace {

class EmptyUpdate : public Behaviour {
protected:
    void Update() override {}
};

// Designer data like a game component's: numbers, a name, references inside the tree.
class BenchPart : public Behaviour {
public:
    int hp = 0;
    float speed = 0;
    Ref<GameObject> target;
    Ref<BenchPart> peer;
    std::vector<Ref<GameObject>> targets;
};
REGISTER_COMPONENT(BenchPart, FIELD(hp), FIELD(speed), FIELD(target), FIELD(peer), FIELD(targets));

class BenchTag : public Behaviour {
public:
    std::string label;
    int order = 0;
};
REGISTER_COMPONENT(BenchTag, FIELD(label), FIELD(order));

// An object node: every object has a BenchTag, every third one a BenchPart whose
// references point at `refs` (paths in the same file; the first is the object's own path,
// which the component reference `peer` takes).
std::string Node(const std::string& name, int index, const std::vector<std::string>& refs, const std::string& children) {
    std::string s = R"({"name": ")" + name + R"(", "position": [)" + std::to_string(index % 7) + ", 0, " +
                    std::to_string(index % 5) + R"(], "components": [{"type": "BenchTag", "label": ")" + name +
                    R"(", "order": )" + std::to_string(index) + "}";
    if (index % 3 == 0 && refs.size() >= 3) {
        s += R"(, {"type": "BenchPart", "hp": )" + std::to_string(10 + index) + R"(, "speed": 2.5, "target": ")" +
             refs[1] + R"(", "peer": ")" + refs[0] + R"(", "targets": [")" + refs[0] + R"(", ")" + refs[1] + R"(", ")" +
             refs[2] + R"("]})";
    }
    s += "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// A prefab of 30 objects: Root, five children, four of them with six grandchildren each.
std::string PrefabText() {
    int index = 1;
    std::string kids;
    for (int c = 0; c < 5; ++c) {
        std::string child = "C" + std::to_string(c);
        std::string grandKids;
        for (int g = 0; c < 4 && g < 6; ++g) {
            std::string name = "G" + std::to_string(g);
            std::string own = "Root/" + child + "/" + name;
            std::vector<std::string> refs = {own, "Root/" + child, "Root/C0"};
            if (!grandKids.empty()) grandKids += ", ";
            grandKids += Node(name, index++, refs, "");
        }
        if (!kids.empty()) kids += ", ";
        kids += Node(child, index++, {"Root/" + child, "Root", "Root/C0"}, grandKids);
    }
    return R"({"root": )" + Node("Root", 0, {"Root", "Root/C1", "Root/C2/G3"}, kids) + "}";
}

// A scene of `roots` roots with `perRoot` children each; references go across the file.
std::string SceneText(int roots, int perRoot) {
    std::string objects;
    int index = 0;
    for (int r = 0; r < roots; ++r) {
        std::string root = "R" + std::to_string(r);
        std::string prev = "R" + std::to_string(r > 0 ? r - 1 : 0);
        std::string kids;
        for (int k = 0; k < perRoot; ++k) {
            if (!kids.empty()) kids += ", ";
            std::string kid = "K" + std::to_string(k);
            kids += Node(kid, ++index, {root + "/" + kid, prev + "/K0", root}, "");
        }
        if (!objects.empty()) objects += ", ";
        objects += Node(root, ++index, {root, prev, prev + "/K1"}, kids);
    }
    return R"({"objects": [)" + objects + "]}";
}

int CountTree(const GameObject& go) {
    int n = 1;
    for (Transform* t : go.transform().children()) n += CountTree(t->gameObject());
    return n;
}

void BM_FrameOverhead(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    const int components = static_cast<int>(state.range(0));
    for (int i = 0; i < components; ++i) GameObject::Create("E" + std::to_string(i)).AddComponent<EmptyUpdate>();
    engine.Step();  // the OnStart round
    for (auto _ : state) engine.Step();
    state.counters["components"] = components;
}
BENCHMARK(BM_FrameOverhead)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ClonePrefab(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    GameObject& tmpl = SceneLoader::BuildPrefab(Json::parse(PrefabText()), "BenchPrefab.json");
    engine.AddRoot(engine.TemplateScene(), tmpl);
    const int objects = CountTree(tmpl);
    if (objects != 30) state.SkipWithError("the prefab does not have 30 objects");
    constexpr int kBatch = 500;
    std::vector<GameObject*> clones;
    clones.reserve(kBatch);
    for (auto _ : state) {
        clones.push_back(&Instantiate(tmpl));
        if (clones.size() == kBatch) {
            state.PauseTiming();
            for (GameObject* go : clones) Object::Destroy(*go);
            engine.Step();
            clones.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ClonePrefab)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    const std::string text = SceneText(50, 9);  // 50 roots of 10 objects
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.SwitchScene("Empty", [](Scene&) {});  // the previous load goes outside the timing
        state.ResumeTiming();
        Json doc = Json::parse(text);
        std::vector<GameObject*> roots = SceneLoader::BuildScene(doc, "BenchScene.json");
        engine.SwitchScene("Bench", [&](Scene& scene) {
            for (GameObject* go : roots) engine.AddRoot(scene, *go);
            for (GameObject* go : roots) engine.Awaken(*go);
        });
        state.PauseTiming();
        objects = 0;
        for (GameObject* go : roots) objects += CountTree(*go);
        state.ResumeTiming();
    }
    if (objects != 500) state.SkipWithError("the scene does not have 500 objects");
    state.counters["objects"] = objects;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Unloading a 500-object scene right after it was loaded (before its components' first
// frame): every component still waits for OnStart when it goes.
void BM_UnloadFreshScene(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    const Json doc = Json::parse(SceneText(50, 9));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GameObject*> roots = SceneLoader::BuildScene(doc, "BenchScene.json");
        engine.SwitchScene("Bench", [&](Scene& scene) {
            for (GameObject* go : roots) engine.AddRoot(scene, *go);
            for (GameObject* go : roots) engine.Awaken(*go);
        });
        state.ResumeTiming();
        engine.SwitchScene("Empty", [](Scene&) {});
    }
}
BENCHMARK(BM_UnloadFreshScene)->Unit(benchmark::kMicrosecond);

// The JSON parse alone, the part of a load that the engine does not control.
void BM_ParseSceneText(benchmark::State& state) {
    const std::string text = SceneText(50, 9);
    for (auto _ : state) {
        Json doc = Json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseSceneText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pb::bench

BENCHMARK_MAIN();
