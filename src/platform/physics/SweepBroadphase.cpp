#include "platform/physics/SweepBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace pb {

SweepBroadphase::SweepBroadphase() { stack_.resize(btDbvt::DOUBLE_STACKSIZE); }

void SweepBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    // Any point of the segment inside a node's box grown by the cast shape's box lies in
    // [min(from, to), max(from, to)]; so the node's own box overlaps that range grown by the
    // shape's box. The slack keeps the test on the safe side of rounding in the ray test.
    const float reach = std::max({std::fabs(rayFrom.x()), std::fabs(rayFrom.y()), std::fabs(rayFrom.z()),
                                  std::fabs(rayTo.x()), std::fabs(rayTo.y()), std::fabs(rayTo.z())});
    const float slack = 1e-3f + 1e-4f * reach;
    const btVector3 margin(slack, slack, slack);
    btVector3 lo = rayFrom, hi = rayFrom;
    lo.setMin(rayTo);
    hi.setMax(rayTo);
    lo += aabbMin - margin;
    hi += aabbMax + margin;
    Walk(m_sets[0].m_root, rayFrom, callback, aabbMin, aabbMax, lo, hi);
    Walk(m_sets[1].m_root, rayFrom, callback, aabbMin, aabbMax, lo, hi);
}

// Bullet's walk (btDbvt::rayTestInternal: a stack, the second child taken first), with the
// box test in front of the ray test.
void SweepBroadphase::Walk(const btDbvtNode* root, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
                           const btVector3& aabbMin, const btVector3& aabbMax, const btVector3& lo,
                           const btVector3& hi) {
    if (!root) return;
    size_t depth = 1;
    stack_[0] = root;
    btVector3 bounds[2];
    do {
        const btDbvtNode* node = stack_[--depth];
        const btVector3& mins = node->volume.Mins();
        const btVector3& maxs = node->volume.Maxs();
        if (mins.x() > hi.x() || mins.y() > hi.y() || mins.z() > hi.z() || maxs.x() < lo.x() || maxs.y() < lo.y() ||
            maxs.z() < lo.z())
            continue;
        bounds[0] = mins - aabbMax;
        bounds[1] = maxs - aabbMin;
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (!btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, lambdaMin,
                        callback.m_lambda_max))
            continue;
        if (node->isinternal()) {
            if (depth + 2 > stack_.size()) stack_.resize(stack_.size() * 2);
            stack_[depth++] = node->childs[0];
            stack_[depth++] = node->childs[1];
        } else {
            callback.process(static_cast<const btDbvtProxy*>(node->data));
        }
    } while (depth);
}

}  // namespace pb
