#pragma once
// The assets folder and the project settings in it (assets/project.json): tags, layers,
// the layer collision matrix, physics settings and the reference screen size.
#include "platform/assets/Codec.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct ProjectSettings {
    std::vector<std::string> tags;             // the built-in "Untagged" is always valid
    std::vector<std::string> layers;           // index = layer number (up to 32)
    std::vector<std::vector<std::string>> ignoredLayerPairs;  // pairs of layer names that do not collide
    Vector3 gravity{0, -9.81f, 0};
    float fixedTimestep = 0.02f;
    int maxStepsPerFrame = 8;
    Vector2 referenceScreen{1080, 1920};
};

class Assets {
public:
    // Folder that holds project.json, scenes/, resources/ and data assets.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    static const ProjectSettings& Project();

    // Reads and parses a JSON file; AssetError naming the file when it cannot.
    static Json ReadJson(const std::filesystem::path& file);
    // The file for an asset name under a folder of the assets: Checked(name) + ".json".
    static std::filesystem::path FileFor(std::string_view folder, std::string_view name);

    static int LayerIndex(std::string_view name);  // -1 when unknown
    static std::string LayerName(int layer);
    static bool IsTag(std::string_view tag);
};

}  // namespace pb
