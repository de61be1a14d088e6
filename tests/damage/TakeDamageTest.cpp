// Damage intake through real trigger contacts: which pillows hurt whom and how often, the
// hit reaction on the animator, the player's knock-back, a bot's stun by level, its recoil
// and its last reaction on the killing hit.
#include "DamageTest.h"

namespace pb::test {
namespace {

class TakeDamageTest : public DamageTest {};

TEST_F(TakeDamageTest, OnlyTheOtherSidesPillowsHurtAndEachOnlyOncePerCombatant) {
    Load({{{4, 0, 0}, 10}, {{-4, 0, 0}, 10}}, 10);
    GameObject& player = PlayerObject();
    GameObject& bot0 = Bot_(0);
    GameObject& bot1 = Bot_(1);

    // Own side's pillows do nothing.
    Hit("BitPl", player);
    Hit("FlyPl", player);
    Hit("BitEn", bot0);
    EXPECT_FLOAT_EQ(Hp(player).hpCount, 10);
    EXPECT_FLOAT_EQ(Hp(bot0).hpCount, 10);
    EXPECT_FALSE(Intake(player).GetDmgStatus());
    EXPECT_FALSE(Intake(bot0).GetDmgStatus());

    struct Case {
        const char* pillow;
        bool onPlayer;
        int bot;
    };
    // Each pillow hurts each combatant once; entering again is refused; a second
    // combatant is hurt by the same pillow.
    const Case cases[] = {{"BitPl", false, 0}, {"FlyPl", false, 0}, {"BitPl", false, 1}, {"BitEn", true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pillow);
        GameObject& target = k.onPlayer ? player : Bot_(k.bot);
        const float before = Hp(target).hpCount;
        Hit(k.pillow, target);
        EXPECT_FLOAT_EQ(Hp(target).hpCount, before - 1);
        Hit(k.pillow, target);
        Hit(k.pillow, target);
        EXPECT_FLOAT_EQ(Hp(target).hpCount, before - 1);
    }
    EXPECT_FLOAT_EQ(Hp(bot0).hpCount, 8);
    EXPECT_FLOAT_EQ(Hp(bot1).hpCount, 9);

    // The next punch may hurt the same bot again.
    Root("BitPl").GetComponent<PillowBit>()->ResetTargets();
    Hit("BitPl", bot0);
    EXPECT_FLOAT_EQ(Hp(bot0).hpCount, 7);

    // A tagged collider without pillow bookkeeping hurts on every entry.
    Hit("Plain", bot1);
    Hit("Plain", bot1);
    EXPECT_FLOAT_EQ(Hp(bot1).hpCount, 7);
}

// A punch or a thrown pillow into a crowd books every bot it reaches, each once, in the room
// the pillow was given when the bots were made: its list does not grow during the fight (a
// grown list is a heap request in a frame that creates nothing).
TEST_F(TakeDamageTest, APillowIntoACrowdBooksEveryBotInTheRoomMadeWhenTheBotsWereMade) {
    constexpr int kBots = 12;
    for (const char* pillow : {"BitPl", "FlyPl"}) {
        SCOPED_TRACE(pillow);
        std::vector<Bot> bots;
        for (int i = 0; i < kBots; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / kBots;
            bots.push_back({{6 * std::cos(a), 0, 6 * std::sin(a)}, 10});
        }
        Load(bots, 10);
        std::vector<Ref<Transform>>* targets = nullptr;
        if (auto* bit = Root(pillow).GetComponent<PillowBit>()) {
            bit->ResetTargets();
            targets = &bit->targets;
        } else {
            targets = &Root(pillow).GetComponent<PillowFly>()->targets;
        }
        ASSERT_TRUE(targets->empty());
        const Ref<Transform>* storage = targets->data();
        for (int i = 0; i < kBots; ++i) {
            Hit(pillow, Bot_(i));
            Hit(pillow, Bot_(i));  // the same pillow again: refused
        }
        for (int i = 0; i < kBots; ++i) EXPECT_FLOAT_EQ(Hp(Bot_(i)).hpCount, 9) << "bot " << i;
        EXPECT_EQ(targets->size(), static_cast<size_t>(kBots));
        EXPECT_EQ(targets->data(), storage) << "the hit list grew during the fight";
    }
}

TEST_F(TakeDamageTest, TheSpecialPillowDealsTwoToEachBotItStillHasToVisit) {
    Load({{{4, 0, 0}, 5}, {{-4, 0, 0}, 1}});
    PillowFly& fly = *Root("FlyPl").GetComponent<PillowFly>();
    fly.IsSpecialAttack = true;
    fly.targets = {Bot_(0).transform(), Bot_(1).transform()};

    Hit("FlyPl", Bot_(0));
    EXPECT_FLOAT_EQ(Hp(Bot_(0)).hpCount, 3);
    Hit("FlyPl", Bot_(0));  // struck off the list: no second hit
    EXPECT_FLOAT_EQ(Hp(Bot_(0)).hpCount, 3);
    // One hit point left: the double hit ends exactly at 0, and the bot dies.
    Hit("FlyPl", Bot_(1));
    EXPECT_EQ(Hp(Bot_(1)).hpCount, 0);
    EXPECT_TRUE(Hp(Bot_(1)).IsDie());
    EXPECT_TRUE(Bot_(1).GetComponent<EnemyController>()->loseStatusE);
    EXPECT_TRUE(fly.targets.empty());
}

TEST_F(TakeDamageTest, ALandedHitPlaysTheReactionAndDropsAQueuedAttack) {
    Load({{{4, 0, 0}}});
    GameObject& bot = Bot_(0);
    Animator& anim = *bot.GetComponent<Animator>();
    anim.SetTrigger("Attack");
    anim.SetTrigger("Throw");
    ASSERT_FALSE(HitEffect(bot).isPlaying());

    Touch("BitPl", bot);
    EXPECT_TRUE(Intake(bot).GetDmgStatus());
    EXPECT_TRUE(TakeTrigger(bot, "Damage"));
    EXPECT_FALSE(TakeTrigger(bot, "Attack"));
    EXPECT_FALSE(TakeTrigger(bot, "Throw"));
    EXPECT_TRUE(HitEffect(bot).isPlaying());
    // The hit switches the bot's emojis off for good (the emoji 2 request shows nothing).
    EXPECT_TRUE(Display(0).IsDisabled());
    EXPECT_TRUE(Agent(0).isStopped());
}

TEST_F(TakeDamageTest, ThePlayersKnockBackLasts07sAndMovesOnlyInTheFirst01s) {
    for (int level : {1, 30}) {
        SCOPED_TRACE(level);
        SystemData::saveDataToFile.lvls = level;
        Load({{{6, 0, 6}}}, 10);
        GameObject& player = PlayerObject();
        const Vector3 start = player.transform().position();
        // A pillow facing +z pushes the player back towards -z (and towards height 2).
        Touch("BitEn", player);
        ASSERT_TRUE(Intake(player).GetDmgStatus());
        std::vector<Vector3> path{player.transform().position()};
        int frames = 1;
        while (Intake(player).GetDmgStatus() && frames < 200) {
            Step();
            ++frames;
            path.push_back(player.transform().position());
        }
        // 1.4 of reaction time at twice 1/60 s per frame: 42 steps, 0.7 s.
        EXPECT_GE(frames, 42);
        EXPECT_LE(frames, 44);
        const Vector3 end = player.transform().position();
        const Vector3 knockPoint(start.x, 2, start.z - 5);
        const float moved = Vector3::Distance(start, end);
        EXPECT_NEAR(moved, 6 * 7 * kFrame, 7 * kFrame + 1e-3f);
        EXPECT_NEAR(Vector3::Distance(end, knockPoint), Vector3::Distance(start, knockPoint) - moved, 1e-3f);
        // No movement after the first 0.1 s.
        EXPECT_LT(Vector3::Distance(path[8], end), 1e-5f);
        EXPECT_GT(Vector3::Distance(path[3], end), 0.05f);
    }
}

TEST_F(TakeDamageTest, ABotsStunShortensWithTheLevelAndTheRecoilPushesItAway) {
    struct Case {
        int level;
        float stun;
    };
    for (const Case& k : {Case{60, 0}, Case{1, 4}, Case{7, 3}, Case{13, 2}, Case{25, 0}}) {
        SCOPED_TRACE(k.level);
        SystemData::saveDataToFile.lvls = k.level;
        Load({{{0, 0, 6}, 10}});
        GameObject& bot = Bot_(0);
        Rigidbody& body = *bot.GetComponent<Rigidbody>();
        const Vector3 start = bot.transform().position();
        Touch("BitPl", bot);
        int reacting = 0;
        while (Intake(bot).GetDmgStatus() && reacting < 400) {
            EXPECT_TRUE(Agent(0).isStopped());  // the agent stands while the bot reacts
            Step();
            ++reacting;
        }
        EXPECT_NEAR(reacting * kFrame, k.stun, 2.5f * kFrame);
        if (k.stun == 0) {
            EXPECT_EQ(reacting, 0);
        }
        Step(60);  // the recoil is over in any case
        EXPECT_EQ(Intake(bot).RunningRoutineCount(), 0);
        // Recoil: 2 units per second for 0.9 s, straight away from the player (at the origin).
        const Vector3 end = bot.transform().position();
        EXPECT_NEAR(Flat(end, start), 1.8f, 0.1f);
        EXPECT_NEAR((end - start).normalized().z, 1.0f, 1e-2f);
        // The end of the reaction resumes the agent and makes the body kinematic without gravity.
        EXPECT_FALSE(Agent(0).isStopped());
        EXPECT_TRUE(Agent(0).enabled());
        EXPECT_TRUE(body.isKinematic);
        EXPECT_FALSE(body.useGravity);
    }
}

TEST_F(TakeDamageTest, AtLevel25TheReactionEndsInTheHitFrameWhileTheRecoilRunsOn) {
    SystemData::saveDataToFile.lvls = 25;
    Load({{{0, 0, 6}}});
    GameObject& bot = Bot_(0);
    Touch("BitPl", bot);
    EXPECT_FALSE(Intake(bot).GetDmgStatus());
    EXPECT_EQ(Intake(bot).RunningRoutineCount(), 1);  // the recoil
    const float z = bot.transform().position().z;
    Step(30);
    EXPECT_GT(bot.transform().position().z, z + 0.9f);
    Step(30);
    EXPECT_EQ(Intake(bot).RunningRoutineCount(), 0);
}

TEST_F(TakeDamageTest, AHitDuringAReactionRestartsStunAndRecoil) {
    Load({{{0, 0, 6}, 10}});
    GameObject& bot = Bot_(0);
    Hit("BitPl", bot);
    Step(118);  // 2 s into the 4 s stun
    ASSERT_TRUE(Intake(bot).GetDmgStatus());
    // The player moves aside: the new recoil goes away from the new position.
    PlayerObject().transform().SetPosition(Vector3(bot.transform().position().x - 6, 0, bot.transform().position().z));
    const Vector3 before = bot.transform().position();
    Hit("FlyPl", bot);
    EXPECT_EQ(Intake(bot).RunningRoutineCount(), 2);  // one reaction, one recoil
    Step(60);
    const Vector3 pushed = bot.transform().position() - before;
    EXPECT_GT(pushed.x, 1.5f);
    EXPECT_NEAR(pushed.z, 0, 0.05f);
    // 4 s from the second hit, not 2.
    Step(150);
    EXPECT_TRUE(Intake(bot).GetDmgStatus());
    Step(30);
    EXPECT_FALSE(Intake(bot).GetDmgStatus());
    EXPECT_FLOAT_EQ(Hp(bot).hpCount, 8);
}

TEST_F(TakeDamageTest, TheKillingHitMovesTheBotsCollidersToEffectsAndStillPushesIt) {
    Load({{{0, 0, 6}, 1}, {{6, 0, 0}}});
    GameObject& bot = Bot_(0);
    const int effects = Assets::LayerIndex("Effects");
    ASSERT_GE(effects, 0);
    const Vector3 start = bot.transform().position();
    Touch("BitPl", bot);
    EXPECT_TRUE(Hp(bot).IsDie());
    EXPECT_TRUE(Agent(0).isStopped());
    for (Collider* c : bot.GetComponentsInChildren<Collider>()) EXPECT_EQ(c->gameObject().layer, effects) << c->gameObject().Path();
    EXPECT_NE(Bot_(1).layer, effects);
    Step(60);
    EXPECT_NEAR(Flat(bot.transform().position(), start), 1.8f, 0.1f);
    // A pillow that still reaches the dead bot is animated but changes nothing.
    Animator& anim = *bot.GetComponent<Animator>();
    anim.ResetTrigger("Damage");
    Hit("FlyPl", bot);
    EXPECT_TRUE(TakeTrigger(bot, "Damage"));
    EXPECT_EQ(Hp(bot).hpCount, 0);
    EXPECT_EQ(SceneController::TakeWinReports(), 1);
}

TEST_F(TakeDamageTest, TheTimeScaleStretchesTheReactionInRealTime) {
    Load({{{0, 0, 6}}}, 10);
    Time::SetTimeScale(0.4f);
    GameObject& player = PlayerObject();
    Touch("BitEn", player);
    int frames = 1;
    while (Intake(player).GetDmgStatus() && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 0.7f * 2.5f, 3 * kFrame);
}

}  // namespace
}  // namespace pb::test
