// The narrow phase's set-up. Its near callback leaves out only pairs whose contact routine would change
// nothing: two worlds, one with Bullet's own callback and one with ours, move the same shapes
// along the same paths, and after every step their contact caches hold the same points, bit for
// bit, in the same order. The paths cover pairs that come together from apart (slowly, and in a
// single step), rest in contact, slide and part again; the shapes cover the routines Bullet
// picks for convex pairs (capsules, spheres, boxes, a convex hull), a compound, and large shapes
// whose breaking threshold is wider than the gap between them.
// Its sphere-box routine reports, in either order of the pair, the contact Bullet's general
// convex routine reports, to rounding; and a small ball (a coin-burst piece) thrown into a walled
// floor lands, rolls, comes to rest at its radius and stays inside.
#include "platform/physics/NarrowPhase.h"

#include "PhysicsScene.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <functional>
#include <memory>
#include <vector>

namespace pb::test {
namespace {

using ShapeMaker = std::function<std::unique_ptr<btCollisionShape>(std::vector<std::unique_ptr<btCollisionShape>>&)>;

ShapeMaker Sphere(float r) {
    return [r](auto&) { return std::make_unique<btSphereShape>(r); };
}
ShapeMaker Box(btVector3 half) {
    return [half](auto&) { return std::make_unique<btBoxShape>(half); };
}
ShapeMaker Capsule(float r, float h) {
    return [r, h](auto&) { return std::make_unique<btCapsuleShape>(r, h); };
}
ShapeMaker Hull() {
    return [](auto&) {
        auto hull = std::make_unique<btConvexHullShape>();
        const btVector3 pts[] = {{0.4f, 0, 0}, {-0.3f, 0.2f, 0}, {0, -0.3f, 0.3f}, {0, 0.1f, -0.4f}, {0.1f, 0.4f, 0.2f}};
        for (const auto& p : pts) hull->addPoint(p, false);
        hull->recalcLocalAabb();
        return hull;
    };
}
// A box and a ball side by side under one compound, `spread` either side of its origin along x.
ShapeMaker Compound(float spread = 0.4f) {
    return [spread](std::vector<std::unique_ptr<btCollisionShape>>& children) {
        auto c = std::make_unique<btCompoundShape>();
        children.push_back(std::make_unique<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f)));
        c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-spread, 0, 0)), children.back().get());
        children.push_back(std::make_unique<btSphereShape>(0.25f));
        c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(spread, 0, 0)), children.back().get());
        return c;
    };
}

btTransform At(float x, float y, float z, btQuaternion q = btQuaternion::getIdentity()) {
    return btTransform(q, btVector3(x, y, z));
}

struct Case {
    const char* name;
    ShapeMaker a, b;
    std::function<btTransform(int)> poseA;  // by step; b stays where poseB puts it
    btTransform poseB;
    bool expectSkips;              // the path spends steps apart: the callback must leave some out
    // Bullet keeps points while the boxes are apart by more than 2 cm: a shape that passed
    // through the other keeps its deep points along the old normal, and large shapes have wide
    // breaking thresholds.
    bool expectPointsWhileApart;
};

// One collision world with its own dispatcher and broadphase.
struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionObject objects[2];

    World(const Case& c, btNearCallback callback) {
        dispatcher.setNearCallback(callback);
        shapes.push_back(c.a(shapes));
        objects[0].setCollisionShape(shapes.back().get());
        shapes.push_back(c.b(shapes));
        objects[1].setCollisionShape(shapes.back().get());
        objects[0].setWorldTransform(c.poseA(0));
        objects[1].setWorldTransform(c.poseB);
        for (int i = 0; i < 2; ++i) {
            objects[i].setUserIndex(i);
            world.addCollisionObject(&objects[i]);
        }
    }
    ~World() {
        for (auto& o : objects) world.removeCollisionObject(&o);
    }
    void Step(const Case& c, int step) {
        objects[0].setWorldTransform(c.poseA(step));
        world.performDiscreteCollisionDetection();
    }
    int Points() {
        int n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }
};

