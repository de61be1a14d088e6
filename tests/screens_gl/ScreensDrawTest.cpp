// The game's screens drawn for real: splash, menu, a fight, the win and the lose window.
#include "screens_gl/ScreensGlTest.h"

#include "damage/HPController.h"
#include "enemies/EmojeSwitcher.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenAnchor.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerAttack.h"
#include "sandbox/SandboxPilot.h"

#include <cmath>

namespace pb::test {
namespace {

class ScreensDraw : public ScreensGlTest {
protected:
    void TearDown() override { WriteOnFailure(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    // Every text below `root` that has something to say puts its ink inside its rectangle.
    void ExpectTextsDrawn(GameObject& root) {
        for (Text* t : root.GetComponentsInChildren<Text>()) {
            if (t->text.empty() || t->color.a < 0.1f) continue;
            SCOPED_TRACE(t->gameObject().Path() + " \"" + t->text + "\"");
            const RectTransform& rect = *t->gameObject().GetComponent<RectTransform>();
            const PixelBox box = Box(rect.GetScreenRect());
            ASSERT_GT(box.Area(), 0) << "off screen";
            const Ink ink = InkOf(ChangedByGraphic(*t), box);
            // Short texts in wide rectangles ink little of them: a share and a pixel count.
            EXPECT_GT(ink.inside, 0.004f) << "no ink inside its rectangle";
            EXPECT_GT(ink.inside * static_cast<float>(box.Area()), 20.0f) << "hardly any ink inside its rectangle";
            EXPECT_LE(static_cast<float>(ink.outside), ink.inside * static_cast<float>(box.Area()) / 4)
                << "most of its ink lies outside its rectangle";
        }
    }

    // A button's own picture covers its rectangle, and a tap on its centre reaches it.
    void ExpectButtonDrawnWhereTappable(std::string_view path) {
        SCOPED_TRACE(std::string(path));
        GameObject& button = ObjectAt(path);
        EXPECT_EQ(ReachProblem(button), "");
        Image& picture = *button.GetComponent<Image>();
        const RectTransform& rect = *button.GetComponent<RectTransform>();
        const PixelBox box = Box(rect.GetScreenRect());
        const std::vector<bool> changed = ChangedByGraphic(picture);
        EXPECT_GT(InkOf(changed, box).inside, 0.5f) << "its picture does not cover its rectangle";
        const Vector2 c = Centre(button);
        // The centre itself may hold the caption; a ring around it must be the picture.
        int ring = 0;
        for (int dy = -6; dy <= 6; dy += 6)
            for (int dx = -6; dx <= 6; dx += 6)
                ring += changed[static_cast<size_t>((static_cast<int>(c.y) + dy) * Screen::width() + static_cast<int>(c.x) + dx)];
        EXPECT_GE(ring, 4) << "little of its picture is drawn round the point a tap lands on";
        ExpectTextsDrawn(button);
    }

    // The bots of the running fight.
    static std::vector<EnemyController*> Bots() {
        std::vector<EnemyController*> out;
        for (const Ref<GameObject>& e : EnemiesSpawner::Instance->Enemies())
            if (GameObject* go = e.Get())
                if (auto* c = go->GetComponent<EnemyController>()) out.push_back(c);
        return out;
    }
    // Whether every bot's bar lies on screen below the HUD's top bar.
    bool BarsInView() {
        const float top = ComponentAt<RectTransform>("FightCanvas/HUD/TopBar").GetScreenRect().y;
        for (EnemyController* bot : Bots()) {
            const Rect r = bot->emojeSwitcher->Hpbar()->transform().parent()->gameObject().GetComponent<RectTransform>()->GetScreenRect();
            if (r.x < 0 || r.xMax() > static_cast<float>(Screen::width()) || r.y < 0 || r.yMax() > top) return false;
        }
        return true;
    }
    // A scripted finger fights the bots through the joystick until every bot's bar is in
    // view (the bots wait at the far end of the arena, above the top of the screen), then
    // lets go.
    void WalkUntilBarsInView() {
        GameObject& go = GameObject::Create("Pilot");
        SandboxPilot& pilot = go.AddComponent<SandboxPilot>();
        pilot.player = ObjectAt("Player").transform();
        pilot.joystick = ComponentAt<FloatingJoystick>("JoystickCanvas/Stick");
        pilot.attack = ComponentAt<PlayerAttack>("Player/Attack");
        const bool inView = StepUntil([this] { return BarsInView(); }, 8.0f);
        go.SetActive(false);
        Step();
        ASSERT_TRUE(inView) << "walking towards the bots never brought every bot's bar into view";
    }
    // A fight past the first level (whose bots wait for the move tutorial): from the menu.
    void PlayFromMenu() {
        LaunchToMenu(2, 100);
        Tap("Canvas/PlayButton");
        ASSERT_TRUE(StepUntil(InLevelFight, 3.0f)) << "Play did not open the fight";
        PassIntro();
        StepSeconds(0.6f);  // the HUD's pop-in
    }
    static HPController& HpOf(EnemyController& bot) { return *bot.gameObject().GetComponentInChildren<HPController>(true); }
};

TEST_F(ScreensDraw, SplashShowsItsLogo) {
    SceneManager::LoadScene("Start");
    Step();
    Image& logo = ComponentAt<Image>("SplashCanvas/Logo");
    const Ink ink = InkOfGraphic(logo);
    EXPECT_GT(ink.inside, 0.2f) << "the logo draws almost nothing inside its rectangle";
    const Ink background = InkOfGraphic(ComponentAt<Image>("SplashCanvas/Background"));
    EXPECT_GT(background.inside, 0.5f) << "the splash background does not fill the screen";
}

TEST_F(ScreensDraw, MenuDrawsCoinsLevelAndEveryUpgradePanelWithItsCaptions) {
    LaunchToMenu(3, 4321);
    StepSeconds(1.0f);  // panels finish their entry animations
    ASSERT_FALSE(UpgradePanel::upgradePanels.empty());
    EXPECT_EQ(TextOf("Canvas/TopBar/Coins"), "4321");
    ExpectTextsDrawn(ObjectAt("Canvas/TopBar"));
    ExpectTextsDrawn(ObjectAt("Canvas/Level"));
    for (const Ref<UpgradePanel>& p : UpgradePanel::upgradePanels) {
        ASSERT_TRUE(p);
        SCOPED_TRACE(p->gameObject().Path());
        const Ink panel = InkOfGraphic(*p->gameObject().GetComponent<Image>());
        EXPECT_GT(panel.inside, 0.5f) << "the panel's picture does not cover its rectangle";
        ExpectTextsDrawn(p->gameObject());
    }
    ExpectButtonDrawnWhereTappable("Canvas/PlayButton");
}

TEST_F(ScreensDraw, FightShowsFightersTheirBarsAndTheHud) {
    PlayFromMenu();
    WalkUntilBarsInView();
    ExpectTextsDrawn(ObjectAt("FightCanvas/HUD/TopBar"));

    // The player and every bot are drawn where the camera draws them (the picture sits a
    // little lower than the camera's own view, clear of the top bar).
    const Camera::ScreenProjection drawn = Camera::main()->MakeDrawnScreenProjection();
    std::vector<GameObject*> fighters{&PlayerController::Instance->gameObject()};
    for (EnemyController* bot : Bots()) fighters.push_back(&bot->gameObject());
    ASSERT_GE(fighters.size(), 2u);
    for (GameObject* f : fighters) {
        SCOPED_TRACE(f->Path());
        const Vector3 at = drawn.WorldToScreenPoint(f->transform().position() + Vector3(0, 1, 0));
        ASSERT_GT(at.z, 0) << "behind the camera";
        const std::vector<bool> body = ChangedByRenderers(*f);
        const PixelBox around{static_cast<int>(at.x) - 30, static_cast<int>(at.y) - 40,
                              static_cast<int>(at.x) + 30, static_cast<int>(at.y) + 40};
        EXPECT_GT(InkOf(body, around).inside, 0.05f) << "nothing of it is drawn where it stands";
    }

    // Each bot's bar is drawn over the bot, a bright fill on a dark plate, both on screen.
    for (EnemyController* bot : Bots()) {
        SCOPED_TRACE(bot->gameObject().Path());
        EmojeSwitcher& display = *bot->emojeSwitcher;
        Image& fill = *display.Hpbar();
        Image& plate = *fill.transform().parent()->gameObject().GetComponent<Image>();
        const Rect plateRect = plate.gameObject().GetComponent<RectTransform>()->GetScreenRect();
        const Vector3 head = drawn.WorldToScreenPoint(bot->transform().position());
        EXPECT_GT(plateRect.y, head.y) << "the bar is not above the bot's feet";
        EXPECT_LT(std::abs(plateRect.x + plateRect.width / 2 - head.x), plateRect.width) << "the bar is not over the bot";
        // The fill covers most of its plate: the two together make the bar's rectangle.
        const std::vector<bool> bar = ChangedBy([&] { plate.SetEnabled(false); fill.SetEnabled(false); },
                                                [&] { plate.SetEnabled(true); fill.SetEnabled(true); });
        EXPECT_GT(InkOf(bar, Box(plateRect)).inside, 0.8f) << "the bar does not fill its rectangle";
        EXPECT_GT(InkOfGraphic(fill).inside, 0.5f) << "no fill";
        const Color fc = fill.color, pc = plate.color;
        EXPECT_GT(fc.r + fc.g + fc.b, 2 * (pc.r + pc.g + pc.b)) << "the fill is not brighter than its plate";
        // The shown emoji is drawn too.
        const int shown = display.CurrentEmoje();
        GameObject& emoji = *display.emojes[static_cast<size_t>(shown)];
        if (display.IsDisabled()) continue;  // hit on the way: a hit bot shows no emoji
        ASSERT_TRUE(emoji.activeInHierarchy());
        EXPECT_GT(InkOfGraphic(*emoji.GetComponent<Image>()).inside, 0.2f) << "emoji " << shown << " is not drawn";
    }
}

TEST_F(ScreensDraw, BotBarDrainsOnScreenAfterAHit) {
    PlayFromMenu();
    WalkUntilBarsInView();
    std::vector<EnemyController*> bots = Bots();
    ASSERT_FALSE(bots.empty());
    EnemyController& bot = *bots.front();
    HPController& hp = HpOf(bot);
    ASSERT_GE(hp.hpCount, 2.0f) << "one hit would end the fight; pick a level whose bot survives a hit";
    Image& fill = *bot.emojeSwitcher->Hpbar();
    const PixelBox box = Box(fill.gameObject().GetComponent<RectTransform>()->GetScreenRect());
    const int before = InkedColumns(fill, box);
    ASSERT_GT(before, 10);
    const float hpBefore = hp.hpCount;

    hp.TakeDamage(1);
    StepSeconds(1.5f);  // the drain runs a fixed step per frame
    const PixelBox after = Box(fill.gameObject().GetComponent<RectTransform>()->GetScreenRect());
    const int now = InkedColumns(fill, after);
    const float expected = static_cast<float>(before) * (hpBefore - 1) / hpBefore;
    EXPECT_LT(now, before) << "the bar did not shrink on screen";
    EXPECT_NEAR(static_cast<float>(now), expected, 4.0f) << "the bar shows a different share of hit points";
    // After its first landed hit a bot shows no emoji.
    for (const Ref<GameObject>& e : bot.emojeSwitcher->emojes) EXPECT_FALSE(e->activeInHierarchy());
}

TEST_F(ScreensDraw, WinWindowDrawsItsCollectButtonWhereItCanBeTapped) {
    LaunchToFirstFight();
    PassIntro();
    for (EnemyController* bot : Bots()) {
        HPController& hp = HpOf(*bot);
        hp.TakeDamage(static_cast<int>(hp.hpCount));
    }
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow/CollectButton").activeInHierarchy(); }, 12.0f));
    StepSeconds(1.0f);
    ExpectTextsDrawn(ObjectAt("FightCanvas/WinWindow/AddCoins"));
    ExpectButtonDrawnWhereTappable("FightCanvas/WinWindow/CollectButton");
}

TEST_F(ScreensDraw, LoseWindowDrawsItsRestartButtonWhereItCanBeTapped) {
    LaunchToFirstFight();
    PassIntro();
    HPController& hp = *PlayerController::Instance->gameObject().GetComponentInChildren<HPController>(true);
    hp.TakeDamage(static_cast<int>(hp.hpCount));
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 6.0f));
    StepSeconds(1.0f);
    ExpectTextsDrawn(ObjectAt("FightCanvas/LoseWindow/Failed"));
    ExpectButtonDrawnWhereTappable("FightCanvas/LoseWindow/RestartButton");
}

}  // namespace
}  // namespace pb::test
