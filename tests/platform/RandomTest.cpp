// The shared random generator: a seed must give the same numbers on every machine (the
// golden values pin that), ranges must keep their promises at the very ends, and the
// results must be spread evenly.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace pb {
namespace {

// Read before main(): nothing has drawn from the generator yet.
const Random::State kStartupState = Random::GetState();

// The generator is global: leave it as it was found.
class RandomTest : public testing::Test {
protected:
    void SetUp() override { saved_ = Random::GetState(); }
    void TearDown() override { Random::SetState(saved_); }

private:
    Random::State saved_{};
};

// A state whose next raw output is `wanted`. xoshiro128** outputs rotl(s1 * 5, 7) * 9,
// which can be run backwards with the inverses of 5 and 9 modulo 2^32; the other words
// only have to keep the state non-zero.
Random::State StateWithNextOutput(uint32_t wanted) {
    constexpr uint32_t kInv9 = 0x38E38E39u, kInv5 = 0xCCCCCCCDu;
    static_assert(9u * kInv9 == 1u && 5u * kInv5 == 1u);
    uint32_t rotated = wanted * kInv9;
    uint32_t s1 = ((rotated >> 7) | (rotated << 25)) * kInv5;
    return Random::State{{0x12345678u, s1, 0x9ABCDEF0u, 0x0F1E2D3Cu}};
}

TEST_F(RandomTest, GoldenSequences) {
    // Computed once from this implementation (and checked against an independent
    // reimplementation of xoshiro128** seeded by splitmix64): any change here breaks
    // replays and seeded runs recorded on other machines.
    Random::InitState(0);
    Random::State s = Random::GetState();
    EXPECT_EQ(s.s[0], 0x7b1dcdafu);
    EXPECT_EQ(s.s[1], 0xe220a839u);
    EXPECT_EQ(s.s[2], 0xa1b965f4u);
    EXPECT_EQ(s.s[3], 0x6e789e6au);
    const uint32_t raw0[] = {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u};
    for (uint32_t expected : raw0) EXPECT_EQ(Random::NextUInt(), expected);

    Random::InitState(12345);
    const float values[] = {0.5388907790184021f, 0.5816857218742371f, 0.478554904460907f, 0.9412201642990112f};
    for (float expected : values) EXPECT_EQ(Random::value(), expected);

    Random::InitState(12345);
    const float ranged[] = {0.38890790939331055f, 0.8168573379516602f, -0.21445083618164062f, 4.412201881408691f};
    for (float expected : ranged) EXPECT_EQ(Random::Range(-5.0f, 5.0f), expected);

    Random::InitState(12345);
    const int ints[] = {53, 58, 47, 94, 29, 11, 33, 80};
    for (int expected : ints) EXPECT_EQ(Random::Range(0, 100), expected);

    Random::InitState(12345);
    const int wide[] = {167034620, 350837367, -92105797, 1895025911};
    for (int expected : wide) EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), expected);
}

TEST_F(RandomTest, StartsInTheStateOfSeedZero) {
    Random::InitState(0);
    Random::State zero = Random::GetState();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kStartupState.s[i], zero.s[i]) << "word " << i;
}

