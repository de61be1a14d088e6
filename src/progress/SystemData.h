#pragma once
// The progress store. One persistent object in the start scene carries it; its creation
// hook loads (or creates) "Save.json" in the private data folder into a static record,
// and from then on every part of the game reads and changes progress through the static
// operations below, without holding a reference. The record goes back to the file on
// Save(), when the application is sent to the background, and when it quits.
//
// The store also carries a few values that live only for the run (the enemy of the next
// fight, two city-map flags) and designer-set assets other parts take from it.
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progress/SaveDataToFile.h"
#include "progress/SkillType.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Camera;
class EmojeSwitcher;
class VisibleObjectsControl;

class SystemData : public Behaviour {
public:
    // Designer-set.
    PrefabOf<VisibleObjectsControl> winVisiblePrefab;  // hides occluders between the win camera and the winner
    PrefabOf<EmojeSwitcher> emojePrefab;               // emoji display cloned over every spawned enemy
    Sprite playerSmile;                                // the player's emoji; fallback of GetEnemySmile
    std::vector<Sprite> smiles2d;                      // entry n-1 belongs to enemy number n
    bool skipMenuScene = false;                        // going on from a fight skips the main menu

    // The store object, set by its creation hook. Reading it when no store exists
    // throws MissingReference naming "SystemData.Instance".
    static inline Ref<SystemData> Instance = [] {
        Ref<SystemData> r;
        r.SetFieldName("SystemData.Instance");
        return r;
    }();
    // Full path of the save file, set by the creation hook.
    static inline std::string path;
    // The progress record in use.
    static inline SaveDataToFile saveDataToFile;
    // Not saved: name of the enemy template of the next fight.
    static inline std::string EnemyForTranslate;
    // Not saved: a quest portal was entered; the next won fight completes the city location.
    static inline bool killObj = false;
    // Not saved: a city location was just completed; the city hint animates once.
    static inline bool canAnimate = false;
    // City locations in the order they are completed.
    static constexpr std::array<std::string_view, 9> names{
        "Parking", "SwimmingPool", "Ring", "Stadium", "Kitchen", "Basketball", "Roof", "SwimmingPool2", "Basketball2"};

    static int RandomLevelIndex() { return saveDataToFile.randomLevelIndex; }
    static void RandomLevelIndex(int value) { saveDataToFile.randomLevelIndex = value; }
    bool SkipMenuScene() const { return skipMenuScene; }
    const PrefabOf<EmojeSwitcher>& EmojePrefab() const { return emojePrefab; }

    // The record's level of that skill; 0 for None and any value that is no skill.
    static int GetSkillLevel(SkillType skillType);
    // One more level of that skill, unbounded (prices and effects clamp on their side).
    static void UpgradeSkillLevel(SkillType skillType);
    // First-launch values: 0 coins, level 1, first launch, city target "Parking". Skill
    // levels and the random level index are left as they are.
    void SetStartData(SaveDataToFile& data);

    static bool GetFirstLaunch() { return saveDataToFile.firstLaunch; }
    // Ends the first launch.
    static void SetFirstLaunch() { saveDataToFile.firstLaunch = false; }
    static bool GetKillObj() { return killObj; }
    static void SetKillObj(bool _s) { killObj = _s; }
    static bool GetCanAnimate() { return canAnimate; }
    static void SetCanAnimate(bool _s) { canAnimate = _s; }

    static int GetScores() { return saveDataToFile.scores; }
    // Adds coins (negative for a purchase). No floor; the sum saturates at the int range.
    static void AddScores(int _s);
    static int GetTotalLvl() { return saveDataToFile.lvls; }
    static void IncreaseLvl();
    static void DecreaseLvl();

    static std::string GetSceneName() { return saveDataToFile.sceneName; }
    // Moves the city target on to the next location, from the last back to the first.
    // A target that is not a city location stays as it is.
    static void SetSceneName();
    // Index of the city target among the locations; 0 when it is not one of them.
    static int GetStartCityPos();

    static std::string GetEnemyName() { return EnemyForTranslate; }
    static void SetEnemyName(std::string _s) { EnemyForTranslate = std::move(_s); }
    // Emoji of the enemy named in EnemyForTranslate ("Word_3" -> smiles2d[2]). A name
    // without a number after its first '_', or with a number that has no picture, gets
    // the player's emoji.
    Sprite GetEnemySmile() const;
    Sprite GetPlayerSmile() const { return playerSmile; }

    // Writes the record to the save file (see SaveFile::Save: atomic, with a backup).
    static void Save();

    // Hangs a clone of the hide-occluders volume on the win camera: a child of the
    // camera whose local position and rotation are the template's world position and
    // rotation, so the template's placement reads as an offset from the camera.
    VisibleObjectsControl& SetWinVisible(Camera& camera);

protected:
    void OnCreate() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
};

}  // namespace pb
