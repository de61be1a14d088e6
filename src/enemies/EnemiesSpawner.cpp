/*
 * Fills a fight with bots when the scene is created and then answers questions about them until it
 * ends. Two numbers steer it: the current level index picks the settings entry, while the player's
 * total level decides whether bots come from that entry's rows or from random draws. Creation
 * draws a count, drops the bots whose data does not fit the scene, then clones and wires the rest.
 * The resulting list of bots is shared by the living-bot queries and by the death callback that
 * sets the next bot moving.
 */
#include "enemies/EnemiesSpawner.h"

#include "camera/CameraController.h"
#include "camera/LightLookAt.h"
#include "damage/HPController.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "enemies/StartMoveTrigger.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "player/PlayerAttack.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"
#include "ui/MoveTutorial.h"

#include <algorithm>
#include <limits>
#include <string>

namespace pb {

namespace {

// Level numbers up to this one take their bots from the level's rows.
constexpr int kLastRowLevel = LevelsController::lastOrderedLevel;

// Names a level in log messages by both of its numbers, for example "level 7 (levels[6])".
std::string LevelName(int n, int levelIndex) {
    return "level " + std::to_string(n) + " (levels[" + std::to_string(levelIndex) + "])";
}

}  // namespace

// Returns null after logging when the settings are unset or the index is out of range, and callers
// then skip their work. The pointer refers into levelsSettings, so it is not a copy. `index` may
// be null.
const LevelInfo* EnemiesSpawner::CurrentLevel(int* index) const {
    if (!levelsSettings) {
        Log::Error("EnemiesSpawner on '{}': levelsSettings is not set; no bots", gameObject().Path());
        return nullptr;
    }
    const int i = LevelsController::Instance->CurrLevelNum();
    const auto& levels = levelsSettings->levels;
    if (i < 0 || static_cast<size_t>(i) >= levels.size()) {
        Log::Error("EnemiesSpawner on '{}': level index {} is outside levelsSettings ({} levels); no bots",
                   gameObject().Path(), i, levels.size());
        return nullptr;
    }
    if (index) *index = i;
    return &levels[static_cast<size_t>(i)];
}

// Integer ranges exclude their upper bound, hence the + 1 where enemiesRange.y itself may be
// drawn. With 30 levels and enemiesRange.y = 5, level 25 draws x to 4 bots, levels 31 to 40 draw 2
// to 5, and level 41 onwards 3 to 5. The rules below also override the row count, so a row level
// can ask for more bots than it has rows.
int EnemiesSpawner::DrawEnemiesCount(const LevelInfo& level, int n, int levelCount) const {
    int count = n <= kLastRowLevel ? static_cast<int>(level.enemies.size())
                                   : Random::Range(enemiesRange.x, enemiesRange.y);
    // First matching rule only.
    if (level.infSpawnRndCountEnemies)
        count = Random::Range(1, LevelInfo::kMaxRandomCount + 1);
    else if (n >= levelCount + 11)
        count = Random::Range(3, enemiesRange.y + 1);
    else if (n >= levelCount + 1)
        count = Random::Range(2, enemiesRange.y + 1);
    return count;
}

// Fewer bots are tougher, and levels past the end of the list add a bonus. With four bots,
// hpRange.y = 3 and a level 22 past the list, the base is 1 or 2 and the bonus 2, so a bot gets 3
// or 4.
int EnemiesSpawner::RandomLevelHp(int count, int n, int levelCount) const {
    int base = 0;
    if (count == 1)
        base = 4;
    else if (count <= 3)
        base = Random::Range(2, hpRange.y + 1);
    else
        base = Random::Range(1, hpRange.y);

    const int above = n - levelCount;
    int bonus = 0;
    if (above < 6)
        bonus = 0;
    else if (above <= 10)
        bonus = Random::Range(0, 2);
    else if (above <= 15)
        bonus = Random::Range(0, 3);
    else if (above <= 20)
        bonus = Random::Range(1, 3);
    else if (above <= 25)
        bonus = 2;
    else
        bonus = 3;
    // The cap makes a lone bot 4 at every level, since its base is already 4 and the bonus is
    // never negative.
    return std::clamp(base + bonus, 1, 4);
}

// BotFits and GetSpawnPoint both choose their list here, so the index that was checked is used on
// the same list.
const std::vector<Ref<Transform>>& EnemiesSpawner::PointsFor(const LevelInfo& level) const {
    return (level.flipView || level.useCustomCamView) ? flipSpawnPoints : spawnPoints;
}

// Tells whether bot i can be spawned, logging the first problem found. Later code indexes rows,
// spawn points and triggers without checks and relies on this having returned true for the same i.
bool EnemiesSpawner::BotFits(const LevelInfo& level, int levelIndex, int n, int i) const {
    const std::vector<Ref<Transform>>& points = PointsFor(level);
    const char* pointsName = (level.flipView || level.useCustomCamView) ? "flipSpawnPoints" : "spawnPoints";
    const std::string where = LevelName(n, levelIndex);

    // Above level 20 bot i takes spawn point i.
    int pointIndex = i;
    std::string pointField = "the spawn point of bot " + std::to_string(i) + ",";
    if (n <= kLastRowLevel) {
        if (static_cast<size_t>(i) >= level.enemies.size()) {
            Log::Error("EnemiesSpawner: {}: enemies has {} rows but bot {} needs row enemies[{}]; bot {} skipped",
                       where, level.enemies.size(), i, i, i);
            return false;
        }
        const EnemyInfo& row = level.enemies[static_cast<size_t>(i)];
        pointIndex = row.spawnPoint;
        pointField = "enemies[" + std::to_string(i) + "].spawnPoint";
        if (row.moveWhenPlayerEnterTrigger) {
            // The negative test comes before the cast, which would turn -1 into a huge index. An
            // empty slot in the list is refused too.
            const int t = row.startMoveTriggerIndex;
            if (t < 0 || static_cast<size_t>(t) >= startMoveTriggers.size() ||
                !startMoveTriggers[static_cast<size_t>(t)]) {
                Log::Error("EnemiesSpawner: {}: enemies[{}].startMoveTriggerIndex {} is not one of the scene's {} "
                           "startMoveTriggers; bot {} skipped",
                           where, i, t, startMoveTriggers.size(), i);
                return false;
            }
        }
    }
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size() ||
        !points[static_cast<size_t>(pointIndex)]) {
        Log::Error("EnemiesSpawner: {}: {} {} is not one of the scene's {} {}; bot {} skipped", where, pointField,
                   pointIndex, points.size(), pointsName, i);
        return false;
    }
    return true;
}

