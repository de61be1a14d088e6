// The scene loader: every kind of field read from a scene file, references across the
// file, overrides that name the same field twice, and broken files, each of which must
// give one AssetError naming the file, the object path and the field, and leave nothing
// behind.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Resources.h"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::HasSubstr;

class LoaderTest : public EngineTest {
protected:
    // The journal is reached through a static call, so entries recorded by an earlier test in the
    // same process could still be in it. Emptying it in the constructor gives BadSceneTest, which
    // derives from this fixture, a known start for its check that a failed build recorded nothing.
    LoaderTest() { FixtureProbe::Journal().clear(); }
};

// The expected values mirror the scene data loaded under the name "Fields", so a change to that
// data needs the same change here. Plain numbers are compared exactly, while directions that went
// through a rotation are compared by distance.
TEST_F(LoaderTest, SceneFileReadsEveryKindOfField) {
    SceneManager::LoadScene("Fields");
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Fields");
    GameObject& holder = ObjectAt("Holder");
    EXPECT_EQ(holder.tag, "Item");
    EXPECT_EQ(holder.layer, 3);
    EXPECT_EQ(holder.transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(holder.transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_LT(Vector3::Distance(holder.transform().forward(), Vector3::right()), 1e-5f);

    // Holder carries two components of the same type, and the test relies on their order: the
    // first has its fields filled in, the second is the disabled one. The size is asserted first
    // because the code below indexes both.
    auto all = holder.GetComponents<FixtureFields>();
    ASSERT_EQ(all.size(), 2u);
    FixtureFields& f = *all[0];
    EXPECT_EQ(f.hp, -7);
    EXPECT_EQ(f.speed, 1.25f);
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(f.label, "holder");
    EXPECT_EQ(f.kind, ProbeKind::Bot);  // by number
    EXPECT_EQ(f.offset, (Vector3{0.5f, -1, 4}));
    EXPECT_LT(Vector3::Distance(f.turn * Vector3::right(), Vector3::up()), 1e-5f);  // 90 degrees about forward
    EXPECT_FLOAT_EQ(f.tint.r, 1.0f);
    // Colour channels are compared as bytes divided by 255, so 128 gives about 0.502 and the alpha
    // of 64 gives about 0.251.
    EXPECT_FLOAT_EQ(f.tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(f.tint.b, 0.0f);
    EXPECT_FLOAT_EQ(f.tint.a, 64.0f / 255.0f);
    EXPECT_EQ(f.target.Get(), &ObjectAt("Other/Child"));
    EXPECT_EQ(f.probe.Get(), ObjectAt("Other").GetComponent<FixtureProbe>());
    // The reference leads back to the component that holds it. Holder has two FixtureFields, so
    // this also fixes that the first one is found, not the disabled second one.
    EXPECT_EQ(f.peer.Get(), &f);
    ASSERT_EQ(f.targets.size(), 3u);
    EXPECT_EQ(f.targets[0].Get(), &ObjectAt("Other"));
    // An empty entry stays in the list as a null reference. If it were dropped, the size would be
    // 2 and the object Inside would move from index 2 to index 1.
    EXPECT_EQ(f.targets[1].Get(), nullptr);
    EXPECT_EQ(f.targets[2].Get(), &ObjectAt("Holder/Inside"));  // inactive objects are valid targets
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[0].count, 1);
    EXPECT_EQ(f.records[0].label, "first");
    EXPECT_EQ(f.records[0].target.Get(), &ObjectAt("Holder/Inside"));
    EXPECT_EQ(f.records[1].count, 2);
    EXPECT_EQ(f.records[1].target.Get(), nullptr);
    EXPECT_EQ(f.spawn.path, "Enemies/Grunt");
    EXPECT_EQ(f.icon.name, "ui/heart");
    EXPECT_EQ(f.sound.name, "hit_soft");

    FixtureFields& g = *all[1];
    EXPECT_FALSE(g.enabled());
    EXPECT_EQ(g.kind, ProbeKind::Pillow);  // by name
    EXPECT_EQ(g.tint.b, 1.0f);
    EXPECT_EQ(g.tint.a, 1.0f);
}

TEST_F(LoaderTest, OverridesThatNameTheSameFieldTwiceKeepTheLastValue) {
    // The instance's extra component is overridden again, and the same component is named
    // twice ("FixtureFields" and "FixtureFields#0", applied in that order); reference lists
    // and references are read more than once.
    LoadSceneText(R"({"objects": [
        {"prefab": "Enemies/Grunt", "name": "G",
         "components": [{"type": "FixtureFields", "targets": ["A", "B", "A", "B"], "records": [{"target": "A"}]}],
         "overrides": {
            "": {"components": {"FixtureFields#1": {"targets": ["B"], "records": [{"target": "B"}, {"target": "A"}]}}},
            "Hand/Pillow": {"components": {"FixtureFields": {"targets": ["A", "A", "A"], "peer": "G", "target": "A"},
                                           "FixtureFields#0": {"targets": ["B"], "peer": null}}}}},
        {"name": "A"}, {"name": "B"}]})");
    GameObject& a = ObjectAt("A");
    GameObject& b = ObjectAt("B");
    // The template brings one FixtureFields of its own, so the one added by the instance entry has
    // index 1, the same number that "FixtureFields#1" uses. With at(), a missing component throws
    // instead of reading past the end.
    auto extra = ObjectAt("G").GetComponents<FixtureFields>().at(1);
    // The entry gives four targets and the override gives one. A size of 1 shows that reading a
    // list again replaces it; appending would leave 5.
    ASSERT_EQ(extra->targets.size(), 1u);
    EXPECT_EQ(extra->targets[0].Get(), &b);
    ASSERT_EQ(extra->records.size(), 2u);
    EXPECT_EQ(extra->records[0].target.Get(), &b);
    EXPECT_EQ(extra->records[1].target.Get(), &a);
    FixtureFields& pillow = *ObjectAt("G/Hand/Pillow").GetComponent<FixtureFields>();
    // The first key sets three targets, A, A, A, and the second key then sets only B, so one entry
    // must remain.
    ASSERT_EQ(pillow.targets.size(), 1u);
    EXPECT_EQ(pillow.targets[0].Get(), &b);
    // Only the first of the two keys names this field. Applying the second key to the same
    // component must leave fields it does not mention as they were.
    EXPECT_EQ(pillow.target.Get(), &a);
    EXPECT_EQ(pillow.peer.Get(), nullptr);  // set, then cleared by the later entry
}

