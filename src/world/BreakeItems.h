#pragma once
// world/BreakeItems.h — a breakable prop part. It stands as a kinematic body with a trigger
// collider until a fighter ("Player", "Enemy") or a pillow ("PillowPl", "PillowEn") enters
// it; then it breaks: its collider turns solid, its body falls under gravity and it is
// tagged "Item" (so other broken parts never break it). There is no way back.
//
// With destroyAllStructure the touch breaks the whole structure (BreakeStructure on the part
// or its nearest ancestor) instead, pushing its parts away from the toucher. With
// changeLayer the broken part moves to the layer "DestroyedItem" 0.5 s (scaled) after the
// break, which the collision matrix keeps off fighters. With hideAfterDestroy, which only
// the structure sets, the broken part vanishes after a random 2 to 6 s.
//
// The part needs a Rigidbody that starts kinematic, a trigger Collider and a MeshRenderer on
// its own object. A part with destroyAllStructure and no structure on itself or above it is
// a set-up fault: an error line names it when the scene is created and the part is left as
// it stands (it never breaks).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace pb {

class Collider;
class Material;
class MeshRenderer;
class Rigidbody;

class BreakeItems : public Behaviour {
public:
    // Designer-set.
    bool destroyAllStructure = false;  // a touch breaks the whole structure of this part
    bool changeLayer = false;          // move to the layer "DestroyedItem" 0.5 s after the break
    bool changeMaterial = false;       // kept for designers; breaking does not read it
    // Set by the structure before it breaks the part: vanish 2 to 6 s after the break.
    bool hideAfterDestroy = false;

    // Own components, looked up in the first-frame hook.
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    Ref<MeshRenderer> renderer;

    static constexpr float changeLayerDelay = 0.5f;
    static constexpr float minHideDelay = 2.0f;
    static constexpr float maxHideDelay = 6.0f;

    // The part is broken.
    bool IsDestroyed() const { return isDestroyed; }

    // Breaks the part (once; later calls do nothing).
    void DestroyItem();
    // Puts `mat` into every material slot of the part's mesh renderer (the shared list,
    // written back whole).
    void SetMaterial(std::shared_ptr<Material> mat);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine WaitChangeLayer();
    Routine WaitHide(float delay);

    bool isDestroyed = false;
};

}  // namespace pb
