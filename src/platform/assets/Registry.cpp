/*
 * Keeps the process-wide tables of registered types and enums and does the field-by-field work on
 * objects that those tables describe. Registrations fill one shared state through Add and AddEnum;
 * lookups by name or C++ type then hand out plain pointers into it. Create and Adopt use a type's
 * entry to tie a component to its type and initialise its fields, while the record functions walk
 * the same field lists to read, copy and write. A type's bases must be registered before its
 * fields are walked, or the base's fields are missed.
 */
#include "platform/assets/Registry.h"

#include "platform/core/Component.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pb {
namespace {

const char* RegisteredTypeName(const TypeInfo& type) { return type.name.c_str(); }

struct RegistryState {
    // Made by the first registration: from then on components made in code find their types.
    RegistryState() { ComponentTypes::Install({&Registry::Adopt, &RegisteredTypeName}); }

    // Owns the entries. The maps, the base links and each component's type_ hold raw pointers to
    // them, which stay valid when this vector grows because only the unique_ptrs move.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums;
    std::unordered_map<const TypeInfo*, bool> hasRefs;
};

// Built on first use, since registrations run during static initialisation, when a global in this
// file might not exist yet.
RegistryState& State() {
    static RegistryState s;
    return s;
}

}  // namespace

// The type's own fields are searched before its base's, so a field hides one of the same name
// further up.
const FieldBase* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (n == f->name) return f.get();
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

bool Registry::Add(std::unique_ptr<TypeInfo> info) {
    auto& s = State();
    if (s.byName.count(info->name)) {
        // Two registrations of one name is a programming error; keep the first.
        return false;
    }
    // Registrations in different files run in no fixed order: a type may come before
    // its base or after it, so link both ways.
    if (info->baseType != typeid(void)) {
        auto base = s.byType.find(info->baseType);
        if (base != s.byType.end()) info->base = base->second;
    }
    // With Derived registered first, its base stays null until Base arrives here and fills it in.
    for (auto& t : s.types)
        if (!t->base && t->baseType == info->type) t->base = info.get();
    // The maps take their pointers before the move below, which leaves info null.
    s.byName[info->name] = info.get();
    s.byType[info->type] = info.get();
    s.types.push_back(std::move(info));
    return true;
}

// A second registration of an enum replaces the first, unlike Add.
bool Registry::AddEnum(std::type_index type, std::unique_ptr<EnumInfo> info) {
    State().enums[type] = std::move(info);
    return true;
}

const TypeInfo* Registry::Find(std::string_view name) {
    auto& m = State().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) {
    auto& m = State().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) {
    auto& m = State().enums;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second.get();
}

std::vector<std::string> Registry::ComponentNames() {
    std::vector<std::string> out;
    for (auto& t : State().types)
        if (t->isComponent) out.push_back(t->name);
    return out;
}

// Needs a component type: records have no create or self function.
std::unique_ptr<Component> Registry::Create(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    c->type_ = &type;
    void* self = type.self(c.get());
    type.ForEachField([self](const FieldBase& f) { f.Init(self); });
    return c;
}

// A component that already has its type is left alone, so calling this again does not initialise
// its fields twice.
void Registry::Adopt(Component& c) {
    if (c.type_) return;
    const TypeInfo* t = Find(std::type_index(typeid(c)));
    if (!t) return;
    c.type_ = t;
    void* self = t->self(&c);
    t->ForEachField([self](const FieldBase& f) { f.Init(self); });
}

namespace detail {

// Pairs names with values by position: "None, Hp, Acc" with {0, 1, 2} gives None=0, Hp=1, Acc=2.
// Empty pieces use up no value, and names beyond the last value are dropped.
std::vector<std::pair<std::string, long long>> ParseEnumNames(const char* names, std::vector<long long> values) {
    std::vector<std::pair<std::string, long long>> out;
    std::string cur;
    size_t i = 0;
    auto flush = [&] {
        std::string n;
        for (char ch : cur)
            if (!std::isspace(static_cast<unsigned char>(ch))) n += ch;
        if (!n.empty() && i < values.size()) out.emplace_back(n, values[i++]);
        cur.clear();
    };
    for (const char* p = names; *p; ++p) {
        if (*p == ',')
            flush();
        else
            cur += *p;
    }
    // The last name has no comma after it to trigger this.
    flush();
    return out;
}

const EnumInfo* FindEnumInfo(std::type_index type) { return Registry::FindEnum(type); }

bool EnumFromName(const EnumInfo& e, std::string_view name, long long& out) {
    for (auto& [n, v] : e.values)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

// When two names share a value the first listed wins; a value without a name comes back as its
// digits.
std::string EnumToName(const EnumInfo& e, long long value) {
    for (auto& [n, v] : e.values)
        if (v == value) return n;
    return std::to_string(value);
}

const TypeInfo* FindTypeInfo(std::type_index type) { return Registry::Find(type); }

// The answer is cached at the first call, so bases must be linked by then.
bool TypeHasRefs(const TypeInfo& t) {
    auto& cache = State().hasRefs;
    auto it = cache.find(&t);
    if (it != cache.end()) return it->second;
    bool refs = false;
    t.ForEachField([&](const FieldBase& f) { refs = refs || f.holdsRefs; });
    cache[&t] = refs;
    return refs;
}

// Only keys present in the JSON are read; other fields keep what obj already held. Fail must not
// return, as f is used right after the null check.
void ReadRecordFields(const TypeInfo& t, void* obj, const Json& v, ReadContext& ctx) {
    if (!v.is_object()) ctx.Fail("expected an object (" + t.name + ")");
    std::string outer = ctx.field;
    for (auto& [key, value] : v.items()) {
        const FieldBase* f = t.FindField(key);
        // Nested records build a dotted path: outer "boss" and key "hp" give "boss.hp".
        ctx.field = outer.empty() ? key : outer + "." + key;
        if (!f) ctx.Fail("unknown field of " + t.name);
        f->Read(obj, value, ctx);
    }
    // Restored before validating, so that a failure there is reported against the record and not
    // its last field.
    ctx.field = outer;
    if (t.validate) {
        try {
            t.validate(obj);
        } catch (const AssetError& e) {
            ctx.Fail(e.what());
        }
    }
}

void CopyRecordFields(const TypeInfo& t, void* dst, const void* src, CloneContext& ctx) {
    t.ForEachField([&](const FieldBase& f) { f.Copy(dst, src, ctx); });
}

// Base fields are written first, so a type's own field overwrites a base field of the same name,
// matching what FindField picks.
Json WriteRecordFields(const TypeInfo& t, const void* obj) {
    Json j = Json::object();
    t.ForEachField([&](const FieldBase& f) { j[f.name] = f.Write(obj); });
    return j;
}

}  // namespace detail
}  // namespace pb
