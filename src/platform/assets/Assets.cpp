/*
 * Keeps one process-wide assets root and the project settings read from it, and turns asset names
 * into files and files into parsed JSON. The settings are loaded on the first call to Project(),
 * and SetRoot drops them, so the next call reads the new folder's project.json. Layer and tag
 * queries go through Project() and may therefore trigger that load and throw AssetError.
 */
#include "platform/assets/Assets.h"

#include "platform/assets/Registry.h"
#include "platform/io/Files.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace pb {
namespace {

struct AssetState {
    std::filesystem::path root = PB_DEFAULT_ASSETS_DIR;
    std::optional<ProjectSettings> project;
};

AssetState& State() {
    static AssetState s;
    return s;
}

// Without a file the struct's defaults stand, plus the one layer "Default". An unknown key is an
// error, so a misspelt setting is reported instead of ignored.
ProjectSettings LoadProject(const std::filesystem::path& root) {
    ProjectSettings p;
    auto file = root / "project.json";
    if (!Files::Leads(file)) {
        p.layers = {"Default"};
        return p;
    }
    Json j = Assets::ReadJson(file);
    ReadContext ctx;
    ctx.file = file.string();
    if (!j.is_object()) ctx.Fail("expected an object");
    for (auto& [key, value] : j.items()) {
        ctx.field = key;
        if (key == "tags")
            Codec<std::vector<std::string>>::Read(p.tags, value, ctx);
        else if (key == "layers")
            Codec<std::vector<std::string>>::Read(p.layers, value, ctx);
        else if (key == "ignoredLayerPairs")
            Codec<std::vector<std::vector<std::string>>>::Read(p.ignoredLayerPairs, value, ctx);
        else if (key == "gravity")
            Codec<Vector3>::Read(p.gravity, value, ctx);
        else if (key == "fixedTimestep")
            Codec<float>::Read(p.fixedTimestep, value, ctx);
        else if (key == "maxStepsPerFrame")
            Codec<int>::Read(p.maxStepsPerFrame, value, ctx);
        else if (key == "referenceScreen")
            Codec<Vector2>::Read(p.referenceScreen, value, ctx);
        else
            ctx.Fail("unknown setting");
    }
    if (p.layers.empty()) p.layers = {"Default"};
    if (p.layers.size() > 32) {
        ctx.field = "layers";
        ctx.Fail("at most 32 layers");
    }
    // Checked after the loop because JSON objects iterate in key order here: "ignoredLayerPairs"
    // is read before "layers", when the names to compare with are not there yet.
    for (auto& pair : p.ignoredLayerPairs) {
        ctx.field = "ignoredLayerPairs";
        if (pair.size() != 2) ctx.Fail("each entry is a pair of layer names");
        for (auto& n : pair) {
            bool known = false;
            for (auto& l : p.layers) known = known || l == n;
            if (!known) ctx.Fail("unknown layer '" + n + "'");
        }
    }
    return p;
}

}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
    State().root = std::move(root);
    State().project.reset();
}

const std::filesystem::path& Assets::Root() { return State().root; }

// The reference points into the cached settings and dies with the next SetRoot. If loading throws,
// nothing is cached and the next call tries again.
const ProjectSettings& Assets::Project() {
    auto& s = State();
    if (!s.project) s.project = LoadProject(s.root);
    return *s.project;
}

Json Assets::ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a syntax error yields a discarded value, which becomes an AssetError
    // below.
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) throw AssetError(file.string() + ": not valid JSON");
    return j;
}

std::filesystem::path Assets::FileFor(std::string_view folder, std::string_view name) {
    // Checked before joining, since ".." or a leading '/' could lead out of the folder. With an
    // empty folder, "levels/LevelsSettings" gives <root>/levels/LevelsSettings.json.
    if (!detail::IsValidAssetName(name)) throw AssetError("invalid asset name '" + std::string(name) + "'");
    std::filesystem::path p = Root();
    if (!folder.empty()) p /= std::string(folder);
    p /= std::string(name) + ".json";
    return p;
}

int Assets::LayerIndex(std::string_view name) {
    const auto& layers = Project().layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

// A number outside the list gives an empty string.
std::string Assets::LayerName(int layer) {
    const auto& layers = Project().layers;
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return {};
    return layers[static_cast<size_t>(layer)];
}

bool Assets::IsTag(std::string_view tag) {
    if (tag == "Untagged") return true;
    for (auto& t : Project().tags)
        if (t == tag) return true;
    return false;
}

}  // namespace pb
