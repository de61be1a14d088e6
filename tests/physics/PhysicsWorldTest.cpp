// The world as a whole: fixed steps and the time scale, ray casts, and nothing of an
// inactive or destroyed object left in it.
#include "PhysicsScene.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace pb::test {
namespace {

// Drives the physics world through frames and reads it back by step counts, poses, ray hits and
// the number of collision objects. Two clocks are in play: Step advances frames, while Steps runs
// frames until that many physics steps have passed, so the timing tests count in the first and
// free fall in the second. The world belongs to the running engine: a test that needs an empty one
// releases the engine, starts another, builds its scene anew and asks world() again, since objects
// of the earlier engine are gone.
class PhysicsWorldTest : public PhysicsTest {};

TEST_F(PhysicsWorldTest, FixedStepsFollowScaledTimeWithACapPerFrame) {
    GameObject& ball = Ball("Ball", {0, 100, 0}, 0.25f);
    // Steps are counted from the first body on, so one has to be in the world before the first
    // frame runs.
    Body(ball);
    PhysicsWorld& w = world();
    Step(60);  // one second at 1/60 s
    EXPECT_EQ(w.stepCount(), 50);
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_EQ(w.stepCount(), 75);
    Time::SetTimeScale(0);
    float y = ball.transform().position().y;
    Step(30);
    EXPECT_EQ(w.stepCount(), 75) << "a paused game steps nothing";
    EXPECT_EQ(ball.transform().position().y, y);
    Time::SetTimeScale(1);
    engine->Step(0.3f);  // a long frame: 15 steps due, at most 8 run
    EXPECT_EQ(w.stepCount(), 83);
    // Less than one step of new time: a step here would have to come from the 7 left over above.
    engine->Step(0.01f);
    EXPECT_EQ(w.stepCount(), 83) << "the dropped time does not come back";
}

TEST_F(PhysicsWorldTest, FixedStepsCountFromTheFirstBodyWhateverRanBefore) {
    // Steps of 0.02 s in frames of 1/60 s fall in a pattern that repeats every 6 frames; the
    // frames before the first body (a splash screen, a menu) must not shift it.
    auto stepsPerFrame = [this](int idleFrames) {
        engine.reset();
        engine = StartEngine();
        Step(idleFrames);
        Body(Ball("Ball", {0, 100, 0}, 0.25f));
        std::vector<int> steps;
        for (int i = 0; i < 12; ++i) {
            const int before = world().stepCount();
            Step();
            steps.push_back(world().stepCount() - before);
        }
        return steps;
    };
    // A frame is shorter than a step, so it runs 0 or 1. Six frames make 0.1 s, or 5 steps: a
    // fresh world runs none in the first frame and one in each of the next five.
    const std::vector<int> fresh = stepsPerFrame(0);
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), 1), 10) << "12 frames of 1/60 s hold 10 steps";
    // None of these is a multiple of 6, since 6 idle frames would bring the pattern back into
    // place and hide a shift.
    for (int idle : {1, 2, 4, 5, 61}) {
        SCOPED_TRACE(idle);
        EXPECT_EQ(stepsPerFrame(idle), fresh);
    }
}

