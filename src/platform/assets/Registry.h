#pragma once
// The reflection registry: every component type and every data record registers its
// type name, a factory, its designer-set fields and the methods that buttons and events
// may call. Loading, cloning and debugging all go through it.
//
//   REGISTER_COMPONENT(HPController, FIELD(bar), FIELD(hpCount), METHOD(TakeDamageClick));
//   REGISTER_RECORD(EnemyInfo, FIELD(hp), FIELD(spawnPoint));
//   REGISTER_ENUM(SkillType, None, Hp, Acc);
//
// Fields must be public members. A component type registered with
// REGISTER_COMPONENT_BASE(Derived, Base, ...) also has the fields and methods of Base.
#include "platform/assets/AssetError.h"
#include "platform/assets/Codec.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pb {

class Component;

namespace detail {
template <class C, class T> struct FieldItem { const char* name; T C::*ptr; };
template <class F> struct MethodItem { const char* name; F fn; };
template <class C, class T> FieldItem<C, T> MakeFieldItem(const char* n, T C::*p) { return {n, p}; }
template <class F> MethodItem<F> MakeMethodItem(const char* n, F f) { return {n, f}; }
}  // namespace detail

struct FieldBase {
    const char* name = "";
    bool holdsRefs = false;  // copying may have to re-point references
    virtual ~FieldBase() = default;
    virtual void Read(void* obj, const Json& v, ReadContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, CloneContext& ctx) const = 0;
    virtual Json Write(const void* obj) const = 0;
    virtual void Init(void* obj) const = 0;  // names Ref fields after their field
};

template <class Owner, class C, class T>
struct MemberField final : FieldBase {
    T C::*ptr;
    MemberField(const char* n, T C::*p) : ptr(p) {
        name = n;
        holdsRefs = detail::HoldsRefs<T>::value;
    }
    T& At(void* o) const { return static_cast<Owner*>(o)->*ptr; }
    const T& At(const void* o) const { return static_cast<const Owner*>(o)->*ptr; }
    void Read(void* obj, const Json& v, ReadContext& ctx) const override { Codec<T>::Read(At(obj), v, ctx); }
    void Copy(void* dst, const void* src, CloneContext& ctx) const override { Codec<T>::Copy(At(dst), At(src), ctx); }
    Json Write(const void* obj) const override { return Codec<T>::Write(At(obj)); }
    void Init(void* obj) const override { Codec<T>::Init(At(obj), name); }
};

// Argument of an event call as written in data (none, a number, a bool or a string).
struct MethodInfo {
    std::string name;
    std::function<void(void* obj, const Json& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    const TypeInfo* base = nullptr;
    std::type_index baseType = typeid(void);  // linked to `base` once both are registered
    std::function<std::unique_ptr<Component>()> create;  // components
    std::function<void*(Component*)> self;               // Component* -> the registered type, as void*
    std::function<void(void*)> validate;                 // records: checks after reading; components: checks once
                                                         // their scene is built (may throw AssetError, FieldError)
    std::vector<std::unique_ptr<FieldBase>> fields;
    std::vector<MethodInfo> methods;

    const FieldBase* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    // Fields of the bases first, then this type's own. A template, so that the callback is
    // called directly (cloning visits every field of every cloned component).
    template <class F> void ForEachField(F&& f) const {
        if (base) base->ForEachField(f);
        for (auto& fld : fields) f(*fld);
    }
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
};

template <class Owner>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : info_(t) {}
    template <class... Items> void Add(Items&&... items) { (Put(std::forward<Items>(items)), ...); }

private:
    template <class C, class T> void Put(detail::FieldItem<C, T> f) {
        info_.fields.push_back(std::make_unique<MemberField<Owner, C, T>>(f.name, f.ptr));
    }
    template <class F> void Put(detail::MethodItem<F> m) { info_.methods.push_back({m.name, MakeInvoker(m.fn)}); }

    template <class C, class R> static auto MakeInvoker(R (C::*fn)()) {
        return [fn](void* o, const Json&) { (static_cast<Owner*>(o)->*fn)(); };
    }
    template <class C, class R, class A> static auto MakeInvoker(R (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        return [fn](void* o, const Json& arg) {
            Arg value{};
            ReadContext ctx;
            ctx.file = "(event argument)";
            Codec<Arg>::Read(value, arg, ctx);
            (static_cast<Owner*>(o)->*fn)(value);
        };
    }

    TypeInfo& info_;
};

struct Registry {
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T> static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
    static const EnumInfo* FindEnum(std::type_index type);
    static std::vector<std::string> ComponentNames();

