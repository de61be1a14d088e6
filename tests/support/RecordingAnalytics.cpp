/*
 * Turns each analytics call into one entry of a single list, from which the two getters filter by
 * event name and so keep arrival order.
 */
#include "support/RecordingAnalytics.h"

#include "platform/core/SceneManager.h"

namespace pb::test {

void RecordingAnalytics::GameStarted(std::string_view levelName) {
    // The scene name is read now, not when a test looks, because a later load would change it.
    events.push_back({"started", std::string(levelName), false, 0, SceneManager::ActiveSceneName()});
}

void RecordingAnalytics::GameFinished(bool isComplete, float score) {
    events.push_back({"finished", "", isComplete, score, SceneManager::ActiveSceneName()});
}

std::vector<std::string> RecordingAnalytics::Started() const {
    std::vector<std::string> out;
    for (const Event& e : events)
        if (e.name == "started") out.push_back(e.levelName);
    return out;
}

std::vector<std::pair<bool, float>> RecordingAnalytics::Finished() const {
    std::vector<std::pair<bool, float>> out;
    for (const Event& e : events)
        if (e.name == "finished") out.emplace_back(e.isComplete, e.score);
    return out;
}

}  // namespace pb::test
