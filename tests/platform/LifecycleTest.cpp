// The order of component hooks that game code relies on: creation of whole hierarchies
// before any hook, OnCreate/OnEnable in hierarchy order, OnStart at the start of the next
// frame, Update in creation order, LateUpdate after routines, deferred destroys, and the
// guard that keeps one throwing hook from stopping the frame.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"
#include "platform/assets/Registry.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Records "<id>.<Hook>" for every hook, can be told to throw from one hook, and runs a
// per-test callback at each hook so that a test can look at the world from inside it.
class LifeProbe : public Behaviour {
public:
    std::string id;
    std::string throwIn;        // name of the hook that throws
    bool throwNonStd = false;   // throw an int instead of a std::exception

    static inline std::function<void(LifeProbe&, const std::string&)> onHook;

    void StartTicking() { StartRoutine(Tick()); }

protected:
    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnStart() override { Hook("OnStart"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnPause(bool paused) override { Hook("OnPause", paused ? "(true)" : "(false)"); }
    void OnQuit() override { Hook("OnQuit"); }

private:
    void Hook(const std::string& hook, const std::string& arg = "") {
        Journal().push_back(id + "." + hook + arg);
        if (onHook) onHook(*this, hook);
        if (throwIn == hook) {
            if (throwNonStd) throw 42;
            throw std::runtime_error("boom in " + id);
        }
    }

    Routine Tick() {
        for (;;) {
            Journal().push_back(id + ".routine");
            co_await NextFrame();
        }
    }
};
REGISTER_COMPONENT(LifeProbe, FIELD(id), FIELD(throwIn), FIELD(throwNonStd));

// A probe made in code; the id is set before the component joins the object, so that
// the hooks that run at once already carry it.
LifeProbe& AddProbe(GameObject& go, const std::string& id) {
    auto p = std::make_unique<LifeProbe>();
    p->id = id;
    return static_cast<LifeProbe&>(go.AddComponent(std::move(p)));
}

// A: a1 a2 / B: b / C: c (under B) / D (inactive): d / E: e (under D) / F: f (disabled) / G: g
const char* const kTree = R"({"objects": [
    {"name": "A", "components": [{"type": "LifeProbe", "id": "a1"}, {"type": "LifeProbe", "id": "a2"}],
     "children": [
        {"name": "B", "components": [{"type": "LifeProbe", "id": "b"}],
         "children": [{"name": "C", "components": [{"type": "LifeProbe", "id": "c"}]}]},
        {"name": "D", "active": false, "components": [{"type": "LifeProbe", "id": "d"}],
         "children": [{"name": "E", "components": [{"type": "LifeProbe", "id": "e"}]}]},
        {"name": "F", "components": [{"type": "LifeProbe", "id": "f", "enabled": false}]}]},
    {"name": "G", "components": [{"type": "LifeProbe", "id": "g"}]}
]})";

const std::vector<std::string> kTreeCreation = {
    "a1.OnCreate", "a1.OnEnable", "a2.OnCreate", "a2.OnEnable", "b.OnCreate", "b.OnEnable",
    "c.OnCreate",  "c.OnEnable",  "f.OnCreate",  "g.OnCreate",  "g.OnEnable"};

class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() {
        Journal().clear();
        LifeProbe::onHook = nullptr;
    }
    ~LifecycleTest() override { LifeProbe::onHook = nullptr; }

    // The journal so far, emptied.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }
    LifeProbe& Probe(const std::string& path, int index = 0) {
        return *ObjectAt(path).GetComponents<LifeProbe>().at(static_cast<size_t>(index));
    }
};

// ---------------------------------------------------------------------------- creation

