// The arena workload through our engine, the way the game does it: the arena, the player
// and a spawner come from a scene file (bench/arena/scenes/Arena.json); the spawner clones N
// bots from a prefab; each bot is a kinematic capsule with a trigger capsule and a navigation
// agent; a bot re-targets and throws from its Update, and every throw clones the pillow prefab
// with Instantiate and pushes it with impulses; a pillow destroys itself 150 frames later; a
// hit is an OnTriggerEnter on the player's component from a pillow's collider.
//
//   arena_workload               the table for N = 1, 4, 16, 64
//   arena_workload --n=16 --reps=1   one row (for callgrind)
//   arena_workload --pool        the bots take pillows from a pool of switched-off clones and
//                                switch them off again when they are done, as a game pools
//                                them (a clone is made only when the pool is empty)
// The same load on the raw libraries is bench/arena_raw.cpp.
#include "arena/ArenaWorkload.h"

#include "platform/assets/AssetRef.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/EngineServices.h"

#include <memory>

namespace pb::arena {

class ArenaPillow;

// What the run shares with its components: the frame number of the workload's schedule and
// the tallies.
struct Run {
    int n = 0;
    int frame = 0;
    int hits = 0;
    int thrown = 0;
    int held = 0;
    int escaped = 0;
    std::vector<float> nearest;
    Prefab pillow;
    Transform* player = nullptr;
    std::vector<ArenaPillow*> pool;  // switched-off pillows ready for a throw (--pool)
};
inline Run gRun;
inline bool gPooling = false;

class ArenaBot;

// A thrown pillow: remembers its thrower and goes away 150 frames after release.
class ArenaPillow final : public Behaviour {
public:
    ArenaBot* owner = nullptr;
    int removeAt = 0;
    bool counted = false;
    PillowWatch watch;

protected:
    void Update() override {
        const Vector3 p = transform().position();
        if (gRun.frame < removeAt) {
            watch.Watch(p.x, p.y, p.z);
            return;
        }
        if (watch.Escaped(p.x, p.y, p.z)) {
            ++gRun.escaped;
            if (std::getenv("ARENA_DEBUG"))
                std::fprintf(stderr, "escaped: thrown at frame %d, %s %.2f %.2f %.2f, removed at %.2f %.2f %.2f\n",
                             removeAt - kPillowLifeFrames, watch.left ? "left at" : "never left,", watch.x, watch.y,
                             watch.z, p.x, p.y, p.z);
        }
        if (gPooling) {
            gameObject().SetActive(false);
            gRun.pool.push_back(this);
        } else {
            Object::Destroy(gameObject());
        }
    }
};

// The player: walks its circle and counts the pillows that enter its trigger.
class ArenaPlayer final : public Behaviour {
protected:
    void OnCreate() override { gRun.player = &transform(); }
    void Update() override {
        float x, z;
        PlayerAt(gRun.frame, x, z);
        transform().SetPosition({x, kCharacterY, z});
    }
    void OnTriggerEnter(Collider& other) override {
        ArenaPillow* p = other.gameObject().GetComponent<ArenaPillow>();
        if (!p || p->counted) return;
        p->counted = true;
        ++gRun.hits;
    }
};

// A bot: chases the player over the navigation mesh and throws pillows on its schedule.
class ArenaBot final : public Behaviour {
public:
    int index = 0;

protected:
    void OnStart() override {
        agent_ = gameObject().GetComponent<NavMeshAgent>();
        next_ = FirstThrow(index);
    }
    void Update() override {
        const int f = gRun.frame;
        const Vector3 me = transform().position();
        const Vector3 target = gRun.player->position();
        const float d = Vector3::Distance({me.x, 0, me.z}, {target.x, 0, target.z});
        float& nearest = gRun.nearest[static_cast<size_t>(index)];
        nearest = std::min(nearest, d);
        if (f % 60 == RetargetPhase(index, gRun.n)) agent_->SetDestination({target.x, 0, target.z});
        if (f == next_) {
            ThrowAt(me, target);
            next_ += ThrowGap(index, ++throws_);
        }
    }
    // A bot's own trigger sees the pillows it throws: those are the same side, not hits.
    void OnTriggerEnter(Collider& other) override {
        ArenaPillow* p = other.gameObject().GetComponent<ArenaPillow>();
        if (!p || p->owner == this) return;
    }

private:
    void ThrowAt(Vector3 me, Vector3 target) {
        const Throw t = MakeThrow(me.x, me.z, target.x, target.z);
        if (!ThrowIsClear(t)) {
            ++gRun.held;
            return;
        }
        const Quaternion facing = Quaternion::AngleAxis(t.yaw * Mathf::Rad2Deg, Vector3::up());
        ArenaPillow& pillow = TakePillow({t.x, t.y, t.z}, facing);
        pillow.owner = this;
        pillow.removeAt = gRun.frame + kPillowLifeFrames;
        pillow.counted = false;
        pillow.watch = {};
        Rigidbody* body = pillow.gameObject().GetComponent<Rigidbody>();
        body->AddForce({t.dx * kThrowImpulse, kThrowLift, t.dz * kThrowImpulse}, ForceMode::Impulse);
        body->AddTorque({0, kThrowSpin, 0}, ForceMode::Impulse);
        ++gRun.thrown;
    }

