// What a clip writes: keyframed local transforms of the object and its children, component
// fields and switches through the registry, and events that call registered methods once
// per pass. Played here by the clip player; n frames after Play its time is n/60 s.
#include "animation/AnimProbe.h"
#include "animation/AnimationTestSupport.h"
#include "platform/animation/Animation.h"
#include "platform/assets/Registry.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace pb::test {
namespace {

class ClipSamplingTest : public AnimationTest {
protected:
    Animation& AddPlayer(GameObject& go, const char* clip) {
        Animation& a = go.AddComponent<Animation>();
        a.clip = clip;
        EXPECT_TRUE(a.Play());
        return a;
    }
};

TEST_F(ClipSamplingTest, ChildLocalPositionFollowsTheKeys) {
    GameObject& rig = MakeRig();
    Transform& arm = Child(rig, "Body/Arm");
    // Bob: Body/Arm at (0,0,0) at 0 s, (2,4,0) at 1 s, (2,0,0) at 2 s; 2 s long, no loop.
    AddPlayer(rig, "Bob");
    struct Row { int frame; Vector3 position; };
    const Row rows[] = {
        {15, {0.5f, 1, 0}}, {30, {1, 2, 0}}, {60, {2, 4, 0}}, {75, {2, 3, 0}},
        {90, {2, 2, 0}},    {120, {2, 0, 0}}, {180, {2, 0, 0}},  // held at the end
    };
    int frame = 0;
    for (const Row& r : rows) {
        Step(r.frame - frame);
        frame = r.frame;
        EXPECT_TRUE(Near(arm.localPosition(), r.position, 1e-3f)) << "frame " << r.frame;
    }
    EXPECT_TRUE(Near(Child(rig, "Body").localPosition(), {0, 0, 0})) << "only the animated child moves";
}

TEST_F(ClipSamplingTest, RotationInEulerDegreesAndScaleLoop) {
    GameObject& rig = MakeRig();
    Transform& body = Child(rig, "Body");
    // Spin, 1 s loop: Body yaw 0 -> 360 degrees, the rig's scale 1 -> 2 -> 1.
    AddPlayer(rig, "Spin");
    struct Row { int frame; Vector3 forward; float scale; };
    const Row rows[] = {
        {15, {1, 0, 0}, 1.5f},    // a quarter turn: forward points right
        {30, {0, 0, -1}, 2.0f},   // half a turn
        {45, {-1, 0, 0}, 1.5f},   // three quarters: beyond 180 degrees, the long way round
        {75, {1, 0, 0}, 1.5f},    // second pass
    };
    int frame = 0;
    for (const Row& r : rows) {
        Step(r.frame - frame);
        frame = r.frame;
        EXPECT_TRUE(Near(body.forward(), r.forward, 1e-3f)) << "frame " << r.frame;
        EXPECT_TRUE(Near(rig.transform().localScale(), {r.scale, r.scale, r.scale}, 1e-3f)) << "frame " << r.frame;
    }
}

TEST_F(ClipSamplingTest, ComponentFieldsAndSwitchesGoThroughTheRegistry) {
    GameObject& root = GameObject::Create("Panel");
    GameObject& bar = GameObject::Create("Bar", &root.transform());
    GameObject& glow = GameObject::Create("Glow", &bar.transform());
    glow.SetActive(false);
    AnimProbe& probe = bar.AddComponent<AnimProbe>();

    LogCapture log;
    // Gauge: Bar's fillAmount 0 -> 1 over 1 s; Bar's AnimProbe off until 0.5 s; Glow
    // inactive until 0.75 s; a curve on the int field "count", which is refused.
    AddPlayer(root, "Gauge");
    struct Row { int frame; float fill; bool enabled; bool glowActive; };
    const Row rows[] = {
        {15, 0.25f, false, false}, {30, 0.5f, true, false}, {45, 0.75f, true, true}, {60, 1.0f, true, true},
    };
    int frame = 0;
    for (const Row& r : rows) {
        Step(r.frame - frame);
        frame = r.frame;
        EXPECT_NEAR(probe.fillAmount, r.fill, 1e-4f) << "frame " << r.frame;
        EXPECT_EQ(probe.enabled(), r.enabled) << "frame " << r.frame;
        EXPECT_EQ(glow.activeSelf(), r.glowActive) << "frame " << r.frame;
    }
    EXPECT_EQ(probe.count, 0);
    EXPECT_EQ(log.Count("AnimProbe.count"), 1);
}

TEST_F(ClipSamplingTest, MissingChildIsReportedOnceAndTheRestStillPlays) {
    GameObject& rig = MakeRig();
    LogCapture log;
    // Partial: two curves on "Missing/Thing", one on the rig's own scale (1 -> 3 over 1 s).
    Animation& player = AddPlayer(rig, "Partial");
    Step(30);
    EXPECT_TRUE(Near(rig.transform().localScale(), {2, 2, 2}, 1e-3f));
    player.Play();
    Step(60);
    EXPECT_TRUE(Near(rig.transform().localScale(), {3, 3, 3}, 1e-3f));
    EXPECT_EQ(log.Count("Missing/Thing"), 1);

    // Another object playing the same clip reports for itself.
    GameObject& other = MakeRig("Other");
    AddPlayer(other, "Partial");
    Step();
    EXPECT_EQ(log.Count("Missing/Thing"), 2);
}

TEST_F(ClipSamplingTest, CurveValuesBetweenAndAroundTheKeys) {
    const Json clipJson = Json::parse(R"({
        "curves": [
          { "property": "localPosition",
            "keys": [ { "time": 0.5, "value": [0, 0, 0] }, { "time": 1, "value": [1, 0, 0] },
                      { "time": 1, "value": [5, 0, 0] }, { "time": 2, "value": [7, 0, 0] } ] },
          { "property": "active",
            "keys": [ { "time": 0, "value": true }, { "time": 1, "value": false }, { "time": 1.5, "value": 1 } ] } ] })");
    AnimationClip clip = AnimationClip::FromJson(clipJson, "inline.json");
    EXPECT_FLOAT_EQ(clip.length(), 2.0f) << "without a length the last key ends the clip";
    const AnimationClip::Curve& pos = clip.curves()[0];
    const AnimationClip::Curve& active = clip.curves()[1];
    struct Row { float time; float x; float on; };
    const Row rows[] = {
        {0.0f, 0, 1},     // before the first key: its value
        {0.75f, 0.5f, 1}, // linear
        {0.999f, 0.998f, 1},
        {1.0f, 5, 0},     // two keys at one time: a jump, the later key from then on
        {1.25f, 5.5f, 0}, // stepped: the last key at or before the time
        {1.5f, 6, 1},
        {3.0f, 7, 1},     // after the last key: its value
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(pos.Evaluate(r.time).x, r.x, 1e-4f) << "t = " << r.time;
        EXPECT_EQ(active.Evaluate(r.time).x, r.on) << "t = " << r.time;
    }
}

