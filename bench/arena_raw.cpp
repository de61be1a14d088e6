// The arena workload on the raw libraries, no engine: Bullet for the bodies and triggers,
// Recast for the bake and DetourCrowd for the bots. This is the floor that
// bench/arena_workload.cpp (the same load through our engine) is compared against.
//
// Each frame, in the engine's order: one physics step of 1/60 s (kinematic capsules where
// the last frame left them), trigger contacts read from the dispatcher's manifolds, then the
// game's part (player moves, bots re-target and throw, old pillows go), then one crowd step
// and the capsules follow their agents.
//
//   arena_raw            the table for N = 1, 4, 16, 64
//   arena_raw --n=16 --reps=1   one row (for callgrind)
#include "arena/ArenaWorkload.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace {

using namespace pb::arena;

// What a collision object is, in its user index.
enum Tag { kStatic = 0, kCapsule = 1, kTrigger = 2, kPillow = 3 };

// Owns the three Detour objects. The crowd and the query point into the mesh, so the mesh is freed
// last. The free functions accept null, which covers a bake that stopped early. Bake fills it by
// reference, because a copy would free the same objects twice.
struct NavData {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    ~NavData() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

// Bakes the arena boxes into one tile with the workload's settings.
bool Bake(NavData& out) {
    // Collects the triangles of all boxes, turns them into voxels, regions, contours and polygons
    // with Recast, then packs these into a Detour tile. Returns false when there is no polygon, or
    // when the tile, the mesh or the crowd cannot be set up.
    std::vector<float> verts;
    std::vector<int> tris;
    for (const Box& b : kBoxes) {
        // Index of this box's first corner: 0 for the first box, 8 for the second, and so on.
        const int base = static_cast<int>(verts.size() / 3);
        // The bits of i choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z. Corner 6 (binary
        // 110) is at -x, +y, +z, and the top face is made of the corners with bit 1 set: 2, 3, 6
        // and 7.
        for (int i = 0; i < 8; ++i) {
            verts.push_back(b.cx + ((i & 1) ? b.hx : -b.hx));
            verts.push_back(b.cy + ((i & 2) ? b.hy : -b.hy));
            verts.push_back(b.cz + ((i & 4) ? b.hz : -b.hz));
        }
        // Faces wound so that Recast sees the top as walkable (counter-clockwise from above
        // in its right-handed frame).
        const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                  {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
        for (auto& f : faces)
            for (int k : f) tris.push_back(base + k);
    }
    // The eleven boxes give 88 vertices and 132 triangles.
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = 0.2f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45.0f;
    // Recast wants these three in cells. Height and radius round up and the climb rounds down, so
    // that rounding cannot let an agent through where it does not fit: 2.0 / 0.2 gives 10 cells,
    // 0.4 / 0.2 gives 2 for both climb and radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(2.0f / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(0.4f / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells of 0.2 by 0.2: 64 cells are 2.56 square units, 400 cells are 16.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 1.2f;
    cfg.detailSampleMaxError = 0.2f;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // The slab spans -12 to 12, so the grid is 120 by 120 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's unwalkable area. The marking call changes only triangles within the slope
    // limit, so the boxes' sides and undersides stay at zero.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // The filters work on the solid spans, so they come after rasterizing and before the compact
    // heightfield is made from what they leave walkable.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Pulls the walkable area back from edges and walls by 2 cells (0.4, the agent radius). Agents
    // are then treated as points on the mesh. This must come before the regions, which are built
    // from what is left.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The region builder reads this distance field, so the two calls cannot change places.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // Freed only here because the detail mesh above still samples heights from it.
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // Detour's default filter rejects a polygon whose flags are all zero, so without this no path
    // or target would be found.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;  // every polygon walkable

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg. They must describe the same
    // agent.
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.4f;
    params.walkableClimb = 0.4f;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    const bool made = dtCreateNavMeshData(&params, &data, &size);
    // Read before the mesh is freed, for the check that follows.
    const int polys = pmesh->npolys;
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!made || polys == 0) return false;
    out.nav = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over the data block and frees it with the tile, so it
    // is not freed here.
    if (dtStatusFailed(out.nav->init(data, size, DT_TILE_FREE_DATA))) return false;
    out.query = dtAllocNavMeshQuery();
    out.query->init(out.nav, 2048);
    out.crowd = dtAllocCrowd();
    // 128 is the crowd's capacity and therefore the upper bound for the bot count; 1.0 is the
    // largest agent radius it accepts.
    return out.crowd->init(128, 1.0f, out.nav);
}

// The body is a plain pointer so that entries can be copied when RemoveOld closes gaps. RawWorld
// owns it and deletes it in RemoveOld or in its destructor.
struct Pillow {
    btRigidBody* body = nullptr;
    int removeAt = 0;
    bool hit = false;
    int thrownAt = 0;
    PillowWatch watch;
};

// The World type that RunOnce drives. Character 0 is the player and character i + 1 is bot i,
// whose crowd agent has index i; capsules, motion states and triggers are all indexed by
// character.
class RawWorld {
public:
    // Members are destroyed in reverse order, so the bodies and triggers would go before world_
    // and leave it with dangling pointers. Everything is therefore taken out of the world first,
    // while both sides still exist.
    ~RawWorld() {
        for (Pillow& p : pillows_)
            if (p.body) {
                world_.removeRigidBody(p.body);
                delete p.body;
            }
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
        for (auto& b : capsules_) world_.removeRigidBody(b.get());
        for (auto& t : triggers_) world_.removeCollisionObject(t.get());
    }

