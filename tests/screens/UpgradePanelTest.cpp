// The main menu's upgrade panels: when a panel can be used (level reached, coins enough,
// not at maximum), its captions and prices from the skill table, purchases through taps on
// the panel (coins spent, the level raised, every panel's affordability refreshed, the
// menu's balance), the alternation of a two-skill panel, and presses that buy nothing.
#include "ScreensTest.h"

#include "platform/animation/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

namespace pb::test {
namespace {

struct PanelSpec {
    const char* name;
    const char* skill;
    const char* skill2 = "None";
};

// One panel: its body (image, button, press animation, the panel component) spans the
// horizontal strip [x0, x1] of the screen; three captions below it take no touches.
std::string PanelJson(const PanelSpec& p, float x0, float x1) {
    const std::string path = std::string("Canvas/") + p.name;
    auto label = [](const char* name) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Text", "raycastTarget": false}]})";
    };
    return R"({"name": ")" + std::string(p.name) + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [)" + std::to_string(x0) + R"(, 0.4], "anchorMax": [)" +
           std::to_string(x1) + R"(, 0.6], "sizeDelta": [0, 0]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": ")" + path + R"(", "component": "UpgradePanel", "method": "Upgrade_Click"}]},
        {"type": "Animation", "clip": "Press", "playAutomatically": false},
        {"type": "UpgradePanel", "buttionClickAnim": ")" + path + R"(", "skillType": ")" + p.skill +
           R"(", "skillType2": ")" + p.skill2 + R"(",
         "activeSprites": ["HpOn", "AccOn", "MoveOn"], "disableSprites": ["HpOff", "AccOff", "MoveOff"],
         "bodyImage": ")" + path + R"(", "levelText": ")" + path + R"(/Level", "upgradeCostText": ")" + path +
           R"(/Cost", "modValueText": ")" + path + R"(/Mod"}],
      "children": [)" + label("Level") + ", " + label("Cost") + ", " + label("Mod") + "]}";
}

// A menu with the given panels side by side, a coin label driven by the menu controller,
// and (optionally) the progress store object that loads the save file.
std::string MenuScene(const std::vector<PanelSpec>& panels, bool withStore) {
    std::string children = R"({"name": "Coins", "components": [{"type": "Text", "raycastTarget": false}]},
                              {"name": "LevelCaption", "components": [{"type": "Text", "raycastTarget": false}]})";
    const float width = 1.0f / static_cast<float>(panels.size());
    for (size_t i = 0; i < panels.size(); ++i)
        children += ", " + PanelJson(panels[i], width * static_cast<float>(i) + 0.01f,
                                     width * static_cast<float>(i + 1) - 0.01f);
    std::string objects;
    if (withStore) objects += R"({"name": "SystemData", "components": [{"type": "SystemData"}]}, )";
    objects += R"({"name": "Menu", "components": [{"type": "MenuController", "coinsText": "Canvas/Coins", "levelText": "Canvas/LevelCaption"}]},
                  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}";
    return R"({"objects": [)" + objects + "]}";
}

SaveDataToFile Record(int lvls, int scores) {
    SaveDataToFile r;
    r.sceneName = "Parking";
    r.lvls = lvls;
    r.scores = scores;
    return r;
}

class UpgradePanelTest : public ScreensTest {
protected:
    // The menu on a record held in memory (no store object, no file).
    void LoadMenu(const SaveDataToFile& record, const std::vector<PanelSpec>& panels) {
        SystemData::saveDataToFile = record;
        LoadSceneText(MenuScene(panels, false), "MainMenu");
        Step();
    }

    UpgradePanel& Panel(const std::string& name) { return ComponentAt<UpgradePanel>("Canvas/" + name); }
    Image& Body(const std::string& name) { return ComponentAt<Image>("Canvas/" + name); }
    std::string LevelCaption(const std::string& name) { return ComponentAt<Text>("Canvas/" + name + "/Level").text; }
    std::string PriceCaption(const std::string& name) { return ComponentAt<Text>("Canvas/" + name + "/Cost").text; }
    bool Usable(const std::string& name) { return Body(name).raycastTarget; }
};

}  // namespace

