// An arena's prop groups: which objects stay shown, which are destroyed, which list a
// level uses, and designer data that breaks the rules.
#include "world/PropsTest.h"

#include "world/LevelIteamsManager.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Objects "Props/Item0".. of the scene that still exist, and how many of them are active.
struct GroupState {
    int left = 0;
    int active = 0;
};

GroupState StateOf(int n) {
    GroupState s;
    for (int i = 0; i < n; ++i) {
        GameObject* go = FindObject("Props/Item" + std::to_string(i));
        if (!go) continue;
        ++s.left;
        if (go->activeInHierarchy()) ++s.active;
    }
    return s;
}

struct RangeCase {
    const char* name;
    int x, y;
    int objects;
    std::vector<int> inactive;  // objects inactive from the start
    std::set<int> kept;         // every count of shown objects that may come out
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class PropRangeTest : public PropsTest, public ::testing::WithParamInterface<std::tuple<RangeCase, bool>> {};

// Over many seeds: the shown objects are exactly those that are left, their number is one
// the range allows, and every allowed number comes out. The manager sits before the props
// in the scene or after them: the outcome must not depend on the order of creation.
TEST_P(PropRangeTest, KeepsANumberInTheRangeAndDestroysTheRest) {
    const auto& [c, managerFirst] = GetParam();
    const std::string manager = R"({"name": "Manager", "components": [{"type": "LevelIteamsManager",
        "firstLevel": [{"countRange": [)" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                "], \"objects\": " + Paths("Props", "Item", c.objects) + "}]}]}";
    const std::string props = R"({"name": "Props", "children": [)" + Children("Item", c.objects, c.inactive) + "]}";
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        LoadArena(managerFirst ? manager + "," + props : props + "," + manager);
        Step();
        const GroupState s = StateOf(c.objects);
        EXPECT_EQ(s.left, s.active) << "seed " << seed << ": a hidden object was not destroyed";
        EXPECT_TRUE(c.kept.count(s.active)) << "seed " << seed << ": " << s.active << " shown";
        seen.insert(s.active);
    }
    EXPECT_EQ(seen, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PropRangeTest,
    ::testing::Combine(
        ::testing::Values(RangeCase{"TwoToFiveOfThree", 2, 5, 3, {}, {2, 3}},
                          RangeCase{"NoneOfThree", 0, 0, 3, {}, {0}},
                          RangeCase{"OneToTwoOfSix", 1, 2, 6, {}, {1, 2}},
                          RangeCase{"AllOfFour", 4, 4, 4, {}, {4}},
                          // The inactive one counts in n but is never picked: two passes
                          // hide the two active ones, and it is destroyed as well.
                          RangeCase{"OneOfThreeWithOneOff", 1, 1, 3, {1}, {0}},
                          RangeCase{"TwoOfFourWithOneOff", 2, 2, 4, {3}, {1}}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ManagerFirst" : "_ManagerLast");
    });

TEST_F(PropsTest, HideAllHidesAnObjectUnderAnInactiveParentIsDestroyedToo) {
    LoadArena(R"({"name": "Manager", "components": [{"type": "LevelIteamsManager", "firstLevel": [
                    {"hideAll": true, "countRange": [5, 5], "objects": ["Props/Item0", "Props/Item1"]},
                    {"countRange": [2, 2], "objects": ["Off/Lamp", "Props/Item2"]}]}]},
                 {"name": "Props", "children": [)" +
              Children("Item", 3) + R"(]},
                 {"name": "Off", "active": false, "children": [{"name": "Lamp"}]})");
    Step();
    // The lamp is below an inactive parent: not active in the scene, never picked, destroyed.
    EXPECT_EQ(FindObject("Off/Lamp"), nullptr);
    EXPECT_EQ(FindObject("Props/Item0"), nullptr);
    EXPECT_EQ(FindObject("Props/Item1"), nullptr);
    ASSERT_NE(FindObject("Props/Item2"), nullptr);
    EXPECT_TRUE(FindObject("Props/Item2")->activeInHierarchy());
}

// With hideOrShowAll a group shows all or none of its objects; over many arena loads from
// one seed about one load in three shows none. The bounds lie over three standard
// deviations from one in three and from one in four.
TEST_F(PropsTest, HideOrShowAllHidesEverythingOnAboutOneLoadInThree) {
    Random::InitState(20240611);
    constexpr int loads = 1200;
    int none = 0;
    for (int i = 0; i < loads; ++i) {
        LoadArena(R"({"name": "Manager", "components": [{"type": "LevelIteamsManager", "firstLevel": [
                        {"hideOrShowAll": true, "countRange": [1, 1], "objects": )" +
                  Paths("Props", "Item", 4) + R"(}]}]},
                     {"name": "Props", "children": [)" +
                  Children("Item", 4) + "]}");
        Step();
        const GroupState s = StateOf(4);
        ASSERT_TRUE(s.active == 0 || s.active == 4) << "load " << i << " showed " << s.active;
        ASSERT_EQ(s.left, s.active);
        none += s.active == 0 ? 1 : 0;
    }
    EXPECT_GE(none, loads * 29 / 100);
    EXPECT_LE(none, loads * 375 / 1000);
}

struct ListCase {
    const char* name;
    bool useOnlyFirst;
    int lvls;
    int randomLevelIndex;  // the drawn level above 20
    const char* chosen;    // the list whose group hid its object
};

class PropListTest : public PropsTest, public ::testing::WithParamInterface<ListCase> {};

// Each list hides its own object, so the one gone tells which list was used.
TEST_P(PropListTest, UsesTheListOfTheLevel) {
    const ListCase c = GetParam();
    SystemData::saveDataToFile.lvls = c.lvls;
    SystemData::saveDataToFile.randomLevelIndex = c.randomLevelIndex;
    LoadArena(std::string(R"({"name": "Manager", "components": [{"type": "LevelIteamsManager", "useOnlyFirst": )") +
              (c.useOnlyFirst ? "true" : "false") + R"(,
                    "firstLevel": [{"hideAll": true, "objects": ["Props/firstLevel"]}],
                    "secondLevel": [{"hideAll": true, "objects": ["Props/secondLevel"]}],
                    "afterAllLevels": [{"hideAll": true, "objects": ["Props/afterAllLevels"]}]}]},
                 {"name": "Props", "children": [{"name": "firstLevel"}, {"name": "secondLevel"},
                                                {"name": "afterAllLevels"}]})");
    Step();
    for (const char* list : {"firstLevel", "secondLevel", "afterAllLevels"})
        EXPECT_EQ(FindObject(std::string("Props/") + list) == nullptr, std::string(list) == c.chosen) << list;
}