// Needs a bot that passed BotFits. On row levels `index` is a row number and is replaced by that
// row's spawn point.
Transform& EnemiesSpawner::GetSpawnPoint(const LevelInfo& level, int n, int index) const {
    if (n <= kLastRowLevel) index = level.enemies[static_cast<size_t>(index)].spawnPoint;
    return *PointsFor(level)[static_cast<size_t>(index)];
}

// The instance is set before any early return, so it can be reached even when the level yields no
// bots.
void EnemiesSpawner::OnCreate() {
    instance_ = this;

    int levelIndex = 0;
    const LevelInfo* current = CurrentLevel(&levelIndex);
    if (!current) return;
    const LevelInfo& level = *current;
    const int n = SystemData::GetTotalLvl();
    const int levelCount = static_cast<int>(levelsSettings->levels.size());

    const int drawn = DrawEnemiesCount(level, n, levelCount);

    if (level.flipView || level.useCustomCamView) {
        Transform& p = player->transform();
        const Vector3 start = flipPlayerPos->position();
        p.SetRotation(flipPlayerPos->rotation());
        // The player keeps its own height; only x, z and the rotation come from the marker.
        p.SetPosition(Vector3(start.x, p.position().y, start.z));
    }

    if (drawn < 1) return;

    // Everything is checked before the first clone, so a refused level leaves no bot behind.
    const std::string templatePath = "Enemies/" + level.enemyName;
    if (!Resources::Exists(templatePath)) {
        Log::Error("EnemiesSpawner: {}: enemyName \"{}\" names no template \"{}\"; no bots spawned",
                   LevelName(n, levelIndex), level.enemyName, templatePath);
        return;
    }
    // Holds original bot numbers, not positions: if row 1 of three is refused, this is {0, 2} and
    // bot 2 still reads row 2.
    std::vector<int> bots;
    for (int i = 0; i < drawn; ++i)
        if (BotFits(level, levelIndex, n, i)) bots.push_back(i);

    GameObject& prefab = Resources::RequirePrefab(templatePath);
    const PrefabOf<EmojeSwitcher>& emojePrefab = SystemData::Instance->EmojePrefab();
    const bool tutorial = moveTutorial && n <= 1;
    std::vector<Ref<EnemyController>> waiting;

    for (const int i : bots) {
        GameObject& clone = Instantiate(prefab);
        EnemyController& controller = *clone.GetComponent<EnemyController>();
        HPController& hp = *clone.GetComponentInChildren<HPController>(true);
        EmojeSwitcher& emoji = Instantiate(emojePrefab);

        Transform& point = GetSpawnPoint(level, n, i);
        clone.transform().SetPosition(point.position());
        clone.transform().SetEulerAngles(point.eulerAngles());

        // Both the link and the position must be set before the display's first frame, which
        // records its offset from the bot. Here that offset becomes emojeHeight straight up.
        emoji.enemy = clone.transform();
        emoji.transform().SetPosition(clone.transform().position() + Vector3(0, emojeHeight, 0));

        controller.player = player;
        controller.emojeSwitcher = emoji;
        // Above level 20: 61 of 101 outcomes stay.
        controller.stayMode = n <= kLastRowLevel ? level.enemies[static_cast<size_t>(i)].isStay
                                                 : Random::Range(0, 101) < 61;
        controller.IncreaseAtkRange(level.atkRangeMod);
        controller.SetThrowAcc(level.enemyAcc, level.enemySpread);

        hp.bar = emoji.Hpbar();
        if (LightLookAt* look = clone.GetComponentInChildren<LightLookAt>(true)) look->light = light;

        if (n <= kLastRowLevel) {
            const EnemyInfo& row = level.enemies[static_cast<size_t>(i)];
            hp.hpCount = static_cast<float>(row.hp);
            if (row.triggerNextEmenyAfterDie) {
                // The callback holds a Ref instead of a raw `this`, so a death after the spawner
                // is gone does nothing.
                Ref<EnemiesSpawner> self(this);
                hp.onDieAction = [self](Transform& dying) {
                    if (EnemiesSpawner* s = self.Get()) s->TriggerNextEnemy(dying);
                };
            }
            // A later row bound to the same volume replaces an earlier one.
            if (row.moveWhenPlayerEnterTrigger)
                startMoveTriggers[static_cast<size_t>(row.startMoveTriggerIndex)]->bot = controller;
        } else {
            // The hit point table counts the bots the level asked for.
            hp.hpCount = static_cast<float>(RandomLevelHp(drawn, n, levelCount));
        }

        if (tutorial) {
            controller.StartTutor();
            waiting.emplace_back(controller);
        }

        playerAttack->enemiesList.emplace_back(&clone.transform());
        enemies.emplace_back(clone);
    }
    // Counts the bots really spawned, which is lower than the drawn count when some were skipped.
    enemiesCount = static_cast<int>(enemies.size());

    if (!waiting.empty()) {
        // The list is captured by value because the callback outlives this function. It releases
        // every bot that was put into tutorial mode above.
        moveTutorial->endAction = [waiting] {
            for (const Ref<EnemyController>& bot : waiting)
                if (EnemyController* b = bot.Get()) b->EndTutor();
        };
    }
}

