// The mix of known clips, rendered without a device: sums, clamping, volume, looping,
// the end of a clip, stopping, and voices started through an AudioSource.
#include "SdlAudioTest.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include <gmock/gmock.h>

namespace pb::test {
namespace {

using ::testing::ElementsAreArray;

// Plays short known clips on backends that mix into plain memory and compares the result with sums
// worked out by hand. Samples go from a float vector into a temporary .wav, an AudioClip names
// that file, Play starts a voice on it and MixFrames pulls frames out. Each mix moves the voices
// on, so the order of Play, Stop, SetVolume and MixFrames in a test decides the expected numbers.
// Sample values are sums of a few powers of two, which 16-bit files and float addition hold
// exactly, so exact comparison works.
class MixTest : public ::testing::Test {
protected:
    // Mono at 44.1 kHz, the clips' own format: samples reach the mix unchanged.
    MixTest() : backend(SdlAudioBackend::Offline(44100, 1)) {}

    // Using a name twice in one test overwrites the earlier file. The clip keeps ClipFor's default
    // length of 0.1 s however few samples there are; the expected frames follow the file.
    AudioClip Clip(const std::string& name, const std::vector<float>& samples) {
        const auto file = dir / (name + ".wav");
        WriteWav16(file, samples);
        return ClipFor(name, file);
    }

