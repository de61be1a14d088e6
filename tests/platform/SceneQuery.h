#pragma once
// Lookups that the engine tests share: objects by path, and a count of live engine objects
// (game objects and components) to show that nothing was left behind.
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "support/ObjectPaths.h"

namespace pb::test {

inline int LiveObjectCount() {
    int n = 0;
    for (const Object::Slot& s : Object::Slots())
        if (s.object) ++n;
    return n;
}

}  // namespace pb::test
