/*
 * Resolves a clip's curves to the objects they animate once, then plays the clip through those
 * results. Bind fills targets_ in step with the clip's curves, so Apply can pair a curve with its
 * target by index alone. Objects are held through Ref handles and fetched again at each use, and a
 * handle that yields null means the write is left out. Send takes a separate path: it looks up the
 * event's method by name on the root object's components at the time of the call. Before Bind and
 * after Reset, Apply and Send do nothing.
 */
#include "platform/animation/ClipBinding.h"

#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

namespace pb {
namespace {

// Components added in code (AddComponent<T>) may not carry their registered type yet;
// the registry links it.
const TypeInfo* TypeOf(Component& c) {
    if (!c.Type()) Registry::Adopt(c);
    return c.Type();
}

// Walks from the component's own type up through its bases, so a curve that names a base class
// also matches a derived component. A null type ends the loop at once and matches nothing.
bool IsOfType(const TypeInfo* t, const std::string& name) {
    for (; t; t = t->base)
        if (t->name == name) return true;
    return false;
}

}  // namespace

void ClipBinding::Reset() {
    clip_.reset();
    targets_.clear();
    root_ = nullptr;
    warnedEvents_.clear();
}

bool ClipBinding::Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root, const std::string& owner,
                       bool report) {
    // Clears the old targets and warnings first, so nothing of the previous clip remains even when
    // the new one is null. The clip parameter holds its own reference, so binding the same clip
    // again survives this.
    Reset();
    clip_ = std::move(clip);
    // A null clip has no curves that could miss a target, so it counts as a complete bind.
    if (!clip_) return true;
    bool complete = true;
    root_ = &root;
    owner_ = owner;
    const auto& curves = clip_->curves();
    // Each curve gets an entry even if it is never resolved. Unresolved entries keep null handles,
    // which Apply skips, and the indices stay equal to the curve indices.
    targets_.assign(curves.size(), Target{});
    std::vector<const std::string*> missing;  // paths already reported
    for (size_t i = 0; i < curves.size(); ++i) {
        const AnimationClip::Curve& curve = curves[i];
        Target& target = targets_[i];
        // An empty path means the root object itself; any other path is searched from the root's
        // transform.
        Transform* t = curve.path.empty() ? &root.transform() : root.transform().Find(curve.path);
        if (!t) {
            complete = false;
            if (!report) continue;
            // Several curves can share one missing path: position, rotation and scale curves on an
            // absent "Arm" give one warning, not three. The stored pointers refer to strings
            // inside the clip, which clip_ keeps alive.
            bool reported = std::any_of(missing.begin(), missing.end(), [&](const std::string* p) { return *p == curve.path; });
            if (!reported) {
                missing.push_back(&curve.path);
                Log::Warning("{}: clip '{}' animates '{}', which is not a child of '{}'; its curves are skipped", owner_,
                             clip_->name(), curve.path, root.Path());
            }
            continue;
        }
        switch (curve.property) {
            case AnimationClip::Property::LocalPosition:
            case AnimationClip::Property::LocalRotation:
            case AnimationClip::Property::LocalScale: target.transform = t; break;
            case AnimationClip::Property::Active: target.object = &t->gameObject(); break;
            case AnimationClip::Property::Enabled:
            case AnimationClip::Property::Float: {
                Component* found = nullptr;
                const TypeInfo* type = nullptr;
                // The first matching component in list order is taken, so a second one of the same
                // type on the object is not animated by this curve.
                for (Component* c : t->gameObject().components()) {
                    const TypeInfo* ct = TypeOf(*c);
                    if (IsOfType(ct, curve.typeName)) {
                        found = c;
                        type = ct;
                        break;
                    }
                }
                if (!found) {
                    complete = false;
                    // This leaves the switch, not the loop over the curves: the target stays empty
                    // and binding goes on with the next curve.
                    if (!report) break;
                    Log::Warning("{}: clip '{}' animates {}.{} on '{}', which has no {}; that curve is skipped", owner_,
                                 clip_->name(), curve.typeName, curve.fieldName, t->gameObject().Path(), curve.typeName);
                    break;
                }
                if (curve.property == AnimationClip::Property::Float) {
                    void* self = type->self(found);
                    const FieldBase* field = type->FindField(curve.fieldName);
                    // Writing the field's current value to JSON reveals its kind. A floating-point
                    // value passes, while an integer, bool or string field is refused.
                    if (!field || !field->Write(self).is_number_float()) {
                        complete = false;
                        if (!report) break;
                        Log::Warning("{}: clip '{}' animates {}.{}, which is not a number field; that curve is skipped",
                                     owner_, clip_->name(), curve.typeName, curve.fieldName);
                        break;
                    }
                    target.self = self;
                    target.field = field;
                }
                // Reached only after the checks above have passed. An Enabled curve needs just
                // this handle; a Float curve also uses self and field.
                target.component = found;
                break;
            }
        }
    }
    return complete;
}

