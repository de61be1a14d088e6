// The analytics facade and its local back end: the lines written to analytics.jsonl,
// parsed back, and a data folder that cannot be written.
#include "MenuTest.h"

#include "platform/sdk/JsonlAnalyticsBackend.h"

#include <gtest/gtest.h>

#include <regex>

namespace pb {
namespace {

using CustomAnalytics::AnalyticsManager;
using test::MenuTest;
using test::RecordingAnalytics;
using nlohmann::json;

// Adds nothing to the base fixture except a suite name. The private data folder and a back end
// that counts from 1 come from MenuTest.
class AnalyticsTest : public MenuTest {};

TEST_F(AnalyticsTest, EveryEventIsOneLineWithItsValuesInOrder) {
    AnalyticsManager::OnLevelStarted("Level 1");
    AnalyticsManager::OnLevelFinished(true, 123.0f);
    AnalyticsManager::OnLevelStarted("Level 2");
    AnalyticsManager::OnLevelFinished(false, 0.0f);
    // 2147483647 is the largest 32-bit signed int, the highest level number an int can hold.
    AnalyticsManager::OnLevelStarted("Level 2147483647");
    AnalyticsManager::OnLevelFinished(true, 12345.5f);

    struct Expected {
        const char* event;
        json values;  // every key of the line besides seq and time
    };
    // The scores 123, 0 and 12345.5 are exact in binary, so the float passed in equals the double
    // parsed back and no tolerance is needed.
    const Expected expected[] = {
        {"gameStarted", {{"levelName", "Level 1"}}},
        {"gameFinished", {{"isComplete", true}, {"score", 123.0}}},
        {"gameStarted", {{"levelName", "Level 2"}}},
        {"gameFinished", {{"isComplete", false}, {"score", 0.0}}},
        {"gameStarted", {{"levelName", "Level 2147483647"}}},
        {"gameFinished", {{"isComplete", true}, {"score", 12345.5}}},
    };
    const auto lines = AnalyticsLines();
    // Fatal, because the loop below uses the line index to look up the expected row.
    ASSERT_EQ(lines.size(), std::size(expected));
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        json line = lines[i];
        // A missing key yields the default 0, which fails the comparison, as numbering starts at
        // 1.
        EXPECT_EQ(line.value("seq", 0), static_cast<int>(i + 1));
        EXPECT_TRUE(std::regex_match(line.value("time", std::string()), stamp)) << line.dump();
        EXPECT_EQ(line.value("event", std::string()), expected[i].event);
        // With the three common keys removed, comparing what is left catches a missing value as
        // well as an unexpected extra one.
        line.erase("seq");
        line.erase("time");
        line.erase("event");
        EXPECT_EQ(line, expected[i].values);  // nothing more, nothing less
    }
}

TEST_F(AnalyticsTest, LinesAreAppendedToWhatEarlierRunsWrote) {
    const std::string earlier = R"({"seq":1,"event":"gameStarted","levelName":"Level 7"})" "\n";
    ASSERT_TRUE(Files::WriteAllTextAtomic(data / "analytics.jsonl", earlier));
    AnalyticsManager::OnLevelFinished(true, 311.0f);

    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["levelName"], "Level 7");
    EXPECT_EQ(lines[1]["event"], "gameFinished");
    EXPECT_EQ(lines[1]["score"], 311.0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the earlier
    // text is still there byte for byte in front of the new line.
    EXPECT_EQ(Files::ReadAllText(data / "analytics.jsonl")->rfind(earlier, 0), 0u);
}

TEST_F(AnalyticsTest, TheFileFollowsTheDataFolderInUse) {
    test::TempDir other;
    AnalyticsManager::OnLevelStarted("Level 1");
    // The back end stays the same and only the folder changes, so the path has to be worked out at
    // each write and not kept from the first one.
    DataFolder::SetPath(other.path());
    AnalyticsManager::OnLevelStarted("Level 2");
    ASSERT_EQ(AnalyticsLines().size(), 1u);
    // Read directly, since AnalyticsLines looks in the fixture's own folder, where just the first
    // event belongs.
    const auto moved = Files::ReadAllText(other / "analytics.jsonl");
    ASSERT_TRUE(moved.has_value());
    EXPECT_NE(moved->find("\"Level 2\""), std::string::npos) << *moved;
}

TEST_F(AnalyticsTest, AFailedAppendIsLoggedOnceAndTheGameGoesOn) {
    // The data folder is a plain file: nothing can be created inside it.
    ASSERT_TRUE(Files::WriteAllTextAtomic(data / "blocker", "x"));
    DataFolder::SetPath(data / "blocker");
    // A handle is kept here because the failure and event counters belong to the concrete back end
    // and are not reached through the manager.
    auto backend = std::make_shared<JsonlAnalyticsBackend>();
    AnalyticsManager::SetBackend(backend);

    LogCapture log;
    EXPECT_NO_THROW({
        AnalyticsManager::OnLevelStarted("Level 1");
        AnalyticsManager::OnLevelFinished(false, 0.0f);
        AnalyticsManager::OnLevelStarted("Level 1");
    });
    EXPECT_EQ(backend->FailedAppends(), 3);
    // An event counts even when its append fails, which is what makes the numbering below go on at
    // 4.
    EXPECT_EQ(backend->EventCount(), 3u);
    // Three failures but one log line, so a folder that stays unwritable does not flood the log.
    ASSERT_EQ(log.Count("Analytics: event not recorded"), 1) << (log.Lines().empty() ? "" : log.Lines().front());
    EXPECT_EQ(log.Count("blocker/analytics.jsonl"), 1);  // the line names where it tried to write

    // Once the folder can be written again, events go on from where the count stands.
    DataFolder::SetPath(data.path());
    AnalyticsManager::OnLevelStarted("Level 2");
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    // Three lost events plus this one: the gap in the numbers shows a reader of the file that
    // events are missing.
    EXPECT_EQ(lines[0]["seq"], 4);
    EXPECT_EQ(lines[0]["levelName"], "Level 2");
    EXPECT_EQ(log.Count("Analytics: event not recorded"), 1);
}

TEST_F(AnalyticsTest, ASwappedBackEndGetsTheCallsAndTheFileStaysUntouched) {
    auto recorder = std::make_shared<RecordingAnalytics>();
    AnalyticsManager::SetBackend(recorder);
    AnalyticsManager::OnLevelStarted("Level 9");
    AnalyticsManager::OnLevelFinished(true, 42.5f);
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[0].name, "started");
    EXPECT_EQ(recorder->events[0].levelName, "Level 9");
    EXPECT_EQ(recorder->events[1].name, "finished");
    EXPECT_TRUE(recorder->events[1].isComplete);
    EXPECT_EQ(recorder->events[1].score, 42.5f);
    // The recorder replaces the local back end and does not run beside it, so the file was not
    // even created.
    EXPECT_FALSE(Files::Exists(data / "analytics.jsonl"));

    AnalyticsManager::SetBackend(nullptr);  // back to the local file
    AnalyticsManager::OnLevelStarted("Level 10");
    ASSERT_EQ(AnalyticsLines().size(), 1u);
    // Still 2: the recorder was detached and did not hear about Level 10.
    EXPECT_EQ(recorder->events.size(), 2u);
}

}  // namespace
}  // namespace pb