// flipView wins when both view flags are set. The player's attack range gets the same modifier as
// the bots' did.
void EnemiesSpawner::OnStart() {
    const LevelInfo* level = CurrentLevel(nullptr);
    if (!level) return;
    if (level->flipView)
        CameraController::Instance->FlipView();
    else if (level->useCustomCamView)
        CameraController::Instance->SetCameraRotate(level->camView);
    playerAttack->IncreaAtkRange(level->atkRangeMod);
}

void EnemiesSpawner::Update() {
    if (Input::GetMouseButton(0) || Input::touchCount() > 0) {
        // Any press or touch restarts the idle wait. Once it has run out, Show() is called every
        // frame until the next input.
        lastClickTime = Time::Now();
    } else if (Time::Now() > lastClickTime + timeToShowTutor && moveTutorial) {
        moveTutorial->Show();
    }
}

// True for an empty list as well, so a fight without bots counts as won. A bot without an
// HPController does not hold up the result.
bool EnemiesSpawner::AllEnemiesIsDie() const {
    for (const Ref<GameObject>& bot : enemies) {
        const GameObject* b = bot.Get();
        if (!b) continue;  // only a scene teardown removes bots
        const HPController* hp = b->GetComponentInChildren<HPController>(true);
        if (hp && !hp->IsDie()) return false;
    }
    return true;
}

// Builds a new list on each call, in spawn order, holding the root transforms that playerAttack's
// enemiesList was also given.
std::vector<Ref<Transform>> EnemiesSpawner::GetAllAliveEnemies() const {
    std::vector<Ref<Transform>> out;
    for (const Ref<GameObject>& bot : enemies) {
        const GameObject* b = bot.Get();
        if (!b) continue;
        const HPController* hp = b->GetComponentInChildren<HPController>(true);
        if (hp && !hp->IsDie()) out.emplace_back(&b->transform());
    }
    return out;
}

// Lets the living bot nearest to the dying one leave stay mode. The dying bot is in the list too,
// at distance 0, but its hit points are already 0 when the callback runs, so the IsDie test passes
// over it. With no one left alive nothing happens.
void EnemiesSpawner::TriggerNextEnemy(Transform& bot) {
    const Vector3 from = bot.position();
    EnemyController* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& ref : enemies) {
        GameObject* b = ref.Get();
        if (!b) continue;
        const HPController* hp = b->GetComponentInChildren<HPController>(true);
        if (!hp || hp->IsDie()) continue;
        const float d = Vector3::Distance(from, b->transform().position());
        if (d < best) {  // strictly nearer: ties keep the earlier bot
            best = d;
            nearest = b->GetComponent<EnemyController>();
        }
    }
    if (nearest) nearest->stayMode = false;
}

REGISTER_RECORD(EnemiesSpawner::IntPair, FIELD(x), FIELD(y));

REGISTER_COMPONENT(EnemiesSpawner, FIELD(levelsSettings), FIELD(moveTutorial), FIELD(player), FIELD(playerAttack),
                   FIELD(light), FIELD(hpRange), FIELD(enemiesRange), FIELD(flipPlayerPos), FIELD(spawnPoints),
                   FIELD(flipSpawnPoints), FIELD(startMoveTriggers));

}  // namespace pb