TEST_F(LoaderTest, AnOverrideAddsChildrenBelowAnObjectOfTheInstanceAndLeavesTheTemplateAlone) {
    LoadSceneText(R"({"objects": [
        {"prefab": "Enemies/Grunt", "name": "G",
         "overrides": {"Hand": {"children": [
             {"name": "Glove", "position": [0, 0.5, 0], "components": [{"type": "FixtureFields", "target": "G/Hand/Pillow"}],
              "children": [{"name": "Lace"}]},
             {"name": "Ring"}]}}},
        {"name": "Watcher", "components": [{"type": "FixtureFields", "target": "G/Hand/Glove/Lace"}]}]})");
    Transform& hand = ObjectAt("G/Hand").transform();
    // One child from the template plus the two added by the override.
    ASSERT_EQ(hand.childCount(), 3);
    EXPECT_EQ(hand.GetChild(0)->gameObject().name, "Pillow") << "the template's own children come first";
    EXPECT_EQ(hand.GetChild(1)->gameObject().name, "Glove");
    EXPECT_EQ(hand.GetChild(2)->gameObject().name, "Ring");
    GameObject& glove = ObjectAt("G/Hand/Glove");
    EXPECT_EQ(glove.transform().localPosition(), Vector3(0, 0.5f, 0));
    // The path written inside the override starts at the scene root and includes the instance's
    // name G. It is not relative to Hand or to Glove.
    EXPECT_EQ(glove.GetComponent<FixtureFields>()->target.Get(), &ObjectAt("G/Hand/Pillow"));
    // Watcher points at Lace, an object that exists only because of the override on another entry.
    // References therefore have to be resolved after overrides have added their children.
    EXPECT_EQ(ObjectAt("Watcher").GetComponent<FixtureFields>()->target.Get(), &ObjectAt("G/Hand/Glove/Lace"));
    // The instance's own components and references are the template's, remapped to the copy.
    EXPECT_EQ(ObjectAt("G").GetComponent<FixtureFields>()->target.Get(), &ObjectAt("G/Hand/Pillow"));
    // A later instance of the same template has none of it.
    GameObject* grunt = Resources::LoadPrefab("Enemies/Grunt");
    ASSERT_TRUE(grunt);
    // The template's Hand must still have just its Pillow. A count of 3 would mean that Glove and
    // Ring had been attached to the shared template and would turn up in later instances.
    EXPECT_EQ(grunt->transform().Find("Hand")->childCount(), 1);
}