TEST_F(LifecycleTest, LoadingBuildsTheWholeTreeThenCreatesAndEnablesInHierarchyOrder) {
    std::vector<std::string> incomplete;
    LifeProbe::onHook = [&](LifeProbe& p, const std::string& hook) {
        if (hook != "OnCreate") return;
        // Every object of the file exists and sits where it belongs before the first hook.
        Scene& s = Engine::Get().ActiveScene();
        GameObject* e = FindObject(s, "A/D/E");
        GameObject* g = FindObject(s, "G");
        bool complete = FindObject(s, "A/B/C") && e && g && g->GetComponent<LifeProbe>() && FindObject(s, "A/F");
        if (!complete) incomplete.push_back(p.id);
    };
    LoadSceneText(kTree);
    EXPECT_THAT(Take(), ElementsAreArray(kTreeCreation));
    EXPECT_THAT(incomplete, IsEmpty());
}

TEST_F(LifecycleTest, CloningBuildsTheWholeCloneThenCreatesAndEnablesBeforeReturning) {
    LoadSceneText(kTree);
    Step();
    Take();
    std::vector<std::string> incomplete;
    LifeProbe::onHook = [&](LifeProbe& p, const std::string& hook) {
        if (hook != "OnCreate") return;
        Transform& root = p.transform().root();
        bool complete = root.gameObject().name == "A(Clone)" && root.Find("B/C") && root.Find("D/E") && root.Find("F") &&
                        root.Find("B/C")->gameObject().GetComponent<LifeProbe>();
        if (!complete) incomplete.push_back(p.id);
    };
    GameObject& clone = Instantiate(ObjectAt("A"));
    EXPECT_THAT(Take(), ElementsAre("a1.OnCreate", "a1.OnEnable", "a2.OnCreate", "a2.OnEnable", "b.OnCreate",
                                    "b.OnEnable", "c.OnCreate", "c.OnEnable", "f.OnCreate"));
    EXPECT_THAT(incomplete, IsEmpty());
    EXPECT_TRUE(clone.activeInHierarchy());
    EXPECT_FALSE(clone.transform().Find("D")->gameObject().activeSelf());
}

TEST_F(LifecycleTest, InactiveObjectGetsOnCreateOnlyWhenFirstActivated) {
    LoadSceneText(kTree);
    Step(2);
    Take();
    GameObject& d = ObjectAt("A/D");
    d.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("d.OnCreate", "d.OnEnable", "e.OnCreate", "e.OnEnable"));

    d.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("d.OnDisable", "e.OnDisable"));
    d.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("d.OnEnable", "e.OnEnable"));

    // They start in the next frame, once, although they were switched off and on again.
    Step();
    std::vector<std::string> frame = Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "d.OnStart"), 1);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "e.OnStart"), 1);
    EXPECT_LT(std::find(frame.begin(), frame.end(), "d.OnStart"), std::find(frame.begin(), frame.end(), "d.Update"));
    Step();
    frame = Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "d.OnStart"), 0);
}

TEST_F(LifecycleTest, ComponentAddedToAnInactiveObjectIsCreatedWhenTheObjectIsActivated) {
    GameObject& go = GameObject::Create("Late");
    go.SetActive(false);
    LifeProbe& p = AddProbe(go, "late");
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(p.isActiveAndEnabled());
    go.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("late.OnCreate", "late.OnEnable"));
}

// ---------------------------------------------------------------------------- the frame

