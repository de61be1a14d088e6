#pragma once
// Objects and components waiting to be destroyed at the end of the frame. Each is kept by
// slot and generation, so an entry whose target went already (a queued child destroyed with
// its parent) drops out by itself. The buffers keep their room between frames.
#include "platform/core/ReusedBuffers.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pb {

class Component;
class GameObject;

class DestroyQueue {
public:
    void Add(const GameObject& go);
    void Add(const Component& c);
    bool empty() const { return objects_.empty() && components_.empty(); }

    // Destroys everything queued, components first, then objects, until nothing is queued
    // (the hooks that run may queue more).
    template <class DestroyComponent, class DestroyObject>
    void Flush(DestroyComponent&& destroyComponent, DestroyObject&& destroyObject) {
        while (!empty()) {
            std::vector<Entry> comps, objs;
            detail::TakeQueue(components_, componentsSpare_, comps);
            for (Entry e : comps)
                if (Component* c = ResolveComponent(e)) destroyComponent(*c);
            detail::ReturnQueue(componentsSpare_, comps);
            detail::TakeQueue(objects_, objectsSpare_, objs);
            for (Entry e : objs)
                if (GameObject* go = ResolveObject(e)) destroyObject(*go);
            detail::ReturnQueue(objectsSpare_, objs);
        }
    }

private:
    using Entry = std::pair<uint32_t, uint32_t>;  // slot, generation
    // The entry's target, or nullptr when it has gone.
    static Component* ResolveComponent(Entry e);
    static GameObject* ResolveObject(Entry e);

    std::vector<Entry> objects_;
    std::vector<Entry> components_;
    // The other buffer of each queue, kept for its capacity.
    std::vector<Entry> objectsSpare_;
    std::vector<Entry> componentsSpare_;
};

}  // namespace pb
