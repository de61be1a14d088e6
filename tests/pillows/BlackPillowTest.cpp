// The special (black) pillow: its colours, homing at a fixed step per frame on each enemy
// alive at the throw in list order, 2 damage per enemy, the drop after the last one, its
// spin, and the ordinary throw that follows it.
#include "PillowTest.h"

namespace pb::test {
namespace {

class BlackPillowTest : public PillowTest {
protected:
    // Colliders of a pillow, all of them solid (true) or all triggers (false)?
    static bool AllColliders(const GameObject& pillow, bool solid) {
        auto colliders = pillow.GetComponentsInChildren<Collider>(true);
        if (colliders.empty()) return false;
        for (Collider* c : colliders)
            if (c->isTrigger == solid) return false;
        return true;
    }
    // Frames until the pillow has left the hand.
    void StepUntilReleased(const PillowFly& pillow) {
        int guard = 0;
        while (pillow.transform().parent() && guard++ < 120) Step();
        ASSERT_EQ(pillow.transform().parent(), nullptr);
    }
};

TEST_F(BlackPillowTest, VisitsEveryEnemyAliveAtTheThrowInListOrderAtAFixedStepPerFrame) {
    // Enemy 0 is the farthest, yet first in the list; enemy 1 the nearest.
    LoadFight({{0, 0, 8}, {3, 0, 2}, {-3, 0, 4}});
    SetLivingEnemies({0, 1, 2});
    PillowFly& pillow = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    Switcher().SetBlackPillow();
    Switcher().Throw();
    EXPECT_TRUE(pillow.IsSpecialAttack);
    EXPECT_TRUE(AllColliders(pillow.gameObject(), false));
    // Enemies that die meanwhile stay on the list taken at the throw.
    PillowFly::livingEnemiesSource = [] { return std::vector<Ref<Transform>>{}; };

    StepUntilReleased(pillow);
    ASSERT_EQ(HandPillows().size(), 1u);
    EXPECT_TRUE(pillow.IsHoming());

    std::vector<int> order;
    int frames = 0;
    while (pillow.IsHoming() && frames < 2000) {
        const Vector3 before = pillow.transform().position();
        // A fixed step per frame: slow motion does not slow the homing down.
        if (frames == 40) Time::SetTimeScale(0.5f);
        Step();
        ++frames;
        for (int i = 0; i < 3; ++i)
            if (!Enemy(i).hits.empty() && std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        if (!pillow.IsHoming()) break;
        // The target is the first enemy of the list not hit yet; a hit in this frame's
        // physics sends the pillow on in the same frame.
        int now = -1;
        for (int i = 0; i < 3 && now < 0; ++i)
            if (Enemy(i).hits.empty()) now = i;
        ASSERT_GE(now, 0);
        const Vector3 towards = Enemy(now).transform().position() + Vector3::up();
        const Vector3 moved = pillow.transform().position() - before;
        EXPECT_NEAR(moved.magnitude(), PillowFly::homingStep, 1e-4f) << "frame " << frames;
        EXPECT_TRUE(Near(moved.normalized(), (towards - before).normalized(), 1e-3f)) << "frame " << frames;
    }
    EXPECT_GT(frames, 100);  // about 20 units of flight at 0.08 per frame
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("enemy " + std::to_string(i));
        ASSERT_EQ(Enemy(i).hits.size(), 1u);
        EXPECT_EQ(Enemy(i).Damage(), 2);
    }

    // Dropped after the last hit: solid, dynamic, falling.
    EXPECT_TRUE(pillow.targets.empty());
    Rigidbody& body = *pillow.GetComponent<Rigidbody>();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.useGravity);
    EXPECT_TRUE(AllColliders(pillow.gameObject(), true));
    const float y = pillow.transform().position().y;
    Step(30);
    EXPECT_LT(pillow.transform().position().y, y - 0.2f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Enemy(i).Damage(), 2);
}

TEST_F(BlackPillowTest, WithNoLivingEnemyItDropsAsSoonAsTheWaitEnds) {
    LoadFight({{0, 0, 6}});
    SetLivingEnemies({});
    PillowFly& pillow = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    Switcher().SetBlackPillow();
    Switcher().Throw();
    StepUntilReleased(pillow);
    EXPECT_FALSE(pillow.IsHoming());
    EXPECT_FALSE(pillow.GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(AllColliders(pillow.gameObject(), true));
    Step(60);
    EXPECT_EQ(Enemy(0).contacts, 0);
    EXPECT_LT(pillow.transform().position().y, 0);
}

TEST_F(BlackPillowTest, TurnsIntoItsSpinPoseIn03sInTheHandThenSpins4DegreesPerFrame) {
    LoadFight({{0, 0, 40}});
    SetLivingEnemies({0});
    PillowFly& pillow = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    Transform& visual = *pillow.transform().GetChild(0);
    Switcher().SetBlackPillow();
    Switcher().Throw();

    int frames = 0;
    while (!pillow.IsSpinPoseReached() && frames < 60) {
        Step();
        ++frames;
    }
    // 0.3 s at 1/60 s per frame (the sum of frame deltas may need one frame more).
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 19);
    EXPECT_EQ(pillow.transform().parent(), &Hand());
    Vector3 pose = visual.localEulerAngles();
    EXPECT_NEAR(pose.x, 18.45f, 1e-2f);
    EXPECT_NEAR(pose.z, 72.69f, 1e-2f);

    for (int i = 0; i < 10; ++i) {
        Quaternion before = visual.localRotation();
        Step();
        float degrees;
        Vector3 axis;
        (Quaternion::Inverse(before) * visual.localRotation()).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, PillowFly::spinStep, 1e-2f);
        EXPECT_TRUE(Near(axis, Vector3::left(), 1e-3f));
    }
}