TEST_F(UpgradePanelTest, UsabilityCaptionsAndPictureFollowTheStoreAndTheSkillTable) {
    struct Case {
        const char* what;
        PanelSpec panel;
        int lvls, scores;
        int hp = 0, acc = 0, atkRange = 0, moveSpd = 0, atkSpeed = 0;
        bool usable;
        const char* level;
        const char* price;  // nullptr: not checked (prices are pinned for 0 to 5, 10 and 15 levels bought)
        const char* sprite;
    };
    const Case cases[] = {
        {"Hp locked below level 3 whatever the coins", {"P", "Hp"}, 2, 100000, 0, 0, 0, 0, 0, false, "Level 0", "115", "HpOff"},
        {"Hp open, coins exactly the price", {"P", "Hp"}, 3, 115, 0, 0, 0, 0, 0, true, "Level 0", "115", "HpOn"},
        {"Hp open, one coin short", {"P", "Hp"}, 3, 114, 0, 0, 0, 0, 0, false, "Level 0", "115", "HpOff"},
        {"Hp price grows with its level", {"P", "Hp"}, 9, 1000, 10, 0, 0, 0, 0, true, "Level 10", "465", "HpOn"},
        {"Hp at its maximum", {"P", "Hp"}, 9, 1000000, 30, 0, 0, 0, 0, false, "Level 30 (MAX)", nullptr, "HpOff"},
        {"MoveSpd opens at level 2", {"P", "MoveSpd"}, 1, 1000, 0, 0, 0, 0, 0, false, "Level 0", "100", "MoveOff"},
        {"MoveSpd open", {"P", "MoveSpd"}, 2, 1000, 0, 0, 0, 3, 0, true, "Level 3", "112", "MoveOn"},
        {"Acc priced at the combined level", {"P", "Acc", "AtkRange"}, 1, 140, 0, 2, 3, 0, 0, true, "Level 5", "140", "AccOn"},
        {"AtkRange picture index", {"P", "AtkRange", "Acc"}, 1, 10, 0, 0, 0, 0, 0, false, "Level 0", "70", "AccOff"},
        {"pair with one skill at maximum is not maxed", {"P", "Acc", "AtkRange"}, 1, 100000, 0, 15, 3, 0, 0, true, "Level 18", nullptr, "AccOn"},
        {"pair with both at maximum", {"P", "Acc", "AtkRange"}, 1, 100000, 0, 15, 15, 0, 0, false, "Level 30 (MAX)", nullptr, "AccOff"},
        {"AtkSpeed first costs nothing", {"P", "AtkSpeed"}, 2, 0, 0, 0, 0, 0, 4, true, "Level 4", "0", "MoveOn"},
        {"AtkSpeed first still locked at level 1", {"P", "AtkSpeed"}, 1, 0, 0, 0, 0, 0, 0, false, "Level 0", "0", "MoveOff"},
        // Skill levels at the int limit: the pair's total stays at the limit.
        {"pair with both at the int limit", {"P", "Acc", "AtkRange"}, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX, 0, 0, false,
         "Level 2147483647 (MAX)", nullptr, "AccOff"},
        {"one skill at the int limit", {"P", "Acc", "AtkRange"}, 1, INT_MAX, 0, INT_MAX, 2, 0, 0, true,
         "Level 2147483647", nullptr, "AccOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveDataToFile r = Record(c.lvls, c.scores);
        r.hpLvl = c.hp;
        r.accLvl = c.acc;
        r.atkRangeLvl = c.atkRange;
        r.moveSpeedLvl = c.moveSpd;
        r.atkSpeedLvl = c.atkSpeed;
        LoadMenu(r, {c.panel});
        EXPECT_EQ(Usable("P"), c.usable);
        EXPECT_EQ(Panel("P").IsUsable(), c.usable);
        EXPECT_EQ(Body("P").sprite.name, c.sprite);
        EXPECT_EQ(LevelCaption("P"), c.level);
        if (c.price) {
            EXPECT_EQ(PriceCaption("P"), c.price);
        }
    }
}

TEST_F(UpgradePanelTest, ABuyOnOnePanelSpendsRaisesAndRefreshesEveryPanel) {
    // Level 3 with 115 coins: Hp (115), Acc (70) and MoveSpd (100) can all be bought.
    SaveDataToFile start = Record(3, 115);
    WriteSave(start);
    LoadSceneText(MenuScene({{"Hp", "Hp"}, {"Acc", "Acc"}, {"Move", "MoveSpd"}, {"Speed", "AtkSpeed"}}, true),
                  "MainMenu");
    Step();
    ASSERT_EQ(UpgradePanel::upgradePanels.size(), 4u);
    EXPECT_TRUE(Usable("Hp"));
    EXPECT_TRUE(Usable("Acc"));
    EXPECT_TRUE(Usable("Move"));
    EXPECT_EQ(ComponentAt<Text>("Canvas/Coins").text, "115");

    TapOn("Canvas/Hp");
    EXPECT_EQ(SystemData::GetScores(), 0);
    EXPECT_EQ(SystemData::saveDataToFile.hpLvl, 1);
    EXPECT_EQ(LevelCaption("Hp"), "Level 1");
    EXPECT_EQ(PriceCaption("Hp"), "132");
    EXPECT_EQ(ComponentAt<Text>("Canvas/Coins").text, "0") << "the menu's balance follows the purchase";
    EXPECT_TRUE(ComponentAt<Animation>("Canvas/Hp").isPlaying());
    // Every panel with a price above 0 is now out of reach; the free one stays usable.
    EXPECT_FALSE(Usable("Hp"));
    EXPECT_FALSE(Usable("Acc"));
    EXPECT_FALSE(Usable("Move"));
    EXPECT_EQ(Body("Acc").sprite.name, "AccOff");
    EXPECT_EQ(Body("Move").sprite.name, "MoveOff");
    EXPECT_TRUE(Usable("Speed"));
    // The other panels' captions are not touched by someone else's purchase.
    EXPECT_EQ(PriceCaption("Acc"), "70");

    // A tap on a panel that no longer takes touches buys nothing.
    TapOn("Canvas/Acc");
    EXPECT_EQ(SystemData::saveDataToFile.accLvl, 0);
    EXPECT_EQ(SystemData::GetScores(), 0);
    EXPECT_FALSE(ComponentAt<Animation>("Canvas/Acc").isPlaying());

    // The purchase lives in the record in memory; the file gets it with the next save
    // (here the application going to the background).
    EXPECT_EQ(ReadSave().scores, 115);
    EXPECT_EQ(ReadSave().hpLvl, 0);
    engine->Pause(true);
    EXPECT_EQ(ReadSave().scores, 0);
    EXPECT_EQ(ReadSave().hpLvl, 1);
}

TEST_F(UpgradePanelTest, ATwoSkillPanelRaisesItsSkillsInTurnAtTheFirstSkillsPrices) {
    // MoveSpd's figures (100, +4 % per level) at the combined level of MoveSpd and Acc.
    LoadMenu(Record(5, 1000), {{"Pair", "MoveSpd", "Acc"}});
    struct Step {
        int moveSpd, acc;
        const char* price;
        int scores;
    };
    const Step expected[] = {
        {1, 0, "104", 900}, {1, 1, "108", 796}, {2, 1, "112", 688}, {2, 2, "116", 576},
    };
    EXPECT_EQ(PriceCaption("Pair"), "100");
    for (const Step& e : expected) {
        TapOn("Canvas/Pair");
        EXPECT_EQ(SystemData::GetSkillLevel(SkillType::MoveSpd), e.moveSpd);
        EXPECT_EQ(SystemData::GetSkillLevel(SkillType::Acc), e.acc);
        EXPECT_EQ(PriceCaption("Pair"), e.price);
        EXPECT_EQ(SystemData::GetScores(), e.scores);
        EXPECT_EQ(LevelCaption("Pair"), "Level " + std::to_string(e.moveSpd + e.acc));
    }
}

TEST_F(UpgradePanelTest, ASkillAtItsMaximumLeavesTheLevelsToTheOther) {
    struct Case {
        const char* what;
        int acc, atkRange;          // Acc first, AtkRange second; both top out at 15
        int accAfter, atkRangeAfter;  // after two presses
    };
    const Case cases[] = {
        {"second at maximum: the first is raised", 13, 15, 15, 15},
        {"first at maximum: the second is raised", 15, 13, 15, 15},
        {"combined level odd but second maxed", 12, 15, 14, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveDataToFile r = Record(1, 100000);
        r.accLvl = c.acc;
        r.atkRangeLvl = c.atkRange;
        LoadMenu(r, {{"Pair", "Acc", "AtkRange"}});
        TapOn("Canvas/Pair");
        TapOn("Canvas/Pair");
        EXPECT_EQ(SystemData::saveDataToFile.accLvl, c.accAfter);
        EXPECT_EQ(SystemData::saveDataToFile.atkRangeLvl, c.atkRangeAfter);
        const bool maxed = c.accAfter == 15 && c.atkRangeAfter == 15;
        EXPECT_EQ(LevelCaption("Pair"), "Level " + std::to_string(c.accAfter + c.atkRangeAfter) + (maxed ? " (MAX)" : ""));
        EXPECT_EQ(Usable("Pair"), !maxed) << "a maxed panel stops taking touches";
    }
}

TEST_F(UpgradePanelTest, APressWithTooFewCoinsOnlyRestartsThePressAnimation) {
    LoadMenu(Record(3, 114), {{"Hp", "Hp"}});
    Animation& press = ComponentAt<Animation>("Canvas/Hp");
    press.Play();
    Step(10);
    ASSERT_GT(press.time(), 0.1f);
    // The body takes no touches now; a press reaching the panel anyway (from code or
    // another binding) is checked against the price again.
    Panel("Hp").Upgrade_Click();
    EXPECT_TRUE(press.isPlaying());
    EXPECT_LT(press.time(), 0.02f) << "restarted from the beginning";
    EXPECT_EQ(SystemData::GetScores(), 114);
    EXPECT_EQ(SystemData::saveDataToFile.hpLvl, 0);
    EXPECT_EQ(LevelCaption("Hp"), "Level 0");
    EXPECT_EQ(PriceCaption("Hp"), "115");
}

TEST_F(UpgradePanelTest, ADestroyedPanelLeavesTheListAndPurchasesGoOn) {
    LoadMenu(Record(3, 1000), {{"Hp", "Hp"}, {"Acc", "Acc"}});
    ASSERT_EQ(UpgradePanel::upgradePanels.size(), 2u);
    Object::Destroy(ObjectAt("Canvas/Hp"));
    Step();
    ASSERT_EQ(UpgradePanel::upgradePanels.size(), 1u);
    EXPECT_EQ(UpgradePanel::upgradePanels[0].Get(), &Panel("Acc"));
    TapOn("Canvas/Acc");
    EXPECT_EQ(SystemData::saveDataToFile.accLvl, 1);
    EXPECT_EQ(SystemData::GetScores(), 930);
    // Replacing the scene takes the remaining panel out too.
    LoadSceneText(R"({"objects": [{"name": "Empty"}]})", "Empty");
    EXPECT_TRUE(UpgradePanel::upgradePanels.empty());
}

TEST_F(UpgradePanelTest, EffectCaptionAndPictureIndex) {
    LoadMenu(Record(1, 0), {{"Hp", "Hp"}});
    struct ModCase {
        float main, add;
        const char* text;
    };
    const ModCase mods[] = {
        {0.15f, 0.05f, "15% <color=green> (+5%)"},
        {1.5f, 0.033333335f, "150% <color=green> (+3%)"},
        {0.999f, 0.0f, "99% <color=green> (+0%)"},
        {-0.257f, 0.5f, "-25% <color=green> (+50%)"},
    };
    for (const ModCase& m : mods) {
        Panel("Hp").SetModValue(m.main, m.add);
        EXPECT_EQ(ComponentAt<Text>("Canvas/Hp/Mod").text, m.text);
    }
    const std::pair<SkillType, int> indices[] = {
        {SkillType::None, 0}, {SkillType::Hp, 0},       {SkillType::Acc, 1},
        {SkillType::MoveSpd, 2}, {SkillType::AtkRange, 1}, {SkillType::AtkSpeed, 2},
        {static_cast<SkillType>(9), 0},
    };
    for (auto [skill, index] : indices)
        EXPECT_EQ(UpgradePanel::GetSkillImageIndex(skill), index) << static_cast<int>(skill);
}

}  // namespace pb::test
