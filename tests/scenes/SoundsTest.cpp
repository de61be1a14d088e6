// The game's sounds in the shipped scenes: every sound file has something that plays it,
// the sound board plays each sound with its clip, follows the scenes with its music and
// steps the music aside under a sting; buttons tap and walking figures step.
#include "ScenesTest.h"

#include "damage/HPController.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudio.h"
#include "sound/Footsteps.h"
#include "sound/SoundBoard.h"

#include <filesystem>
#include <set>

namespace pb::test {
namespace {

namespace fs = std::filesystem;

// The clips something in this object tree would play: its audio sources' clips and the
// sound board's.
void CollectPlayers(const GameObject& root, std::set<std::string>& clips) {
    // The true argument takes in inactive objects too, so a source on a hidden window counts.
    // Sources with no clip set add nothing.
    for (const AudioSource* s : root.GetComponentsInChildren<AudioSource>(true))
        if (s->clip) clips.insert(s->clip->name);
    for (const SoundBoard* b : root.GetComponentsInChildren<SoundBoard>(true))
        for (const auto* c : {&b->click, &b->throwPillow, &b->swing, &b->footstep, &b->coinBurst, &b->winSting,
                              &b->loseSting, &b->menuMusic, &b->fightMusic, &b->cityMusic})
            if (*c) clips.insert((*c)->name);
}

// File names without their extension, the form in which clips carry their name, so the two sets
// compare directly. Only .wav files lying straight in the audio folder count; subfolders are not
// searched.
std::set<std::string> SoundFiles() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(PB_DEFAULT_ASSETS_DIR) / "audio"))
        if (e.path().extension() == ".wav") names.insert(e.path().stem().string());
    return names;
}

class SoundsTest : public ScenesTest {
protected:
    // The volumes at which this clip sounds at the moment: an empty result means silence, and a
    // size of 1 means that a single source plays it.
    static std::vector<float> Heard(const char* clip) { return SilentAudio::Current()->SoundingVolumes(clip); }
};

TEST_F(SoundsTest, EverySoundFileIsPlayedBySomethingInTheScenesOrTemplates) {
    std::set<std::string> played;
    const fs::path assets = PB_DEFAULT_ASSETS_DIR;
    // The start scene first: it holds the persistent objects the others rely on.
    std::vector<std::string> scenes{"Start"};
    // Start is already at the head of the list, so it is skipped here. The order of the others is
    // whatever the directory gives, and nothing below depends on it.
    for (const auto& e : fs::directory_iterator(assets / "scenes"))
        if (e.path().extension() == ".json" && e.path().stem() != "Start") scenes.push_back(e.path().stem().string());
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        SceneManager::LoadScene(name);
        Step();
        // Objects that outlive a scene change are not among the active scene's roots, so the
        // persistent scene is searched as well. Finding them again after each load is harmless,
        // because the set keeps one copy of a name.
        for (const Scene* scene : {&SceneManager::GetActiveScene(), &engine->PersistentScene()})
            for (const GameObject* root : scene->roots()) CollectPlayers(*root, played);
    }
    for (const auto& e : fs::recursive_directory_iterator(assets / "resources")) {
        if (e.path().extension() != ".json") continue;
        std::string path = fs::relative(e.path(), assets / "resources").replace_extension().generic_string();
        SCOPED_TRACE(path);
        const GameObject* root = Resources::LoadPrefab(path);
        ASSERT_NE(root, nullptr);
        CollectPlayers(*root, played);
    }
    // An expectation rather than an assertion, so one run names every unused file. The check goes
    // one way: a clip that is played but has no file is not reported here.
    for (const std::string& clip : SoundFiles()) EXPECT_TRUE(played.count(clip)) << clip << " is played by nothing";
}

TEST_F(SoundsTest, TheBoardPlaysEverySoundWithItsClip) {
    LaunchToMenu(3, 0);
    ASSERT_NE(SoundBoard::Instance.Get(), nullptr);
    const std::pair<SoundBoard::Sound, const char*> cases[] = {
        {SoundBoard::Sound::Click, "click"},         {SoundBoard::Sound::Throw, "throw"},
        {SoundBoard::Sound::Swing, "punchSwing"},    {SoundBoard::Sound::Footstep, "footstep"},
        {SoundBoard::Sound::CoinBurst, "coinBurst"}, {SoundBoard::Sound::WinSting, "winSting"},
        {SoundBoard::Sound::LoseSting, "loseSting"},
    };
    for (const auto& [sound, clip] : cases) {
        SCOPED_TRACE(clip);
        // Play counts add up over time, so each check compares with the count taken just before.
        const int before = SilentAudio::PlayCount(clip);
        SoundBoard::Play(sound, 0.5f);
        EXPECT_EQ(SilentAudio::PlayCount(clip), before + 1);
        // No frame passes between Play and this line, so the sound must be audible at once. The
        // newest sound is the last in the list, and 0.5 is exact in a float, which makes plain
        // equality sound.
        EXPECT_EQ(Heard(clip).back(), 0.5f);
    }
}

