#pragma once
// enemies/EnemiesSpawner.h — fills a fight's arena with the current level's bots. While the
// scene loads (creation hook) it reads the level record, decides how many bots to create,
// clones each from "Enemies/<enemyName>", puts it on a spawn point, hangs an emoji display
// with the HP bar over it and sets its hit points, stay mode, throw range, accuracy,
// release conditions and, on the very first level, the wait for the move tutorial. At the
// first frame it turns the camera to the level's view and hands the level's range factor to
// the player's targeting. Every frame it re-shows the move tutorial after 5 s without input.
//
// Level numbers up to 20 take the bots from the level's rows; later levels draw count, hit
// points and stay mode. Level data that does not fit this scene (a row missing for a bot, a
// spawn point or start-move trigger index outside the scene's arrays, an enemy template that
// does not exist) is refused before anything is cloned, with an error line naming the level
// and the field: a bot whose data is bad is skipped, the others are spawned, and
// EnemiesCount counts only the spawned bots, so the fight can still be won.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/assets/AssetRef.h"
#include "progress/LevelsSettings.h"

#include <string>
#include <vector>

namespace pb {

class GameObject;
class MoveTutorial;
class PlayerAttack;
class StartMoveTrigger;
class Transform;

class EnemiesSpawner : public Behaviour {
private:
    static inline Ref<EnemiesSpawner> instance_ = [] {
        Ref<EnemiesSpawner> r;
        r.SetFieldName("EnemiesSpawner.Instance");
        return r;
    }();

public:
    // An integer pair (x, y), as designers set the random ranges.
    struct IntPair {
        int x = 0;
        int y = 0;
    };

    // The scene's spawner, published first thing in its creation hook. Reading it when the
    // scene has none throws MissingReference naming "EnemiesSpawner.Instance".
    static inline const Ref<EnemiesSpawner>& Instance = instance_;

    // Designer-set.
    DataAsset<LevelsSettings> levelsSettings;      // the level catalogue (the level controller's)
    Ref<MoveTutorial> moveTutorial;                // the move hint overlay; may be absent
    Ref<GameObject> player;                        // the player character
    Ref<PlayerAttack> playerAttack;                // receives every bot and the level's range factor
    Ref<Transform> light;                          // handed to each bot's LightLookAt
    IntPair hpRange{1, 5};                         // levels above 20: only y is used
    IntPair enemiesRange{1, 4};                    // levels above 20: bot count range
    Ref<Transform> flipPlayerPos;                  // player's start pose with a flipped or custom view
    std::vector<Ref<Transform>> spawnPoints;       // normal view
    std::vector<Ref<Transform>> flipSpawnPoints;   // flipped or custom view
    std::vector<Ref<StartMoveTrigger>> startMoveTriggers;  // bound to bots by the level rows

    // Seconds without input before the move tutorial is shown again.
    static constexpr float timeToShowTutor = 5.0f;
    // Height of the emoji display above a spawned bot.
    static constexpr float emojeHeight = 3.511f;

    // Number of bots this spawner created.
    int EnemiesCount() const { return enemiesCount; }
    // True when every spawned bot's hit points have run out (and for no bots at all).
    bool AllEnemiesIsDie() const;
    // Transforms of the living bots, in spawn order.
    std::vector<Ref<Transform>> GetAllAliveEnemies() const;
    // The spawned bots, in spawn order, living or dead.
    const std::vector<Ref<GameObject>>& Enemies() const { return enemies; }
    // Last scaled time with a touch or the primary mouse button held.
    float LastClickTime() const { return lastClickTime; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;

private:
    // The level record in play, or nullptr (logged) when the catalogue or controller is missing.
    const LevelInfo* CurrentLevel(int* index) const;
    int DrawEnemiesCount(const LevelInfo& level, int n, int levelCount) const;
    int RandomLevelHp(int count, int n, int levelCount) const;
    // Checks bot i's data against this scene's arrays; logs and returns false when it does not fit.
    bool BotFits(const LevelInfo& level, int levelIndex, int n, int i) const;
    const std::vector<Ref<Transform>>& PointsFor(const LevelInfo& level) const;
    Transform& GetSpawnPoint(const LevelInfo& level, int n, int index) const;
    void TriggerNextEnemy(Transform& bot);

    float lastClickTime = 0;
    std::vector<Ref<GameObject>> enemies;
    int enemiesCount = 0;
};

}  // namespace pb
