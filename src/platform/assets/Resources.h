#pragma once
// Templates (prefabs) by resource path: "Enemies/Enemy_01" is the file
// resources/Enemies/Enemy_01.json under the assets folder. A template is loaded once per
// engine run into the template store and cloned from there.
#include "platform/assets/Codec.h"

#include <memory>
#include <string_view>

namespace pb {

class GameObject;

class Resources {
public:
    // The template's root, or nullptr (with a logged error) when the path is invalid, no
    // such file exists or its data is broken.
    static GameObject* LoadPrefab(std::string_view path);
    // The same, but throws AssetError instead of logging.
    static GameObject& RequirePrefab(std::string_view path);
    static bool Exists(std::string_view path);
    // A data asset (JSON file read into a registered record), shared and cached.
    template <class T> static std::shared_ptr<const T> LoadData(std::string_view name) {
        return std::static_pointer_cast<const T>(
            detail::LoadDataAsset(std::string(name), typeid(T), [](const Json& j, ReadContext& c) -> std::shared_ptr<void> {
                auto t = std::make_shared<T>();
                Codec<T>::Read(*t, j, c);
                return t;
            }));
    }
};

}  // namespace pb