// Sampling from the span found last time (what a bound clip does every frame) gives the
// value a search gives, bit for bit, for playheads that creep forward, wrap round, jump
// back, land on keys (also on two keys at one time) or leave the keys on either side, and
// from any hint, also one from another curve or out of range.
TEST_F(ClipSamplingTest, SamplingFromTheLastSpanGivesTheValuesOfASearch) {
    const Json clipJson = Json::parse(R"({
        "curves": [
          { "property": "localPosition",
            "keys": [ { "time": 0.5, "value": [0, 0, 0] }, { "time": 1, "value": [1, 0, 0] },
                      { "time": 1, "value": [5, 0, 0] }, { "time": 2, "value": [7, 3, -1] } ] },
          { "property": "localRotation",
            "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.25, "value": [0, 90, 0] },
                      { "time": 0.3, "value": [10, 90, 0] }, { "time": 1.75, "value": [0, 360, 5] } ] },
          { "property": "active",
            "keys": [ { "time": 0, "value": true }, { "time": 1, "value": false }, { "time": 1.5, "value": 1 } ] },
          { "property": "localScale", "keys": [ { "time": 0.4, "value": [2, 2, 2] } ] } ] })");
    const AnimationClip clip = AnimationClip::FromJson(clipJson, "inline.json");

    struct Playhead {
        const char* what;
        std::vector<float> times;
    };
    std::vector<Playhead> playheads = {
        {"on every key and just either side of it",
         {0, 0.25f, 0.3f, 0.4f, 0.5f, 1, 1, 1.5f, 1.75f, 2, 0.4999f, 0.5001f, 0.9999f, 1.0001f, 1.9999f, 2.0001f}},
        {"far outside the keys", {-3, 5, -0.0f, 100, -1}},
        {"backwards in big jumps", {2.5f, 1.8f, 1.2f, 1, 0.6f, 0.1f, -0.5f}},
        {"not a number among the times", {0.7f, std::nanf(""), 0.7f, std::nanf(""), 1.6f}},
    };
    Playhead creep{"frame by frame, three passes of a loop", {}};
    for (int pass = 0; pass < 3; ++pass)
        for (int frame = 0; frame <= 150; ++frame) creep.times.push_back(clip.LocalTime(pass * 2.5 + frame / 60.0, true));
    playheads.push_back(creep);
    Playhead jumps{"random jumps", {}};
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> anyTime(-0.5f, 2.5f);
    for (int i = 0; i < 500; ++i) jumps.times.push_back(anyTime(rng));
    playheads.push_back(jumps);

    auto same = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Playhead& p : playheads) {
        SCOPED_TRACE(p.what);
        for (size_t c = 0; c < clip.curves().size(); ++c) {
            const AnimationClip::Curve& curve = clip.curves()[c];
            for (uint32_t start : {0u, 1u, 3u, 4u, 99u, UINT32_MAX}) {
                uint32_t hint = start;
                for (float t : p.times) {
                    const Vector3 searched = curve.Evaluate(t);
                    const Vector3 hinted = curve.Evaluate(t, hint);
                    ASSERT_TRUE(same(hinted, searched)) << "curve " << c << ", hint from " << start << ", t = " << t
                                                        << ": " << hinted.x << " vs " << searched.x;
                    uint32_t fresh = start;  // a hint that was never used at all
                    ASSERT_TRUE(same(curve.Evaluate(t, fresh), searched)) << "curve " << c << ", t = " << t;
                }
            }
        }
    }
}

