#pragma once
// The physics world's broadphase: Bullet's dynamic bounding-volume trees, with a cheaper walk
// for rays and sweeps. Every continuous-collision sweep of a fast body (two a step for each
// pillow in flight) and every ray query walks both trees testing the ray against each node's
// box; a sweep is short, so most nodes it visits lie wholly beside it. The walk here first
// drops a node whose box does not even overlap the box round the whole sweep (a few
// comparisons), then runs Bullet's own ray-box test on the rest: the nodes kept, the leaves
// reported and their order are exactly those of Bullet's walk.
//
// Moved bounds go into the trees by Bullet's own update, with this broadphase's fat margin (see
// setAabb) in place of the library's process-wide setting.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace pb {

class SweepBroadphase final : public btDbvtBroadphase {
public:
    SweepBroadphase();

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

    // Bullet's update of a moved object's bounds, with this broadphase's own fat margin (see
    // kFatMargin in the source) in place of the library's process-wide one.
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // How far a tree leaf reaches beyond the bounds it was last fitted to.
    float fatMargin() const { return fatMargin_; }

private:
    void Walk(const btDbvtNode* root, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
              const btVector3& aabbMin, const btVector3& aabbMax, const btVector3& lo, const btVector3& hi);

    std::vector<const btDbvtNode*> stack_;
    float fatMargin_;
};

}  // namespace pb