    // Declared before the backend, so it is destroyed after it: the backend goes first, then the
    // folder object its files belong to.
    TempDir dir;
    std::unique_ptr<SdlAudioBackend> backend;
};

struct VoiceSpec {
    std::vector<float> samples;
    float volume;
    bool loop;
};

struct MixCase {
    const char* name;
    std::vector<VoiceSpec> voices;
    std::vector<float> expected;  // the first expected.size() frames of the mix
};

TEST_F(MixTest, MixOfVoices) {
    // In the clamping case the first frame is 0.75 + 0.75 = 1.5, held to 1, while the third, 0.5 +
    // 0.25 = 0.75, passes untouched. In the last case the one-shot adds 0.5 * 0.5 = 0.25 for three
    // frames: 0.25 + 0.25, -0.25 + 0.25, 0.25 + 0.25, and then the loop goes on alone with -0.25,
    // 0.25.
    const std::vector<MixCase> cases = {
        {"one voice as it is, then silence after its end",
         {{{0.125f, -0.25f, 0.5f}, 1.0f, false}},
         {0.125f, -0.25f, 0.5f, 0.0f, 0.0f}},
        {"volume scales",
         {{{0.5f, -0.5f, 0.25f}, 0.5f, false}},
         {0.25f, -0.25f, 0.125f, 0.0f}},
        {"volume 0 is silent", {{{0.5f, 0.5f}, 0.0f, false}}, {0.0f, 0.0f, 0.0f}},
        {"two voices add up",
         {{{0.25f, 0.25f, -0.125f}, 1.0f, false}, {{0.125f, -0.5f}, 1.0f, false}},
         {0.375f, -0.25f, -0.125f, 0.0f}},
        {"the sum is clamped to -1..1",
         {{{0.75f, -0.75f, 0.5f}, 1.0f, false}, {{0.75f, -0.75f, 0.25f}, 1.0f, false}},
         {1.0f, -1.0f, 0.75f}},
        {"a loud voice is clamped alone", {{{0.5f, -0.5f}, 3.0f, false}}, {1.0f, -1.0f, 0.0f}},
        {"a looping voice starts over",
         {{{0.125f, 0.25f, 0.375f}, 1.0f, true}},
         {0.125f, 0.25f, 0.375f, 0.125f, 0.25f, 0.375f, 0.125f, 0.25f}},
        {"a loop and a one-shot",
         {{{0.25f, -0.25f}, 1.0f, true}, {{0.5f, 0.5f, 0.5f}, 0.5f, false}},
         {0.5f, 0.0f, 0.5f, -0.25f, 0.25f}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend per case: a looping voice would otherwise sound on into the next case, and
        // v0.wav and v1.wav are rewritten with other samples each time.
        auto b = SdlAudioBackend::Offline(44100, 1);
        int i = 0;
        // The counter gives each voice of a case its own file; with one name the second voice
        // would overwrite the samples of the first.
        for (const VoiceSpec& v : c.voices) b->Play(Clip("v" + std::to_string(i++), v.samples), v.volume, v.loop);
        EXPECT_THAT(MixFrames(*b, static_cast<int>(c.expected.size())), ElementsAreArray(c.expected));
    }
}

TEST_F(MixTest, ConsecutiveMixesContinueWhereTheLastOneStopped) {
    const auto clip = Clip("steps", {0.125f, 0.25f, 0.375f, 0.5f, 0.625f});
    backend->Play(clip, 1.0f, true);
    std::vector<float> pieces;
    // 2 + 1 + 4 + 3 = 10 frames, two passes of the five-frame clip. The piece of four starts at
    // 0.5 and crosses the loop point inside one mix: 0.5, 0.625, 0.125, 0.25.
    for (int frames : {2, 1, 4, 3}) {
        auto part = MixFrames(*backend, frames);
        pieces.insert(pieces.end(), part.begin(), part.end());
    }
    EXPECT_THAT(pieces, ElementsAreArray({0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f}));
}

TEST_F(MixTest, VoiceBookkeeping) {
    const auto shortClip = Clip("short", {0.25f, 0.25f});
    const auto loopClip = Clip("loop", {0.125f});
    const AudioVoiceId once = backend->Play(shortClip, 1.0f, false);
    const AudioVoiceId looped = backend->Play(loopClip, 0.5f, true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    EXPECT_NE(once, looped);
    EXPECT_EQ(backend->ActiveVoices(), 2);
    EXPECT_FLOAT_EQ(backend->VoiceVolume(looped), 0.5f);

    MixFrames(*backend, 3);  // past the end of the short clip
    EXPECT_FALSE(backend->IsPlaying(once)) << "a voice ends with its clip";
    EXPECT_TRUE(backend->IsPlaying(looped)) << "a looping voice does not end by itself";
    // The count is read only after Update, whereas IsPlaying already has to be right straight
    // after the mix.
    backend->Update();
    EXPECT_EQ(backend->ActiveVoices(), 1);
    // An ended voice answers -1, which cannot be confused with a voice playing at volume 0.
    EXPECT_FLOAT_EQ(backend->VoiceVolume(once), -1.0f);

    backend->SetVolume(looped, 1.0f);
    EXPECT_THAT(MixFrames(*backend, 2), ElementsAreArray({0.125f, 0.125f}));

    // Unlike the voice that ran out above, a stopped one must leave the count with no Update in
    // between.
    backend->Stop(looped);
    EXPECT_FALSE(backend->IsPlaying(looped));
    EXPECT_EQ(backend->ActiveVoices(), 0);
    EXPECT_THAT(MixFrames(*backend, 2), ElementsAreArray({0.0f, 0.0f}));

    // Handles that ended or never were are ignored.
    backend->Stop(once);
    backend->Stop(987654);
    backend->SetVolume(987654, 1.0f);
    EXPECT_EQ(backend->ActiveVoices(), 0);
}

TEST_F(MixTest, StoppingOneVoiceLeavesTheOthers) {
    std::vector<AudioVoiceId> ids;
    // Distinct powers of two give each subset of voices its own sum, so the mix shows which voice
    // is gone: without the second it is 0.40625.
    const std::vector<float> levels = {0.03125f, 0.0625f, 0.125f, 0.25f};
    for (size_t i = 0; i < levels.size(); ++i)
        ids.push_back(backend->Play(Clip("l" + std::to_string(i), {levels[i]}), 1.0f, true));
    backend->Stop(ids[1]);
    EXPECT_EQ(backend->ActiveVoices(), 3);
    EXPECT_THAT(MixFrames(*backend, 1), ElementsAreArray({0.03125f + 0.125f + 0.25f}));
    backend->Stop(ids[0]);
    EXPECT_THAT(MixFrames(*backend, 1), ElementsAreArray({0.125f + 0.25f}));
}

TEST_F(MixTest, ManyVoicesAtOnceAllSound) {
    // More voices than the mixer keeps room for at first: its list grows on the game thread.
    const auto clip = Clip("tick", {1.0f / 256});
    std::vector<AudioVoiceId> ids;
    for (int i = 0; i < 100; ++i) ids.push_back(backend->Play(clip, 1.0f, true));
    EXPECT_EQ(backend->ActiveVoices(), 100);
    // 100 / 256 = 0.390625 stays below the clamp at 1, so a single lost voice would show in the
    // sum.
    EXPECT_THAT(MixFrames(*backend, 1), ElementsAreArray({100.0f / 256}));
    // Every second voice goes, so the removals are spread through the list and 50 voices must
    // survive.
    for (int i = 0; i < 100; i += 2) backend->Stop(ids[static_cast<size_t>(i)]);
    EXPECT_THAT(MixFrames(*backend, 1), ElementsAreArray({50.0f / 256}));
}

TEST_F(MixTest, StereoOutputCarriesAMonoClipOnBothSides) {
    auto stereo = SdlAudioBackend::Offline(44100, 2);
    stereo->Play(Clip("mono", {0.25f, -0.5f}), 1.0f, false);
    const auto out = MixFrames(*stereo, 3);
    // Three frames of two interleaved channels; frame n sits at 2n and 2n + 1. Only equality and
    // sign are checked below, so the gain used to spread mono to two sides is left open.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_FLOAT_EQ(out[0], out[1]);
    EXPECT_FLOAT_EQ(out[2], out[3]);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_LT(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
}

class MixSourceTest : public EngineTest {
protected:
    TempDir dir;
};

TEST_F(MixSourceTest, AnAudioSourcePlaysThroughTheBackEnd) {
    auto owned = SdlAudioBackend::Offline(44100, 1);
    // Taken before the move, since owned is empty afterwards; the test mixes through this
    // reference while the AudioSystem holds the backend.
    SdlAudioBackend& b = *owned;
    AudioSystem::Get().SetBackend(std::move(owned));

    const auto file = dir / "hum.wav";
    WriteWav16(file, std::vector<float>(64, 0.5f));
    auto clip = std::make_shared<AudioClip>(ClipFor("hum", file, 64.0f / 44100));

    GameObject& go = GameObject::Create("Speaker");
    auto& s = go.AddComponent<AudioSource>();
    // Leaves the explicit Play below as the one start, so exactly one voice is expected.
    s.playOnAwake = false;
    s.loop = true;
    s.clip = clip;
    s.volume = 0.5f;
    s.Play();
    EXPECT_EQ(b.ActiveVoices(), 1);
    EXPECT_THAT(MixFrames(b, 2), ElementsAreArray({0.25f, 0.25f}));

    s.volume = 1.0f;
    Step();  // volumes reach the back end once per frame
    EXPECT_THAT(MixFrames(b, 2), ElementsAreArray({0.5f, 0.5f}));

    s.Stop();
    // Stopping needs no Step, unlike the volume change above.
    EXPECT_EQ(b.ActiveVoices(), 0);
    EXPECT_THAT(MixFrames(b, 2), ElementsAreArray({0.0f, 0.0f}));
}

}  // namespace
}  // namespace pb::test