TEST_F(PhysicsWorldTest, FreeFallMatchesGravity) {
    GameObject& ball = Ball("Ball", {0, 100, 0}, 0.25f);
    Rigidbody& rb = Body(ball);
    Steps(50);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
    // Bullet updates velocity before position, so 50 steps fall 9.81 * 0.02 * 0.02 * 1275 = 5.00 m
    // instead of the exact 4.905; the tolerance covers the difference.
    EXPECT_NEAR(ball.transform().position().y, 100.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(PhysicsWorldTest, RaycastReportsTheNearestHit) {
    Floor();
    GameObject& crate = Box("Crate", {0, 1, 5}, {2, 2, 2});
    // Along z the zone covers 1 to 3 and the crate 4 to 6, so the crate is the nearest hit only
    // once triggers are left out.
    GameObject& zone = Box("Zone", {0, 1, 2}, {2, 2, 2}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 10}, hit));  // direction need not be a unit vector
    EXPECT_EQ(hit.collider, &ColliderOf(zone)) << "triggers count by default";
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 100, Physics::AllLayers, false));
    EXPECT_EQ(hit.collider, &ColliderOf(crate));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(hit.point, {0, 1, 4}), 0, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), &crate.transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);

    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 3.9f, Physics::AllLayers, false))
        << "beyond the maximum distance";
    EXPECT_FALSE(Physics::Raycast({0, 1, 5}, Vector3::forward(), 100)) << "a ray from inside misses its collider";
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero(), 100)) << "no direction, no hit";
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::down(), 100)) << "the floor";

    // Level at y = 1, this ray never meets the floor; from z = -5 it reaches the zone after 6
    // units and the crate after 9.
    std::vector<RaycastHit> all = Physics::RaycastAll({0, 1, -5}, Vector3::forward(), 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &ColliderOf(zone));
    EXPECT_EQ(all[1].collider, &ColliderOf(crate));
    EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsWorldTest, RaycastHitsTriangleMeshesAndCharacters) {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, 0.5f, 0});
    ground.transform().SetLocalScale({2, 1, 2});
    auto& mesh = ground.AddComponent<MeshCollider>();
    // The scale of 2 stretches the square's reach from 5 to 10 units each way, so the ray at x = 8
    // hits only if the scale is applied.
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their normals point up, towards the ray.
    mesh.triangles = {0, 2, 1, 0, 3, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({8, 5, 8}, Vector3::down(), hit)) << "inside the scaled mesh";
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({11, 5, 0}, Vector3::down(), 10)) << "outside it";

    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetPosition({3, 0.55f, 0});
    auto& cc = walker.AddComponent<CharacterController>();
    // The offset lifts the capsule's centre to y = 1.55, about level with the ray, which meets its
    // side at 3 - 0.5 = 2.5.
    cc.center = {0, 1, 0};
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, Vector3::right(), hit));
    EXPECT_EQ(hit.collider, &cc);
    EXPECT_NEAR(hit.distance, 2.5f, 5e-3f);  // rays meet round shapes to within Bullet's margin
    EXPECT_FALSE(Physics::Raycast({3, 1.5f, 0}, Vector3::right(), hit, 5, Physics::AllLayers, false))
        << "a ray from inside a character misses it";
}

TEST_F(PhysicsWorldTest, NothingOfAnInactiveOrDestroyedObjectStaysInTheWorld) {
    struct RemoveCase {
        const char* name;
        std::function<void(GameObject& root)> remove;
        std::function<void(GameObject& root)> restore;  // empty: gone for good
    };
    // The last case leaves the root's own active flag alone: the change has to reach its colliders
    // through the parent.
    const std::vector<RemoveCase> cases = {
        {"deactivated", [](GameObject& g) { g.SetActive(false); }, [](GameObject& g) { g.SetActive(true); }},
        {"destroyed", [](GameObject& g) { Object::Destroy(g); }, nullptr},
        {"parent deactivated", [](GameObject& g) { g.transform().parent()->gameObject().SetActive(false); },
         [](GameObject& g) { g.transform().parent()->gameObject().SetActive(true); }},
    };
    for (const RemoveCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        engine.reset();
        engine = StartEngine();
        Floor();
        GameObject& holder = GameObject::Create("Holder");
        // A body with a solid child, a trigger child and a character beside it.
        GameObject& root = Box("Pillow", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, false, &holder.transform());
        Rigidbody& rb = Body(root);
        Box("Trigger", {0, 3, 1}, {0.5f, 0.5f, 0.5f}, true, &root.transform());
        Ball("Knob", {0, 3, -1}, 0.2f, false, &root.transform());
        GameObject& walker = GameObject::Create("Walker", &root.transform());
        walker.transform().SetPosition({3, 3, 0});
        walker.AddComponent<CharacterController>().radius = 0.3f;
        Steps(2);
        const int withIt = world().collisionObjectCount();
        EXPECT_EQ(withIt, 1 + 1 + 1 + 1) << "floor, body (two parts), trigger, character";
        EXPECT_TRUE(world().IsInWorld(rb));
        Collider* knob = root.transform().Find("Knob")->gameObject().GetComponent<Collider>();

        rc.remove(root);
        Step();
        EXPECT_EQ(world().collisionObjectCount(), 1);
        EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), 6.0f)) << "nothing above the floor";
        // In the destroyed case rb and knob no longer refer to live objects, so the round must end
        // before they are used.
        if (!rc.restore) continue;
        EXPECT_FALSE(world().IsInWorld(rb));
        EXPECT_FALSE(world().IsInWorld(*knob));
        rc.restore(root);
        Steps(1);
        EXPECT_EQ(world().collisionObjectCount(), withIt);
        EXPECT_TRUE(world().IsInWorld(*knob));
        // The knob must rejoin the same body, not return as a static collider of its own.
        EXPECT_EQ(knob->attachedRigidbody(), &rb);
    }
}

TEST_F(PhysicsWorldTest, NewWorldForEachEngine) {
    Box("Crate", {0, 0, 0}, {1, 1, 1});
    // This hit proves that the ray finds the crate, so the same ray's miss below can be put down
    // to the new world.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
    engine.reset();
    engine = StartEngine();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
    EXPECT_EQ(world().collisionObjectCount(), 0);
}

}  // namespace
}  // namespace pb::test
