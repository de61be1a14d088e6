#include "autopilot/Autopilot.h"

#include "autopilot/CityPilot.h"
#include "autopilot/FightPilot.h"
#include "autopilot/PilotRandom.h"
#include "autopilot/SceneWatch.h"
#include "autopilot/ScreenTap.h"
#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/io/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"
#include "progress/GameMath.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/CityScreen.h"
#include "ui/MenuController.h"
#include "ui/UpgradePanel.h"
#include "ui/WinLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace pb {

namespace {

// Unscaled seconds between two taps of the scripted player: about a quick player's pace,
// and enough for a screen to refresh after a tap.
constexpr float kTapPause = 0.3f;
// Unscaled seconds before a tap that led nowhere is tried again.
constexpr float kRetryPause = 2.0f;
// Taps on one upgrade panel that bought nothing before it is left alone.
constexpr int kDeadTapLimit = 3;

}  // namespace

Autopilot::Autopilot(Options options) : opt(std::move(options)), rng(opt.seed) {
    Engine::Get().AddModule<SceneWatch>();
    runStartUnscaled = Time::unscaledTime();
    if (!opt.report.empty()) {
        // The report may live in the data folder, which the first save would create: make
        // it now, so the report can open before the first fight.
        DataFolder::Path();
        errno = 0;
        report.open(opt.report, std::ios::out | std::ios::trunc);
        if (!report) {
            const int why = errno;
            reportFailed = true;
            Log::Error("autoplay: cannot write the report file {}: {}", opt.report.string(),
                       why ? std::strerror(why) : "cannot open it");
        }
    }
}

Autopilot::~Autopilot() = default;

// Wins and losses are matched by the result text; a "stuck" record counts as a fight but as
// neither of them.
int Autopilot::Wins() const {
    return static_cast<int>(std::count_if(fights.begin(), fights.end(), [](const FightRecord& r) { return r.result == "win"; }));
}

int Autopilot::Losses() const {
    return static_cast<int>(std::count_if(fights.begin(), fights.end(), [](const FightRecord& r) { return r.result == "lose"; }));
}

std::string Autopilot::Summary() const {
    int64_t coins = 0;  // awards near the int limit add up past it
    for (const FightRecord& r : fights) coins += r.coinsAwarded;
    std::ostringstream s;
    s << "autoplay: " << fights.size() << " fights, " << Wins() << " wins, " << Losses() << " losses"
      << (stuck ? ", 1 stuck" : "") << "; coins awarded " << coins << ", balance " << SystemData::GetScores()
      << "; final level " << SystemData::GetTotalLvl();
    return s.str();
}

void Autopilot::Record(const FightRecord& r) {
    fights.push_back(r);
    if (!report.is_open()) return;
    report << r.ToJsonLine() << '\n';
    // Flushing each line keeps finished fights in the file if the run dies later, and lets the
    // check below see a failed write at once. The failure is logged only the first time.
    report.flush();
    if (!report) {
        if (!reportFailed) Log::Error("autoplay: cannot write the report file {}", opt.report.string());
        reportFailed = true;
    }
}

void Autopilot::MarkStuck() {
    FightRecord r = inFight && !decided ? current : FightRecord{};
    if (!(inFight && !decided)) {
        r.level = SystemData::GetTotalLvl();
        r.scene = SceneManager::ActiveSceneName();
        r.coinsBefore = r.balanceAfter = SystemData::GetScores();
    } else {
        r.balanceAfter = SystemData::GetScores();
        FillCombatants(r);
    }
    r.result = "stuck";
    r.seconds = Time::timeAsDouble() - sceneStartTime;
    r.frames = Time::frameCount() - sceneStartFrame;
    Record(r);
    Log::Warning("autoplay: stuck in scene '{}' for {} s{}", r.scene, opt.stuckSeconds, WhereFightersStand());
    stuck = true;
    done = true;
    finger0.Lift();
    finger1.Lift();
}

void Autopilot::BeforeFrame() {
    if (done) return;
    finger0.Tick();
    finger1.Tick();

    if (SceneWatch::Get().Loads() != seenLoads) {
        seenLoads = SceneWatch::Get().Loads();
        OnSceneChanged();
        if (done) return;
    }
    // One scene past the limit, or a run that goes round scenes without deciding fights.
    const float runLimit = opt.stuckSeconds * static_cast<float>(opt.levels + 2);
    if (Time::unscaledTime() - sceneStartUnscaled > opt.stuckSeconds || Time::unscaledTime() - runStartUnscaled > runLimit) {
        MarkStuck();
        return;
    }
    if (inFight) {
        PlayFight();
    } else if (cityPilot) {
        PlayCity();
    } else if (MenuController::Instance.Get()) {
        PlayMenu();
    }
    // Anything else (the splash, an intro scene) moves on by itself.
}

