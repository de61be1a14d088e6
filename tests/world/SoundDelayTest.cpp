// A coin image of the interface sounds once, as soon as it is shown.
#include "support/EngineTest.h"

#include "platform/audio/SilentAudio.h"
#include "platform/ui/Image.h"
#include "world/SoundDelay.h"

namespace pb::test {
namespace {

class SoundDelayTest : public EngineTest {
protected:
    SoundDelayTest() : EngineTest("../world/fixtures") {}

    GameObject& LoadCoin(bool imageEnabled) {
        LoadSceneText(std::string(R"({ "objects": [ { "name": "Coin", "components": [
            { "type": "Image", "enabled": )") +
                          (imageEnabled ? "true" : "false") + R"( },
            { "type": "AudioSource", "clip": "coin", "playOnAwake": false },
            { "type": "SoundDelay" } ] } ] })");
        return *engine->ActiveScene().FindRoot("Coin");
    }
};

TEST_F(SoundDelayTest, ImageShownAtTheStartSoundsInTheSameFrame) {
    LoadCoin(true);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 1);
    Step(10);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 1);
}

TEST_F(SoundDelayTest, HiddenImageSoundsOnceWhenShownAndNeverAgain) {
    GameObject& coin = LoadCoin(false);
    Step(10);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 0);

    coin.GetComponent<Image>()->SetEnabled(true);  // an animation shows the coin
    Step();
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 1);

    // Shown again later (the object hidden and shown, the image switched): no second sound.
    coin.SetActive(false);
    coin.GetComponent<Image>()->SetEnabled(false);
    coin.SetActive(true);
    Step();
    coin.GetComponent<Image>()->SetEnabled(true);
    Step(5);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 1);
}

}  // namespace
}  // namespace pb::test
