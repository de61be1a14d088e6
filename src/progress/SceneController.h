#pragma once
// The fight scene controller: the static flags by which deaths end a fight. An enemy's
// death calls SetWin(), the player's death SetLose(); a kill volume writes `isLose`
// directly. The controller publishes itself in `Instance` and starts every fight with the
// flags down.
//
// This is the first piece of the controller: the flags and the instance that the
// combatants report to. The frame update that consumes them (counting enemy deaths
// against the spawner, coins, the win and lose windows, the button handlers) comes later.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class SceneController : public Behaviour {
public:
    // The controller of the current fight scene; set by its creation hook, cleared by its
    // destroy hook. Reading it when there is none throws MissingReference.
    static inline Ref<SceneController> Instance = [] {
        Ref<SceneController> r;
        r.SetFieldName("SceneController.Instance");
        return r;
    }();

    // The player died (or fell into a kill volume).
    static inline bool isLose = false;
    // An enemy died since the flags were last consumed.
    static inline bool isWin = false;

    // One enemy death: raises `isWin` and counts the report, so that two deaths reported
    // before one frame update still count as two.
    static void SetWin();
    static void SetLose() { isLose = true; }

    // Consumes the enemy deaths reported since the last call: the number of SetWin() calls,
    // or 1 when `isWin` was raised without one (written directly). Lowers `isWin`.
    static int TakeWinReports();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static inline int winReports = 0;  // SetWin() calls not yet consumed
};

}  // namespace pb
