#pragma once
// Scene queries and world settings, for game code.
//
// Layer masks are bit sets of layer numbers (bit n = layer n, as GameObject::layer).
// Ray casts see every transform moved since the last physics step.
#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

#include <vector>

namespace pb {

class Physics {
public:
    static constexpr int AllLayers = -1;
    // An infinite (or longer) ray is cut to this length.
    static constexpr float MaxRayLength = 1000.0f;

    static int LayerBit(int layer) { return (layer >= 0 && layer < 32) ? static_cast<int>(1u << layer) : 0; }

    // The nearest collider along the ray within maxDistance whose layer is in layerMask;
    // triggers count only with queryTriggers. A collider the ray starts inside is not hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = AllLayers, bool queryTriggers = true);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = AllLayers, bool queryTriggers = true);
    // Every collider along the ray, nearest first; fills `hits` (cleared first) and returns
    // how many there are.
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = Mathf::Infinity, int layerMask = AllLayers, bool queryTriggers = true);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = AllLayers, bool queryTriggers = true);

    // The layer collision matrix starts from the project's ignoredLayerPairs.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);

    // Pushes every transform moved since the last step into the world now.
    static void SyncTransforms();
};

}  // namespace pb
