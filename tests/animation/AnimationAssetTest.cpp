// Broken controllers and clips are clear AssetErrors that name the file and the place in it,
// and a scene that names a broken controller fails to load with the object and field named.
#include "animation/AnimationTestSupport.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Animator.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Adds nothing to AnimationTest; it gives these tests a suite name of their own on the shared
// set-up.
class AnimationAssetTest : public AnimationTest {};

// The message of the AssetError that `f` throws, or "" when it throws none.
template <class F> std::string ErrorOf(F&& f) {
    // Only AssetError is turned into text. Any other exception passes through to the test, so a
    // broken asset that raises the wrong type is not mistaken for a clear message. An empty result
    // stands for no error, which is why the table tests check for it before they search the
    // message.
    try {
        f();
    } catch (const AssetError& e) {
        return e.what();
    }
    return {};
}

// One row of a table-driven test. The expected parts are matched as substrings, so their order and
// the words between them are free, but every one has to appear. Where a row lists a place such as
// states[0].clip, a message that reports the right fault at the wrong place fails too.
struct BrokenCase {
    // The pointers refer to string literals, which live for the whole run, so a row owns no text.
    const char* what;
    const char* json;
    std::vector<const char*> expected;  // parts of the message
};

// A new row must be valid apart from its one fault, or the message may name something else. The
// misspelt key row shows the care needed: it declares trigger T and both states, yet the slip
// leaves its transition without conditions or exit time. The expected text is the unknown key, so
// that report has to win over the one about missing conditions.
TEST_F(AnimationAssetTest, BrokenControllersAreClearErrors) {
    // Each case: a whole controller with one fault. Clips come from the fixture assets.
    const BrokenCase cases[] = {
        {"unknown clip",
         R"({"states": [ { "name": "Idle", "clip": "Idel" } ]})",
         {"Bad.controller.json", "states[0].clip", "state 'Idle'", "unknown animation clip 'Idel'"}},
        {"unknown target state",
         R"({"states": [ { "name": "Idle" } ],
             "parameters": [ { "name": "Go", "type": "Trigger" } ],
             "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Go" } ] } ]})",
         {"transitions[0].to", "unknown state 'Run'"}},
        {"unknown source state",
         R"({"states": [ { "name": "Idle" } ], "transitions": [ { "from": "Idel", "to": "Idle", "exitTime": 1 } ]})",
         {"transitions[0].from", "unknown state 'Idel'"}},
        {"Any State is no target",
         R"({"states": [ { "name": "Idle" } ], "transitions": [ { "from": "Idle", "to": "Any State", "exitTime": 1 } ]})",
         {"transitions[0].to", "unknown state 'Any State'"}},
        {"condition on an unknown parameter",
         R"({"states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "Wlak", "mode": "Equals", "value": 1 } ] } ]})",
         {"transitions[0].conditions[0].parameter", "unknown parameter 'Wlak'"}},
        {"mode that does not fit the type",
         R"({"parameters": [ { "name": "On", "type": "Bool" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "On", "mode": "Equals", "value": 1 } ] } ]})",
         {"conditions[0].mode", "does not apply to Bool parameter 'On'", "True or False"}},
        {"Equals on a float",
         R"({"parameters": [ { "name": "F", "type": "Float" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "F", "mode": "Equals", "value": 1 } ] } ]})",
         {"conditions[0].mode", "Float parameter 'F'", "Greater or Less"}},
        {"unknown mode",
         R"({"parameters": [ { "name": "W", "type": "Int" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "W", "mode": "Above", "value": 1 } ] } ]})",
         {"conditions[0].mode", "unknown condition mode 'Above'"}},
        {"comparison without a value",
         R"({"parameters": [ { "name": "W", "type": "Int" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "W", "mode": "Greater" } ] } ]})",
         {"conditions[0]", "needs a value"}},
        {"int condition without a mode",
         R"({"parameters": [ { "name": "W", "type": "Int" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "W", "value": 1 } ] } ]})",
         {"conditions[0]", "needs a mode"}},
        {"int compared with a fraction",
         R"({"parameters": [ { "name": "W", "type": "Int" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "W", "mode": "Less", "value": 0.5 } ] } ]})",
         {"conditions[0].value", "whole number"}},
        {"trigger with a value",
         R"({"parameters": [ { "name": "T", "type": "Trigger" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "T", "value": 1 } ] } ]})",
         {"conditions[0].value", "takes no value"}},
        {"transition that would fire on every update",
         R"({"states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "A", "to": "B" } ]})",
         {"transitions[0]", "needs conditions or an exit time"}},
        {"misspelt key",
         R"({"parameters": [ { "name": "T", "type": "Trigger" } ], "states": [ { "name": "A" }, { "name": "B" } ],
             "transitions": [ { "from": "A", "to": "B", "conditons": [ { "parameter": "T" } ] } ]})",
         {"transitions[0].conditons", "unknown key"}},
        {"unknown default state",
         R"({"defaultState": "Start", "states": [ { "name": "A" } ]})", {"defaultState", "unknown state 'Start'"}},
        {"no states", R"({"states": []})", {"at least one state"}},
        {"two states of one name",
         R"({"states": [ { "name": "A" }, { "name": "A" } ]})", {"states[1]", "a second state named 'A'"}},
        {"two parameters of one name",
         R"({"parameters": [ { "name": "W", "type": "Int" }, { "name": "W", "type": "Bool" } ], "states": [ { "name": "A" } ]})",
         {"parameters[1]", "a second parameter named 'W'"}},
        {"unknown parameter type",
         R"({"parameters": [ { "name": "W", "type": "Integer" } ], "states": [ { "name": "A" } ]})",
         {"parameters[0].type", "unknown parameter type 'Integer'"}},
        {"negative speed",
         R"({"states": [ { "name": "A", "speed": -1 } ]})", {"states[0].speed", "0 or more"}},
        {"negative exit time",
         R"({"states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "A", "to": "B", "exitTime": -1 } ]})",
         {"transitions[0].exitTime", "0 or more"}},
        {"self flag on a state's own transition",
         R"({"states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "exitTime": 1, "canTransitionToSelf": true } ]})",
         {"transitions[0].canTransitionToSelf", "Any State"}},
    };
    for (const BrokenCase& c : cases) {
        // The faults lie in the meaning, not in the JSON syntax, so parsing has to succeed for
        // every row. It stands outside ErrorOf so that a syntax slip in a row is not counted as
        // the expected asset error.
        Json doc = Json::parse(c.json);
        std::string message = ErrorOf([&] { AnimatorController::FromJson(doc, "animations/Bad.controller.json"); });
        // Stops the whole test at the first row that is accepted, as there is no message to
        // search. A wrong message uses EXPECT instead, so the remaining parts and rows are still
        // checked. The label tells which row failed.
        ASSERT_FALSE(message.empty()) << c.what << ": no error";
        // The document is already parsed, so the path is passed in only as a name; finding it in
        // the message shows that the caller's name reaches the error.
        EXPECT_NE(message.find("animations/Bad.controller.json"), std::string::npos) << c.what << ": " << message;
        for (const char* part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << c.what << ": '" << part << "' not in: " << message;
    }
}

