// The free lists behind Bullet's memory: blocks of every class come back aligned, whole and
// reused, new blocks are carved from room reserved ahead without the heap, and a running
// world that makes and ends contacts and takes bodies out and back in stops reaching the C
// heap once it has run through its cycle.
#include "PhysicsScene.h"
#include "platform/physics/BulletHeap.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pb::test {
namespace {

class BulletHeapTest : public PhysicsTest {};

TEST_F(BulletHeapTest, BlocksOfEveryClassAreAlignedWholeAndReused) {
    // Class edges: the small steps, the first doubling, the four steps within one doubling,
    // the largest class, and a block above it.
    const size_t sizes[] = {0, 1, 15, 16, 17, 1008, 1024, 1025, 1280, 1281, 1536, 2047, 2048, 2049,
                            70000, BulletHeap::kLargestClass - 1, BulletHeap::kLargestClass,
                            BulletHeap::kLargestClass + 1};
    size_t lastClass = 0;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const size_t bytes = BulletHeap::ClassBytes(size);
        if (size > BulletHeap::kLargestClass) {
            EXPECT_EQ(bytes, 0u) << "above the largest class";
        } else {
            EXPECT_GE(bytes, std::max<size_t>(size, 1)) << "a block holds its request";
            EXPECT_GE(bytes, lastClass) << "classes grow with the request";
            EXPECT_LE(bytes, std::max<size_t>(16, size + size / 4 + 16)) << "rounding wastes at most a quarter";
            lastClass = bytes;
        }
        const BulletHeap::Counters before = BulletHeap::counters();
        auto* a = static_cast<unsigned char*>(BulletHeap::Allocate(size));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
        // Another block of the class meanwhile must not overlap this one.
        auto* b = static_cast<unsigned char*>(BulletHeap::Allocate(size));
        ASSERT_NE(b, nullptr);
        if (size > 0) {
            std::memset(a, 0xA5, size);
            std::memset(b, 0x5A, size);
            EXPECT_EQ(a[0], 0xA5);
            EXPECT_EQ(a[size - 1], 0xA5) << "the other block wrote over this one";
        }
        EXPECT_EQ(BulletHeap::counters().inUse, before.inUse + 2);
        BulletHeap::Free(b);
        BulletHeap::Free(a);
        EXPECT_EQ(BulletHeap::counters().inUse, before.inUse);
        const BulletHeap::Counters freed = BulletHeap::counters();
        void* again = BulletHeap::Allocate(size);
        if (size > BulletHeap::kLargestClass) {
            EXPECT_EQ(BulletHeap::counters().largeBlocks, freed.largeBlocks + 1) << "large blocks go to the heap";
        } else {
            EXPECT_EQ(again, a) << "the last block freed comes back first";
            EXPECT_EQ(BulletHeap::counters().heapBlocks, freed.heapBlocks) << "a freed block is reused";
            EXPECT_EQ(BulletHeap::counters().reused, freed.reused + 1);
        }
        BulletHeap::Free(again);
    }
}

TEST_F(BulletHeapTest, NewBlocksAreCarvedFromTheReservedChunkAndStayApart) {
    // Blocks of many classes taken one after another, more than their lists ever held: with
    // room reserved ahead, none of them reaches the heap, and none overlaps another.
    if (!BulletHeap::Install()) GTEST_SKIP() << "the hook is off under the address sanitizer";
    BulletHeap::Reserve(size_t{2} << 20);
    struct Held {
        unsigned char* p;
        size_t size;
        unsigned char stamp;
    };
    std::vector<Held> held;
    const BulletHeap::Counters before = BulletHeap::counters();
    const size_t sizes[] = {8, 48, 200, 1000, 3000, 20000, 100000};
    for (int round = 0; round < 10; ++round)  // about 1.4 MiB in all
        for (size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(BulletHeap::Allocate(size));
            ASSERT_NE(p, nullptr);
            const auto stamp = static_cast<unsigned char>(held.size() * 7 + 1);
            std::memset(p, stamp, size);
            held.push_back({p, size, stamp});
        }
    const BulletHeap::Counters after = BulletHeap::counters();
    EXPECT_EQ(after.heapBlocks, before.heapBlocks) << "a block was taken from the heap despite the reserved room";
    EXPECT_GT(after.carved, before.carved);
    for (const Held& h : held) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(h.p) % 16, 0u);
        ASSERT_EQ(h.p[0], h.stamp) << "another block overlaps this one";
        ASSERT_EQ(h.p[h.size - 1], h.stamp) << "another block overlaps this one";
    }
    for (const Held& h : held) BulletHeap::Free(h.p);
    EXPECT_EQ(BulletHeap::counters().inUse, before.inUse);
}

