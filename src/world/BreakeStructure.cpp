#include "world/BreakeStructure.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "world/BreakeItems.h"
#include "world/SceneActivity.h"

namespace pb {

void BreakeStructure::OnCreate() {
    // The parts below have not had their own creation turn yet: their activity is read
    // from the flags.
    items.clear();
    for (BreakeItems* part : gameObject().GetComponentsInChildren<BreakeItems>(true))
        if (ActiveInScene(part->gameObject())) items.emplace_back(part);
}

void BreakeStructure::DestroyStructure(Vector3 from) {
    for (const Ref<BreakeItems>& ref : items) {
        BreakeItems* part = ref.Get();
        if (!part) continue;  // hidden and destroyed with its prop group
        part->hideAfterDestroy = hideAfterDestroy;
        part->DestroyItem();
        if (!addForce) continue;
        if (Rigidbody* body = part->rigidbody.Get())
            body->AddExplosionForce(force, from, forceRadius, 0.0f, ForceMode::Force);
    }
}

REGISTER_COMPONENT(BreakeStructure, FIELD(addForce), FIELD(hideAfterDestroy), FIELD(force), FIELD(forceRadius),
                   FIELD(changedMat));

}  // namespace pb
