// Names from data that the file system refuses (longer than a file name may be) are
// assets that are not there: each loader answers with its own "missing" result, never
// with a file-system exception that would end the game.
#include "support/EngineTest.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/navigation/NavMeshSettings.h"

#include <functional>
#include <string>

namespace pb::test {
namespace {

const std::string kLong(300, 'a');

struct LoaderCase {
    const char* name;
    std::function<void()> load;  // may throw AssetError, nothing else
};

class LongNameTest : public EngineTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LongNameTest, IsAMissingAssetNotAFileSystemError) {
    try {
        GetParam().load();
    } catch (const AssetError&) {
        // the loader's own error: fine, the caller logs it
    } catch (const std::exception& e) {
        FAIL() << GetParam().name << " threw " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, LongNameTest,
    ::testing::Values(
        LoaderCase{"prefab", [] { Resources::RequirePrefab(kLong); }},
        LoaderCase{"prefab (nested folder)", [] { Resources::RequirePrefab("a/" + kLong + "/b"); }},
        LoaderCase{"prefab or nothing", [] { EXPECT_EQ(Resources::LoadPrefab(kLong), nullptr); }},
        LoaderCase{"prefab query", [] { EXPECT_FALSE(Resources::Exists(kLong)); }},
        LoaderCase{"sound", [] { AudioClip::Load(kLong); }},
        LoaderCase{"animation clip", [] { AnimationClip::Load(kLong); }},
        LoaderCase{"animator", [] { AnimatorController::Load(kLong); }},
        LoaderCase{"navigation settings", [] { NavMeshSettings::Load(std::filesystem::path("/tmp") / kLong); }}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
}  // namespace pb::test