bool SameBits(const btVector3& x, const btVector3& y) { return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0; }

// Every cache, in order, with every point's distance, positions, normal, age and indices.
void ExpectSameCaches(World& ref, World& ours, const char* name, int step) {
    SCOPED_TRACE(testing::Message() << name << ", step " << step);
    ASSERT_EQ(ref.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
    for (int i = 0; i < ref.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m0 = ref.dispatcher.getManifoldByIndexInternal(i);
        const btPersistentManifold* m1 = ours.dispatcher.getManifoldByIndexInternal(i);
        EXPECT_EQ(m0->getBody0()->getUserIndex(), m1->getBody0()->getUserIndex());
        ASSERT_EQ(m0->getNumContacts(), m1->getNumContacts());
        for (int j = 0; j < m0->getNumContacts(); ++j) {
            const btManifoldPoint& p0 = m0->getContactPoint(j);
            const btManifoldPoint& p1 = m1->getContactPoint(j);
            EXPECT_EQ(std::memcmp(&p0.m_distance1, &p1.m_distance1, sizeof(btScalar)), 0) << p0.m_distance1 << " vs " << p1.m_distance1;
            EXPECT_TRUE(SameBits(p0.m_positionWorldOnA, p1.m_positionWorldOnA));
            EXPECT_TRUE(SameBits(p0.m_positionWorldOnB, p1.m_positionWorldOnB));
            EXPECT_TRUE(SameBits(p0.m_normalWorldOnB, p1.m_normalWorldOnB));
            EXPECT_TRUE(SameBits(p0.m_localPointA, p1.m_localPointA));
            EXPECT_EQ(p0.m_lifeTime, p1.m_lifeTime);
            EXPECT_EQ(p0.m_index0, p1.m_index0);
            EXPECT_EQ(p0.m_index1, p1.m_index1);
        }
    }
}

// Counts, in the reference world, the calls the gate would leave out (and still runs them).
int gWouldSkip = 0;
void CountingCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (NarrowPhase::CannotTouch(pair, info)) ++gWouldSkip;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

constexpr int kSteps = 80;

// Down from above onto b, resting (a little inside, as a body at rest sits) from step 40, away
// again after step 60. `top` is where a first touches.
std::function<btTransform(int)> DropAndLift(float x, float top, btQuaternion q = btQuaternion::getIdentity()) {
    return [=](int s) {
        float y = s < 40 ? top + 0.6f - 0.6f * s / 40.0f : s < 60 ? top - 0.004f : top + 0.05f * (s - 59);
        return At(x, y, 0, q);
    };
}
// Slides along x through b's place and out the other side.
std::function<btTransform(int)> Pass(float y, float from, float speed, btQuaternion q = btQuaternion::getIdentity()) {
    return [=](int s) { return At(from + speed * s, y, 0, q); };
}

TEST(NarrowPhaseTest, SkippedPairsLeaveEveryContactCacheAsBulletsOwnCallback) {
    const btQuaternion tilt(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f);
    const std::vector<Case> cases = {
        {"ball dropped onto a floor box, resting, lifted", Sphere(0.125f), Box({5, 0.5f, 5}), DropAndLift(0, 0.125f),
         At(0, -0.5f, 0), true, false},
        {"capsule dropped onto a capsule", Capsule(0.3f, 1.0f), Capsule(0.3f, 1.0f), DropAndLift(0.1f, 1.6f),
         At(0, 0, 0), true, false},
        {"capsule passing a ball", Capsule(0.3f, 1.0f), Sphere(0.5f), Pass(0.2f, -3, 0.08f), At(0, 0, 0), true, true},
        {"ball passing a ball", Sphere(0.3f), Sphere(0.5f), Pass(0.1f, -3, 0.08f), At(0, 0, 0), true, false},
        {"tilted box passing a box", Box({0.4f, 0.3f, 0.2f}), Box({0.5f, 0.5f, 0.5f}), Pass(0.3f, -3, 0.07f, tilt),
         At(0, 0, 0), true, true},
        // A pillow lying askew beside a standing capsule: their world boxes overlap, but in the
        // box's own frame the box holding the capsule is 7.6 cm off the box's face, except every
        // tenth step, when the capsule leans on it.
        {"capsule beside a turned box", Capsule(0.3f, 1.0f), Box({0.4f, 0.1f, 0.25f}),
         [](int s) {
             const btTransform box(btQuaternion(btVector3(0, 1, 0), SIMD_PI / 5), btVector3(0.5f, 0, -0.3f));
             return btTransform(btQuaternion::getIdentity(), box * btVector3(s % 10 == 9 ? 0.69f : 0.9f, 0.3f, 0));
         },
         btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_PI / 5), btVector3(0.5f, 0, -0.3f)), true, false},
        {"hull passing a capsule", Hull(), Capsule(0.2f, 0.8f), Pass(0.1f, -3, 0.07f, tilt), At(0, 0, 0), true, false},
        {"compound passing a box (never left out)", Compound(), Box({0.5f, 0.5f, 0.5f}), Pass(0.2f, -3, 0.07f),
         At(0, 0, 0), false, false},
        // The compound's ball at the box's corner (their boxes overlap, the shapes do not: its
        // routine and its empty cache exist), then 20 cm away, where Bullet frees that routine.
        {"compound's ball at a box's corner and away (never left out)", Compound(0.9f), Box({0.5f, 0.5f, 0.5f}),
         [](int s) {
             // Turned a quarter about y: the ball child 0.9 below the origin along z, the box child above.
             const btVector3 ball = btVector3(0.73f, 0.73f, 0) + btVector3(1, 1, 0).normalized() * (s % 2 ? 0.2f : 0.0f);
             return btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), ball + btVector3(0, 0, 0.9f));
         },
         At(0, 0, 0), false, false},
        // 5 cm apart (the trees' fat leaves keep the pair), then well inside for a step, and so on.
        {"ball jumping into a box in one step", Sphere(0.25f), Box({0.5f, 0.5f, 0.5f}),
         [](int s) { return At(s % 10 == 9 ? -0.6f : -0.8f, 0, 0); }, At(0, 0, 0), true, false},
        // Large shapes: the breaking threshold (0.02 of the smaller shape's reach, 10.4 cm here)
        // is wider than a 3 or 7 cm gap, and Bullet makes and keeps points across it; at 11 cm
        // it drops them, and at 11.5 cm the empty cache is left alone.
        {"large ball hovering over a large box", Sphere(3.0f), Box({10, 1, 10}),
         [](int s) {
             const float gaps[] = {0.03f, 0.07f, 0.11f, 0.115f};
             return At(0, 1 + 3 + gaps[s % 4], 0);
         },
         At(0, 0, 0), true, true},
    };
    for (const Case& c : cases) {
        World ref(c, &CountingCallback);
        World ours(c, &NarrowPhase::NearCallback);
        gWouldSkip = 0;
        bool pointsWhileApart = false;
        for (int s = 0; s < kSteps; ++s) {
            ref.Step(c, s);
            ours.Step(c, s);
            ExpectSameCaches(ref, ours, c.name, s);
            if (ref.Points() > 0 &&
                NarrowPhase::BoxGap(ref.objects[0], ref.objects[1]) > gContactBreakingThreshold + NarrowPhase::kSlack)
                pointsWhileApart = true;
        }
        EXPECT_EQ(gWouldSkip > 0, c.expectSkips) << c.name;
        EXPECT_EQ(pointsWhileApart, c.expectPointsWhileApart) << c.name;
    }
}

