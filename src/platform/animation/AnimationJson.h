#pragma once
// Small helpers for reading the animation asset files (clips, controllers) with the
// registry's codecs, so that every error names the file and the place in it.
#include "platform/assets/Codec.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace pb::animation_json {

// Fails on a key that is not in `allowed` (a misspelt key would otherwise be ignored).
inline void CheckKeys(const Json& obj, ReadContext& ctx, std::initializer_list<std::string_view> allowed) {
    const std::string outer = ctx.field;
    for (auto& [key, value] : obj.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) {
            ctx.field = outer.empty() ? key : outer + "." + key;
            ctx.Fail("unknown key");
        }
    }
}

inline const Json* Member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Reads obj[key] with the codec of T when the key is present; false when it is absent.
template <class T> bool ReadMember(const Json& obj, const char* key, T& out, ReadContext& ctx) {
    const Json* v = Member(obj, key);
    if (!v) return false;
    const std::string outer = ctx.field;
    ctx.field = outer.empty() ? key : outer + "." + key;
    Codec<T>::Read(out, *v, ctx);
    ctx.field = outer;
    return true;
}

}  // namespace pb::animation_json