TEST_F(LifecycleTest, OnStartRunsOnceAtTheStartOfTheNextFrameBeforeAnyUpdate) {
    LoadSceneText(kTree);
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("a1.OnStart", "a2.OnStart", "b.OnStart", "c.OnStart", "g.OnStart",  //
                                    "a1.Update", "a2.Update", "b.Update", "c.Update", "g.Update",        //
                                    "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate", "c.LateUpdate", "g.LateUpdate"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("a1.Update", "a2.Update", "b.Update", "c.Update", "g.Update",  //
                                    "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate", "c.LateUpdate", "g.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentsCreatedDuringAFrameStartInTheNextFrame) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]},
                                  {"name": "B", "components": [{"type": "LifeProbe", "id": "b"}]}]})");
    LifeProbe::onHook = [](LifeProbe& p, const std::string& hook) {
        if (p.id == "a" && hook == "Update" && Time::frameCount() == 1) AddProbe(GameObject::Create("N"), "n");
        if (p.id == "b" && hook == "OnStart") AddProbe(GameObject::Create("M"), "m");
    };
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.OnStart", "b.OnStart", "m.OnCreate", "m.OnEnable",  //
                                    "a.Update", "n.OnCreate", "n.OnEnable", "b.Update",    //
                                    "a.LateUpdate", "b.LateUpdate"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("m.OnStart", "n.OnStart",                          //
                                    "a.Update", "b.Update", "m.Update", "n.Update",    //
                                    "a.LateUpdate", "b.LateUpdate", "m.LateUpdate", "n.LateUpdate"));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderNotHierarchyOrder) {
    GameObject& x = GameObject::Create("X");
    AddProbe(x, "x");
    GameObject& y = GameObject::Create("Y");
    y.SetActive(false);
    AddProbe(y, "y");
    GameObject& z = GameObject::Create("Z");
    AddProbe(z, "z");
    y.SetActive(true);    // created after z
    AddProbe(x, "x2");    // created last, on the first object
    Step();
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("x.Update", "z.Update", "y.Update", "x2.Update",  //
                                    "x.LateUpdate", "z.LateUpdate", "y.LateUpdate", "x2.LateUpdate"));
    // Removing one keeps the others in order.
    Object::Destroy(z);
    Step();
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("x.Update", "y.Update", "x2.Update", "x.LateUpdate", "y.LateUpdate", "x2.LateUpdate"));
}

// Probes with only one of the two per-frame hooks (the other is the engine's empty default).
class UpdateOnlyProbe : public Behaviour {
public:
    std::string id;

protected:
    void Update() override { Journal().push_back(id + ".Update"); }
};
class LateOnlyProbe : public Behaviour {
public:
    std::string id;

protected:
    void LateUpdate() override { Journal().push_back(id + ".LateUpdate"); }
};
template <class T> T& AddOnly(GameObject& go, const std::string& id) {
    auto p = std::make_unique<T>();
    p->id = id;
    return static_cast<T&>(go.AddComponent(std::move(p)));
}

// The engine calls per-frame hooks only on components that have them; the others leave its
// lists after the first call. Whatever joins, leaves, waits or comes back keeps its place in
// creation order, and a component that is gone is never called again.
TEST_F(LifecycleTest, PerFrameHooksKeepCreationOrderAsComponentsJoinLeaveAndComeBack) {
    GameObject& a = GameObject::Create("A");
    AddOnly<UpdateOnlyProbe>(a, "u1");
    AddOnly<LateOnlyProbe>(a, "l1");
    LifeProbe& waiting = AddProbe(a, "w");  // switched off before its first frame
    waiting.SetEnabled(false);
    GameObject& sleeper = GameObject::Create("Sleeper");
    sleeper.SetActive(false);
    AddOnly<UpdateOnlyProbe>(sleeper, "s");  // created when the object is first activated
    GameObject& b = GameObject::Create("B");
    AddOnly<LateOnlyProbe>(b, "l2");
    AddOnly<UpdateOnlyProbe>(b, "u2");
    std::vector<GameObject*> extras;
    for (int i = 0; i < 6; ++i) {
        extras.push_back(&GameObject::Create("X" + std::to_string(i)));
        AddOnly<UpdateOnlyProbe>(*extras.back(), "x" + std::to_string(i));
    }
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("u1.Update", "u2.Update", "x0.Update", "x1.Update", "x2.Update", "x3.Update",
                                    "x4.Update", "x5.Update", "l1.LateUpdate", "l2.LateUpdate"));

    // One created by a hook during the frame joins from the next frame on, at the end.
    LifeProbe::onHook = [&a](LifeProbe& p, const std::string& hook) {
        if (p.id == "w" && hook == "Update" && Time::frameCount() == 3) AddOnly<LateOnlyProbe>(a, "l3");
    };
    waiting.SetEnabled(true);
    sleeper.SetActive(true);  // s is created now: after every other component
    Object::Destroy(*extras[1]);
    Object::Destroy(*extras[4]);
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("w.OnStart", "u1.Update", "w.Update", "u2.Update", "x0.Update", "x1.Update",
                                    "x2.Update", "x3.Update", "x4.Update", "x5.Update", "s.Update",  //
                                    "l1.LateUpdate", "w.LateUpdate", "l2.LateUpdate"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("u1.Update", "w.Update", "u2.Update", "x0.Update", "x2.Update", "x3.Update",
                                    "x5.Update", "s.Update", "l1.LateUpdate", "w.LateUpdate", "l2.LateUpdate"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("u1.Update", "w.Update", "u2.Update", "x0.Update", "x2.Update", "x3.Update",
                                    "x5.Update", "s.Update", "l1.LateUpdate", "w.LateUpdate", "l2.LateUpdate",
                                    "l3.LateUpdate"));

    // Gone after the lists were packed: the others keep going and the dead are never called.
    Object::Destroy(*extras[0]);
    Object::Destroy(*extras[5]);
    waiting.SetEnabled(false);
    Step();
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("u1.Update", "u2.Update", "x2.Update", "x3.Update", "s.Update", "l1.LateUpdate",
                                    "l2.LateUpdate", "l3.LateUpdate"));
    sleeper.SetActive(false);
    waiting.SetEnabled(true);
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("u1.Update", "w.Update", "u2.Update", "x2.Update", "x3.Update", "l1.LateUpdate",
                                    "w.LateUpdate", "l2.LateUpdate", "l3.LateUpdate"));
}

