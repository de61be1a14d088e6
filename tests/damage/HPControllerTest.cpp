// Hit points: the bar drain per frame and per running drain, the death sequence of a bot
// and of the player, the last bot's kill camera and slow motion, and the player's hit
// points from the Hp skill.
#include "DamageTest.h"

namespace pb::test {
namespace {

class HPControllerTest : public DamageTest {};

TEST_F(HPControllerTest, TheBarDrainsOneHundredthPerFrameToTheExactTarget) {
    Load({}, 3);
    HPController& hp = Hp(PlayerObject());
    Image& bar = PlayerBar();
    ASSERT_FLOAT_EQ(bar.GetFillAmount(), 1);
    EXPECT_FLOAT_EQ(hp.Delta(), 1.0f / 3);

    hp.TakeDamage(1);
    EXPECT_FLOAT_EQ(hp.Target(), 2.0f / 3);
    EXPECT_NEAR(bar.GetFillAmount(), 0.99f, 1e-5f);  // the first step runs in the hit
    for (int i = 1; i <= 33; ++i) {
        Step();
        EXPECT_NEAR(bar.GetFillAmount(), 0.99f - 0.01f * i, 1e-4f) << "frame " << i;
    }
    // 0.66 is one step below the target; the next frame sets the target exactly.
    Step();
    EXPECT_FLOAT_EQ(bar.GetFillAmount(), 2.0f / 3);
    EXPECT_EQ(hp.RunningRoutineCount(), 0);
}

TEST_F(HPControllerTest, TwoDrainsRunningTogetherLowerTheBarByTwoHundredthsPerFrame) {
    Load({}, 10);
    HPController& hp = Hp(PlayerObject());
    Image& bar = PlayerBar();
    hp.TakeDamage(1);
    hp.TakeDamage(1);
    EXPECT_FLOAT_EQ(hp.Target(), 0.8f);
    EXPECT_EQ(hp.RunningRoutineCount(), 2);
    float last = bar.GetFillAmount();
    EXPECT_NEAR(last, 0.98f, 1e-5f);
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_NEAR(last - bar.GetFillAmount(), 0.02f, 1e-4f);
        last = bar.GetFillAmount();
    }
    Step(20);
    EXPECT_FLOAT_EQ(bar.GetFillAmount(), 0.8f);
    EXPECT_EQ(hp.RunningRoutineCount(), 0);
}

TEST_F(HPControllerTest, ABotsDeathRaisesTheFlagsInOrderAndRunsOnce) {
    Load({{{0, 0, 6}, 2}, {{6, 0, 0}, 2}});
    GameObject& bot = Bot_(0);
    HPController& hp = Hp(bot);
    EnemyController& controller = *bot.GetComponent<EnemyController>();
    CameraController& camera = *CameraController::Instance;
    Transform* cameraTarget = camera.target.Get();

    // The callback comes after the flags and the bot's own death, before the last-bot test.
    int calls = 0;
    bool askedAllDead = false;
    HPController::allEnemiesIsDieSource = [&] {
        askedAllDead = true;
        return false;
    };
    hp.onDieAction = [&](Transform& t) {
        ++calls;
        EXPECT_EQ(&t, &hp.transform());
        EXPECT_TRUE(SceneController::isWin);
        EXPECT_TRUE(PlayerController::winStatus);
        EXPECT_TRUE(controller.loseStatusE);
        EXPECT_FALSE(askedAllDead);
    };

    Hit("BitPl", bot);
    EXPECT_EQ(hp.hpCount, 1);
    EXPECT_FALSE(SceneController::isWin);
    Root("BitPl").GetComponent<PillowBit>()->ResetTargets();
    Touch("BitPl", bot);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(askedAllDead);
    EXPECT_FALSE(SceneController::isLose);
    EXPECT_FALSE(PlayerController::loseStatus);
    EXPECT_FALSE(EnemyController::winStatusE);
    // Not the last bot: neither kill camera nor slow motion.
    EXPECT_EQ(camera.target.Get(), cameraTarget);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    // A dead bot takes no more damage and does not die twice.
    const float fill = Root("Emoje0").transform().Find("Bar")->gameObject().GetComponent<Image>()->GetFillAmount();
    hp.TakeDamage(2);
    EXPECT_EQ(hp.hpCount, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SceneController::TakeWinReports(), 1);
    EXPECT_EQ(Root("Emoje0").transform().Find("Bar")->gameObject().GetComponent<Image>()->GetFillAmount(), fill);
}

TEST_F(HPControllerTest, TheLastBotsDeathZoomsOnItsBodyAndSlowsTimeTo04ThenTo06) {
    Load({{{0, 0, 6}, 1}});
    HPController::allEnemiesIsDieSource = [this] { return Hp(Bot_(0)).IsDie(); };
    CameraController& camera = *CameraController::Instance;
    Camera& lens = *Root("Rig").GetComponent<Camera>();
    const float fov = lens.fieldOfView;
    Touch("BitPl", Bot_(0));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_EQ(camera.target.Get(), Bot_(0).transform().Find("Body/Mesh"));
    Step(10);
    EXPECT_LT(lens.fieldOfView, fov);
    // 0.7 s of scaled time at 0.4 is 1.75 s of real time: 105 frames.
    int frames = 11;
    while (Time::timeScale() == 0.4f && frames < 300) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 105, 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.6f);
    Step(120);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.6f);
}

