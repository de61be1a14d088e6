#pragma once
// A component belongs to one GameObject and receives the engine's hooks. Hooks are all
// optional; the engine calls them in the order described in Engine.h. Exceptions thrown
// by a hook are caught and logged by the engine, and the frame goes on.
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace pb {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // The object's transform, kept here when the component joins its object (an object's
    // transform is made with it and never replaced), so that the many per-frame calls read
    // one field of the component instead of going through the object.
    Transform& transform() const { return *transform_; }

    // Own enabled flag. Turning it off stops Update/LateUpdate (routines keep running).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and the object is active in the hierarchy (a flag the object keeps in step
    // in each of its components, so that the check reads the component alone).
    bool isActiveAndEnabled() const { return enabled_ && objectActive_; }

    // Registered type name ("HPController"), or the C++ type's name when unregistered.
    std::string TypeName() const;
    const TypeInfo* Type() const { return type_; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines (C++20 coroutines) owned by this component. The first step runs at once.
    // Starting one on an inactive object logs a warning and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    int RunningRoutineCount() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The defaults of Update and LateUpdate tell the engine that this type has none, so it
    // stops calling them (no virtual call per frame on components without an update).
    virtual void Update() { wantsUpdate_ = false; }
    virtual void LateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class UpdateLists;
    friend class RoutineScheduler;
    friend struct HookAccess;
    friend struct Registry;
    friend class Cloner;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_->transform(), set with gameObject_
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate has run
    bool enableState_ = false; // OnEnable has run without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool pendingDestroy_ = false;
    bool destroyHookRan_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    bool isTransform_ = false;
    bool objectActive_ = false; // gameObject_->activeInHierarchy(), set by the object
    int routineCount_ = 0;
    int liveIndex_ = -1;       // slot in the engine's live list
    int updateIndex_ = -1;     // slot in the engine's list of components that update
    int lateIndex_ = -1;       // slot in the engine's list of components that late-update
};

// Components without any engine-specific behaviour derive from Behaviour; it is the
// same as Component and names the intent.
class Behaviour : public Component {};

// The engine's other parts (physics, UI) call hooks through this.
struct HookAccess {
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void CollisionEnter(Component& c, Collision& collision);
};

}  // namespace pb

#include "platform/core/GameObject.h"

namespace pb {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
}  // namespace pb