TEST_F(ClipSamplingTest, LoopingClipEventsFireOncePerPass) {
    GameObject& go = GameObject::Create("Drum");
    AnimProbe& probe = go.AddComponent<AnimProbe>();
    // Beat: 0.5 s loop, Tick() at 0, Ping(7) at 0.25.
    AddPlayer(go, "Beat");
    struct Row { int frame; int ticks; size_t pings; };
    const Row rows[] = {{1, 1, 0}, {10, 1, 0}, {20, 1, 1}, {40, 2, 1}, {50, 2, 2}, {80, 3, 3}, {140, 5, 5}};
    int frame = 0;
    for (const Row& r : rows) {
        Step(r.frame - frame);
        frame = r.frame;
        EXPECT_EQ(probe.ticks, r.ticks) << "frame " << r.frame;
        EXPECT_EQ(probe.pings.size(), r.pings) << "frame " << r.frame;
    }
    for (int p : probe.pings) EXPECT_EQ(p, 7);
}

TEST_F(ClipSamplingTest, EventsOfAClipThatDoesNotLoopFireOnceIncludingTheEnd) {
    GameObject& go = GameObject::Create("Drum");
    AnimProbe& probe = go.AddComponent<AnimProbe>();
    LogCapture log;
    // BeatOnce: 0.5 s; Tick at 0, Ping(7) at 0.25, NoSuchMethod at 0.4, Ping(9) at the end.
    Animation& player = AddPlayer(go, "BeatOnce");
    Step(29);
    EXPECT_EQ(probe.ticks, 1);
    EXPECT_EQ(probe.pings, (std::vector<int>{7}));
    Step();
    EXPECT_EQ(probe.pings, (std::vector<int>{7, 9}));
    EXPECT_FALSE(player.isPlaying());
    Step(30);
    EXPECT_EQ(probe.ticks, 1);
    EXPECT_EQ(probe.pings, (std::vector<int>{7, 9}));

    player.Play();  // a second pass fires them all again
    Step(40);
    EXPECT_EQ(probe.ticks, 2);
    EXPECT_EQ(probe.pings, (std::vector<int>{7, 9, 7, 9}));
    EXPECT_EQ(log.Count("'NoSuchMethod'"), 1) << "an event without a receiver is reported once";
}

TEST_F(ClipSamplingTest, EventMethodThatThrowsIsLoggedAndPlaybackGoesOn) {
    // Ping takes an int; an event argument that is not one makes the call fail.
    GameObject& go = GameObject::Create("Drum");
    AnimProbe& probe = go.AddComponent<AnimProbe>();
    const TypeInfo* type = Registry::Find("AnimProbe");
    ASSERT_NE(type, nullptr);
    const MethodInfo* ping = type->FindMethod("Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_THROW(ping->invoke(type->self(&probe), Json("loud")), AssetError);

    LogCapture log;
    TempDir dir;
    std::filesystem::create_directories(dir / "animations");
    std::filesystem::copy_file(FixturePath("animation/project.json"), dir / "project.json");
    {
        std::ofstream out(dir / "animations" / "Bad.json");
        out << R"({"length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Ping", "argument": "loud" },
                                                         { "time": 0.6, "function": "Tick" } ]})";
    }
    Assets::SetRoot(dir.path());
    Animation& player = AddPlayer(go, "Bad");
    Step(40);
    EXPECT_EQ(log.Count("Exception in AnimProbe.Ping"), 1);
    EXPECT_EQ(log.Count("expected a whole number"), 1);
    EXPECT_EQ(probe.ticks, 1) << "the next event still runs";
    EXPECT_TRUE(player.isPlaying());
}

}  // namespace
}  // namespace pb::test