void ClipBinding::Apply(float localTime) const {
    if (!clip_) return;
    static ReadContext fieldContext;  // number fields never fail to read a number
    const auto& curves = clip_->curves();
    for (size_t i = 0; i < curves.size(); ++i) {
        const AnimationClip::Curve& curve = curves[i];
        const Target& target = targets_[i];
        switch (curve.property) {
            case AnimationClip::Property::LocalPosition:
                if (Transform* t = target.transform.Get()) {
                    Vector3 v = curve.Evaluate(localTime, target.key);
                    if (t->localPosition() != v) t->SetLocalPosition(v);
                }
                break;
            case AnimationClip::Property::LocalRotation:
                if (Transform* t = target.transform.Get()) {
                    const Vector3 euler = curve.Evaluate(localTime, target.key);
                    // Compared bit for bit: -0 and 0 make rotations that differ in a sign.
                    if (!target.hasLast || std::memcmp(&euler, &target.lastEuler, sizeof euler) != 0) {
                        target.lastEuler = euler;
                        target.lastRotation = Quaternion::Euler(euler).normalized();
                        // Makes the first sample build a rotation even if it happens to equal
                        // lastEuler's initial value.
                        target.hasLast = true;
                    }
                    const Quaternion q = target.lastRotation;
                    // Compares with the transform's present rotation, not with the last one
                    // written, so a rotation changed by other code in between is replaced again.
                    if (t->localRotation() != q) t->SetLocalRotation(q);
                }
                break;
            case AnimationClip::Property::LocalScale:
                if (Transform* t = target.transform.Get()) {
                    Vector3 v = curve.Evaluate(localTime, target.key);
                    if (t->localScale() != v) t->SetLocalScale(v);
                }
                break;
            case AnimationClip::Property::Float:
                // self is a raw pointer and cannot tell whether the component still exists, so the
                // handle must be checked before self is used.
                if (target.field && target.component.Get()) {
                    Json value = curve.Evaluate(localTime, target.key).x;
                    target.field->Read(target.self, value, fieldContext);
                }
                break;
            case AnimationClip::Property::Enabled:
                if (Component* c = target.component.Get()) {
                    // Switch curves carry their value in x, and anything other than zero means on:
                    // 0.5 enables the component, 0 disables it.
                    bool on = curve.Evaluate(localTime, target.key).x != 0.0f;
                    if (c->enabled() != on) c->SetEnabled(on);
                }
                break;
            case AnimationClip::Property::Active:
                if (GameObject* go = target.object.Get()) {
                    bool on = curve.Evaluate(localTime, target.key).x != 0.0f;
                    if (go->activeSelf() != on) go->SetActive(on);
                }
                break;
        }
    }
}

void ClipBinding::Send(const AnimationClip::Event& event) {
    GameObject* go = root_.Get();
    // When the root object is gone, the event is dropped without a warning.
    if (!go) return;
    bool received = false;
    // This is a reference to the object's own list, so the size read in each pass is current and a
    // component appended by a called method gets the event too.
    const std::vector<Component*>& comps = go->components();
    // By index: a called method may add components to the object.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        const TypeInfo* type = TypeOf(*c);
        if (!type) continue;
        const MethodInfo* method = type->FindMethod(event.function);
        if (!method) continue;
        // Finding the method is what counts as received, whatever the call then does. The loop
        // goes on, so each component that has the method is called.
        received = true;
        void* self = type->self(c);
        Engine::Guard(*c, event.function.c_str(), [&] { method->invoke(self, event.argument); });
    }
    // Events are told apart by address, so two events with the same function name each get their
    // own warning. Reset empties the list, and a new Bind may warn again.
    if (!received && std::find(warnedEvents_.begin(), warnedEvents_.end(), &event) == warnedEvents_.end()) {
        warnedEvents_.push_back(&event);
        Log::Warning("{}: event '{}' of clip '{}' at {}s has no receiver on '{}'", owner_, event.function,
                     clip_ ? clip_->name() : std::string(), event.time, go->Path());
    }
}

}  // namespace pb
