/*
 * Walks from the object up through its parents and stops at the first whose own active flag is
 * off.
 */
#include "world/SceneActivity.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace pb {

bool ActiveInScene(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

}  // namespace pb
