// Sound files: conversion to the output format, files that cannot be played, and the
// game's own generated sounds.
#include "SdlAudioTest.h"

#include "platform/assets/Assets.h"
#include "platform/audio/sdl/SoundBuffer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>

namespace pb::test {
namespace {

// Tests sound files at three depths: SoundBuffer alone, converting a written tone to several
// formats; an offline SDL back end, given clips it cannot play; and the game's own sounds, held
// against their metadata. The first two write their files into a temporary folder and name them by
// path. The last goes through AudioClip::Load by name, so its fixture starts the engine on the
// game's assets folder.
struct FormatCase {
    int frequency;
    int channels;
};

TEST(SoundFileTest, ConvertsToTheOutputFormat) {
    TempDir dir;
    const auto file = dir / "tone.wav";
    constexpr int kFrames = 4410;  // 0.1 s at 44.1 kHz
    // A steady level can be checked at any frame, whatever the resampling does to positions. 0.25
    // is 8192/32768, so it is exact in 16 bits.
    WriteWav16(file, std::vector<float>(kFrames, 0.25f));
    // The first case is the file's own format; the others add a channel, change the rate up or
    // down, or do both. At 48000 Hz the 4410 frames become about 4800, at 22050 Hz about 2205.
    const std::vector<FormatCase> cases = {{44100, 1}, {44100, 2}, {48000, 2}, {22050, 1}, {96000, 1}};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frequency) + " Hz, " + std::to_string(c.channels) + " channel(s)");
        std::string error;
        auto sound = SoundBuffer::Load(file, c.frequency, c.channels, error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->frequency(), c.frequency);
        EXPECT_EQ(sound->channels(), c.channels);
        // source() tells of the file as stored, not of the converted data, so these four values
        // are the same in every case.
        EXPECT_EQ(sound->source().frequency, 44100);
        EXPECT_EQ(sound->source().channels, 1);
        EXPECT_EQ(sound->source().bits, 16);
        EXPECT_EQ(sound->source().frames, kFrames);
        // The length in seconds survives resampling (within a few frames of filter delay).
        EXPECT_NEAR(sound->seconds(), 0.1f, 0.002f);
        // Away from the edges a steady level stays that level, on every channel.
        const int64_t mid = sound->frames() / 2;
        // Samples are interleaved, so a frame starts at its number times the channel count. With
        // 4800 stereo frames `mid` is 2400, and its two samples are at 4800 and 4801.
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(sound->data()[mid * c.channels + ch], 0.25f, 0.01f) << "channel " << ch;
    }
}

struct BadFileCase {
    // Serves as file name, clip name and the text searched for in the log, so it must be a word
    // that no other log line would hold.
    const char* name;
    std::optional<std::string> bytes;  // none: no file at all
};

TEST(SoundFileTest, AFileThatCannotBePlayedIsLoggedOnceAndPlaysSilent) {
    using namespace std::string_literals;  // the byte strings hold zeros
    // The s suffix keeps the whole length; made from a plain char pointer, a string would end at
    // its first zero byte. The break before "data" is needed as well: d and a are hex digits and
    // would be read as part of the \x00 escape.
    const std::vector<BadFileCase> cases = {
        {"missing", std::nullopt},
        {"empty", ""s},
        {"notAWave", "this is a text file, not a sound"s},
        {"cutShort", "RIFF\x24\x00\x00\x00" "WAVEfmt \x10\x00\x00\x00\x01\x00"s},
        {"unknownEncoding", "RIFF\x24\x00\x00\x00" "WAVEfmt \x10\x00\x00\x00\x77\x77\x01\x00\x44\xac\x00\x00"
                            "\x88\x58\x01\x00\x02\x00\x10\x00" "data\x00\x00\x00\x00"s},
    };
    TempDir dir;
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / (std::string(c.name) + ".wav");
        if (c.bytes) WriteBytes(file, *c.bytes);
        // A new back end for each case, so that no voice or logged file is carried over. 44100 Hz
        // mono is also what WriteWav16 writes by default, so the good sound below is mixed without
        // conversion.
        auto b = SdlAudioBackend::Offline(44100, 1);
        LogCapture log;
        const AudioClip clip = ClipFor(c.name, file);
        const AudioVoiceId first = b->Play(clip, 1.0f, false);
        const AudioVoiceId second = b->Play(clip, 1.0f, true);
        // Shows that the single log line goes by the file and not by the clip object.
        b->Play(ClipFor(c.name, file), 1.0f, false);  // another clip object of the same file
        EXPECT_NE(first, 0u) << "a handle all the same";
        EXPECT_NE(first, second);
        EXPECT_EQ(log.Count(c.name), 1) << "one line per file, however often it is played";
        EXPECT_EQ(b->ActiveVoices(), 0);
        // The handles of sounds that never started must still be accepted here, since a caller
        // cannot tell them from others.
        b->Stop(first);
        b->SetVolume(second, 0.5f);
        // MixFrames fills its buffer with 123 beforehand, so zeros mean that Mix wrote silence and
        // did not just leave the buffer alone.
        EXPECT_THAT(MixFrames(*b, 4), ::testing::Each(0.0f));

        // A good sound still plays after a bad one.
        const auto good = dir / "good.wav";
        WriteWav16(good, {0.5f, 0.5f});
        b->Play(ClipFor("good", good), 1.0f, false);
        // Exact values are possible because rate, channels and volume leave the samples as they
        // are, and the bad clips add nothing.
        EXPECT_THAT(MixFrames(*b, 2), ::testing::ElementsAre(0.5f, 0.5f));
    }
}

