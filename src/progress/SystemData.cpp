#include "progress/SystemData.h"

#include "camera/VisibleObjectsControl.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/io/DataFolder.h"
#include "platform/render/Camera.h"
#include "progress/GameMath.h"
#include "progress/SaveFile.h"
#include "progress/Settings.h"

#include <charconv>
#include <cstdint>

namespace pb {

namespace {

// Maps a skill to its field inside the static record, so reading and upgrading share one table.
// None, or a number outside the enum, gives null: GetSkillLevel then returns 0 and
// UpgradeSkillLevel does nothing.
int32_t* SkillField(SkillType skillType) {
    SaveDataToFile& d = SystemData::saveDataToFile;
    switch (skillType) {
        case SkillType::Hp: return &d.hpLvl;
        case SkillType::Acc: return &d.accLvl;
        case SkillType::MoveSpd: return &d.moveSpeedLvl;
        case SkillType::AtkRange: return &d.atkRangeLvl;
        case SkillType::AtkSpeed: return &d.atkSpeedLvl;
        case SkillType::None: break;
    }
    return nullptr;
}

// Compares whole names, case included, and returns -1 for an unknown one, so callers must test the
// sign before indexing.
int FindLocation(std::string_view name) {
    for (size_t i = 0; i < SystemData::names.size(); ++i)
        if (SystemData::names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int SystemData::GetSkillLevel(SkillType skillType) {
    const int32_t* field = SkillField(skillType);
    return field ? *field : 0;
}

void SystemData::UpgradeSkillLevel(SkillType skillType) {
    if (int32_t* field = SkillField(skillType)) *field = GameMath::AddSaturated(*field, 1);
}

void SystemData::SetStartData(SaveDataToFile& data) {
    const SaveDataToFile first = SaveFile::FirstLaunchRecord();
    data.scores = first.scores;
    data.lvls = first.lvls;
    data.firstLaunch = first.firstLaunch;
    data.sceneName = first.sceneName;
}

void SystemData::AddScores(int _s) { saveDataToFile.scores = GameMath::AddSaturated(saveDataToFile.scores, _s); }
void SystemData::IncreaseLvl() { saveDataToFile.lvls = GameMath::AddSaturated(saveDataToFile.lvls, 1); }
void SystemData::DecreaseLvl() { saveDataToFile.lvls = GameMath::AddSaturated(saveDataToFile.lvls, -1); }

void SystemData::SetSceneName() {
    const int i = FindLocation(saveDataToFile.sceneName);
    // An unknown target stays as it is instead of jumping to the first location.
    if (i < 0) return;
    // Steps to the following location and wraps after the last: with four names, index 2 gives 3
    // and index 3 gives 0.
    const size_t next = static_cast<size_t>(i) + 1 < names.size() ? static_cast<size_t>(i) + 1 : 0;
    saveDataToFile.sceneName = std::string(names[next]);
}

int SystemData::GetStartCityPos() {
    const int i = FindLocation(saveDataToFile.sceneName);
    return i < 0 ? 0 : i;
}

Sprite SystemData::GetEnemySmile() const {
    // The second '_'-separated piece: from after the first '_' up to the next one.
    const std::string_view name = EnemyForTranslate;
    const size_t first = name.find('_');
    if (first == std::string_view::npos) return playerSmile;
    std::string_view piece = name.substr(first + 1);
    // With "Enemy_3_x" the piece is "3_x" and is cut to "3", which selects smiles2d[2]. Without a
    // second '_' the rest of the name is kept whole.
    piece = piece.substr(0, piece.find('_'));

    int32_t n = 0;
    const char* end = piece.data() + piece.size();
    const auto [ptr, ec] = std::from_chars(piece.data(), end, n);
    // The whole piece must be a number: "3a" stops before the end and is rejected, while "-2"
    // parses and is turned away by the range check below.
    if (piece.empty() || ec != std::errc() || ptr != end) return playerSmile;
    // A number without a picture is a set-up fault; fall back rather than read past the list.
    if (n < 1 || static_cast<size_t>(n) > smiles2d.size()) return playerSmile;
    return smiles2d[static_cast<size_t>(n) - 1];
}

// The result is dropped: a failed write is only logged, and the record stays in memory for the
// next save to try again.
void SystemData::Save() { SaveFile::Save(path, saveDataToFile); }

VisibleObjectsControl& SystemData::SetWinVisible(Camera& camera) {
    // The prefab's own position and rotation are reused as local values under the camera, so they
    // act as an offset from it and the volume follows its movement.
    const Transform& placement = winVisiblePrefab.Template().transform();
    const Vector3 offset = placement.position();
    const Quaternion turn = placement.rotation();
    VisibleObjectsControl& volume = Instantiate(winVisiblePrefab, &camera.transform());
    volume.transform().SetLocalPosition(offset);
    volume.transform().SetLocalRotation(turn);
    return volume;
}

void SystemData::OnCreate() {
    Instance = this;
    path = DataFolder::Combine("Save.json").string();

    SaveFile::LoadResult loaded = SaveFile::Load(path);
    switch (loaded.origin) {
        case SaveFile::Origin::File:
            // A file that still marks a first launch restarts the first launch: coins,
            // level and city target are reset, skill levels survive.
            saveDataToFile = std::move(loaded.data);
            if (saveDataToFile.firstLaunch) {
                SetStartData(saveDataToFile);
                Save();
            }
            break;
        case SaveFile::Origin::Backup:
        case SaveFile::Origin::Repaired:
            // The save file could not be used as it was (it is kept aside): carry on from
            // the backup, or from the file with its bad values repaired, and make the save
            // file good again at once.
            saveDataToFile = std::move(loaded.data);
            if (saveDataToFile.firstLaunch) SetStartData(saveDataToFile);
            Save();
            break;
        case SaveFile::Origin::None:
            SetStartData(saveDataToFile);
            Save();
            break;
    }

    // The player's switches live beside the save, in a file of their own.
    Settings::Load();

    SceneManager::DontDestroyOnLoad(gameObject());
    EnemyForTranslate.clear();
    killObj = false;
    canAnimate = false;
}

void SystemData::OnPause(bool paused) {
    if (paused) Save();
}

void SystemData::OnQuit() { Save(); }

REGISTER_COMPONENT(SystemData, FIELD(winVisiblePrefab), FIELD(emojePrefab), FIELD(playerSmile), FIELD(smiles2d),
                   FIELD(skipMenuScene));

}  // namespace pb