// Catalogue index: (level - 1) mod 2 up to level 20 (index 1 has flipView), the drawn index above.
INSTANTIATE_TEST_SUITE_P(Levels, PropListTest,
                         ::testing::Values(ListCase{"PlainLevel", false, 1, 0, "firstLevel"},
                                           ListCase{"FlippedLevel", false, 2, 0, "secondLevel"},
                                           ListCase{"FlippedLevel20", false, 20, 0, "secondLevel"},
                                           ListCase{"FlippedDrawAtLevel21", false, 21, 1, "afterAllLevels"},
                                           ListCase{"PlainDrawAtLevel30", false, 30, 0, "afterAllLevels"},
                                           ListCase{"OnlyFirstOnAFlippedLevel", true, 2, 0, "firstLevel"},
                                           ListCase{"OnlyFirstAtLevel21", true, 21, 1, "firstLevel"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* group;  // the faulty first group (its objects are Props/Item0..2)
    const char* line;   // the error line
};

class PropFaultTest : public PropsTest, public ::testing::WithParamInterface<FaultCase> {};

// A faulty group gives one error line naming the scene, the manager and the field, and is
// left as it stands; the next group still plays.
TEST_P(PropFaultTest, AFaultyGroupIsReportedAndLeftAsItStands) {
    const FaultCase c = GetParam();
    LogCapture log;
    LoadArena(std::string(R"({"name": "Arena", "children": [{"name": "Props", "children": [)") + Children("Item", 3) +
              R"(, {"name": "Other"}], "components": [{"type": "LevelIteamsManager", "firstLevel": [)" + c.group +
              R"(, {"hideAll": true, "objects": ["Arena/Props/Other"]}]}]}]})");
    Step();
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{c.line});
    for (int i = 0; i < 3; ++i) {
        GameObject* go = FindObject("Arena/Props/Item" + std::to_string(i));
        ASSERT_NE(go, nullptr) << "Item" << i << " was destroyed";
        EXPECT_TRUE(go->activeInHierarchy()) << "Item" << i << " was hidden";
    }
    EXPECT_EQ(FindObject("Arena/Props/Other"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PropFaultTest,
    ::testing::Values(
        FaultCase{"XAboveTheClampedY",
                  R"({"countRange": [4, 9], "objects": ["Arena/Props/Item0", "Arena/Props/Item1", "Arena/Props/Item2"]})",
                  "Kitchen: Arena/Props: LevelIteamsManager.firstLevel[0].countRange: x 4 exceeds y 3 (3 objects); "
                  "the group is left as it stands"},
        FaultCase{"XAboveY",
                  R"({"countRange": [2, 1], "objects": ["Arena/Props/Item0", "Arena/Props/Item1", "Arena/Props/Item2"]})",
                  "Kitchen: Arena/Props: LevelIteamsManager.firstLevel[0].countRange: x 2 exceeds y 1 (3 objects); "
                  "the group is left as it stands"},
        FaultCase{"MissingObject",
                  R"({"hideAll": true, "objects": ["Arena/Props/Item0", null, "Arena/Props/Item1", "Arena/Props/Item2"]})",
                  "Kitchen: Arena/Props: LevelIteamsManager.firstLevel[0].objects[1]: the object is missing (null or "
                  "destroyed); the group is left as it stands"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists that this level does not use are checked too; a range that the group does not use
// (hideAll, hideOrShowAll) is no fault.
TEST_F(PropsTest, EveryListIsCheckedAndOnlyARangeInUseIsAFault) {
    LogCapture log;
    LoadArena(R"({"name": "Props", "children": [{"name": "A"}, {"name": "B"}], "components": [
                 {"type": "LevelIteamsManager",
                  "firstLevel": [{"hideAll": true, "countRange": [5, 1], "objects": ["Props/A"]},
                                 {"hideOrShowAll": true, "countRange": [5, 1], "objects": ["Props/B"]}],
                  "afterAllLevels": [{"countRange": [2, 2], "objects": ["Props/A"]}]}]})");
    Step();
    EXPECT_EQ(log.LinesAt(LogLevel::Error),
              std::vector<std::string>{"Kitchen: Props: LevelIteamsManager.afterAllLevels[0].countRange: x 2 exceeds "
                                       "y 1 (1 objects); the group is left as it stands"});
    EXPECT_EQ(FindObject("Props/A"), nullptr);  // the first list still played
}

}  // namespace
}  // namespace pb::test
