/*
 * Reads the navigation settings and refuses values that cannot give a mesh. Load starts from the
 * defaults and, when the settings file is found, fills them from its JSON through ReadRecord,
 * which works from the fields and enum names registered at the end. Validate throws an AssetError
 * at the first bad value.
 */
#include "platform/navigation/NavMeshSettings.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/io/Files.h"

#include <string>

namespace pb {

namespace {
// The test is written as "not greater" so that NaN, which fails every comparison, is refused along
// with zero and negative values.
void RequirePositive(float value, const char* name) {
    if (!(value > 0.0f)) throw AssetError(std::string(name) + " must be greater than 0");
}
}  // namespace

void NavMeshSettings::Validate() const {
    RequirePositive(agentRadius, "agentRadius");
    RequirePositive(agentHeight, "agentHeight");
    RequirePositive(cellSize, "cellSize");
    RequirePositive(cellHeight, "cellHeight");
    RequirePositive(snapDistance, "snapDistance");
    if (!(agentMaxClimb >= 0.0f)) throw AssetError("agentMaxClimb must not be negative");
    if (!(agentMaxSlope >= 0.0f && agentMaxSlope <= 90.0f)) throw AssetError("agentMaxSlope must lie in 0..90 degrees");
    if (!(minRegionArea >= 0.0f)) throw AssetError("minRegionArea must not be negative");
    if (!(mergeRegionArea >= 0.0f)) throw AssetError("mergeRegionArea must not be negative");
    // An enum can hold a number outside its named values, for example after a cast, so both are
    // checked by name.
    if (partition != Partition::Watershed && partition != Partition::Monotone)
        throw AssetError("partition must be Watershed or Monotone");
    if (avoidance != Avoidance::Light && avoidance != Avoidance::Standard)
        throw AssetError("avoidance must be Light or Standard");
    if (maxAgents < 1) throw AssetError("maxAgents must be at least 1");
}

NavMeshSettings NavMeshSettings::Load(const std::filesystem::path& root) {
    NavMeshSettings s;
    const std::filesystem::path file = root / "navigation.json";
    if (!Files::Leads(file)) return s;
    Json j = Assets::ReadJson(file);
    ReadContext ctx;
    ctx.file = file.string();
    ReadRecord(s, j, ctx);
    return s;
}

REGISTER_ENUM(NavMeshSettings::Partition, Watershed, Monotone);
REGISTER_ENUM(NavMeshSettings::Avoidance, Light, Standard);
// A new setting has to be listed here as well as in the struct, or the record does not know it.
REGISTER_RECORD(NavMeshSettings, FIELD(agentRadius), FIELD(agentHeight), FIELD(agentMaxClimb), FIELD(agentMaxSlope),
                FIELD(cellSize), FIELD(cellHeight), FIELD(minRegionArea), FIELD(mergeRegionArea), FIELD(partition),
                FIELD(avoidance), FIELD(snapDistance), FIELD(maxAgents));

}  // namespace pb
