#pragma once
// world/ObjectDestroyer.h — a kill volume, placed below an arena's floor. The player falling
// into it loses the fight at once, with the same reactions as the player's death (the fight
// controller's lose flag, the player's lose reaction, every bot dancing and gloating) but
// without touching hit points. Bots are left alone (a bot that drops in keeps counting as a
// living enemy, so the fight stays winnable only by beating it; in practice bots walk on the
// navigation mesh and never fall). Anything else that enters (pillows, coins, broken props)
// is switched off, so nothing falls for ever below the arena.
#include "platform/core/Component.h"

namespace pb {

class Collider;

class ObjectDestroyer : public Behaviour {
public:
    // The emoji every bot shows when the player is out: gloating.
    static constexpr int playerOutEmoje = 6;

protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb
