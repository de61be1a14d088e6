// Frames that create nothing take nothing from the heap: once a scene has been made (and
// the engine has sized its pools at the end of that frame), switching pooled objects on and
// off, their bodies joining the world, falling and touching, and routines of sizes never
// seen before all run without a heap request, even when more of them are alive at once
// than ever before. Every malloc of the process is counted (Bullet's and the standard
// library's too), not only operator new.
#include "physics/PhysicsScene.h"
#include "support/AllocationCount.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineFrames.h"
#include "platform/physics/BulletHeap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

using pb::test::allocations::Count;

#if PB_COUNTS_ALLOCATIONS
// The executable's definitions win over the C library's, so every allocation of the
// process comes through here.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
    Count();
    return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) {
    Count();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    Count();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    Count();
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace pb::test {
namespace {

using allocations::AllocationsIn;

// A routine whose frame holds `N` bytes of its own, stamped with its owner's number and
// checked at every step: a frame handed to a routine of another owner while this one is
// alive shows as a wrong stamp. Set `id` before the component is enabled.
class Pulse : public Behaviour {
public:
    int id = 0;
    int frames = 5;
    int steps = 0;
    int finished = 0;
    int wrongStamps = 0;
    int size = 0;  // 0: a 900-byte frame on enable, else the size Start uses

    void Start(int bytes) {
        switch (bytes) {
        case 100: StartRoutine(Hold<100>()); break;
        case 300: StartRoutine(Hold<300>()); break;
        case 600: StartRoutine(Hold<600>()); break;
        default: StartRoutine(Hold<900>()); break;
        }
    }

protected:
    void OnEnable() override { Start(size == 0 ? 900 : size); }

private:
    template <int N> Routine Hold() {
        std::array<unsigned char, N> pad;
        pad.fill(static_cast<unsigned char>(id));
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            ++steps;
            if (pad.front() != static_cast<unsigned char>(id) || pad.back() != static_cast<unsigned char>(id))
                ++wrongStamps;
        }
        ++finished;
    }
};

class QuietFrameAllocationTest : public PhysicsTest {
protected:
    // A switched-off pool of `count` balls (collider, body, contact log, a pulse on enable),
    // made inside a switched-off parent so that none of them has been in the world yet.
    GameObject& Pool(int count, std::vector<GameObject*>& balls) {
        GameObject& pool = GameObject::Create("Pool");
        pool.SetActive(false);
        for (int i = 0; i < count; ++i) {
            GameObject& b = Ball("Ball" + std::to_string(i),
                                 {static_cast<float>(i % 6) - 2.5f, 1.5f, static_cast<float>(i / 6) - 1.5f}, 0.3f,
                                 false, &pool.transform());
            Body(b);
            b.AddComponent<ContactLog>().entries.reserve(64);  // the log's own list is not under test
            b.AddComponent<Pulse>().id = i + 1;
            b.AddComponent<AudioSource>();
            b.AddComponent<MeshRenderer>().mesh = Mesh::Load("cube");
            balls.push_back(&b);
        }
        return pool;
    }
};

TEST_F(QuietFrameAllocationTest, APoolSwitchedOnForTheFirstTimeJoinsTheWorldAndRunsWithoutTheHeap) {
    if (!PB_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
    Floor();
    GameObject& zone = Box("Zone", {0, 0.2f, 0}, {12, 0.4f, 8}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    zoneLog.entries.reserve(256);
    // The scene already sounds and draws (the audio and render systems exist).
    GameObject& speaker = GameObject::Create("Speaker");
    speaker.AddComponent<AudioSource>();
    speaker.AddComponent<MeshRenderer>().mesh = Mesh::Load("cube");
    std::vector<GameObject*> balls;
    GameObject& pool = Pool(24, balls);
    Step(2);  // the frame after the objects were made sizes the pools

    // All 24 balls join at once in a frame that creates nothing: more bodies, colliders,
    // routines (of a frame size never used before), contact pairs and island members than
    // the world ever had, more sound sources and renderers than the systems had listed, and
    // renderers asked about their visibility for the first time.
    const long quiet = AllocationsIn([&] {
        pool.SetActive(true);
        for (GameObject* b : balls) (void)b->GetComponent<MeshRenderer>()->isVisible();
        Steps(60);
    });
    EXPECT_EQ(quiet, 0) << "switching a pool on and running it reached the heap";

    // They did what fresh objects do: fell onto the floor, crossed the zone, ran their routine.
    for (GameObject* b : balls) {
        SCOPED_TRACE(b->name);
        EXPECT_LT(b->transform().position().y, 0.5f) << "fell";
        EXPECT_GE(b->GetComponent<ContactLog>()->Collisions(), 1) << "landed";
        const Pulse& p = *b->GetComponent<Pulse>();
        EXPECT_EQ(p.finished, 1);
        EXPECT_EQ(p.wrongStamps, 0) << "a routine frame was shared";
    }
    EXPECT_EQ(RenderSystem::Get().renderers().size(), 25u);
    EXPECT_EQ(RenderSystem::Get().watchedRenderers().size(), 24u);
    EXPECT_EQ(zoneLog.Enters(), 24) << "every ball entered the zone";
    EXPECT_EQ(zoneLog.Exits(), 0) << "and stays in it";

    // Off and on again, also in frames that create nothing.
    const long again = AllocationsIn([&] {
        pool.SetActive(false);
        Step();
        for (GameObject* b : balls) b->transform().SetPosition(b->transform().position() + Vector3{0, 3, 0});
        pool.SetActive(true);
        Steps(60);
    });
    EXPECT_EQ(again, 0);
    for (GameObject* b : balls) {
        EXPECT_TRUE(world().IsInWorld(ColliderOf(*b)));
        EXPECT_EQ(b->GetComponent<Pulse>()->finished, 2);
        EXPECT_EQ(b->GetComponent<Pulse>()->wrongStamps, 0);
    }
    const Vector3 above = balls[0]->transform().position() + Vector3{0, 4, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(above, Vector3::down(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), balls[0]) << "the ray finds the ball resting there, not the floor";
    EXPECT_EQ(zoneLog.Enters(), 48) << "each ball left the zone and entered it again";
    EXPECT_EQ(zoneLog.Exits(), 24);
}

// Routines started in frames that create nothing: sizes never seen, and more at once than
// the engine kept records for. Past the reserve they still run, each on a frame of its own
// (the containers grow); after the next frame that creates something, as many again cost
// nothing.
TEST_F(QuietFrameAllocationTest, RoutinesBeyondTheReserveRunAndTheNextCreatingFrameMakesRoomForThem) {
    if (!PB_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are counted only without AddressSanitizer";
    GameObject& holder = GameObject::Create("Holder");
    holder.SetActive(false);  // the pulses start their first routine once they are set up
    std::vector<Pulse*> pulses;
    for (int i = 0; i < 8; ++i) {
        auto& p = holder.AddComponent<Pulse>();
        p.id = 100 + i;
        p.size = 100;
        p.frames = 3;
        pulses.push_back(&p);
    }
    holder.SetActive(true);
    Step(4);  // the pulses' first routines ran and ended; the pools were sized after creation

    const long fewNewSizes = AllocationsIn([&] {
        for (Pulse* p : pulses) {
            p->Start(300);
            p->Start(600);
        }
        Step(5);
    });
    EXPECT_EQ(fewNewSizes, 0) << "routines of sizes never used before";

    // Far more at once than ever before: 40 per pulse (the reserve is twice the most alive
    // at once plus a little).
    auto burst = [&] {
        for (Pulse* p : pulses)
            for (int k = 0; k < 40; ++k) p->Start(k % 2 ? 300 : 900);
        Step(5);
    };
    AllocationsIn(burst);  // may grow the containers: they must still grow, not fail
    for (Pulse* p : pulses) {
        EXPECT_EQ(p->finished, 1 + 2 + 40);
        EXPECT_EQ(p->wrongStamps, 0) << "a routine frame was handed out twice";
    }

    GameObject::Create("Anything");  // a frame that creates an object ...
    Step();
    EXPECT_EQ(AllocationsIn(burst), 0) << "... made room for as many routines again";
    for (Pulse* p : pulses) {
        EXPECT_EQ(p->finished, 1 + 2 + 80);
        EXPECT_EQ(p->wrongStamps, 0);
    }
}

// The frame memory itself: frames of every class carved from a chunk stay apart, come back
// through their own class, and Reserve takes a new chunk only when the room is short.
TEST(RoutineFramesTest, CarvedFramesStayApartAndReserveKeepsRoom) {
    if (!RoutineFrames::Pooled()) GTEST_SKIP() << "every frame is its own heap block under AddressSanitizer";
    struct Held {
        unsigned char* p;
        size_t size;
        unsigned char stamp;
    };
    std::vector<Held> held;
    const size_t sizes[] = {1, 64, 65, 200, 1000, 2047, 2048};
    for (int round = 0; round < 3; ++round)
        for (size_t s : sizes) {
            auto* p = static_cast<unsigned char*>(RoutineFrames::Allocate(s));
            const auto stamp = static_cast<unsigned char>(held.size() + 1);
            std::fill(p, p + s, stamp);
            held.push_back({p, s, stamp});
        }
    for (const Held& h : held) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(h.p) % 16, 0u);
        EXPECT_EQ(h.p[0], h.stamp);
        EXPECT_EQ(h.p[h.size - 1], h.stamp) << "another frame overlaps this one";
    }
    // A frame given back is the next one of its class, and of no other class.
    RoutineFrames::Free(held[4].p, held[4].size);  // 1000 bytes
    EXPECT_NE(RoutineFrames::Allocate(200), held[4].p);
    void* same = RoutineFrames::Allocate(1000);
    EXPECT_EQ(same, held[4].p);
    held[4].p = static_cast<unsigned char*>(same);
    for (const Held& h : held) RoutineFrames::Free(h.p, h.size);

    const size_t chunks = RoutineFrames::Chunks();
    EXPECT_FALSE(RoutineFrames::Reserve(1)) << "enough room already";
    const size_t want = RoutineFrames::RoomBytes() + 4096;
    EXPECT_TRUE(RoutineFrames::Reserve(want));
    EXPECT_EQ(RoutineFrames::Chunks(), chunks + 1);
    EXPECT_GE(RoutineFrames::RoomBytes(), want);
    // Frames above the largest class are plain heap blocks.
    void* big = RoutineFrames::Allocate(RoutineFrames::kMaxPooled + 1);
    EXPECT_EQ(RoutineFrames::RoomBytes() >= want, true);
    RoutineFrames::Free(big, RoutineFrames::kMaxPooled + 1);
}

}  // namespace
}  // namespace pb::test
