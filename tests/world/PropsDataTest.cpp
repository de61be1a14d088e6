// The props components as scene data gives them: every designer-set field read under its
// own name, the integer pair of a prop group's count range as [x, y], and a wrong shape of
// it refused with the field named.
#include "support/EngineTest.h"

#include "platform/assets/AssetError.h"
#include "platform/render/Material.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"
#include "world/LevelIteamsManager.h"
#include "world/ObjectDestroyer.h"

#include <string>

namespace pb::test {
namespace {

// Builds scenes from inline JSON and compares the components that come out with the values written
// in the text. One test loads a complete scene and reads the fields back without stepping a frame,
// so it sees the data before first-frame code can act on it. The other feeds malformed count
// ranges straight to the scene builder and expects an error that names the field.
class PropsDataTest : public EngineTest {
protected:
    PropsDataTest() : EngineTest("../world/fixtures") {}
};

TEST_F(PropsDataTest, EveryDesignerFieldIsReadUnderItsName) {
    // "Props" names "Pots/A" and "Pots/B" although "Pots" comes later in the list, so the paths
    // must resolve regardless of the order of objects in the scene.
    LoadSceneText(R"({"objects": [
        {"name": "Props", "components": [{"type": "LevelIteamsManager", "useOnlyFirst": true,
            "firstLevel": [{"hideAll": false, "hideOrShowAll": false, "countRange": [1, 2],
                            "objects": ["Pots/A", "Pots/B", null]}],
            "secondLevel": [{"hideAll": true, "hideOrShowAll": false, "countRange": [0, 0], "objects": ["Pots/A"]}],
            "afterAllLevels": [{"hideAll": false, "hideOrShowAll": true, "countRange": [3, 7], "objects": []}]}]},
        {"name": "Pots", "children": [{"name": "A"}, {"name": "B"}]},
        {"name": "Crates", "components": [{"type": "BreakeStructure", "addForce": true, "hideAfterDestroy": true,
            "force": 250.5, "forceRadius": 4, "changedMat": {"color": [1, 0, 0]}}],
         "children": [{"name": "Crate", "components": [
            {"type": "BreakeItems", "destroyAllStructure": true, "changeLayer": true, "changeMaterial": true}]}]},
        {"name": "Kill", "components": [{"type": "ObjectDestroyer"}]}
    ]})");
    // Stepping nothing: the creation hooks have run, the first-frame hooks not yet.
    const auto& m = *engine->ActiveScene().FindRoot("Props")->GetComponent<LevelIteamsManager>();
    EXPECT_TRUE(m.useOnlyFirst);
    // The size checks are fatal because the lines after them index into the list; a non-fatal
    // check would let the test read past the end of a short one.
    ASSERT_EQ(m.firstLevel.size(), 1u);
    EXPECT_EQ(m.firstLevel[0].countRange, (Vector2Int{1, 2}));
    ASSERT_EQ(m.firstLevel[0].objects.size(), 3u);
    EXPECT_EQ(m.firstLevel[0].objects[1]->name, "B");
    // A null entry keeps its place as an empty reference: three entries in the text give size 3,
    // with the gap at index 2.
    EXPECT_FALSE(m.firstLevel[0].objects[2]);
    ASSERT_EQ(m.secondLevel.size(), 1u);
    EXPECT_TRUE(m.secondLevel[0].hideAll);
    ASSERT_EQ(m.afterAllLevels.size(), 1u);
    EXPECT_TRUE(m.afterAllLevels[0].hideOrShowAll);
    // The group has no objects, yet the pair still reads [3, 7]: loading keeps the bounds as
    // written and does not cut them to the object count.
    EXPECT_EQ(m.afterAllLevels[0].countRange, (Vector2Int{3, 7}));

    GameObject& crates = *engine->ActiveScene().FindRoot("Crates");
    const auto& s = *crates.GetComponent<BreakeStructure>();
    EXPECT_TRUE(s.addForce);
    EXPECT_TRUE(s.hideAfterDestroy);
    EXPECT_FLOAT_EQ(s.force, 250.5f);
    EXPECT_FLOAT_EQ(s.forceRadius, 4.0f);
    // Fatal, since the next line dereferences the material.
    ASSERT_TRUE(s.changedMat);
    EXPECT_FLOAT_EQ(s.changedMat->color.r, 1.0f);
    const auto& part = *crates.GetComponentInChildren<BreakeItems>(true);
    EXPECT_TRUE(part.destroyAllStructure);
    EXPECT_TRUE(part.changeLayer);
    EXPECT_TRUE(part.changeMaterial);
    EXPECT_FALSE(part.hideAfterDestroy);  // only the structure sets it
    EXPECT_FALSE(part.IsDestroyed());
}

TEST_F(PropsDataTest, ACountRangeThatIsNoPairOfWholeNumbersIsRefusedWithItsField) {
    // In turn: too few numbers, too many, a fraction, an object with named members, and a string.
    for (const char* range : {"[1]", "[1, 2, 3]", "[1.5, 2]", "{\"x\": 1, \"y\": 2}", "\"1,2\""}) {
        const std::string json = std::string(R"({"objects": [{"name": "Props", "components": [
            {"type": "LevelIteamsManager", "firstLevel": [{"countRange": )") + range + "}]}]}]}";
        try {
            SceneLoader::BuildScene(Json::parse(json), "Kitchen.json");
            // Non-fatal, so the remaining shapes are still tried after one is wrongly accepted.
            ADD_FAILURE() << range << " was read";
        } catch (const AssetError& e) {
            // The message must hold the full path with the group's index, here [0], so a designer
            // can find the faulty entry. An exception of another type is not caught here and fails
            // the test.
            EXPECT_NE(std::string(e.what()).find("LevelIteamsManager.firstLevel[0].countRange"), std::string::npos)
                << range << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pb::test
