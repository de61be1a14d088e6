// Scenes by name from tests/fixtures/engine/scenes: loading now and at the end of a frame,
// objects kept across loads, background loads held back until activation is allowed, and
// names or files that must be refused without touching the current scene.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// The tests watch two things: what SceneManager reports, and the journal that the fixture probes
// fill with entries of the form id.Hook, such as keeper.OnCreate. The usual order is to load a
// scene, step frames, empty the journal with Take() right before the action under test, and then
// filter the next Take() by hook.
class SceneTest : public EngineTest {
protected:
    // The journal is reached through a static call and is not tied to a fixture instance, so
    // entries from an earlier test in the same process would otherwise be counted here.
    SceneTest() { FixtureProbe::Journal().clear(); }

    // Swaps with an empty vector, so the journal is empty afterwards. A call whose result is
    // dropped therefore works as a reset.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(FixtureProbe::Journal());
        return out;
    }
    // Journal entries of one hook, in order.
    static std::vector<std::string> Hook(const std::vector<std::string>& j, const std::string& hook) {
        std::vector<std::string> out;
        // The size test comes first so that the subtractions cannot wrap. The dot must stand right
        // before the hook: for "Update", "keeper.Update" yields "keeper", while
        // "keeper.LateUpdate" ends in the same letters but has an 'e' there and is skipped.
        for (auto& e : j)
            if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
                e[e.size() - hook.size() - 1] == '.')
                out.push_back(e.substr(0, e.size() - hook.size() - 1));
        return out;
    }
    // Searches the active scene only, so an object moved to the persistent scene is not found
    // here. The result is nullptr when the path has no match.
    GameObject* Find(const std::string& path) { return FindObject(engine->ActiveScene(), path); }
};

TEST_F(SceneTest, LoadSceneByNameBuildsTheFileAndNamesTheActiveScene) {
    // No Step() follows: outside a frame the load is complete when the call returns.
    SceneManager::LoadScene("Arena");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    EXPECT_EQ(&SceneManager::GetActiveScene(), &engine->ActiveScene());
    std::vector<std::string> names;
    for (GameObject* go : engine->ActiveScene().roots()) names.push_back(go->name);
    EXPECT_THAT(names, ElementsAre("Keeper", "Floor", "Squad"));
    // Roots come in file order and a parent comes before its child, hence badge between keeper and
    // floor. Two probes share the id "hand".
    EXPECT_THAT(Hook(Take(), "OnCreate"), ElementsAre("keeper", "badge", "floor", "hand", "hand"));

    GameObject* keeper = Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->tag, "Player");
    EXPECT_EQ(keeper->layer, 5);
    EXPECT_EQ(keeper->scene(), &engine->ActiveScene());
    EXPECT_TRUE(keeper->activeInHierarchy());
    auto* floor = Find("Floor")->GetComponent<FixtureFields>();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->target.Get(), Find("Keeper/Badge"));
    EXPECT_EQ(floor->probe.Get(), keeper->GetComponent<FixtureProbe>());
    // This reference points from Floor into Squad, a root built later, so it can only be right if
    // references are resolved once their targets exist.
    EXPECT_EQ(floor->peer.Get(), Find("Squad/Leader/Hand/Pillow")->GetComponent<FixtureFields>());
    EXPECT_TRUE(SceneManager::SceneExists("Arena"));
    EXPECT_FALSE(SceneManager::SceneExists("Nowhere"));
}