    void Setup(int n) {
        n_ = n;
        // Bounds are then refreshed only for active objects, which spares the static boxes.
        world_.setForceUpdateAllAabbs(false);
        world_.getSolverInfo().m_numIterations = 6;  // the engine's setting
        world_.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : kBoxes) {
            boxShapes_.push_back(std::make_unique<btBoxShape>(btVector3(b.hx, b.hy, b.hz)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(boxShapes_.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.cx, b.cy, b.cz)));
            o->setUserIndex(kStatic);
            // In the static group and masked against it, a box forms no pairs with other boxes,
            // nor with the triggers, which use the same filter.
            world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics_.push_back(std::move(o));
        }
        if (!Bake(nav_)) {
            std::fprintf(stderr, "navigation bake failed\n");
            std::exit(2);
        }
        // Index 0: the player; 1..n: the bots.
        for (int i = 0; i <= n; ++i) {
            float x = 6, z = 0;
            if (i > 0) BotStart(i - 1, n, x, z);
            AddCapsule(i, x, z);
        }
        // The radius and height match those of the bake.
        dtCrowdAgentParams ap{};
        ap.radius = 0.4f;
        ap.height = 2.0f;
        ap.maxAcceleration = 8.0f;
        ap.maxSpeed = 3.5f;
        ap.collisionQueryRange = 4.8f;
        ap.pathOptimizationRange = 12.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        ap.obstacleAvoidanceType = 0;  // the crowd's default sampling
        for (int i = 0; i < n; ++i) {
            float x, z;
            BotStart(i, n, x, z);
            const float p[3] = {x, 0, z};
            // A new crowd hands out its slots from 0 upwards, so agent i is bot i. Frame and
            // Retarget rely on this.
            nav_.crowd->addAgent(p, &ap);
        }
        nextThrow_.resize(static_cast<size_t>(n));
        throwCount_.assign(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) nextThrow_[static_cast<size_t>(i)] = FirstThrow(i);
        // Larger than any distance in the arena, so the first frame replaces it.
        nearest_.assign(static_cast<size_t>(n), 1e9f);
        // Reserved so that the list need not grow while allocations are counted. Throws are at
        // least 120 frames apart and a pillow stays 150, so a bot has at most two in the world.
        pillows_.reserve(static_cast<size_t>(4 * n + 16));
    }

    // Clears the counters of the warm-up only. Nearest distances and escapes cover the whole run,
    // and a pillow thrown during the warm-up can still score a hit afterwards.
    void StartMeasuring() {
        hits_ = 0;
        thrown_ = 0;
        held_ = 0;
    }

    void Frame(int f) {
        // With 0 substeps Bullet makes exactly one step of the given length, without accumulating
        // time or interpolating.
        world_.stepSimulation(kDt, 0, kDt);
        // Comes right after the step, whose contacts it reads, and before RemoveOld deletes any
        // body.
        ReadTriggers();

        // The game's part.
        PlayerAt(f, px_, pz_);
        MoveCapsule(0, px_, pz_);
        for (int i = 0; i < n_; ++i) {
            const dtCrowdAgent* ag = nav_.crowd->getAgent(i);
            const float dx = ag->npos[0] - px_, dz = ag->npos[2] - pz_;
            nearest_[static_cast<size_t>(i)] = std::min(nearest_[static_cast<size_t>(i)], std::sqrt(dx * dx + dz * dz));
            // Spreads the path requests over the second: with 16 bots, bots 0, 1 and 2 re-target
            // at frames 0, 3 and 7 of every 60.
            if (f % 60 == RetargetPhase(i, n_)) Retarget(i);
            if (f == nextThrow_[static_cast<size_t>(i)]) {
                ThrowFrom(ag->npos[0], ag->npos[2], f);
                // The schedule moves on whether the throw was made or held. The count is raised
                // first, so the first gap uses k = 1; a gap is 120 to 144 frames.
                nextThrow_[static_cast<size_t>(i)] += ThrowGap(i, ++throwCount_[static_cast<size_t>(i)]);
            }
        }
        // After the throws, so a new pillow is watched from its starting position on.
        RemoveOld(f);

        nav_.crowd->update(kDt, nullptr);
        for (int i = 0; i < n_; ++i) {
            const dtCrowdAgent* ag = nav_.crowd->getAgent(i);
            MoveCapsule(i + 1, ag->npos[0], ag->npos[2]);
        }
    }