// The gate never leaves out a pair whose routine has not run yet, one with points, a compound,
// or one whose boxes are apart by less than the breaking threshold.
TEST(NarrowPhaseTest, CannotTouchOnlyForConvexPairsApartWithEmptyCaches) {
    const Case apart{"apart", Sphere(0.2f), Box({0.5f, 0.5f, 0.5f}), [](int) { return At(0.8f, 0, 0); }, At(0, 0, 0),
                     true, false};
    // First with a callback that does nothing: the pair exists, its routine does not.
    World w(apart, [](btBroadphasePair&, btCollisionDispatcher&, const btDispatcherInfo&) {});
    btBroadphasePairArray& pairs = w.world.getPairCache()->getOverlappingPairArray();
    const btDispatcherInfo& info = w.world.getDispatchInfo();
    w.objects[0].setWorldTransform(At(0.8f, 0, 0));
    w.world.performDiscreteCollisionDetection();
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_FALSE(NarrowPhase::CannotTouch(pairs[0], info)) << "no routine yet";
    w.dispatcher.setNearCallback(&btCollisionDispatcher::defaultNearCallback);
    w.world.performDiscreteCollisionDetection();  // the routine and its empty cache exist now
    ASSERT_EQ(w.Points(), 0);
    ASSERT_EQ(w.dispatcher.getNumManifolds(), 1);
    const float threshold = w.dispatcher.getManifoldByIndexInternal(0)->getContactBreakingThreshold();
    w.objects[0].setWorldTransform(At(0.5f + 0.2f + threshold + NarrowPhase::kSlack + 0.002f, 0, 0));
    EXPECT_TRUE(NarrowPhase::CannotTouch(pairs[0], info)) << "apart by more than the threshold";
    w.objects[0].setWorldTransform(At(0.5f + 0.2f + threshold * 0.5f, 0, 0));
    EXPECT_FALSE(NarrowPhase::CannotTouch(pairs[0], info)) << "apart by less than the threshold";
    w.objects[0].setWorldTransform(At(0.65f, 0, 0));
    w.world.performDiscreteCollisionDetection();
    ASSERT_GT(w.Points(), 0);
    w.objects[0].setWorldTransform(At(1.5f, 0, 0));
    EXPECT_FALSE(NarrowPhase::CannotTouch(pairs[0], info)) << "points to refresh";
    btDispatcherInfo continuous = info;
    continuous.m_dispatchFunc = btDispatcherInfo::DISPATCH_CONTINUOUS;
    w.objects[0].setWorldTransform(At(0.8f, 0, 0));
    w.world.performDiscreteCollisionDetection();
    ASSERT_EQ(pairs.size(), 1);
    ASSERT_EQ(w.Points(), 0);
    EXPECT_TRUE(NarrowPhase::CannotTouch(pairs[0], info));
    EXPECT_FALSE(NarrowPhase::CannotTouch(pairs[0], continuous)) << "times of impact";

    const Case compound{"compound", Compound(), Box({0.5f, 0.5f, 0.5f}), [](int) { return At(1.3f, 0, 0); },
                        At(0, 0, 0), true, false};
    World wc(compound, &btCollisionDispatcher::defaultNearCallback);
    wc.world.performDiscreteCollisionDetection();
    wc.world.performDiscreteCollisionDetection();  // 10 cm from the box: the cache is empty
    ASSERT_EQ(wc.Points(), 0);
    btBroadphasePairArray& cp = wc.world.getPairCache()->getOverlappingPairArray();
    ASSERT_EQ(cp.size(), 1);
    EXPECT_FALSE(NarrowPhase::CannotTouch(cp[0], wc.world.getDispatchInfo())) << "compound";
}

