/*
 * Maps each kind of field to a Codec with the same four operations: Read from JSON, Copy for
 * cloning, Write back to JSON and Init with the field's name. Lists and records call the codecs of
 * their parts, so nested data needs no code of its own. Object references take two passes: Read
 * only queues a fixup in the ReadContext, and whoever owns that queue runs it once the objects
 * exist. Until then neither the fields nor the scope that the fixups point to may move or be
 * freed. Cloning uses a CloneContext to turn references within the copied tree towards the copies.
 */
#pragma once
// How each kind of designer-set field is read from JSON, copied when an object is cloned
// and written back out (for debugging). Codec<T> is specialised per kind; registered
// records fall through to the registry.
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetRef.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pb {

using Json = nlohmann::json;

struct TypeInfo;
struct EnumInfo;

// The objects that reference paths in one file are resolved against: the roots of a
// scene file, or the root of a prefab file. A path starts with a root's name
// ("Player/Hand/IdlePillow"); in a prefab file the first name is always its root.
struct RefScope {
    std::vector<GameObject*> roots;
    bool prefab = false;
    GameObject* Resolve(std::string_view path) const;
};

// Where the reader currently is, plus the queues for work that has to wait. Codecs change `field`
// as they descend, so a message that may be needed later must take its Where() text at once.
struct ReadContext {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    // Fixups keep this pointer, not a copy, so the scope must outlive them. Without a scope or a
    // fixup list, a non-null object reference is an error.
    const RefScope* scope = nullptr;
    std::vector<std::function<void()>>* fixups = nullptr;
    // Values replaced while a file is read, kept until its fixups have run: a field read
    // twice (an override of a list) must not free elements that a fixup still points into.
    std::vector<std::shared_ptr<void>>* keepAlive = nullptr;

    // "file: object path: Component.field"
    std::string Where() const;
    // Being noreturn, it can end a branch that would otherwise have to return a value or leave one
    // unset.
    [[noreturn]] void Fail(const std::string& message) const;
};

// Source object -> its clone, for re-pointing references inside a cloned tree. Most clones
// are a handful of objects and components: a flat list searched from the end serves those
// without a heap node per entry; a larger tree switches to a hash index.
struct CloneContext {
    // The 33rd entry builds the index from the whole list, itself included; later entries are
    // added one at a time. Adding the same source twice makes the later clone win in both forms.
    void Add(const Object* from, Object* to) {
        entries.emplace_back(from, to);
        if (!index.empty() || entries.size() > kFlatLimit) {
            if (index.empty())
                for (const auto& [f, t] : entries) index[f] = t;
            else
                index[from] = to;
        }
    }
    // Null means the object is not part of the cloned tree. Codec<Ref<T>>::Copy relies on this to
    // leave outside references alone.
    Object* Map(const Object* o) const {
        if (!index.empty()) {
            auto it = index.find(o);
            return it == index.end() ? nullptr : it->second;
        }
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->first == o) return it->second;
        return nullptr;
    }
    size_t size() const { return entries.size(); }

private:
    static constexpr size_t kFlatLimit = 32;
    // Keeps growing after the index exists, because size() counts it.
    std::vector<std::pair<const Object*, Object*>> entries;
    std::unordered_map<const Object*, Object*> index;
};

