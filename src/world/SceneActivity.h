#pragma once
// world/SceneActivity.h — whether an object is active in its scene by the flags as they
// stand: its own active flag and every ancestor's.
//
// While a scene is being created the engine runs the creation hooks object by object, in
// hierarchy order, and an object reports activeInHierarchy() only once its own turn has
// come. A creation hook that looks at objects further down the scene (the props manager
// at its prop groups, a structure at its parts) asks this instead, so it sees the scene as
// the designer set it up, whatever the order of the objects.
namespace pb {

class GameObject;

bool ActiveInScene(const GameObject& go);

}  // namespace pb