// Whether the world counts the pair as touching a trigger: a point within the trigger slack.
bool TriggerTouching(World& w) {
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() <= NarrowPhase::kTriggerSlack) return true;
    }
    return false;
}

int gTriggerSkips = 0;
void CountingTriggerCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    if (NarrowPhase::TriggerStaysInside(pair, info)) ++gTriggerSkips;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Trigger pairs: the caches of a pair left alone while one centre is deep inside a box differ
// from Bullet's (they keep older points), but the world's answer, touching or not, is the same
// in every step: walking in, around inside and out, running in and out, grazing a face, just
// apart, turned boxes, and a trigger ball inside a solid box. (Not a jump from deep inside to
// outside in one step: then each cache answers from whatever old points it kept.)
TEST(NarrowPhaseTest, TriggerContactsCountAsWithBulletsOwnCallback) {
    const btQuaternion turned(btVector3(0.2f, 1, 0.1f).normalized(), 0.5f);
    struct TriggerCase {
        Case c;
        int trigger;      // which object has no contact response
        bool expectSkips;
        bool touches = true;  // at some step
    };
    const std::vector<TriggerCase> cases = {
        {{"capsule walking into a large trigger box, around inside and out", Capsule(0.3f, 1.2f), Box({2, 1.5f, 2}),
          [](int s) { return At(-3.0f + 0.06f * s, 0.2f, 0.3f * std::sin(0.1f * s)); }, At(0, 0, 0), true, false},
         1, true},
        // In at 9 m/s, around inside, out again, back in along another face.
        {{"ball running in and out of a trigger box", Sphere(0.2f), Box({1, 1, 1}),
          [](int s) {
              const float t = static_cast<float>(s % 40);
              const float x = t < 10 ? -1.5f + 0.18f * t : t < 20 ? 0.3f * std::cos(0.3f * t) : 0.3f + 0.18f * (t - 20);
              return At(x, 0.1f + (s >= 40 ? 0.3f : 0.0f), 0);
          },
          At(0, 0, 0), true, false},
         1, true},
        // Jumping in from 2 cm outside lands deep inside with no point yet: the routine runs.
        // (Out again from the same spot, so both caches hold the same point then.)
        {{"ball jumping into a trigger box and out", Sphere(0.2f), Box({1, 1, 1}),
          [](int s) { return At(s % 10 < 5 ? 1.22f : 0.2f, 0.1f, 0); }, At(0, 0, 0), true, false},
         1, true},
        {{"capsule crossing a turned trigger box", Capsule(0.3f, 1.0f), Box({1.2f, 1, 0.8f}),
          Pass(0.1f, -2.5f, 0.07f), btTransform(turned, btVector3(0, 0, 0)), true, false},
         1, true},
        {{"ball grazing a trigger box's face", Sphere(0.2f), Box({1, 1, 1}),
          [](int s) {
              const float off[] = {-0.0005f, 0.0005f, 0.0015f, 0.002f, 0.0f, -0.003f};
              return At(-1.5f + 0.03f * s, 1 + 0.2f + off[s % 6], 0);
          },
          At(0, 0, 0), true, false},
         1, false},
        {{"ball just apart from a trigger box", Sphere(0.2f), Box({1, 1, 1}),
          [](int s) { return At(0.01f * s, 1 + 0.2f + 0.002f, 0); }, At(0, 0, 0), true, false},
         1, false, false},
        {{"trigger ball carried through a solid box", Sphere(0.3f), Box({0.8f, 0.8f, 0.8f}), Pass(0, -2, 0.05f),
          At(0, 0, 0), true, false},
         0, true},
    };
    for (const TriggerCase& t : cases) {
        World ref(t.c, &CountingTriggerCallback);
        World ours(t.c, &NarrowPhase::NearCallback);
        for (World* w : {&ref, &ours})
            w->objects[t.trigger].setCollisionFlags(w->objects[t.trigger].getCollisionFlags() |
                                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        gTriggerSkips = 0;
        int touching = 0;
        for (int s = 0; s < kSteps; ++s) {
            ref.Step(t.c, s);
            ours.Step(t.c, s);
            EXPECT_EQ(TriggerTouching(ref), TriggerTouching(ours)) << t.c.name << ", step " << s;
            touching += TriggerTouching(ref);
        }
        EXPECT_EQ(touching > 0, t.touches) << t.c.name;
        EXPECT_EQ(gTriggerSkips > 0, t.expectSkips) << t.c.name;
    }
}

// A solid pair (both with contact response) is never left alone for being deep inside.
TEST(NarrowPhaseTest, TriggerStaysInsideOnlyForTriggerPairs) {
    const Case inside{"inside", Sphere(0.2f), Box({1, 1, 1}), [](int) { return At(0.1f, 0, 0); }, At(0, 0, 0), true,
                      false};
    for (bool trigger : {false, true}) {
        World w(inside, &btCollisionDispatcher::defaultNearCallback);
        if (trigger) w.objects[1].setCollisionFlags(w.objects[1].getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        w.Step(inside, 0);
        ASSERT_TRUE(TriggerTouching(w));
        btBroadphasePairArray& pairs = w.world.getPairCache()->getOverlappingPairArray();
        ASSERT_EQ(pairs.size(), 1);
        EXPECT_EQ(NarrowPhase::TriggerStaysInside(pairs[0], w.world.getDispatchInfo()), trigger);
        // A centre 5 mm from the core's face is not deep enough.
        const float core = 1 - w.objects[1].getCollisionShape()->getMargin();
        w.objects[0].setWorldTransform(At(core - 0.005f, 0, 0));
        EXPECT_FALSE(NarrowPhase::TriggerStaysInside(pairs[0], w.world.getDispatchInfo()));
    }
}

// The contact of a ball against a box as one fresh step reports it, in the box's terms: the
// distance, the normal from the box towards the ball, the point on the box.
struct BallBoxContact {
    int points = 0;
    float distance = 0;
    btVector3 normal{0, 0, 0}, onBox{0, 0, 0};
    const std::type_info* routine = nullptr;
};

BallBoxContact Touch(bool configured, bool boxFirst, float radius, const btTransform& ball, const btVector3& half,
                     const btTransform& box) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    if (configured) NarrowPhase::Configure(dispatcher);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btSphereShape sphereShape(radius);
    btBoxShape boxShape(half);
    btCollisionObject sphereObj, boxObj;
    sphereObj.setCollisionShape(&sphereShape);
    sphereObj.setWorldTransform(ball);
    boxObj.setCollisionShape(&boxShape);
    boxObj.setWorldTransform(box);
    btCollisionObject* order[2] = {boxFirst ? &boxObj : &sphereObj, boxFirst ? &sphereObj : &boxObj};
    for (auto* o : order) world.addCollisionObject(o);
    world.performDiscreteCollisionDetection();
    BallBoxContact c;
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    if (pairs.size() == 1 && pairs[0].m_algorithm) {
        const btCollisionAlgorithm& routine = *pairs[0].m_algorithm;
        c.routine = &typeid(routine);
    }
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        c.points += m->getNumContacts();
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        const bool ballIsA = m->getBody0() == &sphereObj;
        c.distance = p.getDistance();
        c.normal = ballIsA ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        c.onBox = ballIsA ? p.m_positionWorldOnB : p.m_positionWorldOnA;
    }
    for (auto* o : order) world.removeCollisionObject(o);
    return c;
}

