#pragma once
// Base of everything that lives in a scene (game objects and components) and the weak
// handle `Ref<T>` that game code uses to point at them. A handle reads as empty once its
// target has been destroyed; it never dangles.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace pb {

class GameObject;
class Component;

// Thrown when game code dereferences an empty `Ref`. The engine catches it at the
// callback or routine step and logs it.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t InstanceSlot() const { return slot_; }
    // Objects and components made so far in the process (the engine tops its pools up at the
    // end of a frame in which this moved).
    static uint64_t CreatedCount() { return created_; }
    uint32_t InstanceGeneration() const { return gen_; }

    // Deferred: the object goes at the end of the frame (see Engine).
    static void Destroy(GameObject& go);
    static void Destroy(Component& c);
    static void Destroy(GameObject* go) { if (go) Destroy(*go); }
    static void Destroy(Component* c) { if (c) Destroy(*c); }

    // Slot table behind `Ref`: slot index -> live object and its generation.
    struct Slot {
        Object* object = nullptr;
        uint32_t gen = 0;
    };
    // Inline: every Ref read goes through here, and a call per read was a measurable part
    // of the frame.
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> slots(1);  // slot 0 is never used
        return slots;
    }
    static Object* Resolve(uint32_t slot, uint32_t gen) {
        auto& s = Slots();
        return (slot < s.size() && s[slot].gen == gen) ? s[slot].object : nullptr;
    }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    static inline uint64_t created_ = 0;
};

// Weak handle to a GameObject or a Component. Copying keeps the destination's field name
// (set by the registry) so that a MissingReference names the field that was empty.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref(T& p) { Assign(&p); }
    Ref(const Ref& o) : slot_(o.slot_), gen_(o.gen_), name_(o.name_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) { Assign(o.Get()); }

    Ref& operator=(const Ref& o) {
        slot_ = o.slot_;
        gen_ = o.gen_;
        if (!name_) name_ = o.name_;
        return *this;
    }
    Ref& operator=(T* p) { Assign(p); return *this; }
    Ref& operator=(T& p) { Assign(&p); return *this; }
    Ref& operator=(std::nullptr_t) { slot_ = 0; gen_ = 0; return *this; }

    // The target, or nullptr when unset or destroyed.
    T* Get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(ToT(Object::Resolve(slot_, gen_)));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    T& Deref() const {
        T* p = Get();
        if (!p) ThrowMissing();
        return *p;
    }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const char* FieldName() const { return name_; }
    void SetFieldName(const char* n) { name_ = n; }

private:
    void Assign(T* p) {
        if (!p) { slot_ = 0; gen_ = 0; return; }
        const Object* o = p;
        slot_ = o->InstanceSlot();
        gen_ = o->InstanceGeneration();
    }
    static T* ToT(Object* o) { return static_cast<T*>(o); }
    [[noreturn]] void ThrowMissing() const {
        throw MissingReference(std::string("missing reference: ") + (name_ ? name_ : "(unnamed field)") +
                               " is empty or its target was destroyed");
    }

    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // 0 = unset; live objects have generations from 1
    const char* name_ = nullptr;
};

}  // namespace pb