TEST_F(BulletHeapTest, ReserveTakesAChunkOnlyWhenTheRoomIsShort) {
    if (!BulletHeap::Install()) GTEST_SKIP() << "the hook is off under the address sanitizer";
    BulletHeap::Reserve(0);
    const uint64_t chunks = BulletHeap::counters().chunks;
    EXPECT_FALSE(BulletHeap::Reserve(1)) << "there is room already";
    EXPECT_EQ(BulletHeap::counters().chunks, chunks);
    const size_t want = BulletHeap::RoomBytes() + 1;
    EXPECT_TRUE(BulletHeap::Reserve(want));
    EXPECT_EQ(BulletHeap::counters().chunks, chunks + 1);
    EXPECT_GE(BulletHeap::RoomBytes(), want);
    // With no size asked, the room kept is half of all Bullet has had carved so far.
    BulletHeap::Reserve(0);
    EXPECT_GE(BulletHeap::RoomBytes(), BulletHeap::counters().carvedBytes / 2);
}

// A world whose cycle repeats: a pile of balls falling onto a floor and coming to rest, a
// body switched off and on again (its broadphase entry and pairs go and come), a trigger
// crossed by a moving kinematic body, rays and character moves. Once the cycle has run,
// running it again takes nothing more from the heap and leaves no more blocks in use.
TEST_F(BulletHeapTest, ARepeatingWorldStopsReachingTheHeap) {
    if (!BulletHeap::Install()) GTEST_SKIP() << "the hook is off under the address sanitizer";
    ASSERT_TRUE(BulletHeap::installed());
    Floor();
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 12; ++i) {
        GameObject& go = Ball("Ball", {static_cast<float>(i % 4) - 1.5f, 1.0f + 0.6f * static_cast<float>(i / 4), 0}, 0.25f);
        balls.push_back(&Body(go));
    }
    GameObject& toggled = Box("Toggled", {4, 0.5f, 0}, {1, 1, 1});
    Body(toggled);
    Box("Zone", {-4, 1, 0}, {2, 2, 2}, true);
    GameObject& mover = Box("Mover", {-8, 1, 0}, {0.5f, 0.5f, 0.5f});
    Body(mover, true, false);
    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetPosition({0, 1.2f, 4});
    auto& cc = walker.AddComponent<CharacterController>();

    auto cycle = [&] {
        for (int i = 0; i < 40; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            mover.GetComponent<Rigidbody>()->MovePosition({-8.0f + 8.0f * t, 1, 0});
            if (i == 10) toggled.SetActive(false);
            if (i == 20) toggled.SetActive(true);
            if (i == 25) balls[static_cast<size_t>(i % 12)]->SetVelocity({0, 6, 0});
            cc.Move({i < 20 ? 0.05f : -0.05f, -0.1f, 0});
            RaycastHit hit;
            Physics::Raycast({0, 5, 0}, Vector3::down(), hit);
            Steps(1);
        }
    };
    cycle();
    cycle();
    const BulletHeap::Counters settled = BulletHeap::counters();
    for (int k = 0; k < 3; ++k) cycle();
    const BulletHeap::Counters after = BulletHeap::counters();
    EXPECT_EQ(after.heapBlocks, settled.heapBlocks) << "the repeated cycle reached the heap";
    EXPECT_GT(after.reused, settled.reused) << "the cycle makes and frees Bullet blocks";
    EXPECT_LE(after.inUse, settled.inUse + 4) << "blocks in use grow with every cycle";
}

}  // namespace
}  // namespace pb::test
