/*
 * Turns a fight record into one compact JSON object; line breaks inside strings come out escaped,
 * so the result stays on one line.
 */
#include "autopilot/FightRecord.h"

#include <nlohmann/json.hpp>

namespace pb {

std::string FightRecord::ToJsonLine() const {
    // Keeps the keys in the order they are added below.
    nlohmann::ordered_json j;
    j["level"] = level;
    j["scene"] = scene;
    j["result"] = result;
    j["coinsAwarded"] = coinsAwarded;
    j["coinsBefore"] = coinsBefore;
    j["upgradesSpent"] = upgradesSpent;
    j["boostsSpent"] = boostsSpent;
    j["balanceAfter"] = balanceAfter;
    j["seconds"] = seconds;
    j["frames"] = frames;
    j["enemies"] = enemies;
    j["hpLeft"] = hpLeft;
    return j.dump();
}

}  // namespace pb
