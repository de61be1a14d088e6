#pragma once
// Arena scenes for the props tests, built from text: a level catalogue controller
// (tests/world/fixtures/levels/Props.json: level index 0 plain, index 1 with flipView) and
// the props under test. The game's statics start as a new process has them.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "progress/SystemData.h"

#include <string>
#include <vector>

namespace pb::test {

class PropsTest : public EngineTest {
protected:
    PropsTest() : EngineTest("../world/fixtures") {
        ResetGameStatics();
        SystemData::saveDataToFile.lvls = 1;
        Random::InitState(11);
    }
    ~PropsTest() override { Time::SetTimeScale(1); }

    // The controller object first, then `objects` (JSON objects separated by commas).
    void LoadArena(const std::string& objects, const std::string& scene = "Kitchen") {
        LoadSceneText(R"({"objects": [
            {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "levels/Props"}]})" +
                          (objects.empty() ? std::string() : "," + objects) + "]}",
                      scene);
    }

    // Names "<prefix>0" .. "<prefix>(n-1)" as JSON objects, active or not by `inactive`.
    static std::string Children(const std::string& prefix, int n, const std::vector<int>& inactive = {}) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            if (i) out += ",";
            bool off = false;
            for (int k : inactive) off = off || k == i;
            out += R"({"name": ")" + prefix + std::to_string(i) + "\"" + (off ? R"(, "active": false)" : "") + "}";
        }
        return out;
    }
    // ["<root>/<prefix>0", ...] as a JSON list.
    static std::string Paths(const std::string& root, const std::string& prefix, int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i) out += (i ? ", \"" : "\"") + root + "/" + prefix + std::to_string(i) + "\"";
        return out + "]";
    }

    void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace pb::test
