/*
 * Samples hit points each frame and derives hits, deaths and the winner from the changes. OnStart
 * takes the baselines; LateUpdate calls Watch to refresh the counters, then settles the outcome
 * once and logs it. OnQuit samples and logs only if no line was written before, which `reported`
 * records.
 */
#include "sandbox/FightReporter.h"

#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <fmt/format.h>

namespace pb {

REGISTER_COMPONENT(FightReporter, FIELD(player));

const char* FightReporter::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::PlayerWon: return "player won";
        case Outcome::PlayerLost: return "bots won";
        case Outcome::Open: break;
    }
    return "undecided";
}

void FightReporter::OnStart() {
    // The spawner has cloned every bot while the scene loaded, before any first frame.
    if (EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get()) {
        for (const Ref<GameObject>& bot : spawner->Enemies()) {
            if (!bot) continue;
            // A bot without hit points is not listed, so it counts neither towards the win nor in
            // the report's total.
            if (HPController* hp = bot->GetComponentInChildren<HPController>()) bots.push_back({hp, hp->hpCount, false});
        }
    }
    if (HPController* p = player.Get()) playerLast = p->hpCount;
}

void FightReporter::Watch() {
    if (HPController* p = player.Get()) {
        // Several hits within one frame count as one: 100 to 60 adds 1. A rise only moves the
        // baseline.
        if (p->hpCount < playerLast) ++hitsOnPlayer;
        playerLast = p->hpCount;
        playerDown = p->IsDie();
    }
    // Recounted from zero each time, so a bot that stays down is not added twice.
    botsDown = 0;
    for (Watched& w : bots) {
        HPController* hp = w.hp.Get();
        if (!hp) continue;
        if (hp->hpCount < w.last) ++hitsOnBots;
        w.last = hp->hpCount;
        w.down = hp->IsDie();
        if (w.down) ++botsDown;
    }
}

void FightReporter::LateUpdate() {
    Watch();
    if (outcome != Outcome::Open) return;
    // Tested first, so when both sides fall in the same frame the player has lost. With no bots
    // listed, the fight cannot be won.
    if (playerDown)
        outcome = Outcome::PlayerLost;
    else if (!bots.empty() && botsDown == static_cast<int>(bots.size()))
        outcome = Outcome::PlayerWon;
    else
        return;
    decidedAt = Time::time();
    decidedFrame = Time::frameCount();
    reported = true;
    Log::Info("{}", Report());
}

void FightReporter::OnQuit() {
    if (reported) return;
    Watch();
    reported = true;
    Log::Info("{}", Report());
}

std::string FightReporter::Report() const {
    std::string when = outcome == Outcome::Open
                           ? fmt::format("still open at {:.2f} s (frame {})", Time::time(), Time::frameCount())
                           : fmt::format("decided at {:.2f} s (frame {})", decidedAt, decidedFrame);
    return fmt::format("fight report: {}: {}; hits landed by the player {}, by the bots {}; bots down {} of {}; player down: {}",
                       when, OutcomeName(outcome), hitsOnBots, hitsOnPlayer, botsDown, bots.size(),
                       playerDown ? "yes" : "no");
}

}  // namespace pb
