/*
 * Forwards each static call, arguments and result unchanged, to the object NavigationWorld::Get()
 * returns, so no mesh or settings are kept here.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/navigation/NavigationWorld.h"

namespace pb {

bool NavMesh::Bake() { return NavigationWorld::Get().Bake(); }
// Even this plain question goes through Get(), so asking it can create the NavigationWorld.
bool NavMesh::HasMesh() { return NavigationWorld::Get().HasMesh(); }
const NavMeshSettings& NavMesh::Settings() { return NavigationWorld::Get().settings(); }
void NavMesh::SetSettings(const NavMeshSettings& settings) { NavigationWorld::Get().SetSettings(settings); }

// The out-parameter is passed straight through; test the returned bool before using hit.
bool NavMesh::SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit) {
    return NavigationWorld::Get().SamplePosition(point, maxDistance, hit);
}
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    return NavigationWorld::Get().CalculatePath(from, to, path);
}
bool NavMesh::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) { return NavigationWorld::Get().Raycast(from, to, hit); }
bool NavMesh::RandomPointAround(Vector3 center, float radius, Vector3& result) {
    return NavigationWorld::Get().RandomPointAround(center, radius, result);
}

}  // namespace pb