// Once the engine has seen that a type has no Update (or no LateUpdate), components of that
// type made later are left out of that loop from the start; that must never leave out a
// type that has the hook: one derived from such a type, or its sibling with the other hook.
class NoHookBase : public Behaviour {
public:
    std::string id;
};
class UpdatingChildOfNoHook : public NoHookBase {
protected:
    void Update() override { Journal().push_back(id + ".Update"); }
};
class LateChildOfNoHook : public NoHookBase {
protected:
    void LateUpdate() override { Journal().push_back(id + ".LateUpdate"); }
};

TEST_F(LifecycleTest, ATypeWithoutAHookLeavesOutOnlyItsOwnKind) {
    GameObject& a = GameObject::Create("A");
    AddOnly<NoHookBase>(a, "base");
    AddOnly<UpdateOnlyProbe>(a, "u");
    AddOnly<LateOnlyProbe>(a, "l");
    Step();  // the engine learns: NoHookBase has neither, UpdateOnlyProbe no LateUpdate, LateOnlyProbe no Update
    Take();
    GameObject& b = GameObject::Create("B");
    AddOnly<UpdatingChildOfNoHook>(b, "child");
    AddOnly<NoHookBase>(b, "base2");
    AddOnly<LateChildOfNoHook>(b, "late");
    AddOnly<LateOnlyProbe>(b, "l2");
    GameObject& sleeper = GameObject::Create("Sleeper");
    sleeper.SetActive(false);
    AddOnly<UpdateOnlyProbe>(sleeper, "u2");
    AddOnly<UpdatingChildOfNoHook>(sleeper, "child2");
    Step();
    EXPECT_THAT(Take(), ElementsAre("u.Update", "child.Update", "l.LateUpdate", "late.LateUpdate", "l2.LateUpdate"));
    sleeper.SetActive(true);
    Step(2);
    EXPECT_THAT(Take(), ElementsAre("u.Update", "child.Update", "u2.Update", "child2.Update", "l.LateUpdate",
                                    "late.LateUpdate", "l2.LateUpdate", "u.Update", "child.Update", "u2.Update",
                                    "child2.Update", "l.LateUpdate", "late.LateUpdate", "l2.LateUpdate"));
}

