#pragma once
// The local analytics back end: every event becomes one line of JSON appended to
// "analytics.jsonl" in the private data folder (the folder in use at the time of the
// event), for example
//   {"seq":1,"time":"2024-05-01T10:20:30.123Z","event":"gameStarted","levelName":"Level 5"}
//   {"seq":2,"time":"2024-05-01T10:21:02.480Z","event":"gameFinished","isComplete":true,"score":123.0}
// `seq` counts this back end's events from 1 (it starts again with every run, so with the
// time stamp it orders the lines of one run even when the clock jumps); `time` is the
// wall clock in UTC, to the millisecond.
//
// Each line is written with a single append, so a crash leaves whole lines behind. A
// failed append is logged once (the first time) and the event is dropped: analytics
// never stops the game. The file is created owner-only.
#include "platform/sdk/AnalyticsBackend.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pb {

class JsonlAnalyticsBackend : public AnalyticsBackend {
public:
    static constexpr std::string_view fileName = "analytics.jsonl";

    void GameStarted(std::string_view levelName) override;
    void GameFinished(bool isComplete, float score) override;

    // Events handed to this back end so far (written or not).
    uint64_t EventCount() const { return seq_; }
    // Appends that failed so far.
    int FailedAppends() const { return failures_; }

private:
    // Appends `line` and a newline to the file; logs the first failure.
    void Append(const std::string& line);
    std::string Stamp();

    uint64_t seq_ = 0;
    int failures_ = 0;
};

}  // namespace pb