namespace detail {
// Callers take null to mean that the enumeration has no known names, and then handle its values as
// numbers.
const EnumInfo* FindEnumInfo(std::type_index type);
bool EnumFromName(const EnumInfo& e, std::string_view name, long long& out);
std::string EnumToName(const EnumInfo& e, long long value);
const TypeInfo* FindTypeInfo(std::type_index type);
bool TypeHasRefs(const TypeInfo& t);
void ReadRecordFields(const TypeInfo& t, void* obj, const Json& v, ReadContext& ctx);
void CopyRecordFields(const TypeInfo& t, void* dst, const void* src, CloneContext& ctx);
Json WriteRecordFields(const TypeInfo& t, const void* obj);
std::string PathOf(const Object* o);
// Checks a resource path or asset name: no "..", no leading '/', no backslash, no empty part.
bool IsValidAssetName(std::string_view name);
std::string ReadAssetName(const Json& v, ReadContext& ctx);
using DataReader = std::function<std::shared_ptr<void>(const Json&, ReadContext&)>;
std::shared_ptr<void> LoadDataAsset(const std::string& name, std::type_index type, const DataReader& reader);
std::string ReadableTypeName(const std::type_info& t);

// Whether a field of type T may hold object references (records: assume they may).
template <class T> struct HoldsRefs : std::bool_constant<std::is_class_v<T>> {};
// These are classes too, so without the exemptions replaced lists of them would be kept alive for
// fixups that cannot point into them.
template <> struct HoldsRefs<std::string> : std::false_type {};
template <> struct HoldsRefs<Vector2> : std::false_type {};
template <> struct HoldsRefs<Vector2Int> : std::false_type {};
template <> struct HoldsRefs<Vector3> : std::false_type {};
template <> struct HoldsRefs<Quaternion> : std::false_type {};
template <> struct HoldsRefs<Color> : std::false_type {};
template <> struct HoldsRefs<Prefab> : std::false_type {};
template <> struct HoldsRefs<Sprite> : std::false_type {};
template <> struct HoldsRefs<AssetName> : std::false_type {};
template <class T> struct HoldsRefs<PrefabOf<T>> : std::false_type {};
template <class T> struct HoldsRefs<DataAsset<T>> : std::false_type {};
template <class T> struct HoldsRefs<Ref<T>> : std::true_type {};
// A list follows its element type at any depth: a list of lists of Ref counts as holding
// references, a list of lists of strings does not.
template <class T> struct HoldsRefs<std::vector<T>> : HoldsRefs<T> {};

// A GameObject is not one of its own components, so it is returned itself. For a component type
// the result may be null, which the caller has to check.
template <class T> T* PickFrom(GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &go;
    else
        return go.GetComponent<T>();
}
}  // namespace detail

// Registered records (and anything else without its own codec).
template <class T, class Enable = void>
struct Codec {
    // The lookup runs once per T and its result is kept, null included, so a type must be
    // registered before its codec is first used. Copy and Write have no reading context and pass
    // null, which gives an error without a place.
    static const TypeInfo& Info(ReadContext* ctx) {
        static const TypeInfo* info = detail::FindTypeInfo(typeid(T));
        if (!info) {
            std::string msg = "type " + detail::ReadableTypeName(typeid(T)) + " is not registered";
            if (ctx) ctx->Fail(msg);
            throw AssetError(msg);
        }
        return *info;
    }
    static void Read(T& out, const Json& v, ReadContext& ctx) { detail::ReadRecordFields(Info(&ctx), &out, v, ctx); }
    static void Copy(T& dst, const T& src, CloneContext& ctx) {
        // Plain assignment copies all fields, but references still point into the source tree. The
        // second pass re-points them and is skipped for records that have none.
        dst = src;
        const TypeInfo& t = Info(nullptr);
        if (detail::TypeHasRefs(t)) detail::CopyRecordFields(t, &dst, &src, ctx);
    }
    static Json Write(const T& v) { return detail::WriteRecordFields(Info(nullptr), &v); }
    // Does nothing, as in the other codecs apart from Ref, so that callers can run Init on a field
    // of any kind.
    static void Init(T&, const char*) {}
};

