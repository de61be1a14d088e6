// Rigid bodies: forces and their modes, explosions, gravity and kinematic switches, the
// hand-off of a held kinematic pillow to free flight, compound bodies, scene data.
#include "PhysicsScene.h"

#include <functional>

namespace pb::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsOwnRule) {
    struct ForceCase {
        const char* name;
        ForceMode mode;
        Vector3 force;
        bool afterStep;     // read the velocity after one step (continuous modes)
        Vector3 expected;   // mass 2, one step of 0.02 s, no gravity
    };
    const std::vector<ForceCase> cases = {
        {"impulse", ForceMode::Impulse, {4, 0, 0}, false, {2, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, {4, 0, 0}, false, {4, 0, 0}},
        {"force over one step", ForceMode::Force, {100, 0, 0}, true, {1, 0, 0}},
        {"acceleration over one step", ForceMode::Acceleration, {100, 0, 0}, true, {2, 0, 0}},
    };
    for (const ForceCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        engine.reset();
        engine = StartEngine();
        GameObject& go = Ball("Ball", {0, 5, 0}, 0.5f);
        Rigidbody& rb = Body(go, false, false, 2.0f);
        Steps(1);
        rb.AddForce(fc.force, fc.mode);
        if (fc.afterStep) {
            EXPECT_EQ(rb.velocity(), Vector3::zero()) << "continuous forces act during the step";
            Steps(1);
        }
        EXPECT_NEAR(rb.velocity().x, fc.expected.x, 1e-3f);
        EXPECT_NEAR(rb.velocity().y, 0, 1e-4f);
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, fc.expected.x, 1e-3f) << "applied once, not every step";
    }
}

