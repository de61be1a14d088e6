// The broadphase's walk for rays and sweeps reports exactly the leaves, in exactly the order,
// of Bullet's own walk over the same trees: for short sweeps of a ball through a crowd, long
// rays, rays along an axis, rays grazing a box face, rays of no length and boxes swept off their
// centre, over boxes that have moved and settled into both trees.
#include "platform/physics/SweepBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pb::test {
namespace {

// Records the leaves a walk reports, by the index stored with each proxy.
struct LeafLog final : btBroadphaseRayCallback {
    std::vector<intptr_t> leaves;
    bool process(const btBroadphaseProxy* proxy) override {
        leaves.push_back(reinterpret_cast<intptr_t>(proxy->m_clientObject));
        return true;
    }
    // Set up as Bullet's sweeps and rays set up their callbacks.
    void Aim(const btVector3& from, const btVector3& to) {
        const btVector3 d = to - from;
        const btVector3 dir = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(d);
    }
};

// A small deterministic generator (the same scene in every run).
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

class SweepBroadphaseTest : public ::testing::Test {
protected:
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase reference;
    SweepBroadphase sweep;
    std::vector<btVector3> mins, maxs;
    std::vector<btBroadphaseProxy*> a, b;  // the proxies in each, which the broadphases do not free

    ~SweepBroadphaseTest() override {
        for (btBroadphaseProxy* p : a) reference.destroyProxy(p, &dispatcher);
        for (btBroadphaseProxy* p : b) sweep.destroyProxy(p, &dispatcher);
    }

    // The same boxes, moves and steps in both broadphases: identical trees.
    void BuildCrowd(int count) {
        Lcg rng{7};
        for (int i = 0; i < count; ++i) {
            const btVector3 c(rng.Range(-25, 25), rng.Range(0, 3), rng.Range(-25, 25));
            const btVector3 h(rng.Range(0.05f, 0.6f), rng.Range(0.05f, 1.0f), rng.Range(0.05f, 0.6f));
            mins.push_back(c - h);
            maxs.push_back(c + h);
            void* tag = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
            a.push_back(reference.createProxy(c - h, c + h, BOX_SHAPE_PROXYTYPE, tag, 1, -1, &dispatcher));
            b.push_back(sweep.createProxy(c - h, c + h, BOX_SHAPE_PROXYTYPE, tag, 1, -1, &dispatcher));
        }
        // A few steps in which a third of the boxes move: the others settle into the fixed tree.
        for (int step = 0; step < 4; ++step) {
            for (int i = 0; i < count; i += 3) {
                const btVector3 d(rng.Range(-0.5f, 0.5f), 0, rng.Range(-0.5f, 0.5f));
                mins[static_cast<size_t>(i)] += d;
                maxs[static_cast<size_t>(i)] += d;
                // Bullet's broadphase with the same fat margin as ours, so that the trees match.
                const btScalar libraryMargin = gDbvtMargin;
                gDbvtMargin = sweep.fatMargin();
                reference.setAabb(a[static_cast<size_t>(i)], mins[static_cast<size_t>(i)], maxs[static_cast<size_t>(i)], &dispatcher);
                gDbvtMargin = libraryMargin;
                sweep.setAabb(b[static_cast<size_t>(i)], mins[static_cast<size_t>(i)], maxs[static_cast<size_t>(i)], &dispatcher);
            }
            reference.calculateOverlappingPairs(&dispatcher);
            sweep.calculateOverlappingPairs(&dispatcher);
        }
        ASSERT_GT(reference.m_sets[1].m_leaves, 0) << "some boxes in the fixed tree";
        ASSERT_GT(reference.m_sets[0].m_leaves, 0) << "some boxes in the moving tree";
    }

