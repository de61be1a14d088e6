#pragma once
// damage/HPController.h — the hit points of one combatant, its HP bar and its death.
// Damage reaches it only through the TakeDamage on the same object. Every landed hit
// starts a bar drain that lowers the bar's fill by 0.01 per frame towards the fill of the
// remaining hit points (several drains may run together and all aim at the latest target).
// The hit that brings the hit points to 0 runs the death sequence inside TakeDamage: the
// fight's result flags, the dance or death of the others, emojis, the optional death
// callback, and after the last bot the kill zoom and a short slow motion (time scale 0.4
// for 0.7 scaled seconds, then 0.6). The player's death is told from a bot's by the name
// of the object: "Player" or "Enemy".
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>

namespace pb {

class EmojeSwitcher;
class EnemyController;
class Image;
class Transform;

class HPController : public Behaviour {
public:
    // Designer-set on the player; on bots the spawner sets bar and hpCount right after cloning.
    Ref<Image> bar;                          // the HP bar; its fill shows the remaining hit points
    float hpCount = 0;                       // current hit points; never below 0
    Ref<EnemyController> enemyController;    // set on bots only

    // Optional: invoked once when this bot dies, with this component's transform.
    std::function<void(Transform&)> onDieAction;

    bool IsDie() const { return hpCount <= 0; }
    // The bot's emoji display (the emojeSwitcher of enemyController); bots only.
    pb::EmojeSwitcher& EmojeSwitcher() const;

    // One landed hit: `damage` is 1 or 2. Does nothing once the hit points are 0.
    void TakeDamage(int damage);

    // Whether every bot of the fight is down; asked after a bot's death to decide on the
    // kill zoom and slow motion. Unset, that is the fight's enemy spawner; fights without
    // one (tools, tests) put their own test here.
    static inline std::function<bool()> allEnemiesIsDieSource;

    // Bar state, for the rest of the game and for tests.
    float Delta() const { return delta; }
    float Target() const { return target; }

    static constexpr float drainStep = 0.01f;     // bar fill per frame per running drain
    static constexpr float slowmoScale = 0.4f;
    static constexpr float slowmoTime = 0.7f;     // scaled seconds
    static constexpr float afterSlowmoScale = 0.6f;
    static constexpr float killZoomTime = 0.8f;

protected:
    void OnStart() override;

private:
    Routine HPresize();
    Routine SlowmoDie();
    void OnDie();
    bool AllEnemiesIsDie() const;

    float delta = 0;    // bar fill per hit point
    float target = 0;   // fill the bar drains towards; shared by all running drains
};

}  // namespace pb
