#pragma once
// autopilot/FightRecord.h — what the autopilot reports of one finished fight: one line of
// JSON in the report file.
#include <string>

namespace pb {

struct FightRecord {
    int level = 0;           // level number the fight was played at
    std::string scene;       // the fight scene's name
    std::string result;      // "win", "lose" or "stuck"
    int coinsAwarded = 0;    // coins the win paid (0 otherwise)
    int coinsBefore = 0;     // balance when the fight scene started
    int upgradesSpent = 0;   // coins spent on upgrades in the menu before this fight
    int boostsSpent = 0;     // coins spent on HUD boosts in this fight
    int balanceAfter = 0;    // balance once the fight was decided
    double seconds = 0;      // scaled game time from the fight scene's start to the decision
    int frames = 0;          // frames from the fight scene's start to the decision
    int enemies = 0;         // bots in the fight
    double hpLeft = 0;       // the player's hit points at the decision

    // The fields as one line of JSON (no newline).
    std::string ToJsonLine() const;
};

}  // namespace pb
