// Designer-set events: calls bound in scene data by object path, type and method name,
// with arguments; how bad bindings are reported; cloning; listeners added by code.
#include "UiTest.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace pb::test {
namespace {

using ::testing::HasSubstr;

class EventTest : public UiTest {};

// A full-screen button on a canvas whose onClick is the given list of calls, and two
// objects to call: Logic (a CallProbe) and Other (a CallProbeChild).
std::string ButtonScene(const std::string& onClick, const std::string& buttonExtra = "") {
    // Both parameters are pasted into the JSON as they stand. buttonExtra lands inside the Button
    // object right after the onClick value, so it must begin with a comma, as in `,
    // "interactable": false`. The anchors stretch the button over the whole canvas, which lets
    // tests tap wherever they like.
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                        {"type": "Image"},
                                        {"type": "Button", "onClick": )" + onClick + buttonExtra + R"(}]}]},
      {"name": "Logic", "components": [{"type": "CallProbe"}]},
      {"name": "Other", "components": [{"type": "CallProbeChild"}]}]})";
}

}  // namespace

// Binds one call for each kind of argument (none, whole number, fraction, boolean, text) and two
// on Other whose order matters. Add 7 then Double gives 14 after the first tap and (14 + 7) * 2 =
// 42 after the second; the reverse order would give 7 and 21.
TEST_F(EventTest, AButtonClickCallsTheMethodsBoundInTheScene) {
    LoadSceneText(ButtonScene(R"([
        {"target": "Logic", "component": "CallProbe", "method": "Click"},
        {"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 5},
        {"target": "Logic", "component": "CallProbe", "method": "SetScale", "argument": 0.25},
        {"target": "Logic", "component": "CallProbe", "method": "SetFlag", "argument": true},
        {"target": "Logic", "component": "CallProbe", "method": "Say", "argument": "LEVEL 3"},
        {"target": "Other", "component": "CallProbe", "method": "Add", "argument": 7},
        {"target": "Other", "component": "CallProbeChild", "method": "Double"}])"));
    auto& logic = ComponentAt<CallProbe>("Logic");
    Tap({100, 100});
    EXPECT_EQ(logic.clicks, 1);
    EXPECT_EQ(logic.total, 5);
    // 0.25 has an exact binary form, so comparing floats for equality works here.
    EXPECT_EQ(logic.scale, 0.25f);
    EXPECT_TRUE(logic.flag);
    EXPECT_EQ(logic.said, "LEVEL 3");
    // A call naming the base type reaches the derived component, in list order.
    EXPECT_EQ(ComponentAt<CallProbeChild>("Other").total, 14);
    // A tap far from the first one also checks that the button fills the screen. The probes keep
    // their totals between taps, hence 5 + 5 = 10 for Logic.
    Tap({900, 1800});
    EXPECT_EQ(logic.clicks, 2);
    EXPECT_EQ(logic.total, 10);
    EXPECT_EQ(ComponentAt<CallProbeChild>("Other").total, 42);
}

// Goes through three states of one button: not interactable from scene data, interactable, then
// interactable but with its component disabled. Only the middle tap may raise the count, so it
// must still be 1 at the end.
TEST_F(EventTest, AButtonThatIsNotInteractableOrDisabledCallsNothing) {
    LoadSceneText(ButtonScene(R"([{"target": "Logic", "component": "CallProbe", "method": "Click"}])",
                              R"(, "interactable": false)"));
    auto& logic = ComponentAt<CallProbe>("Logic");
    auto& button = ComponentAt<Button>("Canvas/Play");
    Tap({500, 500});
    EXPECT_EQ(logic.clicks, 0);
    button.interactable = true;
    Tap({500, 500});
    EXPECT_EQ(logic.clicks, 1);
    button.SetEnabled(false);
    Tap({500, 500});
    EXPECT_EQ(logic.clicks, 1);
}

// Each call has to be guarded on its own: the first throws, the second gets text where a number is
// needed, and the third must still run. The scene loads without an error, so a wrong argument type
// shows up only when the event is invoked, not when the binding is read.
TEST_F(EventTest, AFailingCallIsLoggedAndTheOthersStillRun) {
    LoadSceneText(ButtonScene(R"([
        {"target": "Logic", "component": "CallProbe", "method": "Fail"},
        {"target": "Logic", "component": "CallProbe", "method": "Add", "argument": "five"},
        {"target": "Logic", "component": "CallProbe", "method": "Click"}])"));
    // Created after loading, just before the tap whose messages are counted.
    LogCapture log;
    Tap({500, 500});
    EXPECT_EQ(ComponentAt<CallProbe>("Logic").clicks, 1);
    // The argument "five" is refused before Add can change the total.
    EXPECT_EQ(ComponentAt<CallProbe>("Logic").total, 0);
    EXPECT_EQ(log.Count("Exception in event call CallProbe.Fail on 'Logic': probe failure"), 1);
    EXPECT_EQ(log.Count("Exception in event call CallProbe.Add on 'Logic'"), 1);
    EXPECT_EQ(log.Count("expected a whole number"), 1);
}

// The binding was valid when the scene loaded and loses its target afterwards. The call must then
// be skipped with one log message, without stopping the call that follows it in the list.
TEST_F(EventTest, ACallWhoseTargetIsGoneIsSkipped) {
    LoadSceneText(ButtonScene(R"([
        {"target": "Other", "component": "CallProbe", "method": "Click"},
        {"target": "Logic", "component": "CallProbe", "method": "Click"}])"));
    Object::Destroy(ObjectAt("Other"));
    // Runs a frame so that the destroyed object is gone before the event is invoked.
    Step();
    LogCapture log;
    // Invoked directly, so the result does not depend on pointer input.
    ComponentAt<Button>("Canvas/Play").onClick.Invoke();
    EXPECT_EQ(ComponentAt<CallProbe>("Logic").clicks, 1);
    EXPECT_EQ(log.Count("Event call CallProbe.Click: the target object is gone"), 1);
}

// Feeds one broken binding after another to the scene loader. Each must throw an AssetError that
// gives both the reason and the place: scene file, object path, component field and, where there
// is one, the index of the call.
TEST_F(EventTest, BadBindingsAreClearErrorsNamingTheField) {
    struct Case {
        const char* onClick;
        const char* message;
        // The default fits mistakes inside the first call. When onClick is not a list there is no
        // element to index, so that case supplies a field without [0].
        const char* field = "Button.onClick[0]: ";
    };
    const Case cases[] = {
        {R"([{"target": "Logic", "component": "Nope", "method": "Click"}])", "unknown component type 'Nope'"},
        {R"([{"target": "Logic", "component": "CallProbe", "method": "Jump"}])", "CallProbe has no registered method 'Jump'"},
        {R"([{"target": "Missing", "component": "CallProbe", "method": "Click"}])", "no object at path 'Missing'"},
        {R"([{"target": "Canvas", "component": "CallProbe", "method": "Click"}])", "object 'Canvas' has no CallProbe"},
        // A base type's method on a type that does not derive from it.
        {R"([{"target": "Logic", "component": "CallProbeChild", "method": "Double"}])", "object 'Logic' has no CallProbeChild"},
        {R"([{"target": "Logic", "component": "CallProbe", "methd": "Click"}])", "unknown key 'methd'"},
        {R"([{"target": "Logic", "component": "CallProbe"}])", "an event call needs \"method\""},
        {R"([{"target": 3, "component": "CallProbe", "method": "Click"}])", "an event call needs \"target\""},
        {R"({"target": "Logic"})", "expected a list of calls", "Button.onClick: "},
        {R"(["Logic.Click"])", "an event call is an object"},
    };
    // The trace adds the binding to a failure's output, since all cases share the same checks.
    // ADD_FAILURE does not end the test, so the remaining cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onClick);
        try {
            LoadSceneText(ButtonScene(c.onClick));
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            // "Test.json" comes from the default scene name of LoadSceneText. A full prefix reads
            // "Test.json: Canvas/Play: Button.onClick[0]: ".
            EXPECT_THAT(e.what(), HasSubstr(std::string("Test.json: Canvas/Play: ") + c.field));
        }
    }
}

