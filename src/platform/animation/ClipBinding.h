#pragma once
// A clip bound to one animated object: each curve resolved once to the transform, object
// or component field it writes, so that sampling a frame is lookups by handle and writes,
// with no name searches and no allocation. A curve whose target is missing is reported
// once, when binding, and skipped; a target destroyed later is skipped silently.
#include "platform/animation/AnimationClip.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace pb {

class Component;
class GameObject;
class Transform;
struct FieldBase;

class ClipBinding {
public:
    // Binds `clip` to `root` and its children. `owner` names the animating component in
    // log lines ("Animator on 'Player'"). True when every curve found its target; with
    // `report` off, the ones that did not are not logged.
    bool Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root, const std::string& owner,
              bool report = true);
    void Reset();
    bool IsBound() const { return clip_ != nullptr; }
    const AnimationClip* clip() const { return clip_.get(); }

    // Writes every curve's value at `localTime` (seconds within the clip). Values that
    // already match are not written again, so a pose that holds does not mark transforms
    // as moved every frame.
    void Apply(float localTime) const;

    // Calls the event's method on the components of the root object that have it. The
    // first time an event finds no receiver it logs a warning.
    void Send(const AnimationClip::Event& event);

private:
    struct Target {
        Ref<Transform> transform;   // transform properties
        Ref<GameObject> object;     // Active
        Ref<Component> component;   // Float, Enabled
        void* self = nullptr;       // the component as its registered type (Float)
        const FieldBase* field = nullptr;
        // LocalRotation: the last Euler angles sampled and their rotation, so that a curve
        // that holds its value does not build the same rotation again every frame.
        mutable Vector3 lastEuler{};
        mutable Quaternion lastRotation{};
        mutable bool hasLast = false;
        mutable uint32_t key = 0;   // the curve's key found last (see Curve::Evaluate)
    };

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_;        // one per curve
    Ref<GameObject> root_;
    std::string owner_;
    std::vector<const AnimationClip::Event*> warnedEvents_;
};

}  // namespace pb
