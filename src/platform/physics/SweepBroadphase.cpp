#include "platform/physics/SweepBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace pb {

namespace {
// A moved object keeps its tree leaf while its bounds stay inside the leaf; once they leave it,
// the leaf is fitted again, this much larger on every side, and the object is checked for new
// pairs against both trees (a removal, an insertion and two tree walks). A walking bot covers
// 5 to 7 cm in a step (2.5 to 3.5 m/s for 0.02 s), as much as Bullet's default of 5 cm or more,
// so a crowd refitted nearly every moving leaf in every step; with 10 cm a bot's leaves last
// two steps or more.
// Only the broadphase's candidate pairs change (found a little earlier, kept a little longer):
// contacts come from the shapes themselves, so no rule changes; the order in which Bullet
// finds pairs does, and with it the solver's order, at the level of rounding.
constexpr float kFatMargin = 0.1f;
}  // namespace

SweepBroadphase::SweepBroadphase() : fatMargin_(kFatMargin) {
    stack_.resize(btDbvt::DOUBLE_STACKSIZE);
}

void SweepBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    // Bullet reads its margin from a global while it updates the leaf: ours for this call only.
    const btScalar libraryMargin = gDbvtMargin;
    gDbvtMargin = fatMargin_;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    gDbvtMargin = libraryMargin;
}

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
// box test in front of the ray test. Where SSE2 is there (every x86-64), both tests work on
// the three axes at once: the box test compares the node's corners with the sweep's box in two
// instructions, and the ray test computes its six slab distances with two subtractions and a
// multiplication per corner, exactly the operations of Bullet's btRayAabb2 on the same values
// (packed single-precision arithmetic rounds each lane as the scalar one does), then picks and
// compares them in btRayAabb2's own order. The leaves and their order are therefore the same
// bit for bit; elsewhere the walk runs the scalar tests.
void SweepBroadphase::Walk(const btDbvtNode* root, const btVector3& rayFrom, btBroadphaseRayCallback& callback,
                           const btVector3& aabbMin, const btVector3& aabbMax, const btVector3& lo,
                           const btVector3& hi) {
    if (!root) return;
    size_t depth = 1;
    stack_[0] = root;
#if defined(__SSE2__)
    const auto lanes = [](const btVector3& v) { return _mm_setr_ps(v.x(), v.y(), v.z(), 0.0f); };
    const __m128 vLo = lanes(lo), vHi = lanes(hi);
    const __m128 vFrom = lanes(rayFrom), vInv = lanes(callback.m_rayDirectionInverse);
    const __m128 vShapeMin = lanes(aabbMin), vShapeMax = lanes(aabbMax);
    // All ones in the lanes whose entry distance comes from the node's upper corner.
    const __m128 sign = _mm_castsi128_ps(_mm_setr_epi32(callback.m_signs[0] ? -1 : 0, callback.m_signs[1] ? -1 : 0,
                                                        callback.m_signs[2] ? -1 : 0, 0));
    const float lambdaMax = callback.m_lambda_max;
    alignas(16) float near[4], far[4];
#else
    btVector3 bounds[2];
#endif
    do {
        const btDbvtNode* node = stack_[--depth];
        const btVector3& mins = node->volume.Mins();
        const btVector3& maxs = node->volume.Maxs();
#if defined(__SSE2__)
        const __m128 vMins = _mm_loadu_ps(mins.m_floats);
        const __m128 vMaxs = _mm_loadu_ps(maxs.m_floats);
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(vMins, vHi), _mm_cmplt_ps(vMaxs, vLo))) & 7) continue;
        // bounds[0] = mins - aabbMax, bounds[1] = maxs - aabbMin; distance = (bound - from) * inverse.
        const __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(vMins, vShapeMax), vFrom), vInv);
        const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(vMaxs, vShapeMin), vFrom), vInv);
        // Entry from bounds[sign], exit from bounds[1 - sign].
        _mm_store_ps(near, _mm_or_ps(_mm_andnot_ps(sign, t0), _mm_and_ps(sign, t1)));
        _mm_store_ps(far, _mm_or_ps(_mm_andnot_ps(sign, t1), _mm_and_ps(sign, t0)));
        // btRayAabb2's comparisons, in its order.
        float tmin = near[0], tmax = far[0];
        if (tmin > far[1] || near[1] > tmax) continue;
        if (near[1] > tmin) tmin = near[1];
        if (far[1] < tmax) tmax = far[1];
        if (tmin > far[2] || near[2] > tmax) continue;
        if (near[2] > tmin) tmin = near[2];
        if (far[2] < tmax) tmax = far[2];
        if (!(tmin < lambdaMax && tmax > 0.0f)) continue;
#else
        if (mins.x() > hi.x() || mins.y() > hi.y() || mins.z() > hi.z() || maxs.x() < lo.x() || maxs.y() < lo.y() ||
            maxs.z() < lo.z())
            continue;
        bounds[0] = mins - aabbMax;
        bounds[1] = maxs - aabbMin;
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (!btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, lambdaMin,
                        callback.m_lambda_max))
            continue;
#endif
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