TEST(NarrowPhaseTest, SphereBoxRoutineReportsTheGeneralRoutinesContact) {
    const btQuaternion turned(btVector3(1, 2, 0.5f).normalized(), 0.6f);
    const btVector3 half(0.5f, 0.3f, 0.4f);
    struct Pose {
        const char* name;
        float radius;
        btVector3 ball;        // in the box's frame
        btQuaternion boxTurn;
        bool touches;          // within the breaking threshold
    };
    const std::vector<Pose> poses = {
        {"resting on the top face", 0.125f, {0.1f, 0.3f + 0.125f - 0.002f, 0.05f}, btQuaternion::getIdentity(), true},
        {"sunk into the top face", 0.125f, {-0.2f, 0.3f + 0.125f - 0.03f, 0.1f}, btQuaternion::getIdentity(), true},
        {"grazing, 1 mm above", 0.125f, {0.0f, 0.3f + 0.125f + 0.001f, 0.0f}, btQuaternion::getIdentity(), true},
        {"just apart, 3 cm above", 0.125f, {0.0f, 0.3f + 0.125f + 0.03f, 0.0f}, btQuaternion::getIdentity(), false},
        {"against an edge", 0.125f, {0.5f + 0.08f, 0.3f + 0.08f, 0.0f}, btQuaternion::getIdentity(), true},
        {"against a corner", 0.2f, {0.5f + 0.1f, 0.3f + 0.1f, 0.4f + 0.1f}, btQuaternion::getIdentity(), true},
        {"on a face of a turned box", 0.125f, {0.1f, 0.0f, 0.4f + 0.12f}, turned, true},
        {"centre inside the box, near a side face", 0.125f, {0.45f, 0.0f, 0.0f}, btQuaternion::getIdentity(), true},
        {"centre inside a turned box", 0.2f, {0.0f, 0.22f, 0.1f}, turned, true},
    };
    const btVector3 boxAt(1.0f, 2.0f, -0.5f);
    for (const Pose& p : poses) {
        for (bool boxFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << p.name << (boxFirst ? ", box first" : ", ball first"));
            const btTransform box(p.boxTurn, boxAt);
            const btTransform ball(btQuaternion::getIdentity(), box * p.ball);
            const BallBoxContact general = Touch(false, boxFirst, p.radius, ball, half, box);
            const BallBoxContact ours = Touch(true, boxFirst, p.radius, ball, half, box);
            ASSERT_TRUE(ours.routine);
            EXPECT_TRUE(*ours.routine == typeid(btSphereBoxCollisionAlgorithm));
            EXPECT_TRUE(*general.routine != typeid(btSphereBoxCollisionAlgorithm));
            EXPECT_EQ(general.points, p.touches ? 1 : 0);
            ASSERT_EQ(ours.points, general.points);
            if (!general.points) continue;
            EXPECT_NEAR(ours.distance, general.distance, 2e-4f);
            EXPECT_GT(ours.normal.dot(general.normal), 0.9999f) << "normal";
            EXPECT_LT((ours.onBox - general.onBox).length(), 1e-3f) << "point on the box";
        }
    }
}

