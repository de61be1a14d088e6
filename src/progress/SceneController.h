#pragma once
// The fight scene controller: the end of a fight. Combatants report deaths through static
// flags (an enemy's death calls SetWin(), the player's death SetLose(); a kill volume writes
// `isLose` directly). Every frame the controller consumes them, counts enemy deaths against
// the number the spawner created, and once the fight is decided it switches off the fight's
// objects and HUD, awards the coins and raises the level on a win, reports the result to
// analytics and opens the win or lose window 2.5 s of scaled time later. Its button handlers
// restart the level, go on, or go back to the city map, each saving progress first.
//
// The controller sits on the fight canvas that the level intro switches on; the intro calls
// Activate() when its animation ends.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>
#include <vector>

namespace pb {

class FightGameLayout;
class GameObject;
class Image;
class Text;

class SceneController : public Behaviour {
public:
    // The controller of the current fight scene; set by its creation hook, cleared by its
    // destroy hook. Reading it when there is none throws MissingReference.
    static inline Ref<SceneController> Instance = [] {
        Ref<SceneController> r;
        r.SetFieldName("SceneController.Instance");
        return r;
    }();

    // Designer-set.
    std::vector<Ref<GameObject>> hideObjects;  // switched off when the fight is decided
    Ref<GameObject> winWind;                   // the win window (carries the win screen)
    Ref<GameObject> loseWind;                  // the lose window
    Ref<GameObject> hintWindow;                // off at the first enemy death and at the end
    Ref<FightGameLayout> gameLayout;           // the fight HUD
    Ref<Text> pointCount;                      // coin total that the win window counts up
    Ref<Text> pointCount2;                     // second coin total, set once at the start
    Ref<Text> levelname1;                      // level captions
    Ref<Text> levelname2;
    Ref<Image> progress;                       // not driven here

    // The player died (or fell into a kill volume).
    static inline bool isLose = false;
    // An enemy died since the flags were last consumed.
    static inline bool isWin = false;

    // Not scene data: how many enemies the fight has, when it is not the level spawner's
    // EnemiesCount (tests, and scenes that place their bots by hand).
    std::function<int()> enemiesCountSource;

    // One enemy death: raises `isWin` and counts the report, so that two deaths reported
    // before one frame update still count as two.
    static void SetWin();
    static void SetLose() { isLose = true; }

    // Consumes the enemy deaths reported since the last call: the number of SetWin() calls,
    // or 1 when `isWin` was raised without one (written directly). Lowers `isWin`.
    static int TakeWinReports();

    // The level intro has ended: time runs again and the first launch is over.
    void Activate();
    // Counts the win window's coin total up from the old balance to the new one (1.2 s).
    void IncreaceScore();
    // Switches off every object in hideObjects.
    void HideGO();
    // Plays the same level again (after a win the raised level number is taken back).
    void RestartClick();
    // Goes on: completes a quest location, then the next fight or the main menu.
    void NextClick();
    // Moves the city target on and loads the city map.
    void BackToCity();

    FightGameLayout& GameLayout() const;
    int TakedCoins() const { return takedCoins; }

    // Runtime state, read-only.
    bool IsGameOver() const { return isGameOver; }
    int Points() const { return points; }
    int LoseCount() const { return loseCount; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine WinEn(bool _win);
    Routine IncreaceScoreCo();
    int EnemiesCount() const;
    void Won();
    void Lost();
    void SetHudActive(bool active);

    bool isGameOver = false;
    int points = 0;       // the coin balance as this fight shows it
    int pointsBefore = 0; // the balance before this win's award: points - takedCoins unless the sum saturated
    int loseCount = 0;    // enemy deaths counted so far
    int takedCoins = 0;   // coins awarded for this win

    static inline int winReports = 0;  // SetWin() calls not yet consumed
};

}  // namespace pb
