/*
 * Resolves object paths, builds error locations, checks asset names, caches data assets and reads
 * colours and float lists for the codecs. Failures found while reading go through
 * ReadContext::Fail, which puts the current place in front of the message and throws AssetError.
 * Data assets are read in a context of their own, so their errors name their own file.
 */
#include "platform/assets/Codec.h"

#include "platform/assets/Assets.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

namespace pb {

// Splits at the first '/': "Player/Hand/IdlePillow" gives first "Player" and rest
// "Hand/IdlePillow", which is searched below the root. With two scene roots of the same name, the
// earlier one wins.
GameObject* RefScope::Resolve(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    GameObject* root = nullptr;
    if (prefab) {
        // In a prefab the first name is skipped without being compared, so references still
        // resolve when the root is called something else.
        root = roots.empty() ? nullptr : roots.front();
    } else {
        for (GameObject* r : roots)
            if (r->name == first) {
                root = r;
                break;
            }
    }
    if (!root) return nullptr;
    if (rest.empty()) return root;
    Transform* t = root->transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
}

std::string ReadContext::Where() const {
    std::string w = file.empty() ? std::string("(data)") : file;
    if (!objectPath.empty()) w += ": " + objectPath;
    if (!component.empty() || !field.empty()) {
        w += ": ";
        w += component;
        if (!component.empty() && !field.empty()) w += ".";
        w += field;
    }
    return w;
}

void ReadContext::Fail(const std::string& message) const { throw AssetError(Where() + ": " + message); }

namespace detail {

// Null, or an object that is neither a GameObject nor a Component, gives an empty path.
std::string PathOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->Path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().Path();
    return {};
}

bool IsValidAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // The <= lets a trailing slash count as an empty last part: for "a/" start becomes 2, equal to
    // the size, and the name is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (c == '\\' || c == ':' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string ReadAssetName(const Json& v, ReadContext& ctx) {
    if (!v.is_string()) ctx.Fail("expected an asset name (string)");
    std::string n = v.get<std::string>();
    // An empty string passes here as "no asset", although IsValidAssetName refuses it.
    if (n.empty()) return n;
    if (!IsValidAssetName(n)) ctx.Fail("invalid asset name '" + n + "'");
    return n;
}

namespace {
// Data assets by name and the type they were read into, for the assets folder they came from.
using DataCache = AssetCache<std::pair<std::string, std::type_index>, std::shared_ptr<void>>;
DataCache& Cache() {
    static DataCache c;
    return c;
}
}  // namespace

std::shared_ptr<void> LoadDataAsset(const std::string& name, std::type_index type, const DataReader& reader) {
    // The type is part of the key because the stored pointer is untyped: one file read as two
    // record types needs two entries, or the caller's cast would be wrong.
    return Cache().Get(Assets::Root(), std::make_pair(name, type), [&] {
        auto file = Assets::FileFor("", name);
        Json j = Assets::ReadJson(file);
        // No scope or fixups are set, so a record in a data asset cannot hold an object path; only
        // null is accepted there.
        ReadContext ctx;
        ctx.file = file.string();
        return reader(j, ctx);
    });
}

std::string ReadableTypeName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : t.name();
    // The demangled name is allocated with malloc, so it is released with free, which also accepts
    // the null of a failed call.
    std::free(d);
    if (out.rfind("pb::", 0) == 0) out = out.substr(4);
    return out;
}

// Writes only as many floats as the list holds, so the caller's initial values remain for the
// rest; `out` needs room for maxCount.
void ReadFloats(const Json& v, ReadContext& ctx, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) ctx.Fail(std::string("expected ") + what);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) ctx.Fail(std::string("expected ") + what);
        out[i] = v[i].get<float>();
    }
}

}  // namespace detail

void Codec<Color>::Read(Color& out, const Json& v, ReadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        auto hex = [&](size_t i) -> float {
            auto digit = [&](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            };
            return static_cast<float>(digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f;
        };
        // The length is checked before any digit is read. "#ff8000" gives 255/255 = 1, 128/255 =
        // about 0.502 and 0, with alpha 1.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    detail::ReadFloats(v, ctx, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    out = Color{f[0], f[1], f[2], f[3]};
}

}  // namespace pb
