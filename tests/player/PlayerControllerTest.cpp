// The fight player: walking from the floating joystick in the camera's view direction, its
// own gravity on the character mover, the "Walk" parameter, the speed from the level and
// the move-speed skill, the death flags consumed once per update with every enemy death
// counted, and the end-of-fight view 3 s after the deciding death.
#include "PlayerTest.h"

#include "camera/VisibleObjectsControl.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace pb::test {
namespace {

class PlayerControllerTest : public PlayerTest {
protected:
    // A fight at level 1 with the player standing on the floor.
    void StandingFight(const std::string& rotateType = "ToPlusZ") {
        LoadFight({0, 0.05f, 0}, rotateType);
        StartFight();
        Settle();
    }
    int Walk() { return PlayerAnimator().GetInteger("Walk"); }
    // Whether the end-of-fight view is on: win camera, no fight camera, dance, firework.
    bool WinViewShown() { return ObjectAt("WinCam").activeSelf(); }
};

}  // namespace

TEST_F(PlayerControllerTest, ANewFightStartsClean) {
    LoadFight();
    PlayerController::Dance();  // reports left over from the previous scene
    PlayerController::Die();
    EXPECT_EQ(PlayerController::Instance.Get(), &Player()) << "published by the creation hook";
    StartFight();
    Step(5);
    EXPECT_TRUE(PlayerController::canMove);
    EXPECT_TRUE(Player().enabled());
    EXPECT_EQ(Player().WinEnCount(), 0);
    EXPECT_FALSE(Player().IsWin());
    EXPECT_FALSE(PlayerController::loseStatus);
    EXPECT_FALSE(ObjectAt("WinCam").activeSelf()) << "the win camera waits for the end of the fight";
    EXPECT_TRUE(ObjectAt("FightCamera").activeSelf());
}

