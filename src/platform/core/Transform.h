#pragma once
// Position, rotation and scale of a GameObject, in its parent's space (local) and in the
// world. World values are cached and recomputed after a change above them.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace pb {

class Scene;

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() { isTransformMarker(); }

    // Transforms are taken from slabs of their own (see Transform.cpp), so that the
    // transforms of objects made together (a cloned fighter) lie next to each other and
    // start on a cache line, where the per-frame walks over them find them.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Local placement (relative to the parent).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    // Turns so that forward points at the target and up is as close to `worldUp` as it can be.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }
    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    // The world matrix (translation, rotation and scale), kept until the placement changes.
    const Matrix4x4& localToWorldMatrix() const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // keepWorld: the object stays where it is in the world (its local values change);
    // otherwise its local values are kept and it moves with the new parent.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // Child by name path relative to this transform ("Hand/IdlePillow"), or nullptr.
    Transform* Find(std::string_view path) const;

    // Counts every change of this transform's world placement (also through a parent);
    // systems that mirror transforms (physics) compare it with what they last saw.
    uint32_t worldVersion() const {
        if (fresh_) Observe();
        return worldVersion_;
    }
    // Counts every change of any transform's parent, so that systems that cache what lies
    // above a transform (the body a collider belongs to) know when to look again.
    static uint64_t ParentChanges() { return parentChanges_; }

private:
    friend class GameObject;
    void isTransformMarker();
    void MarkDirty();
    void UpdateWorld() const;
    void Observe() const;
    friend class Engine;
    void SetSceneRecursive(Scene* scene);
    void RemoveChild(Transform& child);

    // Laid out in the order the per-frame walks read them: marking a subtree moved reads
    // and writes the first block only (flags, version, children), computing world values
    // adds the local and world values after it, and the matrix comes last.
    Transform* parent_ = nullptr;
    uint32_t worldVersion_ = 0;
    mutable bool dirty_ = false;
    mutable bool matrixValid_ = false;
    // Dirty, and since it was marked neither its world version nor its world values (nor
    // those of anything below it) have been read. Marking such a subtree again changes
    // nothing anyone could tell apart, so MarkDirty stops there: a bot whose root is moved,
    // turned and then posed part by part walks its subtree once per frame, not once per
    // change. Everything below a fresh transform is fresh too.
    mutable bool fresh_ = false;
    std::vector<Transform*> children_;

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable Matrix4x4 worldMatrix_{};

    static inline uint64_t parentChanges_ = 0;
};

}  // namespace pb