void Autopilot::OnSceneChanged() {
    finger0.Lift();
    finger1.Lift();
    pilot.reset();
    cityPilot.reset();
    scenesSeen.push_back(SceneManager::ActiveSceneName());
    Log::Info("autoplay: scene '{}' loaded", scenesSeen.back());
    sceneStartUnscaled = Time::unscaledTime();
    sceneStartTime = Time::time();
    sceneStartFrame = Time::frameCount();
    nextTapAt = sceneStartUnscaled;
    leaveTaps = 0;
    tappedPanel = nullptr;
    deadTaps.clear();

    if (static_cast<int>(fights.size()) >= opt.levels) {
        done = true;  // the last fight's window has led on; its progress is saved
        return;
    }
    inFight = PlayerController::Instance.Get() != nullptr;
    decided = false;
    lastCoins = SystemData::GetScores();
    if (inFight) {
        current = FightRecord{};
        current.level = SystemData::GetTotalLvl();
        current.scene = SceneManager::ActiveSceneName();
        current.coinsBefore = lastCoins;
        current.upgradesSpent = upgradesSpent;
        upgradesSpent = 0;
        pilot = std::make_unique<FightPilot>(rng, finger0, finger1);
    } else if (CityScreen::Instance.Get()) {
        cityPilot = std::make_unique<CityPilot>(finger0);
    }
}

void Autopilot::PlayCity() {
    // Back in the city without a route through it (a menu run that walked in): the menu
    // button leads back to the menu, where play goes on.
    if (opt.route != Route::City) {
        if (finger0.IsTapping() || Time::unscaledTime() < nextTapAt) return;
        Button* menu = ScreenTap::FindButton("Menu_Click");
        std::optional<Vector2> p = menu ? ScreenTap::PointOn(menu->gameObject()) : std::nullopt;
        if (!p) return;
        finger0.Tap(*p);
        nextTapAt = Time::unscaledTime() + kRetryPause;
        return;
    }
    cityPilot->Tick();
}

// "; player at (x, y, z); bots standing at (x, y, z) ..." for a stuck fight, so that a
// run's log shows where the fight hung: a bot out of reach, one that never comes.
std::string Autopilot::WhereFightersStand() {
    const auto at = [](const Vector3& p) { return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z); };
    std::string out;
    if (const PlayerController* pc = PlayerController::Instance.Get()) out += "; player at " + at(pc->transform().position());
    if (const EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get()) {
        std::string standing;
        for (const auto& bot : spawner->Enemies()) {
            const GameObject* go = bot.Get();
            if (!go || !go->activeInHierarchy()) continue;
            const HPController* hp = go->GetComponentInChildren<HPController>(true);
            if (hp && hp->hpCount <= 0) continue;
            standing += " " + at(go->transform().position());
        }
        if (!standing.empty()) out += "; bots standing at" + standing;
    }
    return out;
}

// Fields whose source object is missing keep the value they had in the record.
void Autopilot::FillCombatants(FightRecord& r) {
    if (EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get()) {
        r.enemies = spawner->EnemiesCount();
    } else if (const PlayerController* pc = PlayerController::Instance.Get(); pc && pc->playerAttack) {
        r.enemies = static_cast<int>(pc->playerAttack->enemiesList.size());  // bots placed by hand
    }
    if (const PlayerController* pc = PlayerController::Instance.Get()) {
        if (const HPController* hp = pc->gameObject().GetComponentInChildren<HPController>(true)) r.hpLeft = hp->hpCount;
    }
}

void Autopilot::Decide(const std::string& result) {
    decided = true;
    pilot->Stop();
    finger1.Lift();
    const SceneController& sc = *SceneController::Instance;
    const int coins = SystemData::GetScores();
    current.result = result;
    current.coinsAwarded = sc.TakedCoins();
    // Coins that went down before the award in the deciding frame went on boosts too. (A
    // balance that the award took to the int limit cannot tell them apart; none are
    // counted then.)
    const int expected = GameMath::AddSaturated(lastCoins, current.coinsAwarded);
    if (coins < expected) current.boostsSpent += expected - coins;
    current.balanceAfter = coins;
    current.seconds = Time::timeAsDouble() - sceneStartTime;
    current.frames = Time::frameCount() - sceneStartFrame;
    FillCombatants(current);
    Record(current);
    nextTapAt = Time::unscaledTime() + kTapPause;
}