TEST_F(LifecycleTest, LateUpdateRunsAfterAllUpdatesAndAfterRoutines) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]},
                                  {"name": "B", "components": [{"type": "LifeProbe", "id": "b"}]}]})");
    Probe("A").StartTicking();
    Step();
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "a.routine", "a.LateUpdate", "b.LateUpdate"));
}

// ---------------------------------------------------------------------------- activity

TEST_F(LifecycleTest, DeactivatingCallsOnDisableOnItAndItsActiveChildrenAndEndsTheirRoutines) {
    LoadSceneText(R"({"objects": [{"name": "P", "components": [{"type": "LifeProbe", "id": "p"}],
        "children": [{"name": "Q", "components": [{"type": "LifeProbe", "id": "q"}]},
                     {"name": "R", "components": [{"type": "LifeProbe", "id": "r"}]}]},
        {"name": "S", "components": [{"type": "LifeProbe", "id": "s"}]}]})");
    Take();
    for (const char* path : {"P", "P/Q", "P/R", "S"}) Probe(path).StartTicking();
    ObjectAt("P/R").SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("p.routine", "q.routine", "r.routine", "s.routine", "r.OnDisable"));

    ObjectAt("P").SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "q.OnDisable"));
    EXPECT_EQ(Probe("P").RunningRoutineCount(), 0);
    EXPECT_EQ(Probe("P/Q").RunningRoutineCount(), 0);
    EXPECT_EQ(Probe("S").RunningRoutineCount(), 1);
    Step(3);
    EXPECT_THAT(Take(), ElementsAre("s.OnStart", "s.Update", "s.routine", "s.LateUpdate",  //
                                    "s.Update", "s.routine", "s.LateUpdate",               //
                                    "s.Update", "s.routine", "s.LateUpdate"));

    // Back on: OnEnable (not OnCreate); the routines stay ended; R stays off by itself.
    ObjectAt("P").SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("p.OnEnable", "q.OnEnable"));
    EXPECT_FALSE(ObjectAt("P/R").activeInHierarchy());
    Step();
    std::vector<std::string> frame = Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "p.routine"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "q.routine"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "p.OnCreate"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "p.Update"), 1);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesButNotItsRoutines) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"},
                                                              {"type": "LifeProbe", "id": "b"}]}]})");
    Step();
    Probe("A").StartTicking();
    Take();
    Probe("A").SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable"));
    Step(2);
    EXPECT_THAT(Take(), ElementsAre("b.Update", "a.routine", "b.LateUpdate", "b.Update", "a.routine", "b.LateUpdate"));
    EXPECT_EQ(Probe("A").RunningRoutineCount(), 1);

    Probe("A").SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "a.routine", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentDisabledInDataStartsOnlyAfterItIsEnabled) {
    LoadSceneText(kTree);
    Step(2);
    Take();
    LifeProbe& f = Probe("A/F");
    EXPECT_FALSE(f.enabled());
    f.SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("f.OnEnable"));
    Step();
    std::vector<std::string> frame = Take();
    ASSERT_EQ(std::count(frame.begin(), frame.end(), "f.OnStart"), 1);
    EXPECT_EQ(frame.front(), "f.OnStart");
    EXPECT_LT(std::find(frame.begin(), frame.end(), "f.OnStart"), std::find(frame.begin(), frame.end(), "f.Update"));
}

