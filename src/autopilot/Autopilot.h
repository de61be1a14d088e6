#pragma once
// autopilot/Autopilot.h — the scripted player of `--autoplay`. Before every frame it looks
// at what the game shows and queues the touches a player would make, through the input
// injector only: in a fight it works the joystick and sometimes the HUD boosts
// (FightPilot); once a fight is decided it taps the win window's collect button (and a
// next button if the window has one and the collect has not led on), or the lose window's
// restart button; in the main menu it buys upgrades by tapping the usable upgrade panels
// and then taps play. The splash and the level intro need no touch: it waits.
//
// With the city route it leaves every decided fight through the window's city button
// instead, walks the city map to the portal of the current city target (CityPilot) and
// sits through the location's intro; in the main menu it opens the city instead of playing.
// Every scene it sees loaded goes to the log.
//
// Every decided fight becomes a FightRecord, written at once as one line to the report
// file. The run is over after `levels` decided fights, once the last one's window has led
// out of the fight scene (so the progress is saved), or when one scene has run longer
// than `stuckSeconds` (unscaled seconds, so that a frozen intro counts too): that is
// reported as a fight with result "stuck".
#include "autopilot/Finger.h"
#include "autopilot/FightRecord.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace pb {

class CityPilot;
class FightPilot;
class UpgradePanel;

class Autopilot {
public:
    // How a decided fight is left: the win window's collect (on to the menu) or the city.
    enum class Route { Menu, City };

    struct Options {
        int levels = 1;                    // decided fights to play
        Route route = Route::Menu;
        uint32_t seed = 0;                 // seed of the autopilot's own choices
        float stuckSeconds = 600;          // longest time one scene may run
        std::filesystem::path report;      // report file; empty: none
    };

    // Needs a running Engine. Opens (truncates) the report file.
    explicit Autopilot(Options options);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Looks at the screen after the last frame and queues the touches of the next one.
    void BeforeFrame();

    bool Done() const { return done; }
    bool Stuck() const { return stuck; }
    // The report file could not be opened or written.
    bool ReportFailed() const { return reportFailed; }
    const std::vector<FightRecord>& Fights() const { return fights; }
    int Wins() const;
    int Losses() const;
    // Times play was tapped in the main menu.
    int PlayTaps() const { return playTaps; }
    // Upgrade purchases seen in the menu (taps that lowered the balance).
    int Purchases() const { return purchases; }
    // Scenes seen loaded, in order.
    const std::vector<std::string>& ScenesSeen() const { return scenesSeen; }
    // "autoplay: ..." with fights, wins, losses, coins and the final level.
    std::string Summary() const;

private:
    void OnSceneChanged();
    void PlayFight();
    void LeaveFight();
    void PlayMenu();
    void PlayCity();
    void Decide(const std::string& result);
    void Record(const FightRecord& r);
    // Where the player and the bots still standing are, for the stuck warning.
    static std::string WhereFightersStand();
    // Bots of the fight and the player's hit points left.
    static void FillCombatants(FightRecord& r);
    void MarkStuck();
    // The upgrade panels of the menu that a tap would buy from now, without duplicates.
    std::vector<UpgradePanel*> UsablePanels() const;

    Options opt;
    std::mt19937 rng;
    Finger finger0{0};   // joystick, menu and window taps
    Finger finger1{1};   // HUD boosts while the joystick is held
    std::unique_ptr<FightPilot> pilot;
    std::unique_ptr<CityPilot> cityPilot;
    std::ofstream report;
    bool reportFailed = false;

    std::vector<FightRecord> fights;
    bool done = false;
    bool stuck = false;

    float runStartUnscaled = 0;

    // The scene being played.
    int seenLoads = -1;
    float sceneStartUnscaled = 0;
    float sceneStartTime = 0;
    int sceneStartFrame = 0;
    bool inFight = false;
    bool decided = false;
    FightRecord current;
    int lastCoins = 0;            // balance seen before the last frame
    float nextTapAt = 0;          // unscaled time of the next allowed tap
    int leaveTaps = 0;

    // The menu.
    int upgradesSpent = 0;        // spent since the last fight
    const UpgradePanel* tappedPanel = nullptr;
    int coinsAtPanelTap = 0;
    std::map<const UpgradePanel*, int> deadTaps;  // taps on a panel that bought nothing
    int playTaps = 0;
    int purchases = 0;
    std::vector<std::string> scenesSeen;
};

}  // namespace pb
