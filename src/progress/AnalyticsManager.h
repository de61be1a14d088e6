#pragma once
// The analytics facade: the two moments the game reports, passed on to the analytics back
// end as they are (no batching, no queue, no error handling of its own; the back end
// deals with delivery). Without a back end set, the local one is used, which appends one
// JSON line per event to "analytics.jsonl" in the data folder.
//
// Main thread only, like every caller.
#include "platform/sdk/AnalyticsBackend.h"

#include <memory>
#include <string_view>

namespace pb {
namespace CustomAnalytics {

class AnalyticsManager {
public:
    // Play was pressed in the main menu: `levelName` is "Level <n>" with the level number.
    static void OnLevelStarted(std::string_view levelName);
    // A fight was decided: (true, coins awarded) on a win, (false, 0) on a loss.
    static void OnLevelFinished(bool isComplete, float score);

    // Replaces the back end (tests, another SDK). nullptr goes back to the local one,
    // created afresh on the next event.
    static void SetBackend(std::shared_ptr<AnalyticsBackend> backend);
    // The back end in use, the local one created on first use.
    static AnalyticsBackend& Backend();

private:
    static inline std::shared_ptr<AnalyticsBackend> backend_;
};

}  // namespace CustomAnalytics
}  // namespace pb