TEST_F(AnimationAssetTest, BrokenClipsAreClearErrors) {
    // Indexes count from 0 and point at the element that breaks the rule: key times 1 and 0.5
    // blame keys[1], and the second localScale curve on path A blames curves[1]. The AnimProbe
    // rows need that component to be registered; otherwise the fault would be an unknown component
    // type, as in the 'Imag' row, and not the field or value they are about.
    const BrokenCase cases[] = {
        {"keys out of order",
         R"({"curves": [ { "property": "localPosition",
              "keys": [ { "time": 1, "value": [0, 0, 0] }, { "time": 0.5, "value": [1, 0, 0] } ] } ]})",
         {"curves[0].keys[1]", "ascending"}},
        {"unknown property",
         R"({"curves": [ { "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] } ] } ]})",
         {"curves[0].property", "unknown property 'position'"}},
        {"unknown component type",
         R"({"curves": [ { "property": "Imag.fillAmount", "keys": [ { "time": 0, "value": 0 } ] } ]})",
         {"curves[0].property", "unknown component type 'Imag'"}},
        {"unknown field",
         R"({"curves": [ { "property": "AnimProbe.fill", "keys": [ { "time": 0, "value": 0 } ] } ]})",
         {"curves[0].property", "AnimProbe has no designer-set field 'fill'"}},
        {"vector value for a number",
         R"({"curves": [ { "property": "AnimProbe.fillAmount", "keys": [ { "time": 0, "value": [0, 1, 0] } ] } ]})",
         {"curves[0].keys[0].value", "expected a number"}},
        {"short vector",
         R"({"curves": [ { "property": "localScale", "keys": [ { "time": 0, "value": [1, 1] } ] } ]})",
         {"curves[0].keys[0].value", "[x, y, z]"}},
        {"curve without keys",
         R"({"curves": [ { "property": "localScale", "keys": [] } ]})", {"curves[0].keys", "at least one key"}},
        {"two curves for one property",
         R"({"curves": [ { "path": "A", "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] },
                         { "path": "A", "property": "localScale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ]})",
         {"curves[1]", "a second curve"}},
        {"empty path segment",
         R"({"curves": [ { "path": "Body//Arm", "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ]})",
         {"curves[0].path", "invalid child path"}},
        {"event after the end",
         R"({"length": 1, "events": [ { "time": 1.5, "function": "Tick" } ]})", {"events[0].time", "after the end"}},
        {"event without a method",
         R"({"length": 1, "events": [ { "time": 0.5 } ]})", {"events[0]", "name of the method"}},
        {"event argument that is a list",
         R"({"length": 1, "events": [ { "time": 0.5, "function": "Ping", "argument": [1] } ]})",
         {"events[0]", "number, a bool or a string"}},
        {"negative length", R"({"length": -1})", {"length", "0 or more"}},
        {"misspelt key", R"({"lenght": 1})", {"lenght", "unknown key"}},
    };
    for (const BrokenCase& c : cases) {
        Json doc = Json::parse(c.json);
        // No object is involved here, so component types, field names and value shapes must be
        // checked while the clip is read, not when it is first played.
        std::string message = ErrorOf([&] { AnimationClip::FromJson(doc, "animations/Bad.json"); });
        ASSERT_FALSE(message.empty()) << c.what << ": no error";
        EXPECT_NE(message.find("animations/Bad.json"), std::string::npos) << c.what << ": " << message;
        for (const char* part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << c.what << ": '" << part << "' not in: " << message;
    }
}

