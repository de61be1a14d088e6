// The engine's services: each phase of the frame calls the modules in the order they were
// added, between the component hooks; a module is added once; asking for a service the
// engine was started without is an error that names it, never a module made on the spot;
// and a scene load by name needs the engine's scene source.
#include "support/EngineTest.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenAnchorLayout.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the engine's frame by having modules and a component write to one shared journal, so that
// a single list shows how their calls interleave. The tests clear that journal, run a scene switch
// or a step, and compare the whole list, so an extra or misplaced call fails as well as a lacking
// one. The remaining tests look services up by type with no engine, a bare engine and a fully
// started one. Lookups are static and answer for the engine alive at that moment, so the scope of
// each Engine object decides what a test sees.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Base of the two module probes. The id is put in front of every entry, which tells the modules
// apart in the shared journal.
class PhaseProbe : public EngineModule {
public:
    explicit PhaseProbe(std::string id) : id_(std::move(id)) {}
    void EarlyUpdate() override { Calls().push_back(id_ + ".EarlyUpdate"); }
    void FixedUpdate(float scaledDelta) override {
        Calls().push_back(id_ + ".FixedUpdate");
        delta = scaledDelta;
    }
    void PreLateUpdate() override { Calls().push_back(id_ + ".PreLateUpdate"); }
    void Visibility() override { Calls().push_back(id_ + ".Visibility"); }
    void Render() override { Calls().push_back(id_ + ".Render"); }
    void OnSceneLoaded(Scene& scene) override { Calls().push_back(id_ + ".OnSceneLoaded(" + scene.name() + ")"); }

    // Stays at -1 until the first FixedUpdate, a value no step here passes, so a call that never
    // came cannot look like a correct delta.
    float delta = -1;

private:
    std::string id_;
};
// Modules are added and found by their type, so two probes in one engine need two classes; a
// second PhaseProbe of the same type would be refused.
class FirstProbe final : public PhaseProbe {
public:
    FirstProbe() : PhaseProbe("first") {}
};
class SecondProbe final : public PhaseProbe {
public:
    SecondProbe() : PhaseProbe("second") {}
};

// Writes its hooks and its routine's steps to the same journal.
class Ticker : public Behaviour {
protected:
    void OnStart() override {
        Calls().push_back("ticker.OnStart");
        // The routine runs at once up to its first co_await, which is why "ticker.routine"
        // directly follows "ticker.OnStart" in the first frame.
        StartRoutine(Tick());
    }
    void Update() override { Calls().push_back("ticker.Update"); }
    void LateUpdate() override { Calls().push_back("ticker.LateUpdate"); }

private:
    // Never finishes: it writes one entry, then waits for the next frame, so each resumption shows
    // as exactly one entry.
    Routine Tick() {
        for (;;) {
            Calls().push_back("ticker.routine");
            co_await NextFrame();
        }
    }
};

TEST(EngineModulesTest, EachPhaseCallsTheModulesInTheOrderTheyWereAddedBetweenTheHooks) {
    // The journal is static and outlives a test, so entries from before must go first.
    Calls().clear();
    Engine engine;
    engine.AddModule<FirstProbe>();
    engine.AddModule<SecondProbe>();
    // The scene is switched during this call, without a step: the modules have already been told
    // about it, while the ticker has had no hook yet.
    engine.SwitchScene("Probed", [](Scene&) { GameObject::Create("Ticker").AddComponent<Ticker>(); });
    EXPECT_THAT(Calls(), ElementsAre("first.OnSceneLoaded(Probed)", "second.OnSceneLoaded(Probed)"));

    Calls().clear();
    Time::SetTimeScale(0.5f);
    // With a time scale of 0.5, a step of 0.1 s reaches FixedUpdate as 0.1 * 0.5 = 0.05.
    engine.Step(0.1f);
    // First frame: OnStart comes after EarlyUpdate and before FixedUpdate. The routine has already
    // run in this frame, so it does not appear again after Update.
    EXPECT_THAT(Calls(), ElementsAre("first.EarlyUpdate", "second.EarlyUpdate", "ticker.OnStart", "ticker.routine",
                                     "first.FixedUpdate", "second.FixedUpdate", "ticker.Update", "first.PreLateUpdate",
                                     "second.PreLateUpdate", "ticker.LateUpdate", "first.Visibility",
                                     "second.Visibility", "first.Render", "second.Render"));
    EXPECT_FLOAT_EQ(engine.GetModule<SecondProbe>()->delta, 0.05f);  // the scaled frame delta

    Calls().clear();
    // Second frame: OnStart is not repeated, and the waiting routine now resumes between Update
    // and PreLateUpdate.
    engine.Step(0.1f);
    EXPECT_THAT(Calls(), ElementsAre("first.EarlyUpdate", "second.EarlyUpdate", "first.FixedUpdate",
                                     "second.FixedUpdate", "ticker.Update", "ticker.routine", "first.PreLateUpdate",
                                     "second.PreLateUpdate", "ticker.LateUpdate", "first.Visibility",
                                     "second.Visibility", "first.Render", "second.Render"));
}