TEST_F(SceneTest, LoadSceneInsideAFrameSwitchesAtTheEndOfThatFrame) {
    SceneManager::LoadScene("Arena");
    Step();
    std::vector<std::string> seenByLateUpdate;
    // One script both asks for the load and looks at the result, so its LateUpdate shows which
    // scene is active after the request but within the same frame.
    auto& loader = Find("Floor")->AddComponent<Scripted>();
    loader.onUpdate = [](Scripted&) { SceneManager::LoadScene("Lobby"); };
    loader.onLateUpdate = [&](Scripted&) { seenByLateUpdate.push_back(SceneManager::ActiveSceneName()); };
    Take();
    Step();
    EXPECT_THAT(seenByLateUpdate, ElementsAre("Arena"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    std::vector<std::string> j = Take();
    EXPECT_THAT(Hook(j, "OnDestroy"), UnorderedElementsAre("keeper", "badge", "floor", "hand", "hand"));
    EXPECT_THAT(Hook(j, "OnCreate"), ElementsAre("lobby", "sign"));
    // The old scene goes before the new one is built.
    auto at = [&j](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    // An entry that is absent gets the index j.size(). A lost lobby.OnCreate would thus pass this
    // comparison; the ElementsAre check on OnCreate above is what requires it to be there.
    EXPECT_LT(at("floor.OnDestroy"), at("lobby.OnCreate"));
    EXPECT_EQ(Find("Floor"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveALoadWhileTheRestIsDestroyed) {
    SceneManager::LoadScene("Arena");
    Step();
    GameObject* keeper = Find("Keeper");
    // A Ref turns false once its object is destroyed, so it can be asked after the load, when a
    // plain pointer might dangle.
    Ref<GameObject> kept = keeper;
    Ref<GameObject> floor = Find("Floor");
    SceneManager::DontDestroyOnLoad(*keeper);
    EXPECT_EQ(keeper->scene(), &engine->PersistentScene());
    EXPECT_EQ(engine->ActiveScene().FindRoot("Keeper"), nullptr);
    Take();

    SceneManager::LoadScene("Lobby");
    std::vector<std::string> j = Take();
    // The badge is missing from this list because it is a child of the keeper and moved to the
    // persistent scene with it.
    EXPECT_THAT(Hook(j, "OnDestroy"), UnorderedElementsAre("floor", "hand", "hand"));
    EXPECT_THAT(Hook(j, "OnDisable"), UnorderedElementsAre("floor", "hand", "hand"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(floor);
    EXPECT_TRUE(kept->activeInHierarchy());
    EXPECT_EQ(engine->PersistentScene().FindRoot("Keeper"), kept.Get());

    Step();
    // Objects of the persistent scene update ahead of those in the active scene.
    EXPECT_THAT(Hook(Take(), "Update"), ElementsAre("keeper", "badge", "lobby", "sign"));

    // A second load keeps it too.
    SceneManager::LoadScene("Arena");
    // Arena brings a Keeper of its own again, so the check goes through the reference; a lookup by
    // name could find the new one.
    EXPECT_TRUE(kept);
    EXPECT_THAT(Hook(Take(), "OnDestroy"), UnorderedElementsAre("lobby", "sign"));
}

TEST_F(SceneTest, DontDestroyOnLoadOnAChildKeepsItsRoot) {
    LogCapture log;
    SceneManager::LoadScene("Arena");
    Ref<GameObject> keeper = Find("Keeper");
    SceneManager::DontDestroyOnLoad(*Find("Keeper/Badge"));
    EXPECT_EQ(log.Count("its root 'Keeper' is kept"), 1);
    SceneManager::LoadScene("Lobby");
    ASSERT_TRUE(keeper);
    EXPECT_NE(keeper->transform().Find("Badge"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivationAndSwitchesAtTheEndOfTheFrameItIsAllowed) {
    SceneManager::LoadScene("Arena");
    Step();
    auto op = SceneManager::LoadSceneAsync("Lobby");
    // Has to be cleared before the next frame runs, because a load that is allowed from the start
    // switches at the end of that frame.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_EQ(op->sceneName(), "Lobby");
    Take();
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), "Arena") << "frame " << i;
        ASSERT_FALSE(op->isDone());
        // Compared exactly: a load that is held back rests at 0.9 from the first frame on, and 1.0
        // is reported once the switch is done.
        ASSERT_EQ(op->progress(), 0.9f);
    }
    EXPECT_THAT(Hook(Take(), "OnDestroy"), IsEmpty());

    // Allowed during a frame's Update: the switch comes at the end of that same frame.
    std::vector<std::string> sceneInLateUpdate;
    auto& allow = Find("Floor")->AddComponent<Scripted>();
    // Captures the shared pointer by value, so the script holds the operation too and does not
    // depend on the test's local variable.
    allow.onUpdate = [op](Scripted&) { op->allowSceneActivation = true; };
    allow.onLateUpdate = [&](Scripted&) { sceneInLateUpdate.push_back(SceneManager::ActiveSceneName()); };
    Step();  // Scripted starts in this frame
    EXPECT_THAT(sceneInLateUpdate, ElementsAre("Arena"));
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    EXPECT_NE(Find("Lobby/Sign"), nullptr);
    Step(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
}

TEST_F(SceneTest, BackgroundLoadAllowedBetweenFramesActivatesAtTheEndOfTheNextFrame) {
    SceneManager::LoadScene("Arena");
    auto op = SceneManager::LoadSceneAsync("Lobby");
    op->allowSceneActivation = false;
    Step(5);
    op->allowSceneActivation = true;
    // Setting the flag does not switch by itself; the next frame has to run to its end first.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    Take();
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    std::vector<std::string> j = Take();
    // The old scene's last frame ran in full before it went.
    EXPECT_THAT(j, Contains("keeper.Update"));
    EXPECT_THAT(Hook(j, "OnCreate"), ElementsAre("lobby", "sign"));
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneTest, BackgroundLoadAllowedFromTheStartActivatesAfterOneFrame) {
    SceneManager::LoadScene("Arena");
    Step(2);
    auto& starter = Find("Floor")->AddComponent<Scripted>();
    std::shared_ptr<AsyncOperation> op;
    starter.onUpdate = [&op](Scripted&) {
        // Update runs again in the second frame, before the switch at its end. Without this test
        // it would replace op with a new request, and isDone() below would be asked of the wrong
        // operation.
        if (!op) op = SceneManager::LoadSceneAsync("Lobby");
    };
    Step();  // requested in this frame's Update: not switched at its end
    ASSERT_TRUE(op);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    EXPECT_FALSE(op->isDone());
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
    EXPECT_TRUE(op->isDone());
}

struct RefusedScene {
    const char* name;
    const char* logPart;  // besides the name
};

class RefusedSceneTest : public SceneTest, public ::testing::WithParamInterface<RefusedScene> {};

TEST_P(RefusedSceneTest, IsLoggedAndTheCurrentSceneStays) {
    const RefusedScene& c = GetParam();
    SceneManager::LoadScene("Arena");
    Step();
    // Held by reference, so that a rebuilt Arena with a new Keeper would not pass for the old one.
    Ref<GameObject> keeper = Find("Keeper");
    Take();
    {
        LogCapture log;
        SceneManager::LoadScene(c.name);
        // An ASSERT, since the next line takes element 0.
        ASSERT_EQ(log.LinesAt(LogLevel::Error).size(), 1u);
        const std::string line = log.LinesAt(LogLevel::Error)[0];
        EXPECT_NE(line.find(std::string("Scene '") + c.name + "' not loaded"), std::string::npos) << line;
        EXPECT_NE(line.find(c.logPart), std::string::npos) << line;
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    EXPECT_TRUE(keeper);
    EXPECT_THAT(Hook(Take(), "OnDestroy"), IsEmpty());

    // The same through a background load, and from inside a frame.
    {
        LogCapture log;
        auto op = SceneManager::LoadSceneAsync(c.name);
        auto& later = Find("Floor")->AddComponent<Scripted>();
        bool asked = false;
        // The script keeps references to locals of this block, so no frame may run after the block
        // ends while the script is still in the scene.
        later.onUpdate = [&c, &asked](Scripted&) {
            // Step(3) calls Update more than once. Asking a single time keeps the expected log
            // count at two: one for the background load and one for this call.
            if (!asked) SceneManager::LoadScene(c.name);
            asked = true;
        };
        Step(3);
        // A refused load still ends as done, so code that waits on the operation does not wait
        // forever.
        EXPECT_TRUE(op->isDone());
        EXPECT_EQ(log.Count(std::string("Scene '") + c.name + "' not loaded"), 2);
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Arena");
    EXPECT_TRUE(keeper);
    std::vector<std::string> j = Take();
    EXPECT_THAT(Hook(j, "OnDestroy"), IsEmpty());
    // Shows that Arena was not built a second time as a fallback.
    EXPECT_THAT(j, Not(Contains("keeper.OnCreate")));
}

// The cases cover names refused for their form, a name without a readable file, and files whose
// content is rejected. "scenes/Arena" is refused although "Arena" loads, since a name may not
// carry a folder.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedSceneTest,
                         ::testing::Values(RefusedScene{"Nowhere", "cannot be read"},
                                           RefusedScene{"../x", "invalid scene name"},
                                           RefusedScene{"/etc/passwd", "invalid scene name"},
                                           RefusedScene{"a\\b", "invalid scene name"},
                                           RefusedScene{"", "invalid scene name"},
                                           RefusedScene{"scenes/Arena", "invalid scene name"},
                                           RefusedScene{"NotJson", "not valid JSON"},
                                           RefusedScene{"Broken", "Root/Part: FixtureFields.hp: expected a whole number"}),
                         [](const auto& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, which the index ensures: "../x" at
                             // index 1 becomes "Case1____x". The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return "Case" + std::to_string(info.index) + "_" + n;
                         });

TEST_F(SceneTest, BrokenSceneNamesItsFileInTheLog) {
    LogCapture log;
    SceneManager::LoadScene("Broken");
    ASSERT_EQ(log.LinesAt(LogLevel::Error).size(), 1u);
    // Reads the first line of any level, so this also requires that nothing is logged ahead of the
    // error.
    EXPECT_NE(log.Lines()[0].find("Broken.json"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
}

}  // namespace
}  // namespace pb::test