    // A pillow at the throw's start: a fresh clone, or with --pool one from the pool, placed
    // and at rest before it is switched on (a body switched off in flight keeps its velocity).
    static ArenaPillow& TakePillow(Vector3 at, Quaternion facing) {
        if (!gPooling || gRun.pool.empty()) {
            ArenaPillow& fresh = Instantiate(PrefabOf<ArenaPillow>{gRun.pillow}, nullptr);
            fresh.transform().SetPositionAndRotation(at, facing);
            return fresh;
        }
        ArenaPillow& pooled = *gRun.pool.back();
        gRun.pool.pop_back();
        pooled.transform().SetPositionAndRotation(at, facing);
        Rigidbody* body = pooled.gameObject().GetComponent<Rigidbody>();
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        pooled.gameObject().SetActive(true);
        return pooled;
    }

    NavMeshAgent* agent_ = nullptr;
    int next_ = 0;
    int throws_ = 0;
};

// Clones the bots round the arena when the workload starts.
class ArenaSpawner final : public Behaviour {
public:
    Prefab bot;
    Prefab pillow;

    void Spawn(int n) {
        gRun.pillow = pillow;
        for (int i = 0; i < n; ++i) {
            float x, z;
            BotStart(i, n, x, z);
            ArenaBot& b = Instantiate(PrefabOf<ArenaBot>{bot}, nullptr);
            b.index = i;
            b.transform().SetPosition({x, kCharacterY, z});
        }
    }
};

}  // namespace pb::arena

using pb::arena::ArenaBot;
using pb::arena::ArenaPillow;
using pb::arena::ArenaPlayer;
using pb::arena::ArenaSpawner;
REGISTER_COMPONENT(ArenaPillow);
REGISTER_COMPONENT(ArenaPlayer);
REGISTER_COMPONENT(ArenaBot);
REGISTER_COMPONENT(ArenaSpawner, FIELD(bot), FIELD(pillow));

namespace {

using namespace pb;
using namespace pb::arena;

// The raw program builds its characters from the sizes in ArenaWorkload.h; the scene and the
// bot template must give the same capsules, or the two programs run different loads.
bool CapsulesMatch(const GameObject& character) {
    int solid = 0, trigger = 0;
    for (const CapsuleCollider* c : character.GetComponents<CapsuleCollider>()) {
        if (c->isTrigger) trigger += c->radius == kTriggerRadius && c->height == kTriggerHeight;
        else solid += c->radius == kCapsuleRadius && c->height == kCapsuleHeight;
    }
    return solid == 1 && trigger == 1;
}

class EngineWorld {
public:
    void Setup(int n) {
        Assets::SetRoot(PB_ARENA_ASSETS);
        gRun = Run{};
        gRun.n = n;
        gRun.nearest.assign(static_cast<size_t>(n), 1e9f);
        engine_ = std::make_unique<Engine>();
        EngineServices::Start(*engine_);
        SceneManager::LoadScene("Arena");
        ArenaSpawner* spawner = nullptr;
        for (Component* c : engine_->LiveComponents())
            if (auto* s = dynamic_cast<ArenaSpawner*>(c)) spawner = s;
        if (!spawner || !gRun.player) {
            std::fprintf(stderr, "the arena scene did not load\n");
            std::exit(2);
        }
        spawner->Spawn(n);
        for (Component* c : engine_->LiveComponents()) {
            const bool character = dynamic_cast<ArenaBot*>(c) || dynamic_cast<ArenaPlayer*>(c);
            if (character && !CapsulesMatch(c->gameObject())) {
                std::fprintf(stderr, "'%s' does not have the capsules of ArenaWorkload.h\n", c->gameObject().name.c_str());
                std::exit(2);
            }
        }
    }
    void StartMeasuring() {
        gRun.hits = 0;
        gRun.thrown = 0;
        gRun.held = 0;
    }
    void Frame(int f) {
        gRun.frame = f;
        engine_->Step();
    }
    void Report(RunResult& r) {
        r.hits = gRun.hits;
        r.thrown = gRun.thrown;
        r.held = gRun.held;
        r.escaped = gRun.escaped;
        r.allBotsNear = true;
        for (float d : gRun.nearest) r.allBotsNear = r.allBotsNear && d <= 3.5f;
        engine_.reset();
    }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);  // not the bake's info line before every repetition
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pool") == 0) gPooling = true;
    return RunTable<EngineWorld>(gPooling ? "arena_workload (our engine, pooled pillows)" : "arena_workload (our engine)",
                                 argc, argv);
}