// Components that wait for their start (pooled objects switched on and off again before
// the frame, a component disabled in data) start in the order they joined the queue,
// whatever order they are switched on in; one created by a start hook takes the place of
// the component that made it, ahead of the ones still waiting behind that; a component
// switched on by a start hook starts in the same frame when it waits further back, in the
// next frame when it was passed already. Frames in which nothing is switched on start
// nothing, however long the wait.
TEST_F(LifecycleTest, WaitingComponentsStartInQueueOrderWhateverOrderTheyAreSwitchedOnIn) {
    LoadSceneText(R"({"objects": [
        {"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]},
        {"name": "F", "components": [{"type": "LifeProbe", "id": "f", "enabled": false}]},
        {"name": "W1", "active": false, "components": [{"type": "LifeProbe", "id": "w1"}]},
        {"name": "W2", "active": false, "components": [{"type": "LifeProbe", "id": "w2"}]},
        {"name": "W3", "active": false, "components": [{"type": "LifeProbe", "id": "w3"}]},
        {"name": "W4", "active": false, "components": [{"type": "LifeProbe", "id": "w4"}]},
        {"name": "W5", "active": false, "components": [{"type": "LifeProbe", "id": "w5"}]}]})");
    for (const char* name : {"W1", "W2", "W3", "W4", "W5"}) {  // a pool filled before the first frame
        ObjectAt(name).SetActive(true);
        ObjectAt(name).SetActive(false);
    }
    auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& e : Take())
            if (e.ends_with(".OnStart")) out.push_back(e);
        return out;
    };
    Take();
    Step();
    EXPECT_THAT(starts(), ElementsAre("a.OnStart"));
    Step(3);
    EXPECT_THAT(starts(), IsEmpty());

    // Switched on back to front; W5 on and off again.
    ObjectAt("W3").SetActive(true);
    ObjectAt("W5").SetActive(true);
    Probe("F").SetEnabled(true);
    ObjectAt("W1").SetActive(true);
    ObjectAt("W5").SetActive(false);
    LifeProbe::onHook = [](LifeProbe& p, const std::string& hook) {
        if (hook != "OnStart") return;
        Scene& s = Engine::Get().ActiveScene();
        if (p.id == "w1") AddProbe(GameObject::Create("M"), "m");
        if (p.id == "w3") {
            FindObject(s, "W2")->SetActive(true);  // passed already: next frame
            FindObject(s, "W4")->SetActive(true);  // further back: this frame
        }
    };
    Step();
    EXPECT_THAT(starts(), ElementsAre("f.OnStart", "w1.OnStart", "w3.OnStart", "w4.OnStart"));
    Step();
    EXPECT_THAT(starts(), ElementsAre("m.OnStart", "w2.OnStart"));
    Step(2);
    EXPECT_THAT(starts(), IsEmpty());
    ObjectAt("W5").SetActive(true);
    Step();
    EXPECT_THAT(starts(), ElementsAre("w5.OnStart"));
}

// ---------------------------------------------------------------------------- destroy

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameThenDisablesAndDestroys) {
    LoadSceneText(R"({"objects": [
        {"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]},
        {"name": "B", "components": [{"type": "LifeProbe", "id": "b"}],
         "children": [{"name": "C", "components": [{"type": "LifeProbe", "id": "c"}]}]},
        {"name": "Z", "components": [{"type": "LifeProbe", "id": "z"}]}]})");
    Step();
    Ref<GameObject> b = ObjectAt("B");
    bool seenInLateUpdate = false;
    LifeProbe::onHook = [&](LifeProbe& p, const std::string& hook) {
        if (p.id == "a" && hook == "Update") Object::Destroy(FindObject(Engine::Get().ActiveScene(), "B"));
        if (p.id == "z" && hook == "LateUpdate") seenInLateUpdate = static_cast<bool>(b) && b->IsPendingDestroy();
    };
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "c.Update", "z.Update",                 //
                                    "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "z.LateUpdate",  //
                                    "b.OnDisable", "c.OnDisable", "b.OnDestroy", "c.OnDestroy"));
    EXPECT_TRUE(seenInLateUpdate);
    EXPECT_FALSE(b);
    EXPECT_EQ(FindObject(engine->ActiveScene(), "B"), nullptr);
    LifeProbe::onHook = nullptr;
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "z.Update", "a.LateUpdate", "z.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheRestOfTheObject) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"},
                                                              {"type": "LifeProbe", "id": "b"}]}]})");
    Step();
    Take();
    Object::Destroy(Probe("A", 0));
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(ObjectAt("A").GetComponents<LifeProbe>().size(), 1u);
    Step();
    EXPECT_THAT(Take(), ElementsAre("b.Update", "b.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyingInactiveObjectsCallsOnlyTheHooksThatAreDue) {
    LoadSceneText(kTree);
    Step();
    ObjectAt("A/B").SetActive(false);  // b and c were created and enabled: they get OnDisable now
    Take();
    Object::Destroy(ObjectAt("A/B"));
    Object::Destroy(ObjectAt("A/D"));  // never active: no hooks at all
    Step();
    std::vector<std::string> frame = Take();
    std::vector<std::string> ends;
    for (auto& e : frame)
        if (e.find(".On") != std::string::npos) ends.push_back(e);
    EXPECT_THAT(ends, ElementsAre("b.OnDestroy", "c.OnDestroy"));
}

TEST_F(LifecycleTest, ComponentDestroyedBeforeItStartsNeverStartsAndDoesNotStartAnother) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "off", "enabled": false},
                                                              {"type": "LifeProbe", "id": "on"}]}]})");
    Step(2);  // "off" waits for its start all this time
    Object::Destroy(Probe("A", 0));
    Step();
    Take();
    // New components take the freed slots; each starts exactly once, in the next frame.
    GameObject& b = GameObject::Create("B");
    for (int i = 0; i < 4; ++i) AddProbe(b, "n" + std::to_string(i));
    Step(2);
    std::vector<std::string> j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "off.OnStart"), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::count(j.begin(), j.end(), "n" + std::to_string(i) + ".OnStart"), 1) << i;
}