    // A new component of a registered type, its Ref fields named, not yet on an object.
    static std::unique_ptr<Component> Create(const TypeInfo& type);
    // Names the Ref fields of a component made in code (AddComponent<T>) and links its type.
    static void Adopt(Component& c);

    template <class T, class Base = void>
    static bool RegisterComponent(const char* name, const std::function<void(TypeBuilder<T>&)>& build) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->isComponent = true;
        if constexpr (!std::is_void_v<Base>) info->baseType = typeid(Base);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (requires(const T& t) { t.Validate(); })
            info->validate = [](void* o) { static_cast<const T*>(o)->Validate(); };
        TypeBuilder<T> b(*info);
        build(b);
        return Add(std::move(info));
    }

    template <class T>
    static bool RegisterRecord(const char* name, const std::function<void(TypeBuilder<T>&)>& build) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (requires(const T& t) { t.Validate(); })
            info->validate = [](void* o) { static_cast<const T*>(o)->Validate(); };
        TypeBuilder<T> b(*info);
        build(b);
        return Add(std::move(info));
    }

    template <class E>
    static bool RegisterEnum(const char* name, std::vector<std::pair<std::string, long long>> values) {
        auto info = std::make_unique<EnumInfo>();
        info->name = name;
        info->values = std::move(values);
        return AddEnum(typeid(E), std::move(info));
    }

private:
    static bool Add(std::unique_ptr<TypeInfo> info);
    static bool AddEnum(std::type_index type, std::unique_ptr<EnumInfo> info);
};

// Reads a registered record from JSON (a data asset, an event argument).
template <class T> void ReadRecord(T& out, const Json& v, ReadContext& ctx) { Codec<T>::Read(out, v, ctx); }

namespace detail {
std::vector<std::pair<std::string, long long>> ParseEnumNames(const char* names, std::vector<long long> values);
}  // namespace detail

}  // namespace pb

#define PB_CAT2(a, b) a##b
#define PB_CAT(a, b) PB_CAT2(a, b)

#define FIELD(f) ::pb::detail::MakeFieldItem(#f, &Self::f)
#define METHOD(m) ::pb::detail::MakeMethodItem(#m, &Self::m)

#define REGISTER_COMPONENT(T, ...)                                                                      \
    namespace {                                                                                         \
    [[maybe_unused]] const bool PB_CAT(pbRegistered_, __LINE__) = ::pb::Registry::RegisterComponent<T>( \
        #T, [](::pb::TypeBuilder<T>& b) { [[maybe_unused]] typedef T Self; b.Add(__VA_ARGS__); });                      \
    }

#define REGISTER_COMPONENT_BASE(T, BaseT, ...)                                                                 \
    namespace {                                                                                                \
    [[maybe_unused]] const bool PB_CAT(pbRegistered_, __LINE__) = ::pb::Registry::RegisterComponent<T, BaseT>( \
        #T, [](::pb::TypeBuilder<T>& b) { [[maybe_unused]] typedef T Self; b.Add(__VA_ARGS__); });                             \
    }

#define REGISTER_RECORD(T, ...)                                                                      \
    namespace {                                                                                      \
    [[maybe_unused]] const bool PB_CAT(pbRegistered_, __LINE__) = ::pb::Registry::RegisterRecord<T>( \
        #T, [](::pb::TypeBuilder<T>& b) { [[maybe_unused]] typedef T Self; b.Add(__VA_ARGS__); });                   \
    }

// REGISTER_ENUM(SkillType, None, Hp, Acc): the names in data are the enumerators' names.
#define REGISTER_ENUM(E, ...)                                                                        \
    namespace {                                                                                      \
    [[maybe_unused]] const bool PB_CAT(pbRegistered_, __LINE__) = [] {                               \
        using enum E;                                                                                \
        std::vector<long long> values;                                                               \
        for (E e : {__VA_ARGS__}) values.push_back(static_cast<long long>(e));                       \
        return ::pb::Registry::RegisterEnum<E>(#E, ::pb::detail::ParseEnumNames(#__VA_ARGS__, values)); \
    }();                                                                                             \
    }