TEST_F(AnimationAssetTest, AssetsAreLoadedByNameOnce) {
    auto fighter = AnimatorController::Load("Fighter");
    ASSERT_NE(fighter, nullptr);
    // Compares the pointers, not the contents: a second load of the same name must give back the
    // same object. The first result is still held at this point, so the test says nothing about a
    // controller that nobody holds any more.
    EXPECT_EQ(AnimatorController::Load("Fighter"), fighter);
    // Run and Walk share one clip; every state's clip is loaded with the controller.
    const auto& states = fighter->states();
    // The results of FindState are used as indexes without a check, so the fixture must keep
    // states named Run, Walk and Die.
    EXPECT_EQ(states[static_cast<size_t>(fighter->FindState("Run"))].clip,
              states[static_cast<size_t>(fighter->FindState("Walk"))].clip);
    // A state without a clip is valid and holds null, unlike a state that names an unknown clip,
    // which is an error. Code that walks the states has to expect the null.
    EXPECT_EQ(states[static_cast<size_t>(fighter->FindState("Die"))].clip, nullptr);

    // A well-formed name with no asset behind it is reported as unknown, which keeps it apart from
    // the malformed names below.
    std::string missing = ErrorOf([] { AnimatorController::Load("Nobody"); });
    EXPECT_NE(missing.find("unknown animator controller 'Nobody'"), std::string::npos) << missing;
    // A name that climbs out of the asset folder is refused for its form, so the message must not
    // be the one for an unknown controller.
    std::string outside = ErrorOf([] { AnimatorController::Load("../engine/project"); });
    EXPECT_NE(outside.find("invalid asset name"), std::string::npos) << outside;
    // The clip loader has to keep the same rule, tried here with an absolute path.
    std::string clipOutside = ErrorOf([] { AnimationClip::Load("/etc/passwd"); });
    EXPECT_NE(clipOutside.find("invalid asset name"), std::string::npos) << clipOutside;
}

