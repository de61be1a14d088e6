/*
 * Records destroy requests as handles and turns them back into pointers while the queue is
 * flushed.
 */
#include "platform/core/DestroyQueue.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace pb {

void DestroyQueue::Add(const GameObject& go) { objects_.emplace_back(go.InstanceSlot(), go.InstanceGeneration()); }

void DestroyQueue::Add(const Component& c) { components_.emplace_back(c.InstanceSlot(), c.InstanceGeneration()); }

// The unchecked downcast holds because only the Component overload of Add fills components_.
Component* DestroyQueue::ResolveComponent(Entry e) { return static_cast<Component*>(Object::Resolve(e.first, e.second)); }

GameObject* DestroyQueue::ResolveObject(Entry e) { return static_cast<GameObject*>(Object::Resolve(e.first, e.second)); }

}  // namespace pb
