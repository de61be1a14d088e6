// Trigger and collision callbacks: once per contact, on both objects (and on the object of
// a body whose collider sits on a child), when colliders leave the world, and when a
// trigger turns solid.
#include "PhysicsScene.h"

#include <functional>

namespace pb::test {
namespace {

// Builds small scenes of boxes, balls and a walker, steps the world a set number of frames, and
// then counts what a ContactLog on each object has recorded. The tests driven by a table of cases
// start a fresh engine per case, so no body or contact of one case reaches the next. A log has to
// be added before the steps whose contacts it should hear. Where another component on the same
// object acts in its hook, the order in which the two were added matters as well.
class ContactsTest : public PhysicsTest {};

// One way of carrying a collider through a zone: who moves, who is the trigger.
struct PassCase {
    const char* name;
    // Builds the scene; returns the two colliders, the logs of both objects and, when the
    // moving collider sits on a child of its body, the log on the body's object.
    std::function<void(Collider*& zone, Collider*& mover, ContactLog*& zoneLog, ContactLog*& moverLog,
                       ContactLog*& bodyLog, std::function<void()>& perFrame)>
        build;
};

// Each case fills in the same pointers, and one shared loop then steps 30 frames, checks for one
// enter, steps 60 more and checks for one exit. The speeds and start points must therefore put
// every mover inside the zone at frame 30 and beyond it by frame 90.
TEST_F(ContactsTest, TriggerEnterAndExitOncePerPassOnBothSides) {
    const std::vector<PassCase> cases = {
        {"dynamic ball through a static trigger zone",
         [](Collider*& zone, Collider*& mover, ContactLog*& zl, ContactLog*& ml, ContactLog*&, std::function<void()>&) {
             GameObject& z = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
             GameObject& b = Ball("Ball", {-3, 0, 0}, 0.25f);
             // Without gravity the ball keeps its height and flies straight along x through the
             // middle of the zone.
             Body(b, false, false).SetVelocity({5, 0, 0});
             zone = &ColliderOf(z);
             mover = &ColliderOf(b);
             zl = &z.AddComponent<ContactLog>();
             ml = &b.AddComponent<ContactLog>();
         }},
        {"kinematic trigger carried through a static wall",
         [](Collider*& zone, Collider*& mover, ContactLog*& zl, ContactLog*& ml, ContactLog*&,
            std::function<void()>& perFrame) {
             GameObject& wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
             GameObject& m = Box("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
             Body(m, true, false);
             // "zone" stands for the trigger and "mover" for the collider it meets, whichever of
             // them travels. Here the trigger travels, so zone is the moving box and mover is the
             // wall standing still.
             zone = &ColliderOf(m);
             mover = &ColliderOf(wall);
             zl = &m.AddComponent<ContactLog>();
             ml = &wall.AddComponent<ContactLog>();
             Transform* t = &m.transform();
             // 0.1 a frame from x = -3 puts the box at x = 0 after 30 frames, in the middle of the
             // wall, and at x = 6 after 90. It is clear of the wall from x = 0.75 on, the two half
             // widths 0.5 + 0.25.
             perFrame = [t] { t->SetPosition(t->position() + Vector3{0.1f, 0, 0}); };
         }},
        {"character walked through a static trigger zone",
         [](Collider*& zone, Collider*& mover, ContactLog*& zl, ContactLog*& ml, ContactLog*&,
            std::function<void()>& perFrame) {
             Floor();
             GameObject& z = Box("Zone", {0, 1, 0}, {1, 2, 1}, true);
             GameObject& c = GameObject::Create("Walker");
             c.transform().SetPosition({-3, 1.1f, 0});
             auto& cc = c.AddComponent<CharacterController>();
             cc.radius = 0.3f;
             cc.height = 2.0f;
             zone = &ColliderOf(z);
             // The controller is itself a collider, so it is what the zone's log has to name as
             // the other side.
             mover = &cc;
             zl = &z.AddComponent<ContactLog>();
             ml = &c.AddComponent<ContactLog>();
             CharacterController* ccp = &cc;
             // The small downward part presses the walker onto the floor while it advances 0.1 a
             // frame, which again brings it to x = 0 at frame 30.
             perFrame = [ccp] { ccp->Move({0.1f, -0.05f, 0}); };
         }},
        {"trigger on a child of a kinematic body carried through a static wall",
         [](Collider*& zone, Collider*& mover, ContactLog*& zl, ContactLog*& ml, ContactLog*& bl,
            std::function<void()>& perFrame) {
             GameObject& wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
             GameObject& hand = GameObject::Create("Hand");
             // The hand has no collider of its own and sits one unit above the blade. Whatever its
             // log hears can therefore have come from the child alone.
             hand.transform().SetPosition({-3, 1, 0});
             Body(hand, true, false);
             GameObject& blade = Box("Blade", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &hand.transform());
             zone = &ColliderOf(blade);
             mover = &ColliderOf(wall);
             zl = &blade.AddComponent<ContactLog>();
             ml = &wall.AddComponent<ContactLog>();
             bl = &hand.AddComponent<ContactLog>();
             Transform* t = &hand.transform();
             perFrame = [t] { t->SetPosition(t->position() + Vector3{0.1f, 0, 0}); };
         }},
        {"collider on a child of a dynamic body",
         [](Collider*& zone, Collider*& mover, ContactLog*& zl, ContactLog*& ml, ContactLog*& bl,
            std::function<void()>&) {
             GameObject& z = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
             GameObject& root = GameObject::Create("BodyRoot");
             root.transform().SetPosition({-3, 0, 0});
             // The velocity goes to the root's body; the child has none and is carried along as
             // its shape.
             Body(root, false, false).SetVelocity({5, 0, 0});
             GameObject& child = Ball("Child", {-3, 0, 0}, 0.25f, false, &root.transform());
             zone = &ColliderOf(z);
             mover = &ColliderOf(child);
             zl = &z.AddComponent<ContactLog>();
             ml = &child.AddComponent<ContactLog>();
             bl = &root.AddComponent<ContactLog>();
         }},
    };
    for (const PassCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        // The old engine is destroyed before the new one starts. With the assignment alone,
        // StartEngine would run while the old engine was still alive.
        engine.reset();
        engine = StartEngine();
        Collider* zone = nullptr;
        Collider* mover = nullptr;
        ContactLog* zoneLog = nullptr;
        ContactLog* moverLog = nullptr;
        ContactLog* bodyLog = nullptr;
        std::function<void()> perFrame;
        pc.build(zone, mover, zoneLog, moverLog, bodyLog, perFrame);

        // Halfway: inside, entered once on each side, nothing left yet.
        for (int i = 0; i < 30; ++i) {
            // Cases moved by their velocity leave perFrame empty, and calling an empty
            // std::function throws.
            if (perFrame) perFrame();
            Step();
        }
        EXPECT_EQ(zoneLog->Enters(mover), 1);
        EXPECT_EQ(moverLog->Enters(zone), 1);
        EXPECT_EQ(zoneLog->Exits(), 0);
        EXPECT_EQ(moverLog->Exits(), 0);
        // Through and out the other side.
        for (int i = 0; i < 60; ++i) {
            if (perFrame) perFrame();
            Step();
        }
        // Counted without naming a collider, so a second enter from anything at all during the
        // whole pass would show up here.
        EXPECT_EQ(zoneLog->Enters(), 1);
        EXPECT_EQ(moverLog->Enters(), 1);
        EXPECT_EQ(zoneLog->Exits(mover), 1);
        EXPECT_EQ(moverLog->Exits(zone), 1);
        EXPECT_EQ(zoneLog->Collisions() + moverLog->Collisions(), 0) << "a trigger contact is not a collision";
        // Two entries are one enter and one exit, with nothing else in between. The assertion also
        // stops the test before entries[0] is read from an empty list.
        ASSERT_EQ(zoneLog->entries.size(), 2u);
        EXPECT_EQ(zoneLog->entries[0].kind, ContactLog::Kind::TriggerEnter);
        if (bodyLog) {
            // The body's object hears what its child's collider meets.
            Collider* met = zone->attachedRigidbody() ? mover : zone;
            // In the blade case the zone belongs to the body, so the body met the wall, held in
            // mover. In the compound ball case the zone has no body, so what was met is the zone
            // itself.
            EXPECT_EQ(bodyLog->Enters(met), 1);
            EXPECT_EQ(bodyLog->Exits(met), 1);
        }
    }
}

// The two objects overlap from the start. One is then taken out of the world, and the test checks
// that the side left behind gets one exit while the leaver gets none. Where the leaver can return,
// coming back must count as a new contact on both sides.
TEST_F(ContactsTest, LeavingTheWorldEndsTriggerContactsForTheOtherSideOnly) {
    struct LeaveCase {
        const char* name;
        bool zoneLeaves;  // otherwise the ball leaves
        std::function<void(GameObject& leaving)> leave;
        std::function<void(GameObject& leaving)> comeBack;  // empty: it is gone for good
    };
    auto deactivate = [](GameObject& g) { g.SetActive(false); };
    auto activate = [](GameObject& g) { g.SetActive(true); };
    // The nullptr for the destroyed ball becomes an empty comeBack, which ends that case early.
    // The last case leaves the zone's own active flag alone and takes it out through its parent.
    const std::vector<LeaveCase> cases = {
        {"ball deactivated", false, deactivate, activate},
        {"ball destroyed", false, [](GameObject& g) { Object::Destroy(g); }, nullptr},
        {"ball's collider disabled", false, [](GameObject& g) { g.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& g) { g.GetComponent<Collider>()->SetEnabled(true); }},
        {"zone deactivated", true, deactivate, activate},
        {"zone's parent deactivated", true, [](GameObject& g) { g.transform().parent()->gameObject().SetActive(false); },
         [](GameObject& g) { g.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const LeaveCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        engine.reset();
        engine = StartEngine();
        // The zone hangs under a holder so that a case can switch off its parent. The ball stays
        // outside the holder and is not affected by that.
        GameObject& holder = GameObject::Create("Holder");
        GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true, &holder.transform());
        GameObject& ball = Ball("Ball", {0, 0, 0}, 0.25f);
        Body(ball, false, false);
        auto& zoneLog = zone.AddComponent<ContactLog>();
        auto& ballLog = ball.AddComponent<ContactLog>();
        Steps(2);
        ASSERT_EQ(zoneLog.Enters(), 1);
        ASSERT_EQ(ballLog.Enters(), 1);

        GameObject& leaving = lc.zoneLeaves ? zone : ball;
        GameObject& staying = lc.zoneLeaves ? ball : zone;
        ContactLog& stays = lc.zoneLeaves ? ballLog : zoneLog;
        static std::vector<ContactLog::Entry> leaverHeard;  // outlives a destroyed leaver, and the engine
        // The list is static and would otherwise still hold the previous case's entries. It is
        // hooked up after the first enter, so it receives just what the leaver hears from here on.
        leaverHeard.clear();
        (lc.zoneLeaves ? zoneLog : ballLog).sink = &leaverHeard;
        // Taken before leaving, because a destroyed ball can no longer be asked for its collider.
        // After a destroy the pointer serves for comparison and is not followed.
        Collider* leavingCollider = &ColliderOf(leaving);
        lc.leave(leaving);
        Step();  // destroys happen at the end of the frame
        EXPECT_EQ(stays.Exits(leavingCollider), 1);
        EXPECT_EQ(stays.Exits(), 1);
        EXPECT_TRUE(leaverHeard.empty());
        Steps(3);
        EXPECT_EQ(stays.Exits(), 1) << "no second exit";
        EXPECT_EQ(stays.Enters(), 1);
        EXPECT_TRUE(world().IsInWorld(ColliderOf(staying)));
        // The destroyed ball stops here, since the next line dereferences its collider.
        if (!lc.comeBack) continue;
        EXPECT_FALSE(world().IsInWorld(*leavingCollider));
        lc.comeBack(leaving);
        Steps(2);
        EXPECT_EQ(stays.Enters(leavingCollider), 2) << "back in the zone: a new contact";
        // The one entry is the new enter. An exit sent late to the leaver would make it two.
        ASSERT_EQ(leaverHeard.size(), 1u);
        EXPECT_EQ(leaverHeard[0].kind, ContactLog::Kind::TriggerEnter);
    }
}

// A body at rest goes to sleep while still overlapping the zone, and that must not be taken for
// the end of the contact.
TEST_F(ContactsTest, BodyFallingAsleepInsideAZoneStaysInIt) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Ball("Ball", {0, 0, 0}, 0.25f);
    Rigidbody& rb = Body(ball, false, false);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Steps(200);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(zoneLog.Enters(), 1);
    EXPECT_EQ(zoneLog.Exits(), 0);
    // The push has to wake the body at once, before any step. At 5 m/s the ball needs 0.25 s to
    // travel the 1.25 units, zone half width plus radius, that take it out.
    rb.AddForce({5, 0, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb.IsSleeping());
    Steps(30);
    EXPECT_EQ(zoneLog.Exits(&ColliderOf(ball)), 1) << "woken and moved out";
}

TEST_F(ContactsTest, TriggerThatTurnsSolidPassesThroughThenLands) {
    struct SolidCase {
        const char* name;
        std::function<void(Collider&)> makeSolid;
    };
    // The second way sets the plain field without calling anything, so the change has to be picked
    // up from the field's value.
    const std::vector<SolidCase> cases = {
        {"SetTrigger(false)", [](Collider& c) { c.SetTrigger(false); }},
        {"isTrigger written directly", [](Collider& c) { c.isTrigger = false; }},
    };
    for (const SolidCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        engine.reset();
        engine = StartEngine();
        GameObject& floor = Floor();
        GameObject& plate = Box("Plate", {0, 2, 0}, {4, 0.1f, 4});
        GameObject& ball = Ball("Pillow", {0, 3, 0}, 0.25f, true);
        Body(ball);
        auto& ballLog = ball.AddComponent<ContactLog>();
        auto& plateLog = plate.AddComponent<ContactLog>();
        auto& floorLog = floor.AddComponent<ContactLog>();
        Collider& pillow = ColliderOf(ball);

        // As a trigger it falls through the plate, reporting it.
        while (ball.transform().position().y > 1.2f && world().stepCount() < 200) Step();
        // The step limit in the loop above lets a ball that never falls reach this check and fail,
        // where it would otherwise hang the test.
        EXPECT_EQ(ballLog.Enters(&ColliderOf(plate)), 1);
        EXPECT_EQ(plateLog.Enters(&pillow), 1);
        EXPECT_EQ(plateLog.Collisions(), 0);

        // The ball's centre is now at 1.2 or lower, so its top is at most 1.45, well under the
        // plate's underside at 1.95. Turning solid inside the plate would give a collision with it
        // and spoil the result.
        sc.makeSolid(pillow);
        Steps(100);
        // Resting height is the radius, 0.25, above a floor whose top is at 0.
        EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f) << "solid now: it rests on the floor";
        EXPECT_EQ(ballLog.Collisions(&ColliderOf(floor)), 1);
        EXPECT_EQ(floorLog.Collisions(&pillow), 1);
        EXPECT_EQ(floorLog.Enters(), 0) << "the floor was never met as a trigger";
        EXPECT_EQ(plateLog.Exits(&pillow), 1);
    }
}

TEST_F(ContactsTest, CollisionReportsTheOtherSideNormalAndImpactVelocity) {
    GameObject& floor = Floor();
    GameObject& ball = Ball("Ball", {0, 2, 0}, 0.5f);
    Rigidbody& rb = Body(ball);
    auto& ballLog = ball.AddComponent<ContactLog>();
    auto& floorLog = floor.AddComponent<ContactLog>();
    float fastest = 0;
    for (int i = 0; i < 90; ++i) {
        // Read before each step, so the speed just ahead of the landing is included, and the
        // maximum keeps it after the ball has come to rest. The sign is turned so that falling
        // counts as positive.
        fastest = std::max(fastest, -rb.velocity().y);
        Step();
    }
    // FirstCollision() is dereferenced below, so the test must stop here if either side recorded
    // none.
    ASSERT_EQ(ballLog.Collisions(), 1);
    ASSERT_EQ(floorLog.Collisions(), 1);
    const Collision& seenByBall = ballLog.FirstCollision()->collision;
    const Collision& seenByFloor = floorLog.FirstCollision()->collision;
    EXPECT_EQ(seenByBall.collider, &ColliderOf(floor));
    EXPECT_EQ(seenByBall.gameObject, &floor);
    // Each side is told about the other one: the floor has no body, so the ball sees nullptr,
    // while the floor sees the ball's body.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByFloor.rigidbody, &rb);
    EXPECT_GT(seenByBall.normal.y, 0.9f) << "from the floor towards the ball";
    EXPECT_LT(seenByFloor.normal.y, -0.9f);
    EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.1f);
    // A fall of 1.5 m: about 5.4 m/s at impact, downwards for the ball, upwards for the floor.
    EXPECT_LT(seenByBall.relativeVelocity.y, -0.8f * fastest);
    EXPECT_GT(seenByFloor.relativeVelocity.y, 0.8f * fastest);
    // Ensures a real fall took place; with a speed near zero the two comparisons above would prove
    // little.
    EXPECT_GT(fastest, 4.5f);
}

// Components that change the world from inside their contact hooks, as game code does.
class Deactivator : public Behaviour {
public:
    GameObject* target = nullptr;  // nullptr: the other collider's object
protected:
    void OnTriggerEnter(Collider& other) override { (target ? *target : other.gameObject()).SetActive(false); }
    void OnCollisionEnter(Collision& c) override { (target ? *target : *c.gameObject).SetActive(false); }
};

// First two pillows are switched off from within the volume's enter hook in the same step, then
// one part of a falling body from within the floor's collision hook. In both halves the remaining
// contacts and parts must carry on.
TEST_F(ContactsTest, HooksMayRemoveCollidersWhileContactsAreSent) {
    // A kill volume switches off what enters it; the pair ends with one exit for the volume.
    GameObject& volume = Box("KillVolume", {0, 0, 0}, {2, 2, 2}, true);
    volume.AddComponent<Deactivator>();
    auto& volumeLog = volume.AddComponent<ContactLog>();
    GameObject& pillow = Ball("Pillow", {-3, 0, 0}, 0.25f);
    Body(pillow, false, false).SetVelocity({6, 0, 0});
    auto& pillowLog = pillow.AddComponent<ContactLog>();
    // A second pillow entering in the same step as the first one.
    GameObject& other = Ball("Other", {-3, 0, 0.5f}, 0.25f);
    // Same x and speed as the first pillow, so both reach the volume together, and removing one
    // must not lose the other's enter. Their centres are 0.5 apart, the sum of the radii, so they
    // do not overlap.
    Body(other, false, false).SetVelocity({6, 0, 0});
    Steps(40);
    EXPECT_FALSE(pillow.activeSelf());
    EXPECT_FALSE(other.activeSelf());
    EXPECT_EQ(volumeLog.Enters(), 2);
    EXPECT_EQ(volumeLog.Exits(&ColliderOf(pillow)), 1);
    EXPECT_EQ(volumeLog.Exits(&ColliderOf(other)), 1);
    // The pillow is the one that left, so its own log gets no exit.
    EXPECT_EQ(pillowLog.Exits(), 0);
    // The log sits after the component that switches the pillows off: it still hears each
    // enter first, then the exit.
    for (Collider* c : {&ColliderOf(pillow), &ColliderOf(other)}) {
        // -1 marks an entry not found. The two checks after the loop then demand that the enter
        // exists and that the exit comes later.
        int enterAt = -1, exitAt = -1;
        for (size_t i = 0; i < volumeLog.entries.size(); ++i) {
            if (volumeLog.entries[i].other != c) continue;
            (volumeLog.entries[i].kind == ContactLog::Kind::TriggerEnter ? enterAt : exitAt) = static_cast<int>(i);
        }
        EXPECT_GE(enterAt, 0);
        EXPECT_GT(exitAt, enterAt);
    }

    // A landing that switches off one part of a compound body: the body goes on with the other.
    GameObject& floor = Floor();
    GameObject& body = GameObject::Create("Body");
    body.transform().SetPosition({5, 1, 0});
    Body(body);
    GameObject& low = Box("Low", {5, 0.5f, 0}, {0.4f, 0.4f, 0.4f}, false, &body.transform());
    GameObject& high = Box("High", {5, 1.5f, 0}, {0.4f, 0.4f, 0.4f}, false, &body.transform());
    // With a fixed target, the later landing of the high part switches off the low one again,
    // which changes nothing, and the high part stays active.
    floor.AddComponent<Deactivator>().target = &low;
    Steps(120);
    EXPECT_FALSE(low.activeSelf());
    // The low part touches down first, its underside starting at 0.3 against 1.3 for the high one.
    // Once it is gone, the high part sinks until its centre is half its size, 0.2, above the
    // floor.
    EXPECT_NEAR(high.transform().position().y, 0.2f, 0.05f) << "fell on until its other part landed";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down(), hit));
    // The ray passes where the low part was attached, so hitting the high one shows that queries
    // see the body's changed shape too.
    EXPECT_EQ(hit.collider, &ColliderOf(high));
}

TEST_F(ContactsTest, HookErrorsAreContainedAndOtherComponentsStillHear) {
    class Throwing : public Behaviour {
    protected:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("broken pillow"); }
    };
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = Ball("Ball", {0, 0, 0}, 0.25f);
    Body(ball, false, false);
    // Added before the log, so its exception is thrown before the log's turn comes; in the other
    // order the test would show nothing.
    ball.AddComponent<Throwing>();
    auto& log = ball.AddComponent<ContactLog>();
    LogCapture capture;
    Steps(2);
    EXPECT_EQ(log.Enters(), 1) << "a component after the throwing one still hears the contact";
    // One enter was sent, so the error is logged once, and its text reaches the log.
    EXPECT_EQ(capture.Count("broken pillow"), 1);
}

}  // namespace
}  // namespace pb::test