// First names objects that come after it in the text, and Deep names one that comes before it.
// Both directions work only if references are resolved once the objects of the whole file exist.
TEST_F(LoaderTest, ReferencesMayLeadForwardAndAcrossRoots) {
    LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "FixtureFields", "target": "Last/Deep/Deeper", "peer": "Last/Deep"}]},
        {"name": "Last", "children": [{"name": "Deep", "components": [{"type": "FixtureFields", "target": "First"}],
                                       "children": [{"name": "Deeper"}]}]}]})");
    FixtureFields& first = *ObjectAt("First").GetComponent<FixtureFields>();
    EXPECT_EQ(first.target.Get(), &ObjectAt("Last/Deep/Deeper"));
    // The file gives an object path for this field too, but the field refers to a component, so
    // the loader must look up the FixtureFields on the object that the path names.
    EXPECT_EQ(first.peer.Get(), ObjectAt("Last/Deep").GetComponent<FixtureFields>());
    EXPECT_EQ(ObjectAt("Last/Deep").GetComponent<FixtureFields>()->target.Get(), &ObjectAt("First"));
}

TEST_F(LoaderTest, AbsurdlyDeepNestingIsAnErrorNotACrash) {
    // Far deeper than any real scene, deep enough to exhaust the stack of a recursive reader.
    const int depth = 100000;
    std::string text = R"({"objects": [)";
    // Each round opens one object and its list of children, and the second loop closes the two
    // again with "]}". The last "]}" after the loops closes the outer "objects" list and the
    // document.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    const int before = LiveObjectCount();
    try {
        // The parser is not given the file name, so a message that contains "Deep.json" has to
        // come from BuildScene. That means the text must get through the parser first, and the
        // depth limit must be applied while the scene is built.
        SceneLoader::BuildScene(Json::parse(text), "Deep.json");
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Deep.json"));
        EXPECT_THAT(e.what(), HasSubstr("nested too deeply"));
    }
    EXPECT_EQ(LiveObjectCount(), before);

    // A hierarchy as deep as the limit still loads.
    std::string ok = R"({"objects": [)";
    // This makes exactly kMaxDepth nested objects, the innermost with an empty list of children,
    // so it tests the last depth that is still accepted.
    for (int i = 0; i < SceneLoader::kMaxDepth; ++i) ok += R"({"name": "N", "children": [)";
    for (int i = 0; i < SceneLoader::kMaxDepth; ++i) ok += "]}";
    ok += "]}";
    auto roots = SceneLoader::BuildScene(Json::parse(ok), "Deep.json");
    ASSERT_EQ(roots.size(), 1u);
    std::string path = "N";
    for (int i = 1; i < SceneLoader::kMaxDepth; ++i) path += "/N";
    // Find starts below the root, so the root's own "N/" is cut off. With a limit of 3 the full
    // path would be "N/N/N" and the search "N/N", which is the object two levels below the root.
    EXPECT_NE(roots[0]->transform().Find(path.substr(2)), nullptr);
    // BuildScene hands its roots over detached from a scene, so the test has to delete them
    // itself.
    for (GameObject* go : roots) Cloner::DeleteDetached(*go);
}