TEST_F(HPControllerTest, ThePlayersDeathRaisesTheLoseFlagsAndAsksEveryDisplayForEmoji6) {
    Load({{{0, 0, 6}}, {{6, 0, 0}}}, 1);
    Hit("BitPl", Bot_(0));  // this bot's display goes dark for good
    ASSERT_TRUE(Display(0).IsDisabled());
    Hit("BitEn", PlayerObject());
    EXPECT_TRUE(Hp(PlayerObject()).IsDie());
    EXPECT_TRUE(SceneController::isLose);
    EXPECT_TRUE(PlayerController::loseStatus);
    EXPECT_TRUE(EnemyController::winStatusE);
    EXPECT_FALSE(SceneController::isWin);
    EXPECT_FALSE(PlayerController::winStatus);
    auto lastRequest = [](const EmojeSwitcher& d) { return d.HasStoredRequest() ? d.StoredRequest() : d.CurrentEmoje(); };
    EXPECT_EQ(lastRequest(Display(1)), 6);
    EXPECT_NE(lastRequest(Display(0)), 6);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(HPControllerTest, AnObjectNamedNeitherWayRunsNoDeathSequence) {
    Load({}, 1, "Hero");
    Hit("BitEn", PlayerObject());
    EXPECT_TRUE(Hp(PlayerObject()).IsDie());
    EXPECT_FALSE(SceneController::isLose);
    EXPECT_FALSE(PlayerController::loseStatus);
    EXPECT_FALSE(EnemyController::winStatusE);
}

TEST_F(HPControllerTest, ThePlayersHitPointsComeFromTheBasePlusTheHpSkill) {
    struct Case {
        int hpLvl;
        float base;
        float hp;
    };
    // 0.5 hit points per skill level, up to the skill's top level 30.
    for (const Case& k : {Case{0, 2, 2}, Case{1, 2, 2.5f}, Case{3, 2, 3.5f}, Case{30, 1, 16}, Case{45, 1, 16}}) {
        SCOPED_TRACE(k.hpLvl);
        SystemData::saveDataToFile.hpLvl = k.hpLvl;
        Load({}, k.base);
        EXPECT_FLOAT_EQ(Hp(PlayerObject()).hpCount, k.hp);
        EXPECT_FLOAT_EQ(Hp(PlayerObject()).Delta(), 1 / k.hp);
    }
}

TEST_F(HPControllerTest, APlayerWith25HitPointsSurvivesTwoHitsAndDiesOnTheThird) {
    SystemData::saveDataToFile.hpLvl = 1;
    Load({}, 2);
    HPController& hp = Hp(PlayerObject());
    ASSERT_FLOAT_EQ(hp.hpCount, 2.5f);
    PillowBit& bit = *Root("BitEn").GetComponent<PillowBit>();
    const float expected[] = {1.5f, 0.5f, 0};
    for (float e : expected) {
        Hit("BitEn", PlayerObject());
        bit.ResetTargets();
        EXPECT_FLOAT_EQ(hp.hpCount, e);
    }
    EXPECT_TRUE(SceneController::isLose);
}

}  // namespace
}  // namespace pb::test