TEST_F(PlayerControllerTest, WalkFollowsTheDeflection) {
    StandingFight();
    EXPECT_EQ(Walk(), 0);
    HoldStick();
    EXPECT_EQ(Walk(), 0) << "shown, but centred";
    EXPECT_FALSE(Player().PlayerUseInput());
    struct Case {
        Vector2 stick;
        int walk;
        const char* why;
    };
    const Case cases[] = {
        {{0.3f, 0.3f}, 1, "light diagonal: 0.6"},
        {{0, -0.9f}, 1, "light straight back"},
        {{0.5f, 0.49f}, 1, "just under 1"},
        {{0.5f, 0.5f}, 2, "exactly 1 counts as full"},
        {{0.7f, 0.7f}, 2, "full diagonal"},
        {{1, 0}, 2, "full straight right"},
        {{0, -1}, 2, "full straight back"},
        {{0, 0}, 0, "back at the centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Deflect(c.stick);
        EXPECT_EQ(Walk(), c.walk);
        EXPECT_EQ(Player().PlayerUseInput(), c.walk != 0);
    }
    Deflect({0, 1});
    ASSERT_EQ(Walk(), 2);
    InputInjector::Release(0);
    Step();
    EXPECT_EQ(Walk(), 0) << "release";
}

TEST_F(PlayerControllerTest, SpeedComesFromTheLevelTimesTheMoveSpeedSkill) {
    struct Case {
        int level;
        int moveSpeedLvl;
        float speed;
        const char* why;
    };
    const Case cases[] = {
        {1, 0, 6.0f, "level 1, no skill"},
        {2, 0, 8.0f, "level 2 has its own speed"},
        {3, 4, 16.0f, "10 x (1 + 4 x 0.15)"},
        {1, 10, 15.0f, "the skill's top level: x 2.5"},
        {2, 12, 20.0f, "levels above the top count as the top"},
        {4, 2, 7.8f, "level 4 starts the three-level catalogue over: 6 x 1.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoadFight();
        StartFight(c.level, c.moveSpeedLvl);
        Settle();
        EXPECT_NEAR(Player().SpeedMove(), c.speed, 1e-4f);

        // A full forward push covers half the speed per second, and the player faces its way.
        HoldStick();
        Deflect({0, 1});
        const Vector3 start = PlayerT().position();
        Step(60);
        const Vector3 moved = PlayerT().position() - start;
        EXPECT_NEAR(moved.z, c.speed / 2, c.speed * 0.02f);
        EXPECT_NEAR(moved.x, 0, 1e-3f);
        EXPECT_NEAR(moved.y, 0, 1e-2f);
        ExpectNear(PlayerT().forward(), {0, 0, 1}, 1e-3f, "facing");
        InputInjector::Release(0);
        Step();
    }
}

TEST_F(PlayerControllerTest, AMoveSpeedBoostTakesEffectAtOnce) {
    StandingFight();
    HoldStick();
    Deflect({1, 0});
    Vector3 start = PlayerT().position();
    Step(30);
    EXPECT_NEAR((PlayerT().position() - start).x, 6.0f / 2 / 2, 0.06f);
    Player().IncreaseMoveSpeed(1.5f);
    EXPECT_NEAR(Player().SpeedMove(), 9.0f, 1e-5f);
    start = PlayerT().position();
    Step(30);
    EXPECT_NEAR((PlayerT().position() - start).x, 9.0f / 2 / 2, 0.09f);
}

TEST_F(PlayerControllerTest, TheCameraViewDecidesWhereAPushGoes) {
    struct Case {
        const char* view;
        Vector2 stick;
        Vector3 direction;
    };
    const Case cases[] = {
        {"ToPlusZ", {0, 1}, {0, 0, 1}},   {"ToPlusZ", {1, 0}, {1, 0, 0}},  {"ToMinusZ", {0, 1}, {0, 0, -1}},
        {"ToPlusX", {0, 1}, {1, 0, 0}},   {"ToMinusX", {0, 1}, {-1, 0, 0}}, {"ToMinusZ", {1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " stick " << c.stick.x << "," << c.stick.y);
        StandingFight(c.view);
        HoldStick();
        Deflect(c.stick);
        const Vector3 start = PlayerT().position();
        Step(30);
        Vector3 moved = PlayerT().position() - start;
        moved.y = 0;
        ExpectNear(moved, c.direction * 1.5f, 0.05f);  // 6 / 2 units a second for 0.5 s
        ExpectNear(PlayerT().forward(), c.direction, 1e-3f, "facing");
        // Letting go keeps the facing.
        InputInjector::Release(0);
        Step(5);
        ExpectNear(PlayerT().forward(), c.direction, 1e-3f, "facing after the release");
    }
}

TEST_F(PlayerControllerTest, FallsUnderItsOwnGravityWithoutSteeringAndLandsOnTheFloor) {
    LoadFight({2, 6, 0});
    StartFight();
    auto& mover = ComponentAt<CharacterController>("Player");
    // A finger on the stick from the start of the fall, pushed forward once it shows.
    InputInjector::Press(0, {540, 400});
    float previous = Player().GravityForce();
    int airborneFrames = 1;  // the first frame of the fight
    bool landed = false;
    for (int frame = 0; frame < 120 && !landed; ++frame) {
        if (frame == 12) InputInjector::Move(0, {540, 500});
        const bool wasGrounded = mover.isGrounded();
        const Vector3 before = PlayerT().position();
        Step();
        if (!wasGrounded) {
            EXPECT_NEAR(PlayerT().position().x, before.x, 1e-5f) << "no steering in the air";
            EXPECT_NEAR(PlayerT().position().z, before.z, 1e-5f) << "no steering in the air";
        }
        if (mover.isGrounded()) {
            landed = true;
            EXPECT_EQ(Player().GravityForce(), -1.0f) << "snaps back to the small push on landing";
        } else {
            ++airborneFrames;
            EXPECT_NEAR(Player().GravityForce(), previous - 20.0f * kDt, 1e-4f) << "frame " << frame;
            EXPECT_LT(PlayerT().position().y, before.y) << "falling";
        }
        previous = Player().GravityForce();
    }
    ASSERT_TRUE(Base().activeSelf());
    ASSERT_EQ(Stick().Vertical(), 1.0f) << "the stick was pushed during the fall";
    ASSERT_TRUE(landed);
    // About sqrt(2 x 6 / 20) = 0.77 s of fall.
    EXPECT_GT(airborneFrames, 40);
    EXPECT_LT(airborneFrames, 55);
    EXPECT_NEAR(PlayerT().position().y, 0.05f, 0.02f) << "on the floor (skin width above it)";
    ExpectNear(PlayerT().position(), {2, PlayerT().position().y, 0}, 1e-4f, "landed where it fell");

    // On the ground the held stick walks it.
    const float z = PlayerT().position().z;
    Step(30);
    EXPECT_NEAR(PlayerT().position().z - z, 1.5f, 0.05f);
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_EQ(Player().GravityForce(), -1.0f);

    // Lifted while walking: the step it began on the ground is its last; in the air the
    // held stick does nothing.
    PlayerT().SetPosition(PlayerT().position() + Vector3{0, 3, 0});
    Step();
    ASSERT_FALSE(mover.isGrounded());
    const Vector3 top = PlayerT().position();
    Step(10);
    ASSERT_FALSE(mover.isGrounded());
    EXPECT_NEAR(PlayerT().position().x, top.x, 1e-5f);
    EXPECT_NEAR(PlayerT().position().z, top.z, 1e-5f);
    EXPECT_LT(PlayerT().position().y, top.y - 0.2f);
}

TEST_F(PlayerControllerTest, EveryEnemyDeathIsCountedOnce) {
    // Three enemies; the reports made before each frame update, in order. A negative entry
    // raises the flag directly, as code that writes it instead of calling Dance() would.
    struct Case {
        const char* what;
        std::vector<int> reports;
        int endsAtUpdate;  // 0: the fight goes on
        int counted;
    };
    const Case cases[] = {
        {"one death per frame", {1, 1, 1}, 3, 3},
        {"two deaths before one update", {2, 1}, 2, 3},
        {"all three before one update", {3}, 1, 3},
        {"two of three", {1, 0, 1, 0}, 0, 2},
        {"a raised flag without a call counts one", {-1, 2}, 2, 3},
        {"none", {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandingFight();
        Player().enemiesCountSource = [] { return 3; };
        int update = 0;
        for (int reports : c.reports) {
            ++update;
            if (reports < 0)
                PlayerController::winStatus = true;
            else
                for (int i = 0; i < reports; ++i) PlayerController::Dance();
            Step();
            EXPECT_FALSE(PlayerController::winStatus) << "consumed by the update " << update;
            const bool ended = c.endsAtUpdate != 0 && update >= c.endsAtUpdate;
            EXPECT_EQ(Player().enabled(), !ended) << "update " << update;
            EXPECT_EQ(PlayerController::canMove, !ended) << "update " << update;
        }
        EXPECT_EQ(Player().WinEnCount(), c.counted);
        EXPECT_EQ(Player().IsWin(), c.counted > 0);
        EXPECT_EQ(Player().RunningRoutineCount(), c.endsAtUpdate != 0 ? 1 : 0) << "the end view, once";
    }
}

TEST_F(PlayerControllerTest, AWinAndADeathInOneUpdateStartTheEndViewOnce) {
    StandingFight();
    Player().enemiesCountSource = [] { return 1; };
    PlayerController::Dance();
    PlayerController::Die();
    Step();
    EXPECT_FALSE(PlayerController::loseStatus);
    EXPECT_EQ(PlayerAnimator().GetCurrentStateName(), "Dead") << "the death still shows";
    EXPECT_EQ(Player().RunningRoutineCount(), 1);
    Step(185);
    EXPECT_TRUE(WinViewShown());
}

TEST_F(PlayerControllerTest, TheEndOfTheFightWaitsThreeSecondsThenShowsTheWinView) {
    struct Case {
        const char* what;
        bool win;
        float timeScale;  // in force when the routine starts (the slow motion after a win)
    };
    const Case cases[] = {{"last enemy down, in slow motion", true, 0.4f}, {"the player died", false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandingFight();
        Player().enemiesCountSource = [] { return 1; };
        HoldStick();
        Deflect({0, 1});
        ASSERT_EQ(Walk(), 2);

        const Vector3 before = PlayerT().position();
        if (c.win)
            PlayerController::Dance();
        else
            PlayerController::Die();
        Time::SetTimeScale(c.timeScale);
        Step();
        // Stopped at once: no more frame updates, "Walk" 0.
        EXPECT_FALSE(Player().enabled());
        EXPECT_FALSE(PlayerController::canMove);
        EXPECT_EQ(Walk(), 0);
        if (!c.win) {
            EXPECT_EQ(PlayerAnimator().GetCurrentStateName(), "Dead");
            EXPECT_NEAR(PlayerT().position().y - before.y, 0.15f, 2e-3f) << "lifted by 0.15";
        }
        const Vector3 stopped = PlayerT().position();

        // 3 s of scaled time, counted by the frame delta from the frame of the death.
        const int frames = static_cast<int>(std::ceil(3.0f / (kDt * c.timeScale)));
        for (int i = 1; i < frames - 1; ++i) {
            Step();
            ASSERT_FALSE(WinViewShown()) << "frame " << i << " of " << frames;
            ASSERT_TRUE(ObjectAt("FightCamera").activeSelf());
            ASSERT_FALSE(ObjectAt("Firework").activeSelf());
            ASSERT_EQ(Time::timeScale(), c.timeScale);
        }
        ExpectNear(PlayerT().position(), stopped, 1e-5f, "the held stick no longer moves the player");
        EXPECT_NE(PlayerAnimator().GetCurrentStateName(), "Dancing");
        for (int i = 0; i < 3 && !WinViewShown(); ++i) Step();

        ASSERT_TRUE(WinViewShown()) << "by frame " << frames + 1;
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(ObjectAt("FightCamera").activeSelf()) << "the fight camera is hidden";
        EXPECT_EQ(Camera::main(), &ComponentAt<Camera>("WinCam"));
        EXPECT_NE(ObjectAt("WinCam").GetComponent<AudioListener>(), nullptr);
        auto* volume = ObjectAt("WinCam").GetComponentInChildren<VisibleObjectsControl>();
        ASSERT_NE(volume, nullptr) << "the occluder volume hangs on the win camera";
        EXPECT_EQ(volume->transform().parent(), &ObjectAt("WinCam").transform());
        EXPECT_EQ(PlayerAnimator().GetCurrentStateName(), "Dancing");
        EXPECT_TRUE(ObjectAt("Firework").activeSelf());
        EXPECT_EQ(Player().RunningRoutineCount(), 0) << "the routine ended";
        InputInjector::Release(0);
        Step();
    }
}

}  // namespace pb::test