TEST_F(AnimationAssetTest, SceneWithABrokenControllerFailsToLoad) {
    // The broken controller gets a project root of its own, so it need not lie among the shared
    // fixture assets.
    TempDir dir;
    std::filesystem::create_directories(dir / "animations");
    std::filesystem::copy_file(FixturePath("animation/project.json"), dir / "project.json");
    {
        // The inner scope closes the stream, which writes the buffered text to disk, before the
        // scene load opens the file. Without it the loader could find the file still empty.
        std::ofstream out(dir / "animations" / "Broken.controller.json");
        out << R"({"states": [ { "name": "Idle" } ], "transitions": [ { "from": "Idle", "to": "Gone", "exitTime": 1 } ]})";
    }
    // Must come before the scene is loaded, because the controller name 'Broken' is looked up
    // under this root.
    Assets::SetRoot(dir.path());
    std::string message = ErrorOf([&] {
        LoadSceneText(R"({"objects": [ { "name": "Player", "children": [ { "name": "Model",
                            "components": [ { "type": "Animator", "controller": "Broken" } ] } ] } ]})",
                      "Arena");
    });
    ASSERT_FALSE(message.empty());
    // The one message has to carry both levels: the scene file, the object path and the field from
    // the scene load, then the controller file, the place in it and the fault from the controller
    // itself. Dropping either half would leave a designer without the scene object or without the
    // cause.
    for (const char* part : {"Arena.json", "Player/Model", "Animator.controller", "Broken.controller.json",
                             "transitions[0].to", "unknown state 'Gone'"})
        EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
}

// A name set from code fails more mildly than one in a scene file: the fault is logged and the
// animator does nothing, instead of an error ending the load.
TEST_F(AnimationAssetTest, AnimatorWithAControllerThatFailsInCodeStaysInert) {
    GameObject& rig = MakeRig();
    Animator& a = rig.AddComponent<Animator>();
    // Capturing starts before the bad name is assigned, so the message is counted whether it comes
    // at the assignment or at a later step.
    LogCapture log;
    a.controller = "Nobody";
    Step(5);
    a.SetInteger("Walk", 1);
    // The second call, with another value, is there to show that a repeated call adds no second
    // message.
    a.SetInteger("Walk", 2);
    Step(5);
    // The empty name shows that no state was entered.
    EXPECT_EQ(a.GetCurrentStateName(), "");
    // Ten steps have passed by now, so a count of 1 proves that the failed load is reported once
    // and not on every update.
    EXPECT_EQ(log.Count("unknown animator controller 'Nobody'"), 1);
    EXPECT_EQ(log.Count("'Walk'"), 1);

    // The failure is not final: a new name makes the animator load again, and a single step brings
    // it to Idle.
    a.controller = "Fighter";  // a working one takes over
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
}

}  // namespace
}  // namespace pb::test