TEST(EngineModulesTest, AModuleIsAddedOnce) {
    Engine engine;
    FirstProbe& first = engine.AddModule<FirstProbe>();
    EXPECT_THROW(engine.AddModule<FirstProbe>(), std::logic_error);
    // The refused second add must leave the first instance registered, at the same address, for
    // both ways of looking it up.
    EXPECT_EQ(Engine::FindModule<FirstProbe>(), &first);
    EXPECT_EQ(&Engine::RequireModule<FirstProbe>("FirstProbe"), &first);
}

// The message of the logic error `f` throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(EngineModulesTest, AServiceTheEngineWasStartedWithoutIsAnErrorThatNamesIt) {
    // `get` is the accessor that must fail without the module; `exists` looks without demanding,
    // so it can tell whether `get` left a module behind.
    struct Case {
        const char* name;
        std::function<void()> get;
        std::function<bool()> exists;
    };
    const Case cases[] = {
        {"InputModule", [] { InputModule::Get(); }, [] { return Engine::FindModule<InputModule>() != nullptr; }},
        {"EventSystem", [] { EventSystem::Get(); }, [] { return Engine::FindModule<EventSystem>() != nullptr; }},
        {"PhysicsWorld", [] { PhysicsWorld::Get(); }, [] { return Engine::FindModule<PhysicsWorld>() != nullptr; }},
        {"AnimationSystem", [] { AnimationSystem::Get(); },
         [] { return Engine::FindModule<AnimationSystem>() != nullptr; }},
        {"NavigationWorld", [] { NavigationWorld::Get(); },
         [] { return Engine::FindModule<NavigationWorld>() != nullptr; }},
        {"RenderSystem", [] { RenderSystem::Get(); }, [] { return Engine::FindModule<RenderSystem>() != nullptr; }},
        {"ScreenAnchorLayout", [] { ScreenAnchorLayout::Get(); },
         [] { return Engine::FindModule<ScreenAnchorLayout>() != nullptr; }},
        {"AudioSystem", [] { AudioSystem::Get(); }, [] { return Engine::FindModule<AudioSystem>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends this engine before the next one starts; the lookups must meet
            // one engine at a time.
            Engine bare;
            EXPECT_THAT(ErrorOf(c.get), HasSubstr(c.name));
            EXPECT_FALSE(c.exists()) << "made on the spot";
        }
        {
            auto started = StartEngine();
            EXPECT_EQ(ErrorOf(c.get), "");
            EXPECT_TRUE(c.exists());
        }
        // Both engines are gone here, and the message differs: it names the lack of an engine, not
        // the lack of a module.
        EXPECT_THAT(ErrorOf(c.get), HasSubstr("no Engine is running"));
    }
    Engine bare;
    EXPECT_EQ(Input::touchCount(), 0);  // queries without an input module answer "no input"
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(EngineModulesTest, TheServicesStartOnceWithAllTheirModulesAndTheSceneSource) {
    Engine engine;
    EXPECT_EQ(engine.sceneSource(), nullptr);
    EngineServices::Start(engine);
    EXPECT_NE(engine.sceneSource(), nullptr);
    EXPECT_NE(engine.GetModule<InputModule>(), nullptr);
    EXPECT_NE(engine.GetModule<EventSystem>(), nullptr);
    EXPECT_NE(engine.GetModule<PhysicsWorld>(), nullptr);
    EXPECT_NE(engine.GetModule<AnimationSystem>(), nullptr);
    EXPECT_NE(engine.GetModule<NavigationWorld>(), nullptr);
    EXPECT_NE(engine.GetModule<RenderSystem>(), nullptr);
    EXPECT_NE(engine.GetModule<ScreenAnchorLayout>(), nullptr);
    EXPECT_NE(engine.GetModule<AudioSystem>(), nullptr);
    // Starting twice would add every module a second time, so it is a logic error like a repeated
    // AddModule.
    EXPECT_THROW(EngineServices::Start(engine), std::logic_error);
}

TEST(EngineModulesTest, ASceneLoadByNameWithoutASceneSourceIsLoggedAndTheSceneStays) {
    Assets::SetRoot(FixturePath("engine"));
    Engine engine;
    engine.SwitchScene("Kept", [](Scene&) { GameObject::Create("Keeper"); });
    LogCapture log;
    SceneManager::LoadScene("Arena");
    // The same load asked for in both ways, so the message is expected twice after the step.
    auto op = SceneManager::LoadSceneAsync("Arena");
    engine.Step();
    // A failed load still completes its operation; code that waits for isDone() would otherwise
    // wait forever.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(log.Count("Scene 'Arena' not loaded: the engine has no scene source"), 2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Kept");
    EXPECT_NE(engine.ActiveScene().FindRoot("Keeper"), nullptr);
    EXPECT_FALSE(SceneManager::SceneExists("Arena"));
}

}  // namespace
}  // namespace pb::test