template <>
struct Codec<bool> {
    // Strict about the type: 0, 1 and "true" are refused.
    static void Read(bool& out, const Json& v, ReadContext& ctx) {
        if (!v.is_boolean()) ctx.Fail("expected true or false");
        out = v.get<bool>();
    }
    static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
    static Json Write(bool v) { return v; }
    static void Init(bool&, const char*) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        // Tested first because the parser stores non-negative whole numbers as unsigned, and
        // is_number_integer is true for those as well. For an int field, 3000000000 exceeds
        // 2147483647 and fails here.
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<T>::max())) ctx.Fail("number out of range");
            out = static_cast<T>(u);
        } else if (v.is_number_integer()) {
            // Negative numbers arrive here, so -1 in an unsigned field falls below the minimum of
            // 0 and fails. The upper bound is compared as unsigned, because the maximum of a
            // 64-bit unsigned T does not fit in long long.
            auto i = v.get<long long>();
            if (i < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (i > 0 && static_cast<unsigned long long>(i) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                ctx.Fail("number out of range");
            out = static_cast<T>(i);
        } else {
            // Reached by fractions and also by 2.0, which the parser stores as a floating-point
            // number.
            ctx.Fail("expected a whole number");
        }
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static Json Write(T v) { return v; }
    static void Init(T&, const char*) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    // Whole numbers are accepted too, so 2 reads as 2.0.
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        if (!v.is_number()) ctx.Fail("expected a number");
        out = v.get<T>();
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    static Json Write(T v) { return v; }
    static void Init(T&, const char*) {}
};

template <>
struct Codec<std::string> {
    static void Read(std::string& out, const Json& v, ReadContext& ctx) {
        if (!v.is_string()) ctx.Fail("expected a string");
        out = v.get<std::string>();
    }
    static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
    static Json Write(const std::string& v) { return v; }
    static void Init(std::string&, const char*) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    // Names work only for registered enumerations; a number works for either kind. A number is
    // checked against the underlying type's range, not against the named values, so code that
    // switches on the result may meet a value without a name.
    static void Read(T& out, const Json& v, ReadContext& ctx) {
        const EnumInfo* e = detail::FindEnumInfo(typeid(T));
        long long value = 0;
        if (v.is_number_integer()) {
            value = v.get<long long>();
        } else if (v.is_string() && e) {
            if (!detail::EnumFromName(*e, v.get<std::string>(), value))
                ctx.Fail("unknown value '" + v.get<std::string>() + "'");
        } else {
            ctx.Fail("expected an enumeration name or number");
        }
        using U = std::underlying_type_t<T>;
        if (value < static_cast<long long>(std::numeric_limits<U>::min()) ||
            value > static_cast<long long>(std::numeric_limits<U>::max()))
            ctx.Fail("number out of range");
        out = static_cast<T>(value);
    }
    static void Copy(T& d, const T& s, CloneContext&) { d = s; }
    // Mirrors Read: registered enumerations go through their name table, others are written as
    // numbers.
    static Json Write(T v) {
        const EnumInfo* e = detail::FindEnumInfo(typeid(T));
        if (e) return detail::EnumToName(*e, static_cast<long long>(v));
        return static_cast<long long>(v);
    }
    static void Init(T&, const char*) {}
};

namespace detail {
void ReadFloats(const Json& v, ReadContext& ctx, float* out, size_t minCount, size_t maxCount, const char* what);
}

// A pair of whole numbers [x, y].
template <>
struct Codec<Vector2Int> {
    static void Read(Vector2Int& out, const Json& v, ReadContext& ctx) {
        if (!v.is_array() || v.size() != 2) ctx.Fail("expected a pair of whole numbers [x, y]");
        int f[2] = {0, 0};
        for (size_t i = 0; i < 2; ++i) {
            // Tested before Codec<int> so that a fraction gets the message about the pair; the
            // inner codec then adds the range check.
            if (!v[i].is_number_integer()) ctx.Fail("expected a pair of whole numbers [x, y]");
            Codec<int>::Read(f[i], v[i], ctx);
        }
        out = {f[0], f[1]};
    }
    static void Copy(Vector2Int& d, const Vector2Int& s, CloneContext&) { d = s; }
    static Json Write(const Vector2Int& v) { return Json::array({v.x, v.y}); }
    static void Init(Vector2Int&, const char*) {}
};

template <>
struct Codec<Vector2> {
    static void Read(Vector2& out, const Json& v, ReadContext& ctx) {
        float f[2];
        detail::ReadFloats(v, ctx, f, 2, 2, "[x, y]");
        // Assigned only after both numbers were read, so a failed read leaves the old value in
        // place.
        out = {f[0], f[1]};
    }
    static void Copy(Vector2& d, const Vector2& s, CloneContext&) { d = s; }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
    static void Init(Vector2&, const char*) {}
};

template <>
struct Codec<Vector3> {
    static void Read(Vector3& out, const Json& v, ReadContext& ctx) {
        float f[3];
        detail::ReadFloats(v, ctx, f, 3, 3, "[x, y, z]");
        out = {f[0], f[1], f[2]};
    }
    static void Copy(Vector3& d, const Vector3& s, CloneContext&) { d = s; }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Init(Vector3&, const char*) {}
};

// A rotation is written as Euler degrees [x, y, z] (or a quaternion [x, y, z, w]).
template <>
struct Codec<Quaternion> {
    static void Read(Quaternion& out, const Json& v, ReadContext& ctx) {
        float f[4] = {0, 0, 0, 1};
        detail::ReadFloats(v, ctx, f, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        // The length of the list picks the form: three numbers are degrees, four are a quaternion.
        // The latter is normalized, so hand-typed values need not have unit length: [0, 0, 0, 2]
        // becomes [0, 0, 0, 1].
        if (v.size() == 3)
            out = Quaternion::Euler(f[0], f[1], f[2]);
        else
            out = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
    }
    static void Copy(Quaternion& d, const Quaternion& s, CloneContext&) { d = s; }
    // Writes the Euler form, whose three numbers Read takes back in the same order; a rotation
    // given as a quaternion does not come back out as one.
    static Json Write(const Quaternion& q) {
        Vector3 e = q.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Init(Quaternion&, const char*) {}
};

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static void Read(Color& out, const Json& v, ReadContext& ctx);
    static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
    // Writes four numbers whatever form was read, so "#rrggbb" input comes back as a list with its
    // alpha.
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Init(Color&, const char*) {}
};

template <class T>
struct Codec<std::vector<T>> {
    // The new list replaces the old one entirely; elements are not merged by position.
    static void Read(std::vector<T>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected a list");
        if constexpr (detail::HoldsRefs<T>::value) {
            // Moving the vector keeps its elements where they are, for pending fixups.
            if (ctx.keepAlive && !out.empty()) ctx.keepAlive->push_back(std::make_shared<std::vector<T>>(std::move(out)));
        }
        out.clear();
        // Sized once before any element is read. Reference elements queue fixups holding their own
        // address, so growing the vector one by one would leave earlier fixups pointing at freed
        // memory.
        out.resize(v.size());
        // Adds the index for error messages: "points" becomes "points[2]", and a list inside it
        // "points[2][0]". The plain name is put back at the end so that later errors do not carry
        // an index.
        std::string field = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            Codec<T>::Read(out[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
        d.resize(s.size());
        // Copies element by element instead of assigning the vector, so that references inside the
        // elements are mapped to their clones.
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
    static void Init(std::vector<T>&, const char*) {}
};

template <class T>
struct Codec<Ref<T>> {
    // Checks the form at once but leaves the lookup to a fixup, because the path may name an
    // object that is read later in the same file.
    static void Read(Ref<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            // Later than a path read before it into the same field, so that the last value wins.
            if (ctx.fixups) ctx.fixups->push_back([target = &out] { *target = nullptr; });
            return;
        }
        if (!v.is_string()) ctx.Fail("expected an object path or null");
        // Both are needed: the list to queue the work and the scope to search when it runs.
        if (!ctx.fixups || !ctx.scope) ctx.Fail("object references are not allowed here");
        std::string path = v.get<std::string>();
        // Taken now because ctx will have moved on to other fields by the time the fixup runs.
        std::string where = ctx.Where();
        const RefScope* scope = ctx.scope;
        // The address of the field itself is queued, so its owner must stay where it is until the
        // fixups are done.
        Ref<T>* target = &out;
        ctx.fixups->push_back([target, path, where, scope] {
            GameObject* go = scope->Resolve(path);
            if (!go) throw AssetError(where + ": no object at path '" + path + "'");
            T* t = detail::PickFrom<T>(*go);
            if (!t) throw AssetError(where + ": object '" + path + "' has no " + detail::ReadableTypeName(typeid(T)));
            *target = t;
        });
    }
    // When "Player" is cloned, a reference to its child "Hand" ends up at the clone's "Hand",
    // while one to an object outside "Player" keeps the original target. This works only if the
    // tree's objects and components were added to ctx before fields are copied.
    static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
        T* p = s.Get();
        if (!p) {
            d = nullptr;
            return;
        }
        Object* m = ctx.Map(p);
        // The cast from Object relies on a clone having the same type as its source.
        d = m ? static_cast<T*>(m) : p;
    }
    // A component is written as its object's path alone; its type is not stored, and Read recovers
    // it from T.
    static Json Write(const Ref<T>& r) {
        T* p = r.Get();
        if (!p) return nullptr;
        return detail::PathOf(p);
    }
    // The one Init that does something: it hands the field's name to the reference.
    static void Init(Ref<T>& r, const char* name) { r.SetFieldName(name); }
};

template <>
struct Codec<Prefab> {
    // Null and "" both mean no prefab. Only the form of the path is checked; nothing is loaded, so
    // a path without a file behind it passes here.
    static void Read(Prefab& out, const Json& v, ReadContext& ctx) {
        out.path = v.is_null() ? std::string() : detail::ReadAssetName(v, ctx);
    }
    static void Copy(Prefab& d, const Prefab& s, CloneContext&) { d = s; }
    static Json Write(const Prefab& p) { return p.path; }
    static void Init(Prefab&, const char*) {}
};

template <class T>
struct Codec<PrefabOf<T>> {
    // Reads as a plain Prefab and does not check that the root carries a T.
    static void Read(PrefabOf<T>& out, const Json& v, ReadContext& ctx) { Codec<Prefab>::Read(out, v, ctx); }
    static void Copy(PrefabOf<T>& d, const PrefabOf<T>& s, CloneContext&) { d = s; }
    static Json Write(const PrefabOf<T>& p) { return p.path; }
    static void Init(PrefabOf<T>&, const char*) {}
};

template <>
struct Codec<Sprite> {
    static void Read(Sprite& out, const Json& v, ReadContext& ctx) {
        out.name = v.is_null() ? std::string() : detail::ReadAssetName(v, ctx);
    }
    static void Copy(Sprite& d, const Sprite& s, CloneContext&) { d = s; }
    static Json Write(const Sprite& p) { return p.name; }
    static void Init(Sprite&, const char*) {}
};

template <>
struct Codec<AssetName> {
    static void Read(AssetName& out, const Json& v, ReadContext& ctx) {
        out.name = v.is_null() ? std::string() : detail::ReadAssetName(v, ctx);
    }
    static void Copy(AssetName& d, const AssetName& s, CloneContext&) { d = s; }
    static Json Write(const AssetName& p) { return p.name; }
    static void Init(AssetName&, const char*) {}
};

template <class T>
struct Codec<DataAsset<T>> {
    // Unlike a prefab path, the asset is loaded during the read, so a missing or broken file fails
    // here.
    static void Read(DataAsset<T>& out, const Json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out = {};
            return;
        }
        out.name = detail::ReadAssetName(v, ctx);
        try {
            // The cast back from void is correct because typeid(T) is part of the cache key and
            // the reader builds exactly a T.
            out.data = std::static_pointer_cast<const T>(
                detail::LoadDataAsset(out.name, typeid(T), [](const Json& j, ReadContext& c) -> std::shared_ptr<void> {
                    auto t = std::make_shared<T>();
                    Codec<T>::Read(*t, j, c);
                    return t;
                }));
        } catch (const AssetError& e) {
            // Rethrown with the referring field in front, so the message names both the place that
            // uses the asset and the fault inside it.
            ctx.Fail(e.what());
        }
    }
    // Clones share the loaded record instead of copying it, which works because the data is const.
    static void Copy(DataAsset<T>& d, const DataAsset<T>& s, CloneContext&) { d = s; }
    static Json Write(const DataAsset<T>& a) { return a.name; }
    static void Init(DataAsset<T>&, const char*) {}
};

}  // namespace pb