TEST_F(SoundsTest, MusicFollowsTheScenesAndGoesOnAcrossARestartOfTheSameFight) {
    SceneManager::LoadScene("Start");
    Step(2);
    EXPECT_TRUE(Heard("menuMusic").empty() && Heard("fightMusic").empty()) << "the splash is quiet";
    ASSERT_TRUE(StepUntil([] { return InScene("Parking"); }, 3.0f));  // a first launch opens the first fight
    Step(2);
    EXPECT_EQ(Heard("fightMusic").size(), 1u);
    // Loading the same scene again must leave this count alone; a track stopped and started anew
    // would raise it even though one track is still heard.
    const int starts = SilentAudio::PlayCount("fightMusic");
    SceneManager::LoadScene("Parking");
    Step(2);
    EXPECT_EQ(SilentAudio::PlayCount("fightMusic"), starts) << "the same track goes on";
    SceneManager::LoadScene("MainMenu");
    Step(2);
    // Two frames after the switch the old track must be gone, so a long cross-fade between tracks
    // would fail here.
    EXPECT_TRUE(Heard("fightMusic").empty());
    EXPECT_EQ(Heard("menuMusic").size(), 1u);

    // From here on the board is asked directly for each scene's track, without loading the scenes.
    const SoundBoard& board = *SoundBoard::Instance;
    const std::pair<const char*, const char*> tracks[] = {
        {"MainMenu", "menuMusic"}, {"City", "cityMusic"}, {"RingVisual", "cityMusic"},
        {"Parking", "fightMusic"}, {"LongRoad", "fightMusic"}, {"Start", nullptr},
    };
    for (const auto& [scene, clip] : tracks) {
        SCOPED_TRACE(scene);
        const auto track = board.MusicFor(scene);
        // A scene without music gives a null track; both sides turn that into "none", so null is
        // never dereferenced.
        EXPECT_EQ(track ? track->name : std::string("none"), clip ? clip : "none");
    }
}

TEST_F(SoundsTest, MusicIsMixedBelowTheEffectsAndStepsAsideUnderAString) {
    LaunchToMenu(3, 0);
    Step(2);
    const SoundBoard& board = *SoundBoard::Instance;
    ASSERT_EQ(Heard("menuMusic").size(), 1u);
    const float full = Heard("menuMusic")[0];
    EXPECT_FLOAT_EQ(full, board.musicVolume);
    EXPECT_LT(full, 1.0f) << "below the effects, which play at their own volume";

    SoundBoard::Play(SoundBoard::Sound::WinSting);
    // Half a second is 30 frames, by which time the fade down must be complete.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Heard("menuMusic")[0], board.musicVolume * board.duckVolume) << "ducked under the sting";
    // The half second already stepped comes on top, so the music has about 0.6 s to spare after
    // the sting's length and the fade.
    StepSeconds(AudioClip::Load("winSting")->length + board.duckFade + 0.1f);
    EXPECT_FLOAT_EQ(Heard("menuMusic")[0], full) << "back once the sting has ended";
}

TEST_F(SoundsTest, EveryButtonTapTaps) {
    LaunchToMenu(3, 0);
    const int before = SilentAudio::PlayCount("click");
    Tap("Canvas/PlayButton");
    // Exactly one more: a click on both press and release would fail.
    EXPECT_EQ(SilentAudio::PlayCount("click"), before + 1);
}

TEST_F(SoundsTest, AWalkerStepsOncePerStrideAndAPlacementMakesNoStep) {
    LaunchToMenu(3, 0);
    GameObject& walker = GameObject::Create("Walker");
    Footsteps& steps = walker.AddComponent<Footsteps>();
    steps.stride = 1.0f;
    Step();
    const int before = SilentAudio::PlayCount("footstep");
    // The walk ends mid-stride, so rounding cannot tip the count. The climb does not matter
    // either: with it the path is about 3.9 units long, still three whole strides.
    for (int i = 0; i < 35; ++i) {  // 3.5 units in steps of 0.1
        walker.transform().SetPosition(walker.transform().position() + Vector3(0.1f, 0.05f, 0));
        Step();
    }
    EXPECT_EQ(steps.Steps(), 3);
    // A jump of about 54 units in a single frame, which would be dozens of strides if it counted
    // as walking.
    walker.transform().SetPosition({40, 0, 40});
    Step();
    EXPECT_EQ(steps.Steps(), 3);
    EXPECT_EQ(SilentAudio::PlayCount("footstep"), before + 3);
}

TEST_F(SoundsTest, TheEndOfAFightPlaysItsStingWithItsWindowAndOnlyThat) {
    // The first fight played to either end: every bot down, or the player down.
    struct Case {
        const char* end;
        bool won;
        const char* window;
        const char* sting;
        const char* other;
    };
    const Case cases[] = {
        {"won", true, "FightCanvas/WinWindow", "winSting", "loseSting"},
        {"lost", false, "FightCanvas/LoseWindow", "loseSting", "winSting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        LaunchToFirstFight();
        PassIntro();
        // Taken anew for each case, since the second one starts with the first one's sting already
        // counted.
        const int sting = SilentAudio::PlayCount(c.sting), other = SilentAudio::PlayCount(c.other);
        if (c.won) {
            for (const Ref<GameObject>& bot : EnemiesSpawner::Instance->Enemies()) {
                HPController& hp = *bot->GetComponentInChildren<HPController>(true);
                // One blow for all the points left. The cast drops a fraction, so 100.0 asks for
                // 100.
                hp.TakeDamage(static_cast<int>(hp.hpCount));
            }
        } else {
            HPController& hp = ComponentAt<HPController>("Player");
            hp.TakeDamage(static_cast<int>(hp.hpCount));
        }
        const std::string window = c.window;
        // The wait ends on the first frame that finds the window active, so the next check
        // requires the sting to have started by then.
        ASSERT_TRUE(StepUntil([&] { return ObjectAt(window).activeSelf(); }, 12.0f)) << "no window";
        EXPECT_EQ(SilentAudio::PlayCount(c.sting), sting + 1) << "the sting comes with the window";
        // Sixty more frames with the window open would expose a sting started again on a later
        // frame.
        StepSeconds(1.0f);
        EXPECT_EQ(SilentAudio::PlayCount(c.sting), sting + 1) << "once";
        EXPECT_EQ(SilentAudio::PlayCount(c.other), other);
    }
}

}  // namespace
}  // namespace pb::test
