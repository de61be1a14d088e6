// The throw launch: 0.35 s in the hand, the copy made at the start and handed over at the
// end, exactly one inert throw pillow in the hand between launches, and the impulses
// along the thrower's facing at the release.
#include "PillowTest.h"

namespace pb::test {
namespace {

class ThrowLaunchTest : public PillowTest {};

TEST_F(ThrowLaunchTest, PillowStaysInTheHandFor035sWhileItsCopyWaitsInert) {
    LoadFight({});
    std::vector<PillowFly*> before = HandPillows();
    ASSERT_EQ(before.size(), 1u);
    PillowFly& thrown = *before[0];
    GameObject& idle = ObjectAt("Player/Hand/IdlePillow");
    EXPECT_EQ(PillowSwitcher::throwSP.Get(), &thrown.gameObject());

    Switcher().Throw();

    // The copy is made at the start of the launch: inactive and inert, not yet handed over.
    std::vector<PillowFly*> during = HandPillows();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0], &thrown);
    PillowFly& copy = *during[1];
    EXPECT_TRUE(thrown.gameObject().activeSelf());
    EXPECT_FALSE(copy.gameObject().activeSelf());
    EXPECT_TRUE(copy.IsInert());
    EXPECT_EQ(copy.gameObject().name, "ThrowPillow");
    EXPECT_EQ(PillowSwitcher::throwSP.Get(), &thrown.gameObject());
    EXPECT_FALSE(idle.activeSelf());

    // The pillow follows the swinging hand until it leaves it.
    int framesInHand = 0;
    while (thrown.transform().parent() == &Hand() && framesInHand < 60) {
        Hand().SetPosition(Hand().position() + Vector3{0.01f, 0, 0});
        Step();
        ++framesInHand;
        if (thrown.transform().parent() == &Hand()) {
            EXPECT_TRUE(Near(thrown.transform().position(), Hand().position()));
            EXPECT_TRUE(thrown.GetComponent<Rigidbody>()->isKinematic);
        }
    }
    // 0.35 s at 1/60 s per frame; the count-down by frame deltas may take one frame more.
    EXPECT_GE(framesInHand, kLaunchFrames);
    EXPECT_LE(framesInHand, kLaunchFrames + 1);

    // Released: free physics, and the copy is the next throw pillow, alone in the hand.
    EXPECT_EQ(thrown.transform().parent(), nullptr);
    Rigidbody& body = *thrown.GetComponent<Rigidbody>();
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.useGravity);
    EXPECT_EQ(PillowSwitcher::throwSP.Get(), &copy.gameObject());
    std::vector<PillowFly*> after = HandPillows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], &copy);
    EXPECT_TRUE(copy.IsInert());
    EXPECT_FALSE(copy.gameObject().activeSelf());
    EXPECT_TRUE(copy.GetComponent<Rigidbody>()->isKinematic);

    Switcher().ThrowEnd();
    EXPECT_TRUE(idle.activeSelf());
}

TEST_F(ThrowLaunchTest, EveryThrowLeavesExactlyOneInertPillowInTheHand) {
    LoadFight({});
    std::vector<GameObject*> thrown;
    for (int throwNo = 0; throwNo < 3; ++throwNo) {
        SCOPED_TRACE("throw " + std::to_string(throwNo));
        GameObject* next = PillowSwitcher::throwSP.Get();
        ASSERT_NE(next, nullptr);
        for (GameObject* t : thrown) EXPECT_NE(t, next);
        Switcher().Throw();
        Step(kLaunchFrames + 2);
        Switcher().ThrowEnd();
        EXPECT_EQ(next->transform().parent(), nullptr);
        thrown.push_back(next);

        std::vector<PillowFly*> hand = HandPillows();
        ASSERT_EQ(hand.size(), 1u);
        EXPECT_EQ(&hand[0]->gameObject(), PillowSwitcher::throwSP.Get());
        EXPECT_FALSE(hand[0]->gameObject().activeSelf());
        EXPECT_TRUE(hand[0]->IsInert());
    }

    // An inert pillow activated by anything but Throw() launches nothing.
    GameObject& waiting = *PillowSwitcher::throwSP;
    waiting.SetActive(true);
    Step(kLaunchFrames + 10);
    EXPECT_EQ(waiting.transform().parent(), &Hand());
    EXPECT_EQ(HandPillows().size(), 1u);
    EXPECT_TRUE(waiting.GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(ThrowLaunchTest, ImpulseFollowsTheThrowersFacingAtTheRelease) {
    struct Case {
        const char* name;
        float yawAtRelease;  // the thrower turns to this yaw during the wind-up
        Vector3 forward;     // its facing then
        Vector3 left;
    };
    const std::vector<Case> cases = {
        {"facing kept", 0, {0, 0, 1}, {-1, 0, 0}},
        {"turned right during the wind-up", 90, {1, 0, 0}, {0, 0, 1}},
        {"turned round during the wind-up", 180, {0, 0, -1}, {1, 0, 0}},
    };
    LoadFight({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player().transform().SetEulerAngles({0, 0, 0});
        PillowFly& pillow = *PillowSwitcher::throwSP->GetComponent<PillowFly>();
        Switcher().Throw();
        Step(5);
        Player().transform().SetEulerAngles({0, c.yawAtRelease, 0});
        int guard = 0;
        while (pillow.transform().parent() && guard++ < 60) Step();
        Rigidbody& body = *pillow.GetComponent<Rigidbody>();
        // Mass 1: the velocity right after the release is the sum of the impulses.
        Vector3 expected = c.forward * 20 + c.left + Vector3::up();
        EXPECT_TRUE(Near(body.velocity(), expected, 1e-3f))
            << body.velocity().x << ", " << body.velocity().y << ", " << body.velocity().z;
        // The spin is about world forward.
        Vector3 spin = body.angularVelocity();
        EXPECT_GT(spin.z, 0.1f);
        EXPECT_NEAR(spin.x, 0, 1e-3f);
        EXPECT_NEAR(spin.y, 0, 1e-3f);
        Switcher().ThrowEnd();
    }
}

TEST_F(ThrowLaunchTest, PunchSwapsTheIdlePillowForTheMeleePillow) {
    LoadFight({});
    GameObject& idle = ObjectAt("Player/Hand/IdlePillow");
    GameObject& bit = ObjectAt("Player/Hand/BitPillow");
    EXPECT_TRUE(idle.activeSelf());
    EXPECT_FALSE(bit.activeSelf());
    Switcher().Punch();
    EXPECT_FALSE(idle.activeSelf());
    EXPECT_TRUE(bit.activeSelf());
    Switcher().PunchEnd();
    EXPECT_TRUE(idle.activeSelf());
    EXPECT_FALSE(bit.activeSelf());
}

}  // namespace
}  // namespace pb::test
