/*
 * Forwards static calls to the current PhysicsWorld, which Get() finds or creates, so even a query
 * can bring the world into being. The ray queries share one world call: a null list asks for the
 * nearest hit, a non-null one collects them all.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace pb {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool queryTriggers) {
    // On a miss, hit keeps whatever the caller had in it.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, queryTriggers, &hit, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool queryTriggers) {
    RaycastHit hit;
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, queryTriggers, &hit, nullptr);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        int layerMask, bool queryTriggers) {
    // The world clears hits before checking the ray, so a zero direction returns 0 rather than
    // stale results.
    PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, queryTriggers, nullptr, &hits);
    return static_cast<int>(hits.size());
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            bool queryTriggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, hits, maxDistance, layerMask, queryTriggers);
    return hits;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // Layers outside 0 to 31 count as not colliding, so (32, 0) returns true.
    return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
// Also wakes the registered bodies, so sleeping ones respond.
void Physics::SetGravity(Vector3 g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace pb