TEST_F(LifecycleTest, ObjectsCreatedByHooksWhileASceneGoesAreDestroyedWithIt) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]},
                                  {"name": "B", "components": [{"type": "LifeProbe", "id": "b"}]}]})");
    Step();
    // Every probe leaves debris behind when it goes (debris leaves none).
    LifeProbe::onHook = [](LifeProbe& p, const std::string& hook) {
        if (hook == "OnDestroy" && p.id.rfind("debris", 0) != 0) AddProbe(GameObject::Create("Debris"), "debris-" + p.id);
    };
    const int before = LiveObjectCount();
    Take();
    LoadSceneText(R"({"objects": [{"name": "C", "components": [{"type": "LifeProbe", "id": "c"}]}]})", "Next");
    std::vector<std::string> j = Take();
    for (const char* id : {"debris-a", "debris-b"}) {
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(id) + ".OnCreate"), 1) << id;
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(id) + ".OnDestroy"), 1) << id;
    }
    std::vector<std::string> roots;
    for (GameObject* go : engine->ActiveScene().roots()) roots.push_back(go->name);
    EXPECT_THAT(roots, ElementsAre("C"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.OnStart", "c.Update", "c.LateUpdate"));
    // A and B went (an object, its transform and its probe each), C came; no debris is left.
    EXPECT_EQ(LiveObjectCount(), before - 3);
}

TEST_F(LifecycleTest, ObjectsCreatedByHooksWhileTheEngineShutsDownDoNotOutliveIt) {
    LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "LifeProbe", "id": "a"}]}]})");
    GameObject& kept = GameObject::Create("Kept");
    AddProbe(kept, "kept");
    SceneManager::DontDestroyOnLoad(kept);
    LifeProbe::onHook = [](LifeProbe& p, const std::string& hook) {
        if (hook == "OnDestroy" && p.id.rfind("debris", 0) != 0) AddProbe(GameObject::Create("Debris"), "debris-" + p.id);
    };
    const int before = LiveObjectCount() - 3 * 2;  // A and Kept, each with a transform and a probe
    Take();
    engine.reset();
    std::vector<std::string> j = Take();
    for (const char* id : {"debris-a", "debris-kept"})
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(id) + ".OnDestroy"), 1) << id;
    EXPECT_EQ(LiveObjectCount(), before);
}

// ---------------------------------------------------------------------------- guard

struct HookCase {
    const char* hook;
    bool nonStd;
};

class HookExceptionTest : public LifecycleTest, public ::testing::WithParamInterface<HookCase> {};

