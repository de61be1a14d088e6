// Colliders whose scale changes while they are in the world: the shape takes the new size at
// once (rays, trigger contacts, resting contacts), for every primitive shape and every kind
// of collision object it can be part of.
#include "PhysicsScene.h"

#include <string>

namespace pb::test {
namespace {

class ResizeTest : public PhysicsTest {};

enum class ShapeKind { Box, Sphere, Capsule };
enum class Owner { Static, Trigger, KinematicBody, CompoundChild };

struct ResizeCase {
    const char* name;
    ShapeKind shape;
    Owner owner;
};

// A collider of unit size (box 1 x 1 x 1, ball radius 0.5, upright capsule radius 0.5 and
// height 1) on `go`.
Collider& AddUnitShape(GameObject& go, ShapeKind kind, bool trigger) {
    Collider* c = nullptr;
    switch (kind) {
    case ShapeKind::Box: {
        auto& b = go.AddComponent<BoxCollider>();
        b.size = {1, 1, 1};
        c = &b;
        break;
    }
    case ShapeKind::Sphere: {
        auto& s = go.AddComponent<SphereCollider>();
        s.radius = 0.5f;
        c = &s;
        break;
    }
    case ShapeKind::Capsule: {
        auto& k = go.AddComponent<CapsuleCollider>();
        k.radius = 0.5f;
        k.height = 1.0f;
        k.direction = 1;
        c = &k;
        break;
    }
    }
    c->SetTrigger(trigger);
    return *c;
}

// The object grows until it reaches a sensor beside it and shrinks away again; a ray from
// above meets its top at each size. Enter and exit come once each, in the step after the
// change.
TEST_F(ResizeTest, GrowingAndShrinkingShapesMeetRaysAndTriggersAtTheirNewSize) {
    const ResizeCase cases[] = {
        {"box static", ShapeKind::Box, Owner::Static},
        {"ball static", ShapeKind::Sphere, Owner::Static},
        {"capsule static", ShapeKind::Capsule, Owner::Static},
        {"box trigger", ShapeKind::Box, Owner::Trigger},
        {"ball trigger", ShapeKind::Sphere, Owner::Trigger},
        {"box kinematic body", ShapeKind::Box, Owner::KinematicBody},
        {"ball kinematic body", ShapeKind::Sphere, Owner::KinematicBody},
        {"capsule kinematic body", ShapeKind::Capsule, Owner::KinematicBody},
        {"box compound child", ShapeKind::Box, Owner::CompoundChild},
        {"capsule compound child", ShapeKind::Capsule, Owner::CompoundChild},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The sensor moves with a kinematic body (two static shapes never pair): a solid one
        // when the grown object is a trigger, else a trigger zone.
        const bool selfTrigger = c.owner == Owner::Trigger;
        GameObject& sensor = Box(std::string("Sensor ") + c.name, {2.0f, 0, 0}, {0.4f, 0.4f, 0.4f}, !selfTrigger);
        Body(sensor, true, false);
        auto& sensorLog = sensor.AddComponent<ContactLog>();

        GameObject& root = GameObject::Create(std::string("Root ") + c.name);
        GameObject* shaped = &root;
        if (c.owner == Owner::CompoundChild) {
            // A second part keeps the body a compound; it stays far from the sensor.
            Body(root, true, false);
            GameObject& keel = Box("Keel", {-3, 0, 0}, {0.2f, 0.2f, 0.2f}, false, &root.transform());
            (void)keel;
            shaped = &GameObject::Create("Part", &root.transform());
        } else if (c.owner == Owner::KinematicBody) {
            Body(root, true, false);
        } else if (c.owner == Owner::Trigger) {
            Body(root, true, false);  // a trigger that moves with its body
        }
        Collider& col = AddUnitShape(*shaped, c.shape, selfTrigger);
        (void)col;
        Steps(2);

        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f) << "unit size";
        EXPECT_EQ(sensorLog.Enters(), 0);

        // 4 times as large: reaches past x = 1.8 (the sensor's near side).
        shaped->transform().SetLocalScale({4, 4, 4});
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
        EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "grown";
        Steps(1);
        EXPECT_EQ(sensorLog.Enters(), 1) << "enter in the step after growing";
        Steps(3);
        EXPECT_EQ(sensorLog.Enters(), 1);
        EXPECT_EQ(sensorLog.Exits(), 0);

        // A fifth of the unit size: well clear of the sensor again.
        shaped->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        Steps(1);
        EXPECT_EQ(sensorLog.Exits(), 1) << "exit in the step after shrinking";
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
        EXPECT_NEAR(hit.point.y, 0.1f, 5e-3f) << "shrunk";  // rays meet small boxes within their margin

        // And grown once more: the same shape object still pairs.
        shaped->transform().SetLocalScale({4, 4, 4});
        Steps(1);
        EXPECT_EQ(sensorLog.Enters(), 2) << "enter again after growing back";

        Object::Destroy(root);
        Object::Destroy(sensor);
        Steps(1);
    }
}

// A pillow that lands shrinks to nothing over a second, as the fight's landed pillows do:
// while it shrinks it follows its new size down to the floor instead of standing on the
// contact points of its old size, and a ray meets it at its last size.
TEST_F(ResizeTest, ShrinkingDynamicBodyKeepsRestingOnTheFloor) {
    GameObject& floor = Floor();
    GameObject& pillow = Box("Pillow", {0, 0.15f, 0}, {0.45f, 0.3f, 0.45f});
    Body(pillow);
    auto& log = pillow.AddComponent<ContactLog>();
    Steps(30);
    EXPECT_NEAR(pillow.transform().position().y, 0.15f, 0.02f);
    EXPECT_EQ(log.Collisions(&ColliderOf(floor)), 1);

    for (int i = 1; i <= 40; ++i) {
        const float s = 1.0f - 0.02f * static_cast<float>(i);  // down to 0.2
        pillow.transform().SetLocalScale({s, s, s});
        Steps(1);
    }
    Steps(30);
    EXPECT_NEAR(pillow.transform().position().y, 0.15f * 0.2f, 0.02f) << "rests at its new half height";

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider, &ColliderOf(pillow));
    EXPECT_NEAR(hit.point.y, 0.06f, 0.02f);
}

// A size change together with a shape change (here the box's size field) still builds the
// right shape, and so does a compound part whose centre moves with its scale.
TEST_F(ResizeTest, ScaleTogetherWithOtherChangesBuildsTheRightShape) {
    GameObject& root = GameObject::Create("Crate");
    Body(root, true, false);
    GameObject& part = Box("Part", {0, 0, 0}, {1, 1, 1}, false, &root.transform());
    auto& box = *part.GetComponent<BoxCollider>();
    box.center = {0, 1, 0};
    Box("Keel", {-3, 0, 0}, {0.2f, 0.2f, 0.2f}, false, &root.transform());
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);

    part.transform().SetLocalScale({1, 2, 1});  // centre at y = 2, half height 1
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f) << "scaled centre and size";

    box.size = {1, 2, 1};
    part.transform().SetLocalScale({1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "size field and scale at once";
}

}  // namespace
}  // namespace pb::test