// The override must replace the earlier list instead of adding to it. Only its three calls may
// run, giving 2 clicks and a total of 1; if the first binding survived as well, the total would be
// 101.
TEST_F(EventTest, AnEventReadTwiceInOneFileKeepsTheLastBinding) {
    // A prefab instance that adds a button and then overrides its binding in the same file.
    TempDir assets;
    std::filesystem::create_directories(assets / "resources/Ui");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(assets / "project.json") << "{}";
    std::ofstream(assets / "resources/Ui/Plain.json") << R"({"root": {"name": "Plain"}})";
    // From here on, the prefab name "Ui/Plain" resolves to the file written above under resources.
    Assets::SetRoot(assets.path());
    LoadSceneText(R"({"objects": [
      {"prefab": "Ui/Plain", "name": "Btn",
       "components": [{"type": "Button", "onClick": [
          {"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 100}]}],
       "overrides": {"": {"components": {"Button": {"onClick": [
          {"target": "Logic", "component": "CallProbe", "method": "Click"},
          {"target": "Logic", "component": "CallProbe", "method": "Click"},
          {"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 1}]}}}}},
      {"name": "Logic", "components": [{"type": "CallProbe"}]}]})");
    ComponentAt<Button>("Btn").onClick.Invoke();
    EXPECT_EQ(ComponentAt<CallProbe>("Logic").clicks, 2);
    EXPECT_EQ(ComponentAt<CallProbe>("Logic").total, 1);
    // Points the assets back at the fixtures before `assets` goes out of scope and removes its
    // folder. The checks above are EXPECTs, which do not return on failure, so a failed one still
    // reaches this line.
    Assets::SetRoot(FixturePath("engine"));
}

// Cloning has to treat two references differently: a target inside the cloned Panel is remapped to
// its counterpart in the copy, while one outside it keeps pointing at the same object. One invoke
// on the copy therefore clicks the copied Logic once and adds 1 to the shared Outside.
TEST_F(EventTest, AClonedButtonCallsIntoItsOwnCopy) {
    LoadSceneText(R"({"objects": [
      {"name": "Panel", "children": [
        {"name": "Logic", "components": [{"type": "CallProbe"}]},
        {"name": "Btn", "components": [{"type": "Button", "onClick": [
            {"target": "Panel/Logic", "component": "CallProbe", "method": "Click"},
            {"target": "Outside", "component": "CallProbe", "method": "Add", "argument": 1}]}]}]},
      {"name": "Outside", "components": [{"type": "CallProbe"}]}]})");
    auto& original = ComponentAt<Button>("Panel/Btn");
    int codeCalls = 0;
    // Added before cloning, so that the test can tell whether the copy would take the listener
    // along.
    original.onClick.AddListener([&codeCalls] { ++codeCalls; });

    GameObject& copy = Instantiate(ObjectAt("Panel"));
    // Looked up from the copy's own transform, because the path "Panel/Btn" is used here for the
    // original.
    auto* copyButton = copy.transform().Find("Btn")->gameObject().GetComponent<Button>();
    auto* copyLogic = copy.transform().Find("Logic")->gameObject().GetComponent<CallProbe>();
    ASSERT_NE(copyButton, nullptr);
    EXPECT_EQ(copyButton->onClick.ListenerCount(), 0);  // code listeners are runtime state
    copyButton->onClick.Invoke();
    EXPECT_EQ(copyLogic->clicks, 1);                     // the reference inside the copy follows it
    EXPECT_EQ(ComponentAt<CallProbe>("Panel/Logic").clicks, 0);
    EXPECT_EQ(ComponentAt<CallProbe>("Outside").total, 1);       // the one outward stays
    EXPECT_EQ(codeCalls, 0);
}

// Traces the order through recorded values. The first invoke raises the total to 1 before the
// first listener stores it, then the second stores the marker 100 and removes itself. The second
// invoke stores only 2. After the first listener is removed too, the third still raises the total
// to 3 but records nothing.
TEST_F(EventTest, ListenersAddedByCodeRunAfterTheBoundCalls) {
    LoadSceneText(ButtonScene(R"([{"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 1}])"));
    Event& onClick = ComponentAt<Button>("Canvas/Play").onClick;
    auto& logic = ComponentAt<CallProbe>("Logic");
    std::vector<int> seen;
    int first = onClick.AddListener([&] { seen.push_back(logic.total); });
    // Declared ahead of the lambda, which captures it by reference and so sees the id that
    // AddListener assigns afterwards.
    int second = 0;
    second = onClick.AddListener([&] {
        seen.push_back(100);
        onClick.RemoveListener(second);  // removing itself while running is fine
    });
    onClick.Invoke();
    onClick.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 100, 2}));
    onClick.RemoveListener(first);
    onClick.Invoke();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(logic.total, 3);
}

// Two entries share PointerDown and both must run on one press, which is why the total and the
// text are checked together. Each later event kind must reach only the entries registered for it.
TEST_F(EventTest, EventTriggerForwardsPointerEventsToItsEntries) {
    LoadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Area", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
          {"type": "EventTrigger", "triggers": [
            {"eventID": "PointerDown", "callback": [{"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 1}]},
            {"eventID": "Drag", "callback": [{"target": "Logic", "component": "CallProbe", "method": "Add", "argument": 10}]},
            {"eventID": "PointerClick", "callback": [{"target": "Logic", "component": "CallProbe", "method": "Click"}]},
            {"eventID": "PointerDown", "callback": [{"target": "Logic", "component": "CallProbe", "method": "Say", "argument": "down"}]}]}]}]},
      {"name": "Logic", "components": [{"type": "CallProbe"}]}]})");
    auto& logic = ComponentAt<CallProbe>("Logic");
    InputInjector::Press(0, {540, 960});
    Step();
    EXPECT_EQ(logic.total, 1);
    EXPECT_EQ(logic.said, "down");
    // Each move gets its own frame and is expected to send one Drag: 1 from the press plus 10 + 10
    // gives 21. The click count stays 0 until the release.
    InputInjector::Move(0, {600, 960});
    Step();
    InputInjector::Move(0, {650, 960});
    Step();
    EXPECT_EQ(logic.total, 21);
    EXPECT_EQ(logic.clicks, 0);
    InputInjector::Release(0);
    Step();
    EXPECT_EQ(logic.clicks, 1);

    // Its entries are designer data: a clone has them too.
    GameObject& copy = Instantiate(ObjectAt("Canvas/Area"), &ObjectAt("Canvas").transform());
    // An ASSERT, because the next line indexes the list and must not run if it is too short. Index
    // 1 being Drag shows that the entries kept their order.
    ASSERT_EQ(copy.GetComponent<EventTrigger>()->triggers.size(), 4u);
    EXPECT_EQ(copy.GetComponent<EventTrigger>()->triggers[1].eventID, EventTriggerType::Drag);
}

// The empty callback list leaves the event kind as the only thing wrong. The error must come while
// loading and lead to the exact spot, with the index of the trigger and the key inside it.
TEST_F(EventTest, AnUnknownTriggerKindIsAnError) {
    try {
        LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "EventTrigger", "triggers": [
            {"eventID": "Hover", "callback": []}]}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr("EventTrigger.triggers[0].eventID: unknown value 'Hover'"));
    }
}

}  // namespace pb::test
