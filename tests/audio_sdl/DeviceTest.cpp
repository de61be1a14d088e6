// The back end on a real SDL audio device: SDL's dummy driver, which takes the sound and
// plays it nowhere, and a driver that does not exist, which must leave the game silent
// but running.
#include "SdlAudioTest.h"

#include <gmock/gmock.h>

namespace pb::test {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    AudioClip Clip(const std::string& name, const std::vector<float>& samples) {
        const auto file = dir / (name + ".wav");
        WriteWav16(file, samples);
        return ClipFor(name, file);
    }
    TempDir dir;
};

TEST_F(DeviceTest, TheDummyDriverOpensAndPlaysLoopsAndStopsVoices) {
    ScopedAudioDriver driver("dummy");
    LogCapture log;
    auto b = SdlAudioBackend::Open();
    ASSERT_TRUE(b->deviceOpen()) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(log.Count("No sound"), 0);
    EXPECT_GT(b->frequency(), 0);
    EXPECT_GT(b->channels(), 0);

    const auto loopClip = Clip("hum", std::vector<float>(256, 0.25f));
    const auto shortClip = Clip("blip", std::vector<float>(64, 0.25f));
    const AudioVoiceId loop = b->Play(loopClip, 1.0f, true);
    const AudioVoiceId once = b->Play(shortClip, 1.0f, false);
    EXPECT_TRUE(b->IsPlaying(loop));

    // The device pulls the mix on its own thread as well; whatever it took, mixing a second
    // of sound here is past the end of the short clip and many times round the loop.
    MixFrames(*b, b->frequency());
    b->Update();
    EXPECT_FALSE(b->IsPlaying(once));
    EXPECT_TRUE(b->IsPlaying(loop));
    EXPECT_EQ(b->ActiveVoices(), 1);

    b->Stop(loop);
    EXPECT_FALSE(b->IsPlaying(loop));
    EXPECT_EQ(b->ActiveVoices(), 0);
    EXPECT_THAT(MixFrames(*b, 64), ::testing::Each(0.0f));
}

TEST_F(DeviceTest, TheBackEndCanBeOpenedAgainAfterClosing) {
    ScopedAudioDriver driver("dummy");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto b = SdlAudioBackend::Open(48000, 2, 512);
        ASSERT_TRUE(b->deviceOpen());
        const AudioVoiceId v = b->Play(Clip("hum", std::vector<float>(128, 0.25f)), 1.0f, true);
        EXPECT_TRUE(b->IsPlaying(v));
    }
}

TEST_F(DeviceTest, NoDeviceLogsOnceAndCarriesOnSilent) {
    ScopedAudioDriver driver("no-such-driver");
    LogCapture log;
    auto b = SdlAudioBackend::Open();
    EXPECT_FALSE(b->deviceOpen());
    EXPECT_EQ(log.Count("No sound"), 1);

    // Voices are still kept, and the mix is still made for whoever asks.
    const AudioVoiceId v = b->Play(Clip("hum", {0.25f}), 0.5f, true);
    EXPECT_TRUE(b->IsPlaying(v));
    EXPECT_THAT(MixFrames(*b, b->channels() == 1 ? 2 : 1), ::testing::Each(0.125f));
    b->Stop(v);
    EXPECT_EQ(b->ActiveVoices(), 0);
    b->Update();
    EXPECT_EQ(log.Count("No sound"), 1) << "the reason is given once, not per sound or frame";
}

}  // namespace
}  // namespace pb::test