TEST_F(BlackPillowTest, SpinStopsWhenThePillowDrops) {
    LoadFight({});
    SetLivingEnemies({});
    PillowFly& pillow = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    Transform& visual = *pillow.transform().GetChild(0);
    Switcher().SetBlackPillow();
    Switcher().Throw();
    StepUntilReleased(pillow);
    Quaternion dropped = visual.localRotation();
    Step(10);
    EXPECT_EQ(visual.localRotation(), dropped);
}

TEST_F(BlackPillowTest, ColoursTheHandBlackUntilItIsThrownAndTheFollowingThrowIsOrdinary) {
    LoadFight({});
    SetLivingEnemies({});
    GameObject& idle = ObjectAt("Player/Hand/IdlePillow");
    GameObject& bit = ObjectAt("Player/Hand/BitPillow");
    EXPECT_TRUE(SameColour(Switcher().defaultPillowColor, kPillowColour));

    Switcher().SetBlackPillow();
    EXPECT_TRUE(SameColour(ColourOf(idle), Color::black()));
    EXPECT_TRUE(SameColour(ColourOf(bit), Color::black()));
    // Punches in between use the black melee pillow and leave the special throw armed.
    Switcher().Punch();
    Switcher().PunchEnd();
    EXPECT_TRUE(Switcher().nextPillowIsSpecial);

    PillowFly& special = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    Switcher().Throw();
    EXPECT_TRUE(special.IsSpecialAttack);
    EXPECT_TRUE(SameColour(ColourOf(special.gameObject()), Color::black()));
    EXPECT_FALSE(Switcher().nextPillowIsSpecial);
    EXPECT_TRUE(SameColour(ColourOf(idle), kPillowColour));
    EXPECT_TRUE(SameColour(ColourOf(bit), kPillowColour));
    StepUntilReleased(special);
    Switcher().ThrowEnd();

    // The copy left in the hand is the designed pillow: solid, so it can land.
    PillowFly& next = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
    EXPECT_TRUE(AllColliders(next.gameObject(), true));
    Switcher().Throw();
    EXPECT_FALSE(next.IsSpecialAttack);
    EXPECT_TRUE(SameColour(ColourOf(next.gameObject()), kPillowColour));
    StepUntilReleased(next);
    EXPECT_TRUE(AllColliders(next.gameObject(), true));
    EXPECT_FALSE(next.IsHoming());
    // Flies along the facing like any ordinary pillow.
    EXPECT_GT(next.GetComponent<Rigidbody>()->velocity().z, 19.0f);
}

}  // namespace
}  // namespace pb::test
