#pragma once
// Fixture of the screen tests: a fresh engine on the screens fixture assets
// (tests/screens/fixtures: short clips, a "MainMenu" scene), a private data folder in a
// temporary directory, the game's statics reset, and helpers to find objects and tap
// elements on the screen.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/io/DataFolder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "progress/SaveDataToFile.h"
#include "progress/SaveFile.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"
#include "ui/UpgradePanel.h"

#include <stdexcept>
#include <string>

namespace pb::test {

class ScreensTest : public EngineTest {
protected:
    ScreensTest() : EngineTest("../screens/fixtures") {
        DataFolder::SetPath(data.path());
        ResetGameStatics();
    }
    ~ScreensTest() override {
        engine.reset();
        ResetGameStatics();
        DataFolder::SetPath({});
    }

    // A save file that the store object of a scene loads at its creation (first launch
    // over, so it is used as it stands).
    void WriteSave(SaveDataToFile record) {
        record.firstLaunch = false;
        if (record.sceneName.empty()) record.sceneName = "Parking";
        ASSERT_TRUE(SaveFile::Save(SavePath(), record));
    }
    SaveDataToFile ReadSave() const { return SaveFile::Load(SavePath()).data; }
    std::filesystem::path SavePath() const { return data / "Save.json"; }

    // Press and lift one finger on the middle of an element, a frame each.
    void TapOn(const std::string& path, int finger = 0) {
        RectTransform* rt = ObjectAt(path).GetComponent<RectTransform>();
        if (!rt) throw std::runtime_error("no rectangle on '" + path + "'");
        Vector2 at = rt->GetScreenRect().center();
        InputInjector::Press(finger, at);
        Step();
        InputInjector::Release(finger);
        Step();
    }

    TempDir data;
};

}  // namespace pb::test