// One object with a throwing probe followed by a well-behaved one, and another object:
// the exception is logged with the type, hook and object, and everyone else's hook runs.
TEST_P(HookExceptionTest, IsLoggedAndTheOtherComponentsStillRun) {
    const HookCase& hc = GetParam();
    LogCapture log;
    std::string text = std::string(R"({"objects": [
        {"name": "Obj", "children": [{"name": "Kid", "components": [
            {"type": "LifeProbe", "id": "bad", "throwIn": ")") +
                       hc.hook + R"(", "throwNonStd": )" + (hc.nonStd ? "true" : "false") + R"(},
            {"type": "LifeProbe", "id": "good"}]}]},
        {"name": "Other", "components": [{"type": "LifeProbe", "id": "other"}]}]})";
    LoadSceneText(text);
    Step(2);
    engine->Pause(true);
    engine->Pause(false);
    ObjectAt("Obj/Kid").SetActive(false);
    ObjectAt("Other").SetActive(false);
    ObjectAt("Obj/Kid").SetActive(true);
    ObjectAt("Other").SetActive(true);
    Object::Destroy(ObjectAt("Obj"));
    Object::Destroy(ObjectAt("Other"));
    engine->Quit();
    Step();

    const std::string hook = hc.hook;
    std::vector<std::string> j = Take();
    auto count = [&](const std::string& id) {
        int n = 0;
        for (auto& e : j)
            if (e.rfind(id + "." + hook, 0) == 0) ++n;
        return n;
    };
    int bad = count("bad");
    ASSERT_GT(bad, 0) << "the scenario never reached " << hook;
    EXPECT_EQ(count("good"), bad);
    EXPECT_EQ(count("other"), bad);
    const std::string what = hc.nonStd ? "unknown exception" : "boom in bad";
    EXPECT_EQ(log.Count("Exception in LifeProbe." + hook + " on 'Obj/Kid': " + what), bad);
    EXPECT_EQ(static_cast<int>(log.LinesAt(LogLevel::Error).size()), bad);
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookExceptionTest,
                         ::testing::Values(HookCase{"OnCreate", false}, HookCase{"OnEnable", false},
                                           HookCase{"OnStart", false}, HookCase{"Update", false},
                                           HookCase{"LateUpdate", false}, HookCase{"OnDisable", false},
                                           HookCase{"OnDestroy", false}, HookCase{"OnPause", false},
                                           HookCase{"OnQuit", false}, HookCase{"Update", true},
                                           HookCase{"OnCreate", true}),
                         [](const auto& info) {
                             return std::string(info.param.hook) + (info.param.nonStd ? "NonStd" : "");
                         });

// ---------------------------------------------------------------------------- pause, quit

TEST_F(LifecycleTest, PauseAndQuitReachTheComponentsOfActiveObjects) {
    LoadSceneText(kTree);
    Step();
    ObjectAt("G").SetActive(false);  // created, now inactive: no pause hooks
    Take();
    engine->Pause(true);
    EXPECT_THAT(Take(), ElementsAre("a1.OnPause(true)", "a2.OnPause(true)", "b.OnPause(true)", "c.OnPause(true)",
                                    "f.OnPause(true)"));
    engine->Pause(false);
    EXPECT_THAT(Take(), ElementsAre("a1.OnPause(false)", "a2.OnPause(false)", "b.OnPause(false)",
                                    "c.OnPause(false)", "f.OnPause(false)"));
    EXPECT_FALSE(engine->HasQuit());
    engine->Quit();
    std::vector<std::string> quit = Take();
    for (const char* id : {"a1", "a2", "b", "c", "f"})
        EXPECT_EQ(std::count(quit.begin(), quit.end(), std::string(id) + ".OnQuit"), 1) << id;
    EXPECT_EQ(std::count(quit.begin(), quit.end(), "d.OnQuit"), 0);  // never created
    EXPECT_TRUE(engine->HasQuit());
    engine->Quit();
    EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace pb::test
