#pragma once
// sandbox/FightReporter.h — watches a fight and says what happened: hits landed each way,
// deaths, who won and at which game time. It reads the hit points of the player and of the
// spawned bots every frame (a drop is one landed hit) and writes one report line to the
// log when the fight is decided, or when the run ends while it is still open.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace pb {

class HPController;

class FightReporter : public Behaviour {
public:
    enum class Outcome { Open, PlayerWon, PlayerLost };

    // Designer-set.
    Ref<HPController> player;  // the player's hit points

    Outcome Result() const { return outcome; }
    int HitsOnBots() const { return hitsOnBots; }
    int HitsOnPlayer() const { return hitsOnPlayer; }
    int BotsDown() const { return botsDown; }
    int BotCount() const { return static_cast<int>(bots.size()); }
    bool PlayerDown() const { return playerDown; }
    // Scaled game time and frame at which the fight was decided (-1 while open).
    float DecidedAt() const { return decidedAt; }
    int DecidedFrame() const { return decidedFrame; }
    // The report line (also written to the log).
    std::string Report() const;

    static const char* OutcomeName(Outcome o);

protected:
    void OnStart() override;
    void LateUpdate() override;
    void OnQuit() override;

private:
    struct Watched {
        Ref<HPController> hp;
        float last = 0;
        bool down = false;
    };
    void Watch();

    std::vector<Watched> bots;
    float playerLast = 0;
    bool playerDown = false;
    int hitsOnBots = 0;
    int hitsOnPlayer = 0;
    int botsDown = 0;
    Outcome outcome = Outcome::Open;
    float decidedAt = -1;
    int decidedFrame = -1;
    bool reported = false;
};

}  // namespace pb