// ---------------------------------------------------------------------------- broken files

struct BadFile {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // has to be unique there and made of letters, digits or underscores.
    const char* name;
    // A plain pointer that owns nothing: the text must outlive the table, which holds for string
    // literals and for the constants defined below.
    const char* text;
    std::vector<const char*> parts;  // each must be in the message, besides the file name
};

// The engine set-up and the cleared journal come from LoaderTest. WithParamInterface adds just the
// access to the parameter, because the fixture already derives from gtest's Test class.
class BadSceneTest : public LoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneTest, GivesOneAssetErrorNamingFileObjectAndField) {
    const BadFile& c = GetParam();
    TempDir dir;
    const auto file = dir / "Bad.json";
    {
        // The inner block closes the stream, and so flushes the text to disk, before ReadJson
        // opens the file. Binary mode keeps line ends as they are in the text.
        std::ofstream out(file, std::ios::binary);
        out << c.text;
    }
    ASSERT_NE(Resources::LoadPrefab("Enemies/Grunt"), nullptr);  // templates stay loaded: count after it
    const int before = LiveObjectCount();
    std::string message;
    try {
        Json doc = Assets::ReadJson(file);
        auto roots = SceneLoader::BuildScene(doc, file.string());
        // Reached only when a case builds without an error. The roots are deleted before the
        // failure is reported, since FAIL returns from the test at once.
        for (GameObject* go : roots) Cloner::DeleteDetached(*go);
        FAIL() << "no error";
    } catch (const AssetError& e) {
        message = e.what();
    }
    EXPECT_THAT(message, HasSubstr(file.string()));
    for (const char* part : c.parts) EXPECT_THAT(message, HasSubstr(part));
    EXPECT_EQ(LiveObjectCount(), before) << "a failed build left objects behind";
    // Cases made with Kid put a valid FixtureProbe on Root. An entry in the journal would mean
    // that a component of the rejected scene had already recorded something.
    EXPECT_TRUE(FixtureProbe::Journal().empty());
}

// One object "Root" with a child "Kid"; each case breaks something in Kid or around it.
std::string Kid(const std::string& kid) {
    // The text is pasted unchanged into the list of children, so it may hold more than one entry;
    // kChildNotObject uses this to add a bare 7 after the object.
    return R"({"objects": [{"name": "Root", "components": [{"type": "FixtureProbe", "id": "root"}],
                            "children": [)" +
           kid + "]}]}";
}
// The fields follow the "type" key after a comma, so the argument must be at least one key with
// its value. The braces around it are supplied here.
std::string KidWithFields(const std::string& fields) {
    return Kid(R"({"name": "Kid", "components": [{"type": "FixtureProbe"}, {"type": "FixtureFields", )" + fields + "}]}");
}

