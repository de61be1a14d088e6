// The upgrade panels of the shipped main menu say why they cannot be used when it is not
// the price: "OPENS AT LEVEL N" below the opening level, "MAX" at the top; a panel that
// only lacks coins, or can be used, shows its price. A purchase that reaches the top
// turns the price into "MAX" at once.
#include "ScenesTest.h"

#include "platform/ui/Graphic.h"
#include "ui/PanelNote.h"

namespace pb::test {
namespace {

class PanelNoteTest : public ScenesTest {
protected:
    void Open(const SaveDataToFile& record) {
        ASSERT_TRUE(SaveFile::Save(dir / "Save.json", record));
        SceneManager::LoadScene("Start");
        ASSERT_TRUE(StepUntil([] { return InScene("MainMenu"); }, 3.0f));
        Step(2);
    }
    static std::string Shown(const std::string& panel) {
        const Text& note = ComponentAt<Text>("Canvas/Upgrades/" + panel + "/Note");
        return note.enabled() ? note.text : "";
    }
    static bool PriceShown(const std::string& panel) {
        return ComponentAt<Text>("Canvas/Upgrades/" + panel + "/Cost").enabled();
    }
};

TEST_F(PanelNoteTest, ALockedOrMaxedPanelSaysWhyInsteadOfItsPrice) {
    struct Case {
        const char* what;
        int level, coins, hpLvl, moveSpeedLvl, atkSpeedLvl;
        const char* hp;     // the health panel's note
        const char* speed;  // the speed panel's (move and attack speed together)
    };
    const Case cases[] = {
        {"health not open yet, plenty of coins", 2, 1000000, 0, 0, 0, "OPENS AT LEVEL 3", ""},
        {"open, no coins: the price", 3, 0, 0, 0, 0, "", ""},
        {"speed at the top of both skills", 5, 1000000, 3, 10, 15, "", "MAX"},
        {"one skill of two at the top: not yet", 5, 1000000, 3, 10, 14, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveDataToFile record;
        record.firstLaunch = false;
        record.sceneName = "Parking";
        record.lvls = c.level;
        record.scores = c.coins;
        record.hpLvl = c.hpLvl;
        record.moveSpeedLvl = c.moveSpeedLvl;
        record.atkSpeedLvl = c.atkSpeedLvl;
        Open(record);
        EXPECT_EQ(Shown("HpPanel"), c.hp);
        EXPECT_EQ(PriceShown("HpPanel"), std::string(c.hp).empty());
        EXPECT_EQ(Shown("SpeedPanel"), c.speed);
        EXPECT_EQ(PriceShown("SpeedPanel"), std::string(c.speed).empty());
        // The price caption still holds the price underneath.
        EXPECT_FALSE(TextOf("Canvas/Upgrades/SpeedPanel/Cost").empty());
    }
}

TEST_F(PanelNoteTest, TheLastPurchaseTurnsThePriceIntoMax) {
    SaveDataToFile record;
    record.firstLaunch = false;
    record.sceneName = "Parking";
    record.lvls = 5;
    record.scores = 1000000;
    record.moveSpeedLvl = 10;
    record.atkSpeedLvl = 14;
    Open(record);
    ASSERT_EQ(Shown("SpeedPanel"), "");
    Tap("Canvas/Upgrades/SpeedPanel");
    Step();
    EXPECT_EQ(Shown("SpeedPanel"), "MAX");
    EXPECT_FALSE(PriceShown("SpeedPanel"));
}

}  // namespace
}  // namespace pb::test
