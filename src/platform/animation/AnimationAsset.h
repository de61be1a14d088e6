#pragma once
// A designer-set handle to an animation asset (a clip or an animator controller) by asset
// name. In data it is a string, "Player" or "ui/ButtonPress"; reading the field loads the
// asset, so a broken or missing asset fails the scene or prefab load with the file, the
// object path and the field named. A handle set in code loads on first use.
//
// T provides `static std::shared_ptr<const T> Load(std::string_view name)`, which throws
// AssetError and caches per engine run.
#include "platform/assets/Codec.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace pb {

template <class T>
struct AnimationAsset {
    std::string name;
    std::shared_ptr<const T> data;  // filled by reading the field or by Get()

    AnimationAsset() = default;
    AnimationAsset(std::string n) : name(std::move(n)) {}
    AnimationAsset(const char* n) : name(n) {}

    bool empty() const { return name.empty(); }
    // The asset, loading it the first time; nullptr when no name is set. Throws AssetError.
    const std::shared_ptr<const T>& Get() {
        if (!data && !name.empty()) data = T::Load(name);
        return data;
    }
};

namespace detail {
template <class T> struct HoldsRefs<AnimationAsset<T>> : std::false_type {};
}  // namespace detail

template <class T>
struct Codec<AnimationAsset<T>> {
    static void Read(AnimationAsset<T>& out, const Json& v, ReadContext& ctx) {
        out = {};
        if (v.is_null()) return;
        out.name = detail::ReadAssetName(v, ctx);
        if (out.name.empty()) return;
        try {
            out.data = T::Load(out.name);
        } catch (const AssetError& e) {
            ctx.Fail(e.what());
        }
    }
    static void Copy(AnimationAsset<T>& d, const AnimationAsset<T>& s, CloneContext&) { d = s; }
    static Json Write(const AnimationAsset<T>& a) { return a.name; }
    static void Init(AnimationAsset<T>&, const char*) {}
};

}  // namespace pb