void Autopilot::PlayFight() {
    const SceneController* sc = SceneController::Instance.Get();
    if (!decided && sc && sc->IsGameOver()) {
        // A won fight is the one that paid coins: every level pays at least the first
        // level's coins, and a lost fight pays nothing.
        Decide(sc->TakedCoins() > 0 ? "win" : "lose");
    }
    // Also taken in the deciding frame, so the spending check below never runs on a balance that
    // holds the award.
    if (decided) {
        LeaveFight();
        return;
    }
    const int coins = SystemData::GetScores();
    if (coins < lastCoins) current.boostsSpent += lastCoins - coins;
    lastCoins = coins;
    if (pilot) pilot->Tick();
}

void Autopilot::LeaveFight() {
    const SceneController* sc = SceneController::Instance.Get();
    if (!sc || finger0.IsTapping() || Time::unscaledTime() < nextTapAt) return;
    const GameObject* winWind = sc->winWind.Get();
    const GameObject* loseWind = sc->loseWind.Get();

    Button* target = nullptr;
    if (opt.route == Route::City) {
        const GameObject* open = winWind && winWind->activeInHierarchy()     ? winWind
                                 : loseWind && loseWind->activeInHierarchy() ? loseWind
                                                                             : nullptr;
        if (open) target = ScreenTap::FindButton("BackToCity", nullptr, open);
    } else if (winWind && winWind->activeInHierarchy()) {
        const WinLayout* layout = winWind->GetComponentInChildren<WinLayout>();
        if (layout && !layout->IsCollected() && layout->nextBtn && layout->nextBtn->IsInteractable()) {
            target = layout->nextBtn.Get();
        } else if (layout && layout->IsCollected() && leaveTaps > 0) {
            // Collected and still here after the retry pause: a next button, when the
            // window has one, leads on.
            target = ScreenTap::FindButton("NextClick", nullptr, winWind);
        } else if (!layout) {
            target = ScreenTap::FindButton("NextClick", nullptr, winWind);
        }
    } else if (loseWind && loseWind->activeInHierarchy()) {
        target = ScreenTap::FindButton("RestartClick", nullptr, loseWind);
    }
    if (!target) return;
    std::optional<Vector2> p = ScreenTap::PointOn(target->gameObject());
    if (!p) return;
    finger0.Tap(*p);
    ++leaveTaps;
    nextTapAt = Time::unscaledTime() + kRetryPause;
}

std::vector<UpgradePanel*> Autopilot::UsablePanels() const {
    std::vector<UpgradePanel*> out;
    for (const Ref<UpgradePanel>& r : UpgradePanel::upgradePanels) {
        UpgradePanel* p = r.Get();
        if (!p || !p->isActiveAndEnabled() || !p->IsUsable()) continue;
        // A panel listed twice would be twice as likely to be picked.
        if (std::find(out.begin(), out.end(), p) != out.end()) continue;
        auto dead = deadTaps.find(p);
        if (dead != deadTaps.end() && dead->second >= kDeadTapLimit) continue;
        out.push_back(p);
    }
    return out;
}

void Autopilot::PlayMenu() {
    const int coins = SystemData::GetScores();
    if (coins < lastCoins) upgradesSpent += lastCoins - coins;
    lastCoins = coins;
    if (finger0.IsTapping() || Time::unscaledTime() < nextTapAt) return;
    if (tappedPanel) {
        // The outcome of the last panel tap, a tap pause after its release.
        if (coins < coinsAtPanelTap) {
            ++purchases;
        } else {
            ++deadTaps[tappedPanel];
        }
        tappedPanel = nullptr;
    }

    std::vector<UpgradePanel*> panels = UsablePanels();
    while (!panels.empty()) {
        const size_t pick = pilot::PickIndex(rng, panels.size());
        UpgradePanel* panel = panels[pick];
        // The panel's own button, else its body picture (its touch target).
        const GameObject* where = nullptr;
        if (Button* b = ScreenTap::FindButton("Upgrade_Click", &panel->gameObject())) {
            where = &b->gameObject();
        } else if (panel->bodyImage) {
            where = &panel->bodyImage->gameObject();
        }
        std::optional<Vector2> p = where ? ScreenTap::PointOn(*where) : std::nullopt;
        if (p) {
            finger0.Tap(*p);
            tappedPanel = panel;
            coinsAtPanelTap = coins;
            nextTapAt = Time::unscaledTime() + kTapPause;
            return;
        }
        deadTaps[panel] = kDeadTapLimit;  // nowhere to tap it
        panels.erase(panels.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    Button* play = ScreenTap::FindButton(opt.route == Route::City ? "City_Click" : "Play_Click");
    if (!play) return;
    std::optional<Vector2> p = ScreenTap::PointOn(play->gameObject());
    if (!p) return;
    finger0.Tap(*p);
    ++playTaps;
    nextTapAt = Time::unscaledTime() + kRetryPause;
}

}  // namespace pb
