/*
 * Turns a standing part into a falling one when a fighter or pillow enters its trigger. The touch
 * either breaks this part directly through DestroyItem or goes to the structure above, which calls
 * DestroyItem on each of its parts. The isDestroyed flag makes both routes meet safely: whichever
 * comes first does the work. DestroyItem relies on the components found in OnStart and leaves the
 * delayed layer change and hiding to routines.
 */
#include "world/BreakeItems.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/BreakeStructure.h"

#include <string>
#include <string_view>
#include <vector>

namespace pb {

namespace {

bool BreaksPart(const GameObject& toucher) {
    for (std::string_view tag : {"Player", "Enemy", "PillowEn", "PillowPl"})
        if (toucher.CompareTag(tag)) return true;
    return false;
}

// Prefix for log lines that leads to the object and field at fault; an object outside any scene
// still gets a readable one.
std::string Where(const GameObject& go, const char* field) {
    return (go.scene() ? go.scene()->name() : std::string("(no scene)")) + ": " + go.Path() + ": BreakeItems." + field;
}

}  // namespace

void BreakeItems::OnCreate() {
    if (destroyAllStructure && !gameObject().GetComponentInParent<BreakeStructure>())
        Log::Error("{}: set, but there is no BreakeStructure on the part or above it; the part is left as it stands",
                   Where(gameObject(), "destroyAllStructure"));
}

void BreakeItems::OnStart() {
    rigidbody = gameObject().GetComponent<Rigidbody>();
    collider = gameObject().GetComponent<Collider>();
    renderer = gameObject().GetComponent<MeshRenderer>();
    // Not fatal, as DestroyItem skips whichever component is absent. With both absent, the message
    // names only the falling.
    if (!rigidbody || !collider)
        Log::Error("{}: the part needs a Rigidbody and a Collider of its own; it breaks without {}",
                   Where(gameObject(), "rigidbody"), !rigidbody ? "falling" : "turning solid");
}

void BreakeItems::OnTriggerEnter(Collider& other) {
    if (isDestroyed || !BreaksPart(other.gameObject())) return;
    if (!destroyAllStructure) {
        DestroyItem();
        return;
    }
    // Without a structure the part stays as it stands (reported when the scene was created).
    if (BreakeStructure* structure = gameObject().GetComponentInParent<BreakeStructure>())
        structure->DestroyStructure(other.transform().position());
}

void BreakeItems::DestroyItem() {
    if (isDestroyed) return;
    // Set before anything else, so a repeated call cannot start the routines twice.
    isDestroyed = true;
    if (Collider* c = collider.Get()) c->SetTrigger(false);
    if (Rigidbody* body = rigidbody.Get()) {
        // Gravity and the force that the structure adds right after this call move the body only
        // once it is no longer kinematic.
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    gameObject().tag = "Item";
    if (changeLayer) StartRoutine(WaitChangeLayer());
    // The flag is read here only, so the structure must set it before calling DestroyItem.
    if (hideAfterDestroy) StartRoutine(WaitHide(Random::Range(minHideDelay, maxHideDelay)));
}

Routine BreakeItems::WaitChangeLayer() {
    co_await WaitSeconds(changeLayerDelay);
    gameObject().layer = Assets::LayerIndex("DestroyedItem");
}

Routine BreakeItems::WaitHide(float delay) {
    co_await WaitSeconds(delay);
    gameObject().SetActive(false);
}

void BreakeItems::SetMaterial(std::shared_ptr<Material> mat) {
    MeshRenderer* r = renderer.Get();
    if (!r) return;
    // Works on a copy and assigns it back whole, keeping the number of slots: three slots end up
    // as three references to the same material.
    std::vector<std::shared_ptr<Material>> slots = r->sharedMaterials;
    for (std::shared_ptr<Material>& slot : slots) slot = mat;
    r->sharedMaterials = std::move(slots);
}

REGISTER_COMPONENT(BreakeItems, FIELD(destroyAllStructure), FIELD(changeLayer), FIELD(changeMaterial),
                   METHOD(DestroyItem), METHOD(SetMaterial));

}  // namespace pb
