#include "progress/SceneController.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/AnalyticsManager.h"
#include "progress/GameMath.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"
#include "sound/Rumble.h"
#include "sound/SoundBoard.h"
#include "ui/FightGameLayout.h"

#include <algorithm>
#include <string>

#include "enemies/EnemiesSpawner.h"

namespace pb {

REGISTER_COMPONENT(SceneController, FIELD(hideObjects), FIELD(winWind), FIELD(loseWind), FIELD(hintWindow),
                   FIELD(gameLayout), FIELD(pointCount), FIELD(pointCount2), FIELD(levelname1), FIELD(levelname2),
                   FIELD(progress), METHOD(Activate), METHOD(IncreaceScore), METHOD(HideGO), METHOD(RestartClick),
                   METHOD(NextClick), METHOD(BackToCity));

namespace {

constexpr float windowDelay = 2.5f;     // scaled seconds from the deciding death to the window
constexpr float countUpSeconds = 1.2f;  // the win window's coin count-up
constexpr const char* mainMenuScene = "MainMenu";
constexpr const char* cityScene = "City";

void ReportLevelFinished(bool isComplete, int score) {
    CustomAnalytics::AnalyticsManager::OnLevelFinished(isComplete, static_cast<float>(score));
}

void SetText(const Ref<Text>& label, int value) {
    if (label) label->text = std::to_string(value);
}

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

}  // namespace

void SceneController::SetWin() {
    isWin = true;
    ++winReports;
}

int SceneController::TakeWinReports() {
    const int deaths = isWin ? std::max(winReports, 1) : 0;
    isWin = false;
    winReports = 0;
    return deaths;
}

FightGameLayout& SceneController::GameLayout() const { return *gameLayout; }

void SceneController::OnCreate() { Instance = this; }

void SceneController::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void SceneController::OnStart() {
    // Statics outlive a scene: a new fight starts with no death reported. Cleared first so
    // that a controller with labels missing still starts clean.
    isLose = false;
    isWin = false;
    winReports = 0;

    const int a = SystemData::GetTotalLvl();
    points = SystemData::GetScores();
    pointsBefore = points;
    if (gameLayout) {
        gameLayout->Level(a);
        gameLayout->Coins(points);
    }
    const std::string caption = "LEVEL " + std::to_string(a);
    if (levelname1) levelname1->text = caption;
    if (levelname2) levelname2->text = caption;
    SetText(pointCount, points);
    SetText(pointCount2, points);
}

void SceneController::Update() {
    if (isGameOver) return;

    if (isWin) {
        // Every reported death counts once, however many arrive before this update.
        const int deaths = TakeWinReports();
        for (int i = 0; i < deaths && !isGameOver; ++i) {
            ++loseCount;
            if (loseCount == EnemiesCount()) Won();
        }
        SetActive(hintWindow, false);
    }

    if (isLose) {
        isLose = false;
        // A loss consumed in the same update as the deciding win is ignored: the win came
        // first, its coins are awarded, and only one window may open.
        if (!isGameOver) Lost();
    }
}

void SceneController::Won() {
    SetHudActive(false);
    takedCoins = GameMath::CalcLevelCoins();  // with the level number before it is raised
    HideGO();
    StartRoutine(WinEn(true));
    isGameOver = true;
    pointsBefore = points;
    points = GameMath::AddSaturated(points, takedCoins);
    ReportLevelFinished(true, takedCoins);
    // Held in memory only: every button that leaves the fight saves.
    SystemData::AddScores(takedCoins);
    SystemData::IncreaseLvl();
}

void SceneController::Lost() {
    HideGO();
    StartRoutine(WinEn(false));
    isGameOver = true;
    SetActive(hintWindow, false);
    SetHudActive(false);
    ReportLevelFinished(false, 0);
}

void SceneController::SetHudActive(bool active) {
    if (gameLayout) gameLayout->gameObject().SetActive(active);
}

int SceneController::EnemiesCount() const {
    if (enemiesCountSource) return enemiesCountSource();
    return EnemiesSpawner::Instance->EnemiesCount();
}

Routine SceneController::WinEn(bool _win) {
    float timeL = windowDelay;
    do {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    } while (timeL > 0);

    if (_win) {
        SetText(pointCount, pointsBefore);  // the balance before the award; IncreaceScore counts it up
        winWind->SetActive(true);
        SoundBoard::Play(SoundBoard::Sound::WinSting);
        Rumble::Won();
    } else {
        loseWind->SetActive(true);
        SoundBoard::Play(SoundBoard::Sound::LoseSting);
    }
}

void SceneController::Activate() {
    Time::SetTimeScale(1);
    if (SystemData::GetFirstLaunch()) SystemData::SetFirstLaunch();
}

void SceneController::IncreaceScore() { StartRoutine(IncreaceScoreCo()); }

Routine SceneController::IncreaceScoreCo() {
    const float end = static_cast<float>(points);
    const float start = static_cast<float>(pointsBefore);
    float t = 0;
    while (t < 1) {
        t += Time::deltaTime() / countUpSeconds;
        const float k = std::clamp(t, 0.0f, 1.0f);
        SetText(pointCount, GameMath::TruncToInt(start + (end - start) * k));
        co_await NextFrame();
    }
}

void SceneController::HideGO() {
    for (const Ref<GameObject>& go : hideObjects) SetActive(go, false);
}

void SceneController::RestartClick() {
    // After a win the level number was already raised: take it back so the same level is
    // played again. The coins awarded stay.
    if (loseCount == EnemiesCount()) SystemData::DecreaseLvl();
    SystemData::Save();
    SceneManager::LoadScene(SceneManager::ActiveSceneName());
}

void SceneController::NextClick() {
    // A fight entered from a quest portal completes its city location. The saved target
    // may carry a suffix ("SwimmingPool2"), hence the substring test.
    if (SystemData::GetKillObj() &&
        SystemData::GetSceneName().find(SceneManager::ActiveSceneName()) != std::string::npos) {
        SystemData::SetKillObj(false);
        SystemData::SetCanAnimate(true);
        SystemData::SetSceneName();
    }
    SystemData::Save();
    if (SystemData::GetTotalLvl() > LevelsController::lastOrderedLevel) LevelsController::Instance->RandomizeNextLevel();

    if (SystemData::Instance->SkipMenuScene()) {
        LevelsController::Instance->NextLevel();
    } else {
        SceneManager::LoadScene(mainMenuScene);
    }
}

void SceneController::BackToCity() {
    SystemData::SetSceneName();
    SystemData::Save();
    if (SceneManager::SceneExists(cityScene)) {
        SceneManager::LoadScene(cityScene);
    } else {
        // The city map is not in the game yet: the player lands in the main menu instead.
        Log::Info("no \"{}\" scene; back to the city loads \"{}\"", cityScene, mainMenuScene);
        SceneManager::LoadScene(mainMenuScene);
    }
}

}  // namespace pb
