#pragma once
// Designer-set handles to assets, as they appear in component fields. In data each is
// a string: a resource path for templates ("Enemies/Enemy_01"), an asset name for
// sprites, sounds and materials, an asset path for data assets ("levels/LevelsSettings").
#include <memory>
#include <string>

namespace pb {

class GameObject;

// A template (prefab) by resource path. Empty when no path is set.
struct Prefab {
    std::string path;
    bool empty() const { return path.empty(); }
    explicit operator bool() const { return !path.empty(); }
    // The loaded template's root (never active; clone it with Instantiate). Throws
    // AssetError when the path is not a loadable prefab.
    GameObject& Template() const;
    bool operator==(const Prefab&) const = default;
};

// A template whose root carries a component of type T; Instantiate returns that component.
template <class T>
struct PrefabOf : Prefab {};

// A picture by asset name (the renderer resolves it; headless runs only keep the name).
struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

// A sound, material or other named asset that the engine's back ends resolve by name.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AssetName&) const = default;
};

// A data asset (a JSON file read into a registered record), shared and read-only.
template <class T>
struct DataAsset {
    std::string name;
    std::shared_ptr<const T> data;
    explicit operator bool() const { return data != nullptr; }
    const T* operator->() const { return data.get(); }
    const T& operator*() const { return *data; }
    const T* get() const { return data.get(); }
};

}  // namespace pb
