// What a component reads of its object without going through it: its transform (kept in the
// component when it joins the object) and whether it is active and enabled (a copy of the
// object's activeInHierarchy that the object keeps in step). Both must hold however the
// component came to be (code, a load, a clone) and whatever happens to the object after
// (re-parenting, activation changes, components added in hooks).
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Counts its updates; runs what a test gives it when it is enabled or disabled.
class Watcher : public Behaviour {
public:
    std::function<void(Watcher&)> onEnable;
    std::function<void(Watcher&)> onDisable;
    int updates = 0;

protected:
    void OnEnable() override {
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        if (onDisable) onDisable(*this);
    }
    void Update() override { ++updates; }
};

class ComponentStateTest : public EngineTest {
protected:
};

const char* const kRig = R"({"objects": [
    {"name": "Rig", "components": [{"type": "FixtureProbe", "id": "rig"}],
     "children": [
        {"name": "Arm", "components": [{"type": "FixtureProbe", "id": "arm"}]},
        {"name": "Spare", "active": false, "components": [{"type": "FixtureProbe", "id": "spare"}]}]},
    {"name": "Elsewhere"}
]})";

TEST_F(ComponentStateTest, TransformIsTheOwnObjectsHoweverTheComponentCameToBe) {
    LoadSceneText(kRig);
    GameObject& rig = ObjectAt("Rig");
    struct Case {
        const char* what;
        std::function<Component&()> make;
    };
    const Case cases[] = {
        {"loaded from a scene", [&]() -> Component& { return *ObjectAt("Rig/Arm").GetComponent<FixtureProbe>(); }},
        {"loaded on an inactive object", [&]() -> Component& { return *ObjectAt("Rig/Spare").GetComponent<FixtureProbe>(); }},
        {"added in code", [&]() -> Component& { return GameObject::Create("Made").AddComponent<Watcher>(); }},
        {"added in code to an inactive object",
         [&]() -> Component& {
             GameObject& go = GameObject::Create("Off");
             go.SetActive(false);
             return go.AddComponent<Watcher>();
         }},
        {"the transform itself", [&]() -> Component& { return ObjectAt("Rig/Arm").transform(); }},
        {"on a clone (not the original's transform)",
         [&]() -> Component& {
             GameObject& clone = Instantiate(rig);
             return *clone.transform().Find("Arm")->gameObject().GetComponent<FixtureProbe>();
         }},
        {"on a clone of an inactive child",
         [&]() -> Component& {
             GameObject& clone = Instantiate(rig);
             return *clone.transform().Find("Spare")->gameObject().GetComponent<FixtureProbe>();
         }},
        {"after its object moved under another parent and back to the root",
         [&]() -> Component& {
             GameObject& arm = Instantiate(rig).transform().Find("Arm")->gameObject();
             arm.transform().SetParent(&ObjectAt("Elsewhere").transform());
             arm.transform().SetParent(nullptr);
             return *arm.GetComponent<FixtureProbe>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Component& component = c.make();
        EXPECT_EQ(&component.transform(), &component.gameObject().transform());
        EXPECT_EQ(&component.transform().gameObject(), &component.gameObject());
    }
}

// Random activation changes, enable flags, re-parenting and added components over a small
// forest: after each, and inside the OnEnable/OnDisable hooks they cause, every component's
// isActiveAndEnabled is its own flag and its object's activeInHierarchy; a frame updates
// exactly the components that are active and enabled.
TEST_F(ComponentStateTest, ActiveAndEnabledFollowsEveryActivityChange) {
    std::vector<GameObject*> objects;
    objects.push_back(&GameObject::Create("R1"));
    objects.push_back(&GameObject::Create("A", &objects[0]->transform()));
    objects.push_back(&GameObject::Create("B", &objects[1]->transform()));
    objects.push_back(&GameObject::Create("C", &objects[0]->transform()));
    objects.push_back(&GameObject::Create("R2"));
    objects.push_back(&GameObject::Create("D", &objects[4]->transform()));

    std::vector<Watcher*> watchers;
    std::vector<std::string> wrong;  // what a hook saw out of step
    auto consistent = [](const Component& c) {
        return c.isActiveAndEnabled() == (c.enabled() && c.gameObject().activeInHierarchy());
    };
    auto checkObject = [&](Watcher& w, const char* hook) {
        for (Component* c : w.gameObject().components())
            if (!consistent(*c)) wrong.push_back(std::string(hook) + " on " + w.gameObject().Path());
    };
    auto add = [&](GameObject& go) {
        auto owned = std::make_unique<Watcher>();
        owned->onEnable = [&](Watcher& w) { checkObject(w, "OnEnable"); };
        owned->onDisable = [&](Watcher& w) { checkObject(w, "OnDisable"); };
        Watcher& w = *owned;
        go.AddComponent(std::move(owned));
        watchers.push_back(&w);
    };
    // The hooks refer to this test's locals: they go before the locals do (the engine's
    // teardown disables the watchers after the test).
    struct Unhook {
        std::vector<Watcher*>& list;
        ~Unhook() {
            for (Watcher* w : list) w->onEnable = w->onDisable = nullptr;
        }
    } unhook{watchers};
    for (GameObject* go : objects) add(*go);
    // One hook adds a component to its own object while that object is being switched on.
    objects[2]->GetComponent<Watcher>()->onEnable = [&](Watcher& w) {
        checkObject(w, "OnEnable");
        if (watchers.size() < 40) add(w.gameObject());
    };

    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> op(0, 4), pickObject(0, static_cast<int>(objects.size()) - 1), coin(0, 1);
    for (int step = 0; step < 3000; ++step) {
        GameObject& go = *objects[static_cast<size_t>(pickObject(rng))];
        switch (op(rng)) {
            case 0: go.SetActive(coin(rng) == 1); break;
            case 1: {
                std::uniform_int_distribution<size_t> pickWatcher(0, watchers.size() - 1);
                watchers[pickWatcher(rng)]->SetEnabled(coin(rng) == 1);
                break;
            }
            case 2: {
                GameObject& to = *objects[static_cast<size_t>(pickObject(rng))];
                if (coin(rng) == 1)
                    go.transform().SetParent(nullptr);
                else if (!to.transform().IsChildOf(go.transform()))
                    go.transform().SetParent(&to.transform());
                break;
            }
            case 3:
                if (watchers.size() < 40) add(go);
                break;
            default: {
                std::vector<int> before;
                std::vector<bool> due;
                for (Watcher* w : watchers) {
                    before.push_back(w->updates);
                    due.push_back(w->enabled() && w->gameObject().activeInHierarchy());
                }
                Step();
                for (size_t i = 0; i < watchers.size() && i < before.size(); ++i)
                    ASSERT_EQ(watchers[i]->updates - before[i], due[i] ? 1 : 0)
                        << "step " << step << ": watcher " << i << " on " << watchers[i]->gameObject().Path();
                break;
            }
        }
        for (size_t i = 0; i < watchers.size(); ++i)
            ASSERT_TRUE(consistent(*watchers[i])) << "step " << step << ": watcher " << i << " on "
                                                  << watchers[i]->gameObject().Path();
        for (GameObject* o : objects) ASSERT_TRUE(consistent(o->transform())) << "step " << step;
        ASSERT_TRUE(wrong.empty()) << "step " << step << ": " << wrong.front();
    }
}

}  // namespace
}  // namespace pb::test