    void Report(RunResult& r) {
        r.hits = hits_;
        r.thrown = thrown_;
        r.held = held_;
        r.allBotsNear = true;
        for (float d : nearest_) r.allBotsNear = r.allBotsNear && d <= 3.5f;
        r.escaped = escaped_;
    }

private:
    void AddCapsule(int index, float x, float z) {
        const btTransform pose(btQuaternion::getIdentity(), btVector3(x, kCharacterY, z));
        auto motion = std::make_unique<btDefaultMotionState>(pose);
        btRigidBody::btRigidBodyConstructionInfo info(0, motion.get(), &capsuleShape_);
        // Mass 0 with the kinematic flag: it pushes pillows but nothing pushes it. Bullet reads a
        // kinematic body's motion state each step unless the body sleeps, which is why
        // deactivation is disabled.
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setUserIndex(kCapsule);
        // Bullet puts a kinematic body in the static group by default, so capsules pair with
        // pillows but not with each other or the boxes.
        world_.addRigidBody(body.get());
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(&triggerShape_);
        // Contacts are still found and reported, but no force comes from them.
        trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger->setActivationState(DISABLE_DEACTIVATION);
        trigger->setWorldTransform(pose);
        trigger->setUserIndex(kTrigger);
        // The character number, by which ReadTriggers tells the player's trigger from the bots'.
        trigger->setUserIndex2(index);
        world_.addCollisionObject(trigger.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        motions_.push_back(std::move(motion));
        capsules_.push_back(std::move(body));
        triggers_.push_back(std::move(trigger));
    }

    // The capsule moves through its motion state, from which Bullet derives its velocity in the
    // next step. The trigger is a plain collision object without one, so its transform is set
    // directly.
    void MoveCapsule(int index, float x, float z) {
        const btTransform pose(btQuaternion::getIdentity(), btVector3(x, kCharacterY, z));
        motions_[static_cast<size_t>(index)]->setWorldTransform(pose);
        triggers_[static_cast<size_t>(index)]->setWorldTransform(pose);
    }

    // Snaps the player's position to the nearest polygon within 2 units sideways and 4 up or down.
    // If there is none, ref stays 0 and the bot keeps its previous target.
    void Retarget(int bot) {
        const float target[3] = {px_, 0, pz_};
        const float ext[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        float nearest[3];
        nav_.query->findNearestPoly(target, ext, nav_.crowd->getFilter(0), &ref, nearest);
        if (ref) nav_.crowd->requestMoveTarget(bot, ref, nearest);
    }

    void ThrowFrom(float bx, float bz, int f) {
        const Throw t = MakeThrow(bx, bz, px_, pz_);
        if (!ThrowIsClear(t)) {
            ++held_;
            return;
        }
        btVector3 inertia;
        // Without a local inertia the body could not turn, and the spin below would do nothing.
        pillowShape_.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &pillowShape_, inertia);
        // There is no motion state, so the start pose goes in here and RemoveOld reads the body's
        // own transform.
        info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), t.yaw), btVector3(t.x, t.y, t.z));
        auto* body = new btRigidBody(info);
        body->setSleepingThresholds(0.1f, 0.1f);  // the engine's setting
        // Continuous collision as the engine sets it for a Continuous body: sweep a step that
        // moves farther than the box's smallest half extent, with a ball of 0.8 of it.
        body->setCcdMotionThreshold(0.1f);
        body->setCcdSweptSphereRadius(0.08f);
        body->setUserIndex(kPillow);
        world_.addRigidBody(body);
        // At mass 1 the impulse is the speed: 20 units a second is about 0.33 per step, more than
        // the 0.1 threshold, so the pillow is swept in flight.
        body->applyCentralImpulse(btVector3(t.dx * kThrowImpulse, kThrowLift, t.dz * kThrowImpulse));
        body->applyTorqueImpulse(btVector3(0, kThrowSpin, 0));
        pillows_.push_back({body, f + kPillowLifeFrames, false, f, {}});
        body->setUserPointer(nullptr);
        ++thrown_;
    }

    // Watches every pillow in the world and removes those whose time is up.
    void RemoveOld(int f) {
        // Closes gaps in place: keep does not run ahead of i, so an entry is written only after it
        // has been read, and the order of the pillows is kept.
        size_t keep = 0;
        for (size_t i = 0; i < pillows_.size(); ++i) {
            Pillow& p = pillows_[i];
            const btVector3 o = p.body->getWorldTransform().getOrigin();
            if (p.removeAt <= f) {
                // Escaped also watches this last position, so a pillow that leaves in its final
                // frame is still judged.
                if (p.watch.Escaped(o.x(), o.y(), o.z())) {
                    ++escaped_;
                    if (std::getenv("ARENA_DEBUG"))
                        std::fprintf(stderr, "escaped: thrown at frame %d, %s %.2f %.2f %.2f, removed at %.2f %.2f %.2f\n",
                                     p.thrownAt, p.watch.left ? "left at" : "never left,", p.watch.x, p.watch.y,
                                     p.watch.z, o.x(), o.y(), o.z());
                }
                // Leaving the world also drops the body's pairs and their manifolds, so the next
                // ReadTriggers cannot meet the deleted body.
                world_.removeRigidBody(p.body);
                delete p.body;
            } else {
                p.watch.Watch(o.x(), o.y(), o.z());
                pillows_[keep++] = p;
            }
        }
        pillows_.resize(keep);
    }

    // The pointer is good only until pillows_ next changes; null means that the object is not a
    // listed pillow.
    Pillow* FindPillow(const btCollisionObject* o) {
        for (Pillow& p : pillows_)
            if (p.body == o) return &p;
        return nullptr;
    }

    // Pillow inside a trigger: a contact point in a trigger's manifold. Only the player's
    // trigger counts hits; the bots' triggers see pillows too and ignore them.
    void ReadTriggers() {
        btDispatcher& d = *world_.getDispatcher();
        const int count = d.getNumManifolds();
        for (int m = 0; m < count; ++m) {
            btPersistentManifold* man = d.getManifoldByIndexInternal(m);
            const btCollisionObject* a = man->getBody0();
            const btCollisionObject* b = man->getBody1();
            // The order of the two bodies in a manifold is not fixed, so the trigger is moved into
            // a.
            if (b->getUserIndex() == kTrigger) std::swap(a, b);
            if (a->getUserIndex() != kTrigger || b->getUserIndex() != kPillow) continue;
            bool touching = false;
            // A manifold may exist while the shapes are still apart, with no points or with points
            // at a positive distance. Only a gap below 0.001 counts as touching.
            for (int c = 0; c < man->getNumContacts() && !touching; ++c)
                touching = man->getContactPoint(c).getDistance() < 1e-3f;
            if (!touching || a->getUserIndex2() != 0) continue;
            // A pillow usually stays in the trigger for several frames; the flag makes it count
            // once.
            if (Pillow* p = FindPillow(b); p && !p->hit) {
                p->hit = true;
                ++hits_;
            }
        }
    }

    // The order of these members matters: the world is built from the four before it, and
    // destroyed ahead of them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    // Bullet's capsule takes the radius and the length of its cylinder part.
    btCapsuleShape capsuleShape_{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    // Cylinder lengths: 1.4 - 0.8 = 0.6 for the solid capsule and 2.4 - 1.2 = 1.2 for the trigger.
    // These shapes are shared by all bodies and hold no per-body state.
    btCapsuleShape triggerShape_{kTriggerRadius, kTriggerHeight - 2 * kTriggerRadius};
    btBoxShape pillowShape_{btVector3(kPillowHalf[0], kPillowHalf[1], kPillowHalf[2])};
    std::vector<std::unique_ptr<btBoxShape>> boxShapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> capsules_;
    std::vector<std::unique_ptr<btCollisionObject>> triggers_;
    NavData nav_;
    std::vector<Pillow> pillows_;
    std::vector<int> nextThrow_, throwCount_;
    std::vector<float> nearest_;
    int n_ = 0;
    float px_ = 6, pz_ = 0;
    int hits_ = 0, thrown_ = 0, held_ = 0, escaped_ = 0;
};

}  // namespace

// Exits with 0 when the checks of every row pass and 1 otherwise; a failed bake ends the program
// with 2 from Setup.
int main(int argc, char** argv) { return RunTable<RawWorld>("arena_raw (Bullet + DetourCrowd, no engine)", argc, argv); }
