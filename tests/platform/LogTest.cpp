// The log's count of error records, which decides a run's exit code: it goes by the level
// a record is written at, not by its text, and the console level does not hide records
// from it.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace pb::test {
namespace {

struct CountCase {
    const char* name;
    LogLevel level;
    const char* text;
    int counted;
};

class LogErrorCountTest : public ::testing::TestWithParam<CountCase> {
protected:
    void TearDown() override { Log::SetConsoleLevel(LogLevel::Info); }
};

TEST_P(LogErrorCountTest, CountsARecordByItsLevel) {
    const CountCase c = GetParam();
    for (LogLevel console : {LogLevel::Debug, LogLevel::Error}) {
        Log::SetConsoleLevel(console);
        const int before = Log::ErrorCount();
        Log::Write(c.level, c.text);
        EXPECT_EQ(Log::ErrorCount() - before, c.counted) << "console level " << static_cast<int>(console);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogErrorCountTest,
    ::testing::Values(CountCase{"Error", LogLevel::Error, "Scene 'X' not loaded", 1},
                      CountCase{"ErrorWithTheWordInItsText", LogLevel::Error, "ERROR: a bot's frame failed", 1},
                      CountCase{"WarningThatSaysError", LogLevel::Warning, "ERROR: only in the text", 0},
                      CountCase{"InfoThatSaysError", LogLevel::Info, "ERROR: only in the text", 0},
                      CountCase{"Debug", LogLevel::Debug, "ERROR: only in the text", 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pb::test
