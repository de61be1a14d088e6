#pragma once
// An analytics back end that keeps every event instead of sending it, with the scene that
// was active when the event came in (to tell whether a report came before a scene load).
#include "platform/sdk/AnalyticsBackend.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pb::test {

class RecordingAnalytics : public AnalyticsBackend {
public:
    struct Event {
        std::string name;       // "started" or "finished"
        std::string levelName;  // of a start
        bool isComplete = false;  // of a finish: won
        float score = 0;          // of a finish
        std::string activeScene;
    };

    void GameStarted(std::string_view levelName) override;
    void GameFinished(bool isComplete, float score) override;

    // The level names of the starts, in order.
    std::vector<std::string> Started() const;
    // (won, score) of the finishes, in order.
    std::vector<std::pair<bool, float>> Finished() const;

    std::vector<Event> events;  // every event, in order
};

}  // namespace pb::test
