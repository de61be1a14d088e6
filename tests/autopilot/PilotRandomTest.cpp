// The autopilot's random picks: the same numbers from the same seed in every build (they
// use no standard distribution), in range, and without a favourite.
#include "autopilot/PilotRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace pb::test {
namespace {

TEST(PilotRandomTest, TheSameSeedGivesTheseNumbersInEveryBuild) {
    // Fixed by the generator's standard sequence and the integer and float steps alone: a
    // change here changes every recorded autoplay run.
    std::mt19937 rng(1);
    std::vector<uint32_t> picks;
    for (int i = 0; i < 4; ++i) picks.push_back(pilot::PickIndex(rng, 10));
    std::vector<float> times;
    for (int i = 0; i < 3; ++i) times.push_back(pilot::Uniform(rng, 2.0f, 6.0f));
    // mt19937(1) starts 1791095845, 4282876139, 3093770124, 4005303368, 491263, 550290313,
    // 1298508491.
    EXPECT_EQ(picks, (std::vector<uint32_t>{5, 9, 4, 8}));
    const std::array<uint32_t, 3> raw{491263u, 550290313u, 1298508491u};
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(times[i], 2.0f + 4.0f * (static_cast<float>(raw[i] >> 8) / 16777216.0f)) << i;
}

TEST(PilotRandomTest, PicksStayInRangeAndComeEvenly) {
    for (uint64_t n : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{7}, uint64_t{1} << 32}) {
        SCOPED_TRACE(n);
        std::mt19937 rng(7);
        std::vector<int> counts(std::min<uint64_t>(n, 8), 0);
        const int draws = 7000;
        for (int i = 0; i < draws; ++i) {
            const uint32_t k = pilot::PickIndex(rng, n);
            ASSERT_LT(k, n);
            if (k < counts.size()) ++counts[k];
        }
        if (n > 8) continue;
        for (size_t k = 0; k < counts.size(); ++k) {
            EXPECT_NEAR(counts[k], draws / static_cast<double>(n), 4 * std::sqrt(draws / static_cast<double>(n)))
                << "value " << k;
        }
    }
}

TEST(PilotRandomTest, TimesFallInsideTheirSpan) {
    std::mt19937 rng(3);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        const float t = pilot::Uniform(rng, 1.5f, 4.0f);
        ASSERT_GE(t, 1.5f);
        ASSERT_LT(t, 4.0f);
        lowest = std::min(lowest, t);
        highest = std::max(highest, t);
    }
    EXPECT_LT(lowest, 1.51f) << "the span's start is reached";
    EXPECT_GT(highest, 3.99f) << "and its end nearly";
}

}  // namespace
}  // namespace pb::test
