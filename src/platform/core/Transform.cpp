#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <new>

// Address sanitizer builds take every transform from the heap, so that a use after free
// is caught there as for any other object.
#if defined(__SANITIZE_ADDRESS__)
#define PB_TRANSFORM_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_TRANSFORM_SLABS 0
#endif
#endif
#ifndef PB_TRANSFORM_SLABS
#define PB_TRANSFORM_SLABS 1
#endif

namespace pb {

namespace {

#if PB_TRANSFORM_SLABS
// Slabs of transforms: each a block of kSlabTransforms places of whole cache lines. A new
// transform takes the place freed last, or else the next unused place of the newest slab,
// so the transforms of a hierarchy that is made in one go (a scene load, a clone) follow
// each other in memory. Slabs are kept for the whole run (a fight makes and destroys
// pillows and coins all the time; their transforms go round the free list).
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kSlabTransforms = 128;

struct FreePlace {
    FreePlace* next;
};

struct Slabs {
    FreePlace* free = nullptr;
    char* unused = nullptr;  // next unused place of the newest slab
    char* end = nullptr;
};

Slabs& ThreadSlabs() {
    thread_local Slabs slabs;
    return slabs;
}

constexpr std::size_t PlaceSize(std::size_t size) { return (size + kCacheLine - 1) / kCacheLine * kCacheLine; }
#endif

}  // namespace

void* Transform::operator new(std::size_t size) {
#if PB_TRANSFORM_SLABS
    if (size == sizeof(Transform)) {
        Slabs& s = ThreadSlabs();
        if (FreePlace* f = s.free) {
            s.free = f->next;
            return f;
        }
        constexpr std::size_t place = PlaceSize(sizeof(Transform));
        if (s.unused == s.end) {
            s.unused = static_cast<char*>(::operator new(place * kSlabTransforms, std::align_val_t{kCacheLine}));
            s.end = s.unused + place * kSlabTransforms;
        }
        void* p = s.unused;
        s.unused += place;
        return p;
    }
#endif
    return ::operator new(size);
}

void Transform::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
#if PB_TRANSFORM_SLABS
    if (size == sizeof(Transform)) {
        Slabs& s = ThreadSlabs();
        auto* f = static_cast<FreePlace*>(p);
        f->next = s.free;
        s.free = f;
        return;
    }
#else
    static_cast<void>(size);
#endif
    ::operator delete(p);
}

namespace {
Vector3 InverseScale(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
}  // namespace

void Transform::isTransformMarker() { isTransform_ = true; }

void Transform::MarkDirty() {
    // The whole subtree, even where it is dirty already: every descendant's world version
    // has to count this change too (a mirror of the transform may have seen its current
    // version without reading its world values). A fresh subtree has counted a change that
    // nobody has seen yet, which covers this one as well.
    if (fresh_) return;
    ++worldVersion_;
    dirty_ = true;
    fresh_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Observe() const {
    // Everything above a fresh transform that is fresh too stops being so: the subtree of
    // each of them now holds a version that has been seen.
    for (const Transform* t = this; t && t->fresh_; t = t->parent_) t->fresh_ = false;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (fresh_) Observe();
    matrixValid_ = false;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(Vector3 p) {
    if (parent_) {
        parent_->UpdateWorld();
        localPosition_ = InverseScale(Quaternion::Inverse(parent_->worldRotation_) * (p - parent_->worldPosition_),
                                      parent_->worldScale_);
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
    if (parent_) {
        parent_->UpdateWorld();
        localRotation_ = (Quaternion::Inverse(parent_->worldRotation_) * q).normalized();
    } else {
        localRotation_ = q.normalized();
    }
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    UpdateWorld();
    return InverseScale(Quaternion::Inverse(worldRotation_) * (p - worldPosition_), worldScale_);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    if (!matrixValid_) {
        worldMatrix_ = Matrix4x4::TRS(worldPosition_, worldRotation_, worldScale_);
        matrixValid_ = true;
    }
    return worldMatrix_;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject().scene()) {
        for (GameObject* g : s->roots()) roots.push_back(&g->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetSceneRecursive(Scene* scene) {
    gameObject().scene_ = scene;
    for (Transform* c : children_) c->SetSceneRecursive(scene);
}

void Transform::RemoveChild(Transform& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    child.parent_ = nullptr;
    ++parentChanges_;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", gameObject().Path(),
                   newParent->gameObject().Path());
        return;
    }
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{1, 1, 1};
    if (keepWorld) {
        UpdateWorld();
        wp = worldPosition_;
        wr = worldRotation_;
        ws = worldScale_;
    }
    GameObject& go = gameObject();
    Engine* engine = Engine::TryGet();
    Scene* scene = go.scene();
    if (parent_) {
        parent_->RemoveChild(*this);
    } else if (scene && engine) {
        engine->RemoveRoot(go);
    }
    ++parentChanges_;
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        SetSceneRecursive(newParent->gameObject().scene());
    } else if (scene && engine) {
        // Becomes a root of the scene it was in.
        engine->AddRoot(*scene, go);
    }
    if (keepWorld) {
        if (parent_) {
            parent_->UpdateWorld();
            localRotation_ = (Quaternion::Inverse(parent_->worldRotation_) * wr).normalized();
            localScale_ = InverseScale(ws, parent_->worldScale_);
            localPosition_ = InverseScale(Quaternion::Inverse(parent_->worldRotation_) * (wp - parent_->worldPosition_),
                                          parent_->worldScale_);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    if (engine) engine->UpdateHierarchyActivity(go);
}

}  // namespace pb