    // `skew` moves the swept shape's box off its centre by different amounts per axis (a
    // shape whose origin is not its middle), so that the two corners of the cast box differ.
    void ExpectSameLeaves(const btVector3& from, const btVector3& to, float radius, float skew, int& withLeaves) {
        const btVector3 shapeMin = btVector3(-radius, -radius, -radius) + btVector3(1.0f, -1.0f, 0.5f) * skew;
        const btVector3 shapeMax = btVector3(radius, radius, radius) + btVector3(2.0f, 0.5f, -0.25f) * skew;
        LeafLog expected, got;
        expected.Aim(from, to);
        got.Aim(from, to);
        reference.rayTest(from, to, expected, shapeMin, shapeMax);
        sweep.rayTest(from, to, got, shapeMin, shapeMax);
        ASSERT_EQ(got.leaves, expected.leaves);
        if (!expected.leaves.empty()) ++withLeaves;
    }
};

TEST_F(SweepBroadphaseTest, ReportsTheLeavesOfBulletsWalkInItsOrder) {
    BuildCrowd(400);
    enum class Kind { ShortSweep, LongRay, AlongAnAxis, GrazingAFace, NoLength };
    struct Case {
        const char* name;
        Kind kind;
        float radius;  // of the swept ball (0: a ray)
        float skew = 0;  // the swept box off its centre (see ExpectSameLeaves)
    };
    const Case cases[] = {
        {"short sweeps of a ball", Kind::ShortSweep, 0.08f},
        {"short rays", Kind::ShortSweep, 0.0f},
        {"long rays across the arena", Kind::LongRay, 0.0f},
        {"long sweeps", Kind::LongRay, 0.2f},
        {"rays along an axis", Kind::AlongAnAxis, 0.0f},
        {"sweeps along an axis", Kind::AlongAnAxis, 0.1f},
        {"rays grazing a box face", Kind::GrazingAFace, 0.0f},
        {"rays of no length", Kind::NoLength, 0.0f},
        {"sweeps of no length", Kind::NoLength, 0.3f},
        {"short sweeps of a box off its centre", Kind::ShortSweep, 0.15f, 0.05f},
        {"long sweeps of a box off its centre", Kind::LongRay, 0.15f, 0.05f},
        {"sweeps of a box off its centre along an axis", Kind::AlongAnAxis, 0.15f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lcg rng{11};
        int withLeaves = 0;
        const int queries = 400;
        for (int q = 0; q < queries; ++q) {
            const size_t box = static_cast<size_t>(q) % mins.size();
            btVector3 from(rng.Range(-25, 25), rng.Range(0, 3), rng.Range(-25, 25));
            btVector3 to;
            switch (c.kind) {
            case Kind::ShortSweep: {
                // From near a box, 0.1-0.5 m in any direction (a pillow's step in flight).
                from = (mins[box] + maxs[box]) * 0.5f + btVector3(rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1));
                btVector3 d(rng.Range(-1, 1), rng.Range(-1, 1), rng.Range(-1, 1));
                if (d.fuzzyZero()) d = btVector3(1, 0, 0);
                to = from + d.normalized() * rng.Range(0.1f, 0.5f);
                break;
            }
            case Kind::LongRay: to = btVector3(rng.Range(-25, 25), rng.Range(0, 3), rng.Range(-25, 25)); break;
            case Kind::AlongAnAxis: {
                to = from;
                to[q % 3] += (q % 2 ? 1.0f : -1.0f) * rng.Range(1, 20);
                break;
            }
            case Kind::GrazingAFace: {
                // Along the top face of a box, exactly at its height.
                from = btVector3(mins[box].x() - 1, maxs[box].y(), rng.Range(mins[box].z(), maxs[box].z()));
                to = btVector3(maxs[box].x() + 1, maxs[box].y(), from.z());
                break;
            }
            case Kind::NoLength: {
                from = (mins[box] + maxs[box]) * 0.5f + btVector3(rng.Range(-1, 1), 0, rng.Range(-1, 1));
                to = from;
                break;
            }
            }
            ExpectSameLeaves(from, to, c.radius, c.skew, withLeaves);
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(withLeaves, queries / 10) << "the queries meet boxes (not an empty comparison)";
    }
}

// The broadphase keeps Bullet's update of moved bounds with its own fat margin: a box that stays
// inside its leaf keeps the leaf; one that leaves it gets a new leaf of its bounds grown by the
// margin on every side and meets the boxes it now overlaps at once; the library's own margin,
// which other broadphases read, is left as it was.
TEST(SweepBroadphaseMargin, RefitsALeafOnlyOnceItsBoundsLeaveIt) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    const btScalar libraryMargin = gDbvtMargin;
    struct Case {
        const char* name;
        float move;      // along x, in steps, as a fraction of the fat margin
        int steps;
        bool refitted;   // the leaf was fitted again at the last step
    };
    const Case cases[] = {
        {"a move within the margin", 0.6f, 1, false},
        {"moves that add up to less than the margin", 0.3f, 3, false},
        {"a move past the margin", 1.5f, 1, true},
        {"small moves that add up to more than the margin", 0.4f, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepBroadphase bp;
        const float margin = bp.fatMargin();
        ASSERT_GT(margin, 0.0f);
        btVector3 mn(0, 0, 0), mx(1, 1, 1);
        btBroadphaseProxy* box = bp.createProxy(mn, mx, BOX_SHAPE_PROXYTYPE, reinterpret_cast<void*>(1), 1, -1, &dispatcher);
        // A neighbour just ahead, out of reach of the first box's leaf until it is refitted.
        const btVector3 nMin(1.0f + 1.05f * margin, 0, 0), nMax(3, 1, 1);
        btBroadphaseProxy* other = bp.createProxy(nMin, nMax, BOX_SHAPE_PROXYTYPE, reinterpret_cast<void*>(2), 1, -1, &dispatcher);
        // First move: the box's leaf (fitted exactly when it was made) is grown by the margin.
        bp.setAabb(box, mn, mx + btVector3(1e-3f, 0, 0), &dispatcher);
        mx += btVector3(1e-3f, 0, 0);
        const auto* leaf = static_cast<btDbvtProxy*>(box)->leaf;
        EXPECT_FLOAT_EQ(leaf->volume.Maxs().x(), mx.x() + margin);
        EXPECT_FLOAT_EQ(leaf->volume.Mins().y(), mn.y() - margin);
        const btDbvtVolume before = leaf->volume;
        for (int i = 0; i < c.steps; ++i) {
            const btVector3 d(c.move * margin, 0, 0);
            mn += d;
            mx += d;
            bp.setAabb(box, mn, mx, &dispatcher);
        }
        EXPECT_EQ(gDbvtMargin, libraryMargin) << "the library's margin is restored";
        const btDbvtVolume& after = static_cast<btDbvtProxy*>(box)->leaf->volume;
        EXPECT_TRUE(after.Contain(btDbvtVolume::FromMM(mn, mx))) << "the leaf holds the box's bounds";
        if (c.refitted) {
            EXPECT_FLOAT_EQ(after.Mins().x(), mn.x() - margin);
            EXPECT_FLOAT_EQ(after.Maxs().x(), mx.x() + margin);
            EXPECT_NE(bp.getOverlappingPairCache()->findPair(box, other), nullptr)
                << "the refitted leaf meets its new neighbour at once";
        } else {
            EXPECT_EQ(after.Mins().x(), before.Mins().x());
            EXPECT_EQ(after.Maxs().x(), before.Maxs().x());
            EXPECT_EQ(bp.getOverlappingPairCache()->findPair(box, other), nullptr);
        }
        bp.destroyProxy(box, &dispatcher);
        bp.destroyProxy(other, &dispatcher);
    }
}

}  // namespace
}  // namespace pb::test
