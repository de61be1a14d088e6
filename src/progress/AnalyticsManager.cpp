/*
 * Forwards level starts and finishes to one shared back end, looked up through Backend() on each
 * call, so a replacement applies from the next event.
 */
#include "progress/AnalyticsManager.h"

#include "platform/sdk/JsonlAnalyticsBackend.h"

namespace pb {
namespace CustomAnalytics {

void AnalyticsManager::OnLevelStarted(std::string_view levelName) { Backend().GameStarted(levelName); }

void AnalyticsManager::OnLevelFinished(bool isComplete, float score) { Backend().GameFinished(isComplete, score); }

void AnalyticsManager::SetBackend(std::shared_ptr<AnalyticsBackend> backend) { backend_ = std::move(backend); }

// The returned reference shares no ownership: a later SetBackend() may destroy the object behind
// it, so callers must not keep it.
AnalyticsBackend& AnalyticsManager::Backend() {
    if (!backend_) backend_ = std::make_shared<JsonlAnalyticsBackend>();
    return *backend_;
}

}  // namespace CustomAnalytics
}  // namespace pb