// Texts kept alive for the table (it holds plain pointers).
const std::string kUnknownType = Kid(R"({"name": "Kid", "components": [{"type": "Dragon"}]})");
const std::string kNoType = Kid(R"({"name": "Kid", "components": [{"hp": 1}]})");
const std::string kWrongType = KidWithFields(R"("hp": "five")");
// 2.5 is a valid JSON number but not a whole one, and must be refused, not cut to 2. The next text
// is whole but far above 2147483647, the largest 32-bit signed value, and has to give a different
// message.
const std::string kFractionForInt = KidWithFields(R"("hp": 2.5)");
const std::string kIntOutOfRange = KidWithFields(R"("hp": 99999999999)");
const std::string kUnknownField = KidWithFields(R"("hpp": 1)");
const std::string kBadPath = KidWithFields(R"("target": "Root/Nobody")");
// The path itself resolves, but Root carries only a FixtureProbe, so the error must be about the
// missing component and not about the path.
const std::string kPathWithoutComponent = KidWithFields(R"("peer": "Root")");
const std::string kRefNotString = KidWithFields(R"("target": 12)");
const std::string kUnknownEnum = KidWithFields(R"("kind": "Dragon")");
const std::string kShortVector = KidWithFields(R"("offset": [1, 2])");
const std::string kBadColour = KidWithFields(R"("tint": "#12345g")");
// The first record is valid, so the message has to carry the index 1 and not merely the name of
// the list.
const std::string kRecordField = KidWithFields(R"("records": [{"count": 1}, {"count": "x"}])");
// -1 is a proper whole number, so reading the field succeeds and the record's own check rejects
// it. The expected text therefore names the record and not the field.
const std::string kRecordValidation = KidWithFields(R"("records": [{"count": -1}])");
const std::string kBadAssetName = KidWithFields(R"("spawn": "../secret")");
const std::string kUnknownTag = Kid(R"({"name": "Kid", "tag": "Boss"})");
const std::string kUnknownLayer = Kid(R"({"name": "Kid", "layer": "Water"})");
const std::string kLayerNumber = Kid(R"({"name": "Kid", "layer": 40})");
const std::string kUnknownKey = Kid(R"({"name": "Kid", "colour": "red"})");
const std::string kActiveNotBool = Kid(R"({"name": "Kid", "active": "yes"})");
const std::string kChildrenNotList = Kid(R"({"name": "Kid", "children": {"name": "X"}})");
const std::string kChildNotObject = Kid(R"({"name": "Kid"}, 7)");
const std::string kUnknownPrefab = Kid(R"({"prefab": "Enemies/Nobody", "name": "Kid"})");
const std::string kBadPrefabPath = Kid(R"({"prefab": "/etc/passwd", "name": "Kid"})");
const std::string kOverrideNoObject = Kid(R"({"prefab": "Enemies/Grunt", "name": "Kid", "overrides": {"Foot": {"active": false}}})");
// Hand exists in the template but has no FixtureFields, so the object is found and the component
// is not. The message must give the path down to Hand, not just to the instance.
const std::string kOverrideNoComponent =
    Kid(R"({"prefab": "Enemies/Grunt", "name": "Kid", "overrides": {"Hand": {"components": {"FixtureFields": {"hp": 1}}}}})");
// The value true must not pass as the number 1. The path in the message leads through the instance
// to the template object being overridden.
const std::string kOverrideBadField =
    Kid(R"({"prefab": "Enemies/Grunt", "name": "Kid", "overrides": {"Hand/Pillow": {"components": {"FixtureFields": {"hp": true}}}}})");
const std::string kOverrideChildrenNotList =
    Kid(R"({"prefab": "Enemies/Grunt", "name": "Kid", "overrides": {"Hand": {"children": {"name": "X"}}}})");
const std::string kOverridePrefab =
    Kid(R"({"prefab": "Enemies/Grunt", "name": "Kid", "overrides": {"Hand": {"prefab": "Enemies/Grunt"}}})");

// The first six cases break the file above the level of a named object, so they expect no object
// path. The c_str() pointers are valid because the strings are constants defined earlier in this
// same source file and live until the program ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadFile{"NotJson", "objects: [ this is not JSON", {"not valid JSON"}},
        BadFile{"Empty", "", {"not valid JSON"}},
        BadFile{"TopLevelList", "[1, 2]", {"a scene file is an object"}},
        BadFile{"ObjectsNotList", R"({"objects": {"name": "Root"}})", {"expected \"objects\": [ ... ]"}},
        BadFile{"NoObjects", R"({"things": []})", {"unknown key 'things'"}},
        BadFile{"ObjectNotObject", R"({"objects": ["Root"]})", {"an object entry must be a JSON object"}},
        BadFile{"UnknownComponentType", kUnknownType.c_str(), {"Root/Kid", "components[0]", "unknown component type 'Dragon'"}},
        BadFile{"ComponentWithoutType", kNoType.c_str(), {"Root/Kid", "components[0]", "\"type\""}},
        BadFile{"WrongFieldType", kWrongType.c_str(), {"Root/Kid", "FixtureFields.hp", "expected a whole number"}},
        BadFile{"FractionForWholeNumber", kFractionForInt.c_str(), {"Root/Kid", "FixtureFields.hp", "expected a whole number"}},
        BadFile{"NumberOutOfRange", kIntOutOfRange.c_str(), {"Root/Kid", "FixtureFields.hp", "out of range"}},
        BadFile{"UnknownField", kUnknownField.c_str(), {"Root/Kid", "FixtureFields.hpp", "unknown field"}},
        BadFile{"BadReferencePath", kBadPath.c_str(), {"Root/Kid", "FixtureFields.target", "no object at path 'Root/Nobody'"}},
        BadFile{"ReferenceWithoutComponent", kPathWithoutComponent.c_str(), {"Root/Kid", "FixtureFields.peer", "object 'Root' has no", "FixtureFields"}},
        BadFile{"ReferenceNotString", kRefNotString.c_str(), {"Root/Kid", "FixtureFields.target", "expected an object path"}},
        BadFile{"UnknownEnumValue", kUnknownEnum.c_str(), {"Root/Kid", "FixtureFields.kind", "unknown value 'Dragon'"}},
        BadFile{"ShortVector", kShortVector.c_str(), {"Root/Kid", "FixtureFields.offset", "[x, y, z]"}},
        BadFile{"BadColour", kBadColour.c_str(), {"Root/Kid", "FixtureFields.tint", "colour"}},
        BadFile{"RecordField", kRecordField.c_str(), {"Root/Kid", "FixtureFields.records[1].count", "expected a whole number"}},
        BadFile{"RecordValidation", kRecordValidation.c_str(), {"Root/Kid", "FixtureFields.records[0]", "count must not be negative"}},
        BadFile{"BadAssetName", kBadAssetName.c_str(), {"Root/Kid", "FixtureFields.spawn", "invalid asset name '../secret'"}},
        BadFile{"UnknownTag", kUnknownTag.c_str(), {"Root/Kid", "tag", "unknown tag 'Boss'"}},
        BadFile{"UnknownLayer", kUnknownLayer.c_str(), {"Root/Kid", "layer", "unknown layer 'Water'"}},
        BadFile{"LayerNumber", kLayerNumber.c_str(), {"Root/Kid", "layer", "out of range"}},
        BadFile{"UnknownKey", kUnknownKey.c_str(), {"Root/Kid", "colour", "unknown key"}},
        BadFile{"ActiveNotBool", kActiveNotBool.c_str(), {"Root/Kid", "active", "expected true or false"}},
        BadFile{"ChildrenNotList", kChildrenNotList.c_str(), {"Root/Kid", "children", "expected a list"}},
        BadFile{"ChildNotObject", kChildNotObject.c_str(), {"Root", "an object entry must be a JSON object"}},
        BadFile{"UnknownPrefab", kUnknownPrefab.c_str(), {"Root/Kid", "prefab instance", "no prefab 'Enemies/Nobody'"}},
        BadFile{"BadPrefabPath", kBadPrefabPath.c_str(), {"Root/Kid", "invalid resource path '/etc/passwd'"}},
        BadFile{"OverrideWithoutObject", kOverrideNoObject.c_str(), {"Root/Kid", "overrides", "no object 'Foot'"}},
        BadFile{"OverrideWithoutComponent", kOverrideNoComponent.c_str(), {"Root/Kid/Hand", "no component 'FixtureFields'"}},
        BadFile{"OverrideBadField", kOverrideBadField.c_str(), {"Root/Kid/Hand/Pillow", "FixtureFields.hp", "expected a whole number"}},
        BadFile{"OverrideChildrenNotList", kOverrideChildrenNotList.c_str(), {"Root/Kid/Hand", "children", "expected a list"}},
        BadFile{"OverridePrefab", kOverridePrefab.c_str(), {"Root/Kid/Hand", "prefab", "not allowed in an override"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pb::test