TEST(SoundFileTest, AClipWithoutASoundFileIsLoggedOnceAndPlaysSilent) {
    auto b = SdlAudioBackend::Offline(44100, 1);
    LogCapture log;
    auto clip = AudioClip::Create("ghost", 0.5f);
    EXPECT_NE(b->Play(*clip, 1.0f, false), 0u);
    EXPECT_NE(b->Play(*clip, 1.0f, false), 0u);
    EXPECT_EQ(log.Count("ghost"), 1);
    // The clip claims 0.5 s, but a length without a sound file keeps no voice alive.
    EXPECT_EQ(b->ActiveVoices(), 0);
}

// The game's sounds, as scripts/make_sounds writes them.
class GameSoundsTest : public EngineTest {
protected:
    GameSoundsTest() : EngineTest(PB_DEFAULT_ASSETS_DIR) {}
    static std::filesystem::path Folder() { return std::filesystem::path(PB_DEFAULT_ASSETS_DIR) / "audio"; }
};

TEST_F(GameSoundsTest, EverySoundParsesAndIsAsLongAsItsMetadataSays) {
    std::set<std::string> names;
    // Names are gathered from both kinds of file, so a sound with only one of its two files is
    // still listed and fails the checks below. The set joins a complete pair into one name.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const auto ext = entry.path().extension();
        if (ext == ".json" || ext == ".wav") names.insert(entry.path().stem().string());
    }
    // With an empty folder the loop would check nothing and the test would pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(Folder() / (name + ".json"))) << "a sound without metadata";
        ASSERT_TRUE(std::filesystem::exists(Folder() / (name + ".wav"))) << "metadata without a sound";
        auto clip = AudioClip::Load(name);
        ASSERT_FALSE(clip->file.empty());
        std::string error;
        // Loaded in the format the files are expected to have, so the peak and the end samples are
        // those of the file, not of a resampled copy.
        auto sound = SoundBuffer::Load(clip->file, 44100, 1, error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->source().frequency, 44100);
        EXPECT_EQ(sound->source().channels, 1);
        EXPECT_EQ(sound->source().bits, 16);
        // One frame of slack, as a length in seconds need not fall on a whole frame, and a little
        // more for float rounding.
        EXPECT_NEAR(static_cast<double>(sound->source().frames) / 44100.0, clip->length, 1.0 / 44100 + 1e-6);
        // Loud enough to hear and never clipped.
        EXPECT_GT(sound->Peak(), 0.5f);
        EXPECT_LT(sound->Peak(), 0.95f);
        // With one channel a frame number is also a sample index; stereo data would need it
        // multiplied by the channel count.
        const float first = sound->data()[0];
        const float last = sound->data()[sound->frames() - 1];
        // The name alone decides which rules apply: fightMusic is held to those of a loop,
        // winSting to those of an effect. A loop under another name would fail the 2 s limit.
        if (name.ends_with("Music")) {
            // A music loop: whole bars, and the end runs on into the start without a click.
            EXPECT_GE(clip->length, 4.0f);
            EXPECT_LE(clip->length, 20.0f);
            EXPECT_LT(std::fabs(last - first), 0.01f);
        } else {
            // An effect: short, and silent at either end.
            EXPECT_LE(clip->length, 2.0f) << "short sounds only";
            EXPECT_LT(std::fabs(first), 0.01f);
            EXPECT_LT(std::fabs(last), 0.01f);
        }
    }
}

TEST_F(GameSoundsTest, TheSoundsTheGameNamesExist) {
    // Listed by hand because the test above sees only what is in the folder: a sound with both
    // files gone would pass it unnoticed.
    for (const char* name : {"pillowHit", "throw", "punchSwing", "coin", "coinBurst", "click", "winSting", "loseSting",
                             "footstep", "menuMusic", "fightMusic", "cityMusic"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::Load(name);
        // Load gives back a clip even when there is no such sound, so the empty path is what shows
        // that it is missing.
        EXPECT_FALSE(clip->file.empty()) << "no sound file";
        EXPECT_GT(clip->length, 0.02f);
    }
}

}  // namespace
}  // namespace pb::test