TEST_F(RigidbodyTest, TorqueImpulseSpinsAboutItsAxisAndKinematicBodiesIgnoreForces) {
    GameObject& spinner = Box("Spinner", {0, 5, 0}, {0.6f, 0.2f, 0.4f});
    Rigidbody& rb = Body(spinner, false, false);
    GameObject& held = Box("Held", {3, 5, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody& kin = Body(held, true, false);
    Steps(1);
    rb.AddTorque(Vector3::up() * 0.05f, ForceMode::Impulse);
    Vector3 w = rb.angularVelocity();
    EXPECT_GT(w.y, 0.1f);
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(w.z, 0, 1e-4f);
    Quaternion before = spinner.transform().rotation();
    Steps(5);
    EXPECT_GT(Quaternion::Angle(before, spinner.transform().rotation()), 1.0f) << "the pose written back turns";
    EXPECT_NEAR(spinner.transform().position().y, 5.0f, 1e-4f) << "a torque does not move it";

    kin.AddForce({0, 100, 0}, ForceMode::Impulse);
    kin.AddTorque({0, 100, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(held.transform().position(), Vector3(3, 5, 0));
}

TEST_F(RigidbodyTest, ExplosionPushesAwayWithLinearFallOff) {
    struct ExplosionCase {
        const char* name;
        Vector3 body;
        float radius;
        float upwards;
        float expectedSpeed;  // force 10, mass 1, impulse mode
        Vector3 expectedDir;
    };
    const float s = 0.70710678f;
    const std::vector<ExplosionCase> cases = {
        {"at a quarter of the radius", {1, 0, 0}, 4, 0, 7.5f, {1, 0, 0}},
        {"halfway, on another axis", {0, 0, -2}, 4, 0, 5.0f, {0, 0, -1}},
        {"diagonal", {1, 0, 1}, 0, 0, 10.0f, {s, 0, s}},
        {"just inside the edge", {3.9f, 0, 0}, 4, 0, 0.25f, {1, 0, 0}},
        {"beyond the radius", {5, 0, 0}, 4, 0, 0.0f, {0, 0, 0}},
        {"lifted by the upwards modifier", {2, 0, 0}, 8, 2, 7.5f, {s, s, 0}},
    };
    for (const ExplosionCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        engine.reset();
        engine = StartEngine();
        GameObject& go = Box("Part", ec.body, {0.2f, 0.2f, 0.2f});
        Rigidbody& rb = Body(go, false, false);
        Steps(1);
        rb.AddExplosionForce(10, {0, 0, 0}, ec.radius, ec.upwards, ForceMode::Impulse);
        Vector3 v = rb.velocity();
        EXPECT_NEAR(v.magnitude(), ec.expectedSpeed, 1e-3f);
        if (ec.expectedSpeed > 0) {
            EXPECT_GT(Vector3::Dot(v.normalized(), ec.expectedDir), 0.9999f);
        }
    }
}

TEST_F(RigidbodyTest, ExplosionOnABreakingPartTakesEffectWithoutWaitingForAStep) {
    // A breakable part: kinematic with a trigger until it breaks, then dynamic, solid and blown away
    // in the same call (the continuous mode acts over the next step).
    GameObject& part = Box("Part", {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true);
    Rigidbody& rb = Body(part, true, false);
    Steps(2);
    part.GetComponent<Collider>()->SetTrigger(false);
    rb.isKinematic = false;
    rb.useGravity = true;
    rb.AddExplosionForce(500, {0, 0.5f, 0}, 4, 0, ForceMode::Force);
    Steps(1);
    // 500 N * (1 - 1/4) over 0.02 s on 1 kg: 7.5 m/s along +x.
    EXPECT_NEAR(rb.velocity().x, 7.5f, 0.05f);
    EXPECT_LT(rb.velocity().y, 0.0f) << "gravity is on now";
}

TEST_F(RigidbodyTest, GravityAndKinematicFlagsSwitchAtRunTime) {
    struct SwitchCase {
        const char* name;
        std::function<void(Rigidbody&)> release;
    };
    const std::vector<SwitchCase> cases = {
        {"setters", [](Rigidbody& rb) { rb.SetUseGravity(true); rb.SetKinematic(false); }},
        {"fields", [](Rigidbody& rb) { rb.useGravity = true; rb.isKinematic = false; }},
    };
    for (const SwitchCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        engine.reset();
        engine = StartEngine();
        GameObject& a = Ball("Floating", {0, 5, 0}, 0.25f);
        Rigidbody& floating = Body(a, false, false);
        GameObject& b = Ball("Held", {3, 5, 0}, 0.25f);
        Rigidbody& held = Body(b, true, true);
        Steps(25);
        EXPECT_NEAR(a.transform().position().y, 5.0f, 1e-4f) << "no gravity";
        EXPECT_NEAR(b.transform().position().y, 5.0f, 1e-4f) << "kinematic";
        sc.release(floating);
        sc.release(held);
        Steps(25);  // half a second: 1.2 m of free fall
        EXPECT_NEAR(a.transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
        EXPECT_NEAR(b.transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
        floating.SetUseGravity(false);
        floating.SetVelocity(Vector3::zero());
        float y = a.transform().position().y;
        Steps(10);
        EXPECT_NEAR(a.transform().position().y, y, 1e-4f) << "gravity off again";
    }
}

TEST_F(RigidbodyTest, HeldKinematicPillowFollowsTheHandThenFliesFromWhereItWas) {
    GameObject& hand = GameObject::Create("Hand");
    hand.transform().SetPosition({0, 2, 0});
    GameObject& pillow = Box("Pillow", {0, 2, 0.5f}, {0.4f, 0.2f, 0.4f}, false, &hand.transform());
    Rigidbody& rb = Body(pillow, true, false);
    Steps(2);

    // The hand swings; the body follows its transform every step (a ray finds it there).
    for (int i = 1; i <= 30; ++i) {
        hand.transform().SetPosition({0.1f * i, 2, 0});
        hand.transform().SetEulerAngles({0, 3.0f * i, 0});
        Step();
    }
    Steps(1);
    Vector3 held = pillow.transform().position();
    EXPECT_GT(held.x, 2.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(held + Vector3{0, 3, 0}, Vector3::down(), hit, 5));
    EXPECT_EQ(hit.collider, pillow.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, held.y + 0.1f, 0.02f);

    // Released: detached, dynamic, with gravity and a throw impulse along the hand's facing.
    Vector3 facing = hand.transform().forward();
    pillow.transform().SetParent(nullptr, true);
    rb.SetKinematic(false);
    rb.SetUseGravity(true);
    rb.AddForce(facing * 5.0f, ForceMode::Impulse);
    rb.AddForce(Vector3::up() * 1.0f, ForceMode::Impulse);
    hand.transform().SetPosition({-10, 2, 0});  // the hand moving on leaves the pillow alone
    EXPECT_NEAR(Vector3::Dot(rb.velocity(), facing), 5.0f, 1e-3f);
    Steps(1);
    Vector3 first = pillow.transform().position();
    EXPECT_LT(Vector3::Distance(first, held), 0.2f) << "it starts from where the hand held it";
    Steps(10);
    Vector3 later = pillow.transform().position();
    EXPECT_NEAR(Vector3::Dot(later - held, facing), 5.0f * 0.22f, 0.05f);
    EXPECT_LT(later.y, first.y + 0.25f);
}

TEST_F(RigidbodyTest, TeleportingADynamicBodyKeepsItsVelocity) {
    GameObject& go = Ball("Ball", {0, 5, 0}, 0.25f);
    Rigidbody& rb = Body(go, false, false);
    rb.SetVelocity({2, 0, 0});
    Steps(5);
    go.transform().SetPosition({10, 5, 0});
    Steps(5);
    EXPECT_NEAR(go.transform().position().x, 10.0f + 2.0f * 0.1f, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, MovePositionPlacesTheBodyAtTheNextStep) {
    GameObject& go = Box("Platform", {0, 1, 0}, {1, 0.2f, 1});
    Rigidbody& rb = Body(go, true, false);
    Steps(1);
    rb.MovePosition({0, 1, 3});
    EXPECT_EQ(go.transform().position(), Vector3(0, 1, 0)) << "not before the step";
    Steps(1);
    EXPECT_EQ(go.transform().position(), Vector3(0, 1, 3));
    EXPECT_NEAR(rb.velocity().z, 3.0f / 0.02f, 1.0f) << "a kinematic body reads the speed of its motion";
}

TEST_F(RigidbodyTest, CollidersOnChildrenFormOneCompoundBody) {
    Floor();
    GameObject& root = GameObject::Create("Dumbbell");
    root.transform().SetPosition({0, 3, 0});
    Rigidbody& rb = Body(root);
    GameObject& left = Ball("Left", {-1, 3, 0}, 0.3f, false, &root.transform());
    GameObject& right = Box("Right", {1, 3, 0}, {0.6f, 0.6f, 0.6f}, false, &root.transform());
    Steps(150);
    // Both ends rest on the floor: the body is level, its root between them.
    EXPECT_NEAR(left.transform().position().y, 0.3f, 0.05f);
    EXPECT_NEAR(right.transform().position().y, 0.3f, 0.05f);
    EXPECT_NEAR(root.transform().position().y, 0.3f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(left.transform().position(), right.transform().position()), 2.0f, 1e-3f);
    EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(right.GetComponent<Collider>()->attachedRigidbody(), &rb);

    // Rays name the child collider hit, and the body's transform.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(right.transform().position() + Vector3{0, 2, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, right.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_EQ(hit.transform(), &root.transform());
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersAsStaticGeometry) {
    Floor();
    GameObject& crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody& rb = Body(crate);
    Steps(10);
    float y = crate.transform().position().y;
    EXPECT_LT(y, 3.0f);
    Object::Destroy(rb);
    Steps(20);
    EXPECT_EQ(crate.transform().position().y, y) << "no body: it stays where it is";
    Collider& box = ColliderOf(crate);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, &box);
    // A ball dropped on it lands on it.
    GameObject& ball = Ball("Ball", {0, y + 2, 0}, 0.25f);
    Body(ball);
    Steps(100);
    EXPECT_NEAR(ball.transform().position().y, y + 0.5f + 0.25f, 0.05f);
}

// A trigger that has been moving on its own is taken over by a body that joins above it (on
// its parent or higher), and handed back when the body goes: it moves with the body and
// reports it as its own, then stands alone again where its object is.
TEST_F(RigidbodyTest, ABodyJoiningOrLeavingAboveAMovingTriggerTakesItOverOrHandsItBack) {
    struct Case {
        const char* name;
        int bodyLevel;  // 1: on the trigger's parent, 2: on the grandparent
    };
    const Case cases[] = {{"body on the parent", 1}, {"body on the grandparent", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = StartEngine();
        GameObject& root = GameObject::Create("Root");
        GameObject& parent = GameObject::Create("Parent", &root.transform());
        GameObject& zone = Box("Zone", {0, 1, 0}, {1, 1, 1}, true, &parent.transform());
        Collider& trigger = ColliderOf(zone);
        GameObject& holder = c.bodyLevel == 1 ? parent : root;
        for (int i = 0; i < 3; ++i) {
            root.transform().SetPosition({static_cast<float>(i), 0, 0});
            Steps(1);
        }
        EXPECT_EQ(trigger.attachedRigidbody(), nullptr);

        Rigidbody& rb = Body(holder, true, false);
        root.transform().SetPosition({5, 0, 0});
        Steps(1);
        EXPECT_EQ(trigger.attachedRigidbody(), &rb) << "the joining body took the trigger over";
        rb.MovePosition(holder.transform().position() + Vector3{0, 0, 3});
        Steps(2);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({5, 10, 3}, Vector3::down(), hit));
        EXPECT_EQ(hit.collider, &trigger) << "the trigger moved with the body";

        Object::Destroy(rb);
        Steps(1);
        root.transform().SetPosition({-4, 0, 0});
        Steps(1);
        EXPECT_EQ(trigger.attachedRigidbody(), nullptr) << "the leaving body handed the trigger back";
        const Vector3 at = zone.transform().position();
        EXPECT_EQ(at.x, -4.0f);
        ASSERT_TRUE(Physics::Raycast({at.x, 10, at.z}, Vector3::down(), hit)) << "the trigger is where its object is";
        EXPECT_EQ(hit.collider, &trigger);
        EXPECT_FALSE(Physics::Raycast({5, 10, 3}, Vector3::down(), hit)) << "nothing stays where it was";
    }
}

// A moving trigger moved under another parent is looked up again: it moves with the nearest
// body above it, found among the other components of that body's object (a behaviour and a
// solid collider come first there), and stands alone under an object tree with no body.
TEST_F(RigidbodyTest, AReparentedTriggerFindsTheNearestBodyAmongItsObjectsComponents) {
    GameObject& first = Box("First", {-4, 1, 0}, {1, 1, 1});
    first.AddComponent<ContactLog>();
    Rigidbody& firstBody = Body(first, true, false);
    GameObject& firstArm = GameObject::Create("Arm", &first.transform());
    firstArm.AddComponent<ContactLog>();
    GameObject& second = GameObject::Create("Second");
    second.transform().SetPosition({4, 1, 0});
    second.AddComponent<ContactLog>();
    second.AddComponent<SphereCollider>().radius = 0.5f;
    Rigidbody& secondBody = Body(second, true, false);
    GameObject& loose = GameObject::Create("Loose");
    loose.AddComponent<ContactLog>();
    GameObject& zone = Box("Zone", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, true);
    Collider& trigger = ColliderOf(zone);
    Steps(1);
    EXPECT_EQ(trigger.attachedRigidbody(), nullptr);

    struct Case {
        const char* name;
        Transform* parent;
        Rigidbody* body;  // expected
    };
    const Case cases[] = {
        {"under the first body's child", &firstArm.transform(), &firstBody},
        {"on the second body's object", &second.transform(), &secondBody},
        {"under an object with no body", &loose.transform(), nullptr},
        {"back under the first body", &first.transform(), &firstBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zone.transform().SetParent(c.parent, false);
        zone.transform().SetLocalPosition({0, 2, 0});
        Steps(1);
        EXPECT_EQ(trigger.attachedRigidbody(), c.body);
        // It moves with that body (or stays alone): a ray finds it above its new parent.
        if (c.body) {
            c.body->MovePosition(c.body->transform().position() + Vector3{0, 0, 2});
            Steps(2);
        }
        const Vector3 at = zone.transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({at.x, 10, at.z}, Vector3::down(), hit));
        EXPECT_EQ(hit.collider, &trigger);
        EXPECT_EQ(hit.rigidbody(), c.body);
    }
}

TEST_F(RigidbodyTest, ScaledAndResizedShapesAreRebuilt) {
    Floor();
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    crate.transform().SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "scale";
    crate.GetComponent<BoxCollider>()->size = {1, 2, 1};
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f) << "size";
    crate.GetComponent<BoxCollider>()->center = {0, 1, 0};
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f) << "centre, in local (scaled) units";
}

// A small body faster than its own size per step stops at a thin floor or wall when it is
// Continuous; a trigger on the way does not stop it. (A Discrete one may pass through; that
// is not asserted.)
TEST_F(RigidbodyTest, ContinuousBodiesStopAtThinFloorsAndWalls) {
    struct Case {
        const char* name;
        bool ball;           // a ball of radius 0.05, else a box 0.1 on a side
        Vector3 start, velocity;
        bool gravity;
        bool triggerOnTheWay;
        bool setAtRunTime;   // made Continuous through the setter after a step in the world
    };
    // 40 and 60 units/s at 50 steps a second: 0.8 and 1.2 per step, against 0.1-thick plates.
    const Case cases[] = {
        {"box falling onto a floor", false, {0, 3, 0}, {0, -40, 0}, true, false, false},
        {"ball falling onto a floor", true, {0, 3, 0}, {0, -40, 0}, true, false, false},
        {"box switched at run time", false, {0, 3, 0}, {0, -40, 0}, true, false, true},
        {"box through a trigger onto a floor", false, {0, 3, 0}, {0, -40, 0}, true, true, false},
        {"box thrown at a wall", false, {0, 1, 0}, {60, 0, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = StartEngine();
        const bool wall = c.velocity.x != 0;
        // A plate 0.1 thick: the floor's top at y = 0, or the wall's near face at x = 5.
        if (wall)
            Box("Wall", {5.05f, 1, 0}, {0.1f, 4, 4});
        else
            Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
        if (c.triggerOnTheWay) Box("Zone", {0, 1.5f, 0}, {2, 0.5f, 2}, true);
        GameObject& go = c.ball ? Ball("Fast", c.start, 0.05f) : Box("Fast", c.start, {0.1f, 0.1f, 0.1f});
        Rigidbody& rb = Body(go, false, c.gravity);
        if (c.setAtRunTime) {
            Steps(1);
            go.transform().SetPosition(c.start);
            rb.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        } else {
            rb.collisionDetectionMode = CollisionDetectionMode::Continuous;
        }
        rb.SetVelocity(c.velocity);
        float closest = Mathf::Infinity;  // of the centre to the plate's face, on the near side
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            const Vector3 p = go.transform().position();
            closest = std::min(closest, wall ? 5.0f - p.x : p.y);
        }
        EXPECT_GT(closest, 0.0f) << "the centre went past the plate's face";
        const Vector3 p = go.transform().position();
        if (wall) {
            EXPECT_LT(p.x, 5.0f);
        } else {
            EXPECT_NEAR(p.y, 0.05f, 0.02f) << "it rests on the floor";
            EXPECT_LT(std::fabs(p.x) + std::fabs(p.z), 2.0f) << "it stays on the floor";
        }
    }
}

TEST_F(RigidbodyTest, BodiesAndCollidersLoadFromSceneData) {
    LoadSceneText(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Pillow", "position": [0, 4, 0], "layer": "Effects",
         "components": [{"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": true,
                         "isKinematic": false, "collisionDetectionMode": "Continuous"},
                        {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": 2,
                         "center": [0, 0, 0], "isTrigger": false}]},
        {"name": "Zone", "position": [5, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
        {"name": "Walker", "position": [-5, 1.1, 0],
         "components": [{"type": "CharacterController", "radius": 0.4, "height": 2, "stepOffset": 0.25,
                         "slopeLimit": 50, "skinWidth": 0.05, "center": [0, 0, 0]}]}
    ]})");
    GameObject* pillow = engine->ActiveScene().FindRoot("Pillow");
    ASSERT_NE(pillow, nullptr);
    auto* rb = pillow->GetComponent<Rigidbody>();
    auto* cap = pillow->GetComponent<CapsuleCollider>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_EQ(cap->direction, 2);
    Steps(150);
    // Lying along z, it rests on its side: its axis 0.25 above the floor.
    EXPECT_NEAR(pillow->transform().position().y, 0.25f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "the zone is a trigger; rays see triggers by default";
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down(), hit, 10, Physics::AllLayers, false));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    auto* cc = engine->ActiveScene().FindRoot("Walker")->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->stepOffset, 0.25f);
    EXPECT_EQ(cc->skinWidth, 0.05f);
}

// Bodies and colliders that leave the world (destroyed, or switched off as a pool does) hand
// their records, Bullet objects and shapes on to the next ones that join. Whatever comes next
// must be built from its own values: a body after one of another shape, size, kind or speed
// rests at its own height, falls straight down from rest and is dynamic.
struct SuccessorCase {
    const char* name;
    std::function<void(GameObject&)> before;  // adds the collider of the body that leaves first
    bool beforeKinematic;
    std::function<void(GameObject&)> after;   // adds the collider of the body that follows
    float restHeight;                         // of the follower's centre on the floor
};

class BodySuccessorTest : public PhysicsTest, public ::testing::WithParamInterface<SuccessorCase> {};

void AddBox(GameObject& go, Vector3 size) { go.AddComponent<BoxCollider>().size = size; }
void AddSphere(GameObject& go, float r) { go.AddComponent<SphereCollider>().radius = r; }
void AddCapsule(GameObject& go, float r, float h) {
    auto& c = go.AddComponent<CapsuleCollider>();
    c.radius = r;
    c.height = h;
}

TEST_P(BodySuccessorTest, NextBodyIsBuiltFromItsOwnValues) {
    const SuccessorCase& tc = GetParam();
    Floor();
    for (bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "switched off" : "destroyed");
        GameObject& first = GameObject::Create("First");
        first.transform().SetPosition({-5, 3, 0});
        tc.before(first);
        Rigidbody& rb = Body(first, tc.beforeKinematic);
        rb.collisionDetectionMode = CollisionDetectionMode::Continuous;
        if (!tc.beforeKinematic) rb.SetVelocity({8, 0, 3});
        Steps(3);
        if (pooled)
            first.SetActive(false);
        else
            Object::Destroy(first);
        Steps(2);

        GameObject& next = GameObject::Create("Next");
        next.transform().SetPosition({4, 2, 4});
        tc.after(next);
        Rigidbody& body = Body(next);
        Steps(150);
        const Vector3 p = next.transform().position();
        EXPECT_NEAR(p.y, tc.restHeight, 0.03f);
        EXPECT_NEAR(p.x, 4.0f, 0.1f) << "started at rest, fell straight down (a body that took over the first one's speed lands metres away)";
        EXPECT_NEAR(p.z, 4.0f, 0.1f);
        EXPECT_FALSE(body.isKinematic);
        Object::Destroy(next);
        if (!pooled) continue;
        // The pooled one comes back where it is put, at rest when told so, and falls again.
        first.transform().SetPositionAndRotation({-4, 2, -4}, Quaternion::identity());
        rb.SetVelocity(Vector3::zero());
        rb.SetAngularVelocity(Vector3::zero());
        first.SetActive(true);
        Steps(2);
        EXPECT_TRUE(world().IsInWorld(rb));
        EXPECT_NEAR(first.transform().position().x, -4.0f, 0.02f);
        Object::Destroy(first);
        Steps(2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodySuccessorTest,
    ::testing::Values(
        SuccessorCase{"BigKinematicBoxThenPillow", [](GameObject& g) { AddBox(g, {1, 1, 1}); }, true,
                      [](GameObject& g) { AddBox(g, {0.5f, 0.2f, 0.4f}); }, 0.1f},
        SuccessorCase{"PillowThenPillow", [](GameObject& g) { AddBox(g, {0.5f, 0.2f, 0.4f}); }, false,
                      [](GameObject& g) { AddBox(g, {0.5f, 0.2f, 0.4f}); }, 0.1f},
        SuccessorCase{"BallThenSmallerBall", [](GameObject& g) { AddSphere(g, 0.5f); }, false,
                      [](GameObject& g) { AddSphere(g, 0.25f); }, 0.25f},
        SuccessorCase{"CapsuleThenTallBox", [](GameObject& g) { AddCapsule(g, 0.3f, 2.0f); }, true,
                      [](GameObject& g) { AddBox(g, {0.6f, 1.0f, 0.6f}); }, 0.5f},
        SuccessorCase{"StandingCapsuleThenLyingCapsule", [](GameObject& g) { AddCapsule(g, 0.25f, 1.5f); }, false,
                      [](GameObject& g) {
                          AddCapsule(g, 0.25f, 1.5f);
                          g.GetComponent<CapsuleCollider>()->direction = 0;
                      },
                      0.25f},
        SuccessorCase{"BoxThenBall", [](GameObject& g) { AddBox(g, {0.6f, 0.6f, 0.6f}); }, false,
                      [](GameObject& g) { AddSphere(g, 0.3f); }, 0.3f}),
    [](const ::testing::TestParamInfo<SuccessorCase>& info) { return std::string(info.param.name); });

// A zone keeps reporting a pooled body that comes back: once per pass, each time it returns.
TEST_F(RigidbodyTest, PooledBodyEntersATriggerAgainEachTimeItComesBack) {
    Floor();
    GameObject& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    auto& log = zone.AddComponent<ContactLog>();
    GameObject& pillow = Box("Pillow", {0, 3, 0}, {0.5f, 0.2f, 0.4f});
    Rigidbody& rb = Body(pillow);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Steps(40);  // falls through the zone onto the floor inside it
        EXPECT_EQ(log.Enters(&ColliderOf(pillow)), round);
        pillow.SetActive(false);
        Steps(2);
        EXPECT_EQ(log.Exits(&ColliderOf(pillow)), round) << "leaving the world ends the contact";
        pillow.transform().SetPosition({0, 3, 0});
        rb.SetVelocity(Vector3::zero());
        pillow.SetActive(true);
    }
}

}  // namespace
}  // namespace pb::test