TEST_F(RandomTest, FloatRangeReturnsBothEndsExactly) {
    // All 23 bits zero, then all ones. The pairs are ones where a + (b - a) * t misses b.
    struct Case { float a, b; };
    const Case cases[] = {{0, 1}, {-0.3f, 0.9f}, {1.3f, 7.9f}, {2.7f, 0.7f}, {-5, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.a << ", " << c.b << ")");
        Random::SetState(StateWithNextOutput(0));
        EXPECT_EQ(Random::Range(c.a, c.b), c.a);
        Random::SetState(StateWithNextOutput(0xFFFFFFFFu));
        EXPECT_EQ(Random::Range(c.a, c.b), c.b);
        // Only the top 23 bits count: the lowest 9 bits set still give the low end.
        Random::SetState(StateWithNextOutput(0x1FFu));
        EXPECT_EQ(Random::Range(c.a, c.b), c.a);
    }
    Random::SetState(StateWithNextOutput(0));
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(StateWithNextOutput(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);
    // The forced state really produces the wanted raw output.
    Random::SetState(StateWithNextOutput(0xCAFEF00Du));
    EXPECT_EQ(Random::NextUInt(), 0xCAFEF00Du);
}

TEST_F(RandomTest, FloatRangeStaysBetweenItsEnds) {
    Random::InitState(3);
    for (int i = 0; i < 20000; ++i) {
        float up = Random::Range(1.3f, 7.9f);
        ASSERT_GE(up, 1.3f);
        ASSERT_LE(up, 7.9f);
        float down = Random::Range(7.9f, 1.3f);
        ASSERT_GE(down, 1.3f);
        ASSERT_LE(down, 7.9f);
    }
}

TEST_F(RandomTest, ValuesAreEvenlySpread) {
    Random::InitState(99);
    constexpr int kDraws = 100000, kBins = 10;
    int bins[kBins] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        bins[std::min(kBins - 1, static_cast<int>(v * kBins))]++;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    for (int b = 0; b < kBins; ++b) EXPECT_NEAR(bins[b], kDraws / kBins, kDraws / kBins / 10) << "bin " << b;
}

TEST_F(RandomTest, IntRangeExcludesTheUpperBoundAndIsEven) {
    Random::InitState(5);
    constexpr int kDraws = 30000;
    int counts[3] = {};
    for (int i = 0; i < kDraws; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        counts[v]++;
    }
    for (int c : counts) EXPECT_NEAR(c, kDraws / 3, kDraws / 30);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST_F(RandomTest, IntRangeEdges) {
    Random::InitState(8);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, -3), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(INT_MIN, INT_MIN + 1), INT_MIN);
        EXPECT_EQ(Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
    // The whole int range: no overflow, both signs, never INT_MAX (the raw output that
    // maps to the top of the span does not give it either).
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    Random::SetState(StateWithNextOutput(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MAX - 1);
    Random::SetState(StateWithNextOutput(1));
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MIN);
}

TEST_F(RandomTest, IntRangeRejectsTheBiasedDraw) {
    // For a span of 3, 2^32 mod 3 = 1 raw value (0) has to be thrown away, or 0 would
    // come out a little more often than 1 and 2. The draw after it decides.
    Random::State forced = StateWithNextOutput(0);
    Random::SetState(forced);
    ASSERT_EQ(Random::NextUInt(), 0u);
    uint32_t following = Random::NextUInt();
    int expected = static_cast<int>((static_cast<uint64_t>(following) * 3u) >> 32);
    ASSERT_NE(expected, 0) << "pick another forced state: this one cannot tell rejection apart";
    Random::SetState(forced);
    EXPECT_EQ(Random::Range(10, 13), 10 + expected);
}

TEST_F(RandomTest, SeedsAndStatesReproduceSequences) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::value());
            out.push_back(static_cast<float>(Random::Range(-1000, 1000)));
            out.push_back(Random::insideUnitSphere().x);
        }
        return out;
    };
    Random::InitState(7);
    std::vector<float> first = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), first);
    Random::InitState(8);
    EXPECT_NE(draw(), first);

    // Saving the state mid-way and restoring it resumes the same sequence.
    Random::InitState(7);
    draw();
    Random::State mid = Random::GetState();
    std::vector<float> rest = draw();
    Random::InitState(1234);
    Random::SetState(mid);
    EXPECT_EQ(draw(), rest);

    // Nearby seeds start far apart.
    std::set<uint32_t> firsts;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        Random::InitState(seed);
        firsts.insert(Random::NextUInt());
    }
    EXPECT_EQ(firsts.size(), 1000u);
}

TEST_F(RandomTest, AllZeroStateIsNotStuck) {
    Random::SetState(Random::State{{0, 0, 0, 0}});
    uint32_t any = 0;
    for (int i = 0; i < 4; ++i) any |= Random::NextUInt();
    EXPECT_NE(any, 0u);
}

TEST_F(RandomTest, PointsFillTheBallAndTheDiscUniformly) {
    Random::InitState(11);
    constexpr int kDraws = 40000;
    // Uniform in volume: an eighth of the points lie within half the radius (a random
    // direction times a uniform radius would put half of them there).
    int innerBall = 0;
    Vector3 sum{};
    for (int i = 0; i < kDraws; ++i) {
        Vector3 p = Random::insideUnitSphere();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        innerBall += p.magnitude() < 0.5f;
        sum += p;
    }
    EXPECT_NEAR(innerBall / double(kDraws), 1.0 / 8, 0.01);
    EXPECT_LT((sum / kDraws).magnitude(), 0.02f);

    int innerDisc = 0;
    for (int i = 0; i < kDraws; ++i) {
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        innerDisc += p.magnitude() < 0.5f;
    }
    EXPECT_NEAR(innerDisc / double(kDraws), 1.0 / 4, 0.01);

    Vector3 dirSum{};
    for (int i = 0; i < kDraws; ++i) {
        Vector3 d = Random::onUnitSphere();
        ASSERT_NEAR(d.magnitude(), 1.0f, 1e-5f);
        dirSum += d;
    }
    EXPECT_LT((dirSum / kDraws).magnitude(), 0.02f);
}

}  // namespace
}  // namespace pb
