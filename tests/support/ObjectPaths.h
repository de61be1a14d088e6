#pragma once
// Objects of the running scenes by path, as scene data names them: "Root/Child/Leaf", the
// first name a root's. The finders answer nullptr when there is no such object; ObjectAt
// and ComponentAt throw a std::runtime_error that names the path, so a test reaching for
// something missing fails with its name instead of crashing.
#include "platform/core/GameObject.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace pb {
class Scene;
}

namespace pb::test {

// Among the roots of `scene` and below them.
GameObject* FindObject(const Scene& scene, std::string_view path);
// In the active scene, or failing that among the objects kept across loads.
GameObject* FindObject(std::string_view path);

GameObject& ObjectAt(std::string_view path);

// The first component T on the object at `path`.
template <class T> T& ComponentAt(std::string_view path) {
    T* c = ObjectAt(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on '" + std::string(path) + "'");
    return *c;
}

}  // namespace pb::test
