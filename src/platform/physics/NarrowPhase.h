#pragma once
// The physics world's near callback: Bullet's own (btCollisionDispatcher::defaultNearCallback),
// except that a pair whose shapes cannot touch in this step is not handed to its contact
// routine at all. Most pairs Bullet hands over are such: the broadphase keeps a pair while the
// fat tree leaves overlap (10 cm round each object), and a bot walks past dozens of others,
// walls and pillows lying about; each of them cost a full GJK distance query that found nothing.
//
// A pair is left out only when all of this holds (see CannotTouch):
// - the dispatch is the discrete one (the continuous one computes times of impact instead);
// - both shapes are convex and neither is a compound (a compound's routine frees and creates
//   its children's routines as they meet, which is state);
// - the pair's routine exists and holds at least one contact cache of its own, and every one of
//   them is empty (a first call creates the cache, so it always runs; a cache with points
//   always runs, since those points must be refreshed, kept or dropped);
// - boxes holding the two shapes, computed now from the poses the routine would read, are apart
//   along some axis by more than every cache's contact breaking threshold, with a millimetre
//   to spare for rounding: world boxes first, then, for a turned box (a pillow lying askew
//   beside a bot), boxes in that box's own frame (see Separation).
// Why the routine would then change nothing: every contact routine Bullet picks for two convex
// non-compound shapes (convex-convex GJK with its own capsule and sphere paths, sphere-sphere,
// box-box, sphere-box) adds a point only where its distance between the shapes is below the
// cache's breaking threshold (btManifoldResult::addContactPoint drops any deeper one; the
// box-box clipper and the sphere routines report overlap only). Each of those distances is
// measured between points of the two shapes (margins included), so it is never below the true
// distance, and the true distance is never below the gap between boxes that hold the shapes in
// any one rigid frame.
// With no point added, the routine's last step, refreshing the cache, returns at once on an
// empty cache. The GJK solver, its simplex and its separating axis are local to each call, so
// nothing carries over to the next step; the caches stay where they are, in the dispatcher's
// order. The only thing that no longer happens is Bullet's count of GJK queries, a statistic.
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>

class btCollisionDispatcher;
struct btDispatcherInfo;
class btCollisionObject;

namespace pb {

class NarrowPhase final {
public:
    // Sets the dispatcher up: this near callback, and Bullet's sphere-box routine for a sphere
    // against a box in either order. Bullet's default set-up sends those pairs through the
    // general convex routine (GJK, about 5,000 cycles a call), though the sphere-box routine is
    // in the library: the closest point of the box to the sphere's centre, a few comparisons.
    // Both see the same shapes (the box with its rounded margin, the sphere as its radius) and
    // report the same contact to rounding; coin-burst pieces rolling on the floor are most
    // of such pairs.
    static void Configure(btCollisionDispatcher& dispatcher);

    // The near callback to give the dispatcher (btCollisionDispatcher::setNearCallback).
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    // Whether the pair's contact routine may be skipped: run now, it would add no point and
    // change nothing (the conditions above).
    static bool CannotTouch(const btBroadphasePair& pair, const btDispatcherInfo& info);

    // The largest distance along a world axis between the boxes that hold the two objects'
    // shapes at their current poses; zero or less when the boxes overlap.
    static float BoxGap(const btCollisionObject& a, const btCollisionObject& b);

    // A lower bound on the distance between the two shapes: the box gap in world axes, then, until
    // one exceeds `enough`, the gap in the own frame of each object that is a box (the box
    // itself there against the box holding the other shape as seen from it). Each is the gap
    // between two boxes holding the shapes in one rigid frame, so none exceeds the true distance.
    static float Separation(const btCollisionObject& a, const btCollisionObject& b, float enough);

    // A trigger pair (one side without contact response) whose contact, as the world reads it,
    // stands and cannot end in this step: a point of its cache is within kTriggerSlack (the pair
    // counted as touching after the last step), and the centre of one shape (a box, ball,
    // capsule or cylinder, each of which holds its centre) lies inside the other, a box, more
    // than kDeep from every face of its core. The contact routine would find the shapes
    // overlapping, as before, and the world would count the pair as touching, as before; the
    // deep overlap is what made this routine expensive (a capsule standing in a large trigger
    // box sends GJK into its penetration solver, about 24,000 cycles a step). Left alone, the
    // cache keeps its last points until the centre leaves the deep region; then the routine
    // runs again, refreshes them and adds the current one, and while the shapes still overlap
    // that one counts, as it would have. Only triggers read these caches. The one case that can
    // answer differently is a jump from deep inside to outside within a single step (a
    // teleport): each cache then answers from the old points it kept (Bullet's from the last
    // step, this one's from when the centre went deep), neither from the shapes themselves.
    static bool TriggerStaysInside(const btBroadphasePair& pair, const btDispatcherInfo& info);

    // Kept for rounding between the box gap and a breaking threshold.
    static constexpr float kSlack = 1e-3f;
    // A trigger contact counts once the shapes are this close (the world's rule).
    static constexpr float kTriggerSlack = 1e-3f;
    // How deep inside a trigger box a centre must be for TriggerStaysInside.
    static constexpr float kDeep = 0.01f;

private:
    static btManifoldArray scratch_;  // the pair's contact caches (reused: no allocation per pair)
};

}  // namespace pb
