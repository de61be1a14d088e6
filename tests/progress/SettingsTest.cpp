// The settings store: the three switches reach the audio at once, live in their own file
// beside the save and survive a restart; a file that cannot be used is kept aside.
#include "progress/Settings.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudio.h"
#include "platform/core/GameObject.h"
#include "platform/io/DataFolder.h"
#include "progress/SystemData.h"
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

class SettingsTest : public test::EngineTest {
protected:
    void SetUp() override {
        DataFolder::SetPath(dir);
        test::ResetGameStatics();
        Settings::Load();  // no file yet: the defaults
    }
    void TearDown() override {
        test::ResetGameStatics();
        DataFolder::SetPath({});
    }

    // A looping effect and a looping music track, both sounding.
    void StartSounds() {
        GameObject& go = GameObject::Create("Speakers");
        effect = &go.AddComponent<AudioSource>();
        effect->clip = AudioClip::Create("effectLoop", 1.0f);
        effect->loop = true;
        effect->playOnAwake = false;
        effect->volume = 0.8f;
        music = &go.AddComponent<AudioSource>();
        music->clip = AudioClip::Create("musicLoop", 8.0f);
        music->loop = true;
        music->playOnAwake = false;
        music->volume = 0.4f;
        music->group = AudioGroup::Music;
        effect->Play();
        music->Play();
    }
    static std::vector<float> Heard(const char* clip) { return SilentAudio::Current()->SoundingVolumes(clip); }

    // A new process: a new engine whose start scene's progress store reads the files.
    void Restart() {
        engine.reset();
        test::ResetGameStatics();
        engine = test::StartEngine();
        GameObject::Create("Store").AddComponent<SystemData>();
    }

    test::TempDir temp;
    fs::path dir = temp.path();
    fs::path file = dir / "Settings.json";
    AudioSource* effect = nullptr;
    AudioSource* music = nullptr;
};

TEST_F(SettingsTest, SwitchesSetTheVolumesOfPlayingAndLaterSoundsAtOnce) {
    struct Case {
        bool sound, music;
        float effectVolume, musicVolume;
    };
    const Case cases[] = {
        {true, true, 0.8f, 0.4f},
        {false, true, 0.0f, 0.0f},  // sound off silences the music too
        {true, false, 0.8f, 0.0f},
        {false, false, 0.0f, 0.0f},
    };
    StartSounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
        GameSettings s;
        s.sound = c.sound;
        s.music = c.music;
        Settings::Set(s);
        // No frame has run: the voices already sound at their new volumes.
        EXPECT_EQ(Heard("effectLoop"), std::vector<float>{c.effectVolume});
        EXPECT_EQ(Heard("musicLoop"), std::vector<float>{c.musicVolume});
        // A sound started now starts at that volume.
        effect->PlayOneShot(AudioClip::Create("shot", 0.5f));
        EXPECT_EQ(Heard("shot").back(), c.effectVolume);
    }
}

TEST_F(SettingsTest, SoundOffSurvivesARestartAndTheSaveFileGetsNoKeys) {
    Restart();
    Settings::SetSound(false);
    Settings::SetVibration(false);

    Restart();
    EXPECT_FALSE(Settings::Current().sound);
    EXPECT_TRUE(Settings::Current().music);
    EXPECT_FALSE(Settings::Current().vibration);
    StartSounds();
    EXPECT_EQ(Heard("effectLoop"), std::vector<float>{0.0f});
    EXPECT_EQ(Heard("musicLoop"), std::vector<float>{0.0f});

    const nlohmann::json saved = nlohmann::json::parse(ReadText(dir / "Save.json"));
    for (const char* key : {"sound", "music", "vibration"}) EXPECT_FALSE(saved.contains(key)) << key;
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)),
              nlohmann::json::parse(R"({"sound": false, "music": true, "vibration": false})"));
}

TEST_F(SettingsTest, AFileThatCannotBeUsedIsKeptAsideAndTheDefaultsOrGoodValuesAreUsed) {
    struct Case {
        const char* name;
        const char* text;
        GameSettings expected;
    };
    const Case cases[] = {
        {"not JSON", "{\"sound\": fal", GameSettings{}},
        {"not an object", "[false, false]", GameSettings{}},
        {"a bad value", R"({"sound": "no", "music": false})", GameSettings{true, false, true}},
        {"empty", "", GameSettings{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteText(file, c.text);

        Restart();

        EXPECT_EQ(Settings::Current(), c.expected);
        ASSERT_TRUE(fs::exists(dir / "Settings.json.corrupt"));
        EXPECT_EQ(ReadText(dir / "Settings.json.corrupt"), c.text);
        // The file is good again, so the next start keeps nothing more aside.
        EXPECT_EQ(Settings::Read(ReadText(file))->data, c.expected);
        Restart();
        EXPECT_FALSE(fs::exists(dir / "Settings.json.corrupt.1"));
    }
}

TEST_F(SettingsTest, ABadFileFallsBackToTheBackupOfTheLastGoodOne) {
    Settings::SetMusic(false);
    Settings::SetSound(false);  // the file with music off becomes the backup
    WriteText(file, "garbage");

    Restart();

    EXPECT_EQ(Settings::Current(), (GameSettings{true, false, true}));
    EXPECT_TRUE(fs::exists(dir / "Settings.json.corrupt"));
}

}  // namespace
}  // namespace pb
