#pragma once
// Where the analytics facade sends its events. The game ships a local back end that keeps
// one JSON line per event in the data folder (JsonlAnalyticsBackend); a publisher's SDK,
// or a test's recorder, takes its place through AnalyticsManager::SetBackend.
//
// A back end never throws and never stops the game: what it cannot deliver it logs.
#include <string_view>

namespace pb {

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // A level was started from the main menu; `levelName` identifies it ("Level 5").
    virtual void GameStarted(std::string_view levelName) = 0;
    // A fight was decided: won (`isComplete`) with `score` coins, or lost with 0.
    virtual void GameFinished(bool isComplete, float score) = 0;
};

}  // namespace pb