class CoinRollTest : public PhysicsTest {};

// A coin-burst piece (a ball of 12.5 cm) thrown sideways into a walled floor: it falls, lands,
// bounces off the walls and rolls on the floor at its radius (turning as fast as it rolls),
// never through a wall; the floor is made before it and the walls after (both orders of pair).
TEST_F(CoinRollTest, SmallBallLandsAndRollsOnTheFloorInsideTheWalls) {
    Floor(5.0f);
    const float inner = 1.5f;  // the walls' inner faces
    Box("WallE", {inner + 0.25f, 0.5f, 0}, {0.5f, 1, 4});
    Box("WallW", {-inner - 0.25f, 0.5f, 0}, {0.5f, 1, 4});
    const float r = 0.125f;
    GameObject& coin = Ball("Coin", {0, 1.0f, 0}, r);
    Box("WallN", {0, 0.5f, inner + 0.25f}, {4, 1, 0.5f});
    Box("WallS", {0, 0.5f, -inner - 0.25f}, {4, 1, 0.5f});
    Rigidbody& rb = Body(coin, false, true, 0.05f);
    rb.SetVelocity({4.0f, 1.0f, 2.5f});
    float lowest = 10, widest = 0;
    for (int s = 0; s < 300; ++s) {
        Steps(1);
        const Vector3 p = coin.transform().position();
        lowest = std::min(lowest, p.y);
        widest = std::max({widest, std::fabs(p.x), std::fabs(p.z)});
    }
    EXPECT_GT(lowest, r - 0.01f) << "sank into the floor";
    EXPECT_LT(widest, inner) << "went through a wall's face";
    // The last 100 steps: on the floor, inside, rolling.
    int rolling = 0;
    for (int s = 0; s < 100; ++s) {
        Steps(1);
        const Vector3 p = coin.transform().position();
        EXPECT_NEAR(p.y, r, 0.003f) << "height on the floor, step " << s;
        EXPECT_LT(std::max(std::fabs(p.x), std::fabs(p.z)), inner - r + 0.003f) << "inside the walls, step " << s;
        const Vector3 v = rb.velocity();
        const float speed = Vector3{v.x, 0, v.z}.magnitude();
        // Rolling without slipping: the contact point stands still, v = r (w x up).
        const Vector3 w = rb.angularVelocity();
        const Vector3 slip{v.x + r * w.z, 0, v.z - r * w.x};
        if (speed > 0.05f && slip.magnitude() < 0.1f * speed) ++rolling;
    }
    EXPECT_GT(rolling, 80) << "rolling without slipping";
}

}  // namespace
}  // namespace pb::test
