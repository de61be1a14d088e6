// Audio sources and listeners on the silent back end.
#include "AudioTest.h"

#include "platform/core/Time.h"

namespace pb::test {
namespace {

// Plays sounds through AudioSource components and reads back from SilentAudio what reached it:
// plays per clip, active voices, voice volumes and the listener's place. The tests step the engine
// in frames of 1/60 s instead of waiting, so a sound's end can be placed between two checks. Play
// counts and voices are kept by the back end and not by a source, so all sources of a test add to
// the same numbers, and a new back end starts them from zero.
class AudioSourceTest : public AudioTest {
protected:
    // Callers run a frame first, so that the position set on the transform has reached the back
    // end. ASSERT_NE leaves only this helper: with no back end the test is marked failed, the null
    // is not read, and the caller goes on.
    static void ExpectListenerAt(Vector3 p) {
        SilentAudio* silent = SilentAudio::Current();
        ASSERT_NE(silent, nullptr);
        Vector3 l = silent->listenerPosition();
        EXPECT_NEAR(l.x, p.x, 1e-5f);
        EXPECT_NEAR(l.y, p.y, 1e-5f);
        EXPECT_NEAR(l.z, p.z, 1e-5f);
    }
};

TEST_F(AudioSourceTest, PlayCountsPerClipAndLastsTheClipsLength) {
    AudioSource& s = MakeSource("Pillow", "hit");  // 0.5 s by its metadata
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 0);

    s.Play();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 1);
    // 0.45 s is 27 frames and the later 0.1 s is 6 more. The clip ends at frame 30, so both checks
    // stay three frames clear of the end and rounding cannot tip them.
    StepSeconds(0.45f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.45f, 1e-3f);
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 1);
    StepSeconds(0.1f);
    EXPECT_FALSE(s.isPlaying()) << "over after 0.5 s";
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 0);

    s.Play();
    s.Play();  // restarts: one voice, two plays
    // Counts add up over the whole test: one play from the sound that has ended and two from the
    // pair above.
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 3);
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 1);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 0);
    EXPECT_EQ(SilentAudio::TotalPlayCount(), 3);
}

TEST_F(AudioSourceTest, SoundsRunOnUnscaledTime) {
    AudioSource& s = MakeSource("Pillow", "hit");
    // At scale 0 a sound that followed game time would never move on. The 33 frames below take it
    // past its 0.5 s only if it follows real frame time.
    Time::SetTimeScale(0.0f);  // the intro and the slow motion do not stretch sounds
    s.Play();
    StepSeconds(0.55f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOneShotPlaysAlongsideWithoutChangingTheClip) {
    AudioSource& s = MakeSource("Piece", "hit");
    auto coin = AudioClip::Load("coin");  // no metadata, no file: the default length
    EXPECT_FLOAT_EQ(coin->length, AudioClip::kDefaultLength);

    s.PlayOneShot(coin);
    s.PlayOneShot(coin, 0.5f);
    EXPECT_EQ(SilentAudio::PlayCount("coin"), 2);
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 0);
    EXPECT_EQ(s.clip->name, "hit");
    EXPECT_TRUE(s.isPlaying()) << "one-shots count as playing";
    // Each one-shot gets a voice of its own, even for the same clip, where a second Play would
    // reuse the first one's.
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 2);

    // No frame has run since the one-shots began, so all three sounds start together. At 0.6 s the
    // clip is over and the one-shots have 0.4 s left; at 1.1 s they are over too.
    s.Play();
    StepSeconds(0.6f);
    EXPECT_TRUE(s.isPlaying()) << "the 1 s one-shots outlast the 0.5 s clip";
    StepSeconds(0.5f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsEverythingTheSourcePlays) {
    AudioSource& s = MakeSource("Music", "music");  // 2 s by its metadata
    s.loop = true;
    s.Play();
    s.PlayOneShot(AudioClip::Load("hit"));
    StepSeconds(5.0f);
    EXPECT_TRUE(s.isPlaying()) << "a loop plays on";
    // time() is the place within the clip, not the total played: 5 s less two rounds of 2 s leaves
    // 1 s. The tolerance leaves room for the rounding of 300 added frames.
    EXPECT_NEAR(s.time(), 1.0f, 1e-2f) << "5 s into a 2 s loop";
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 1) << "the one-shot is over";
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 0) << "the back end was told";
    // Going round the loop is not a new play, so the count stays at 1.
    EXPECT_EQ(SilentAudio::PlayCount("music"), 1);
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsAndPlayOnAwakeStartsAgain) {
    AudioSource& s = MakeSource("Music", "music");
    s.loop = true;
    // Set when the source is already active, too late to start it, hence the Play by hand on the
    // next line.
    s.playOnAwake = true;
    s.Play();
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 0);
    EXPECT_TRUE(AudioSystem::Get().sources().empty());

    {
        LogCapture log;
        s.Play();
        s.PlayOneShot(AudioClip::Load("hit"));
        // Both refused calls are logged, one line each, unlike the missing clip, which is reported
        // once however often Play is called.
        EXPECT_EQ(log.Count("disabled or its object is inactive"), 2);
    }
    EXPECT_EQ(SilentAudio::PlayCount("music"), 1) << "an inactive source plays nothing";
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 0);

    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake";
    // The first Play by hand and this start make 2; the refused calls in between are not counted.
    EXPECT_EQ(SilentAudio::PlayCount("music"), 2);
    s.SetEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    Object::Destroy(s.gameObject());
    Step();
    EXPECT_EQ(SilentAudio::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, SceneDataPlaysOnAwake) {
    // Ambience leaves playOnAwake out and still plays, so it is on by default; Pillow has to turn
    // it off. Quiet has the default too, but no clip.
    LoadSceneText(R"({"objects": [
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": "music", "loop": true, "volume": 0.25}]},
        {"name": "Pillow", "components": [{"type": "AudioSource", "clip": "hit", "playOnAwake": false}]},
        {"name": "Quiet", "components": [{"type": "AudioSource"}]}
    ]})");
    EXPECT_EQ(SilentAudio::PlayCount("music"), 1);
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 0);
    EXPECT_EQ(SilentAudio::TotalPlayCount(), 1) << "a source without a clip plays nothing";

    // Cloning keeps the clip: the clone of a pillow plays the same sound.
    GameObject& pillow = *SceneManager::GetActiveScene().FindRoot("Pillow");
    // The copy takes over playOnAwake as false as well, so the one "hit" counted below comes from
    // its Play and not from its creation.
    GameObject& copy = Instantiate(pillow);
    copy.GetComponent<AudioSource>()->Play();
    EXPECT_EQ(SilentAudio::PlayCount("hit"), 1);

    // Volume changes reach the voices at the end of the frame.
    auto* ambience = SceneManager::GetActiveScene().FindRoot("Ambience")->GetComponent<AudioSource>();
    SilentAudio* silent = SilentAudio::Current();
    ASSERT_NE(silent, nullptr);
    Step();
    // Holds only while ids are given out from 1 in order of play and Ambience is the first to
    // sound. An earlier sound in this scene would shift the number.
    const AudioVoiceId ambienceVoice = 1;  // the first sound of this engine run
    EXPECT_FLOAT_EQ(silent->VoiceVolume(ambienceVoice), 0.25f);
    ambience->volume = 0.75f;
    Step();
    EXPECT_FLOAT_EQ(silent->VoiceVolume(ambienceVoice), 0.75f);
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarnsOnce) {
    AudioSource& s = MakeSource("Empty", nullptr);
    LogCapture log;
    s.Play();
    s.Play();
    EXPECT_EQ(log.Count("has no clip"), 1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentAudio::TotalPlayCount(), 0);
}

TEST_F(AudioSourceTest, TheLastEnabledListenerHears) {
    GameObject& fightCam = GameObject::Create("FightCam");
    fightCam.transform().SetPosition({0, 5, -10});
    auto& first = fightCam.AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::current(), &first);
    Step();
    ExpectListenerAt({0, 5, -10});

    // The win view: the fight camera goes, the win camera gets a listener of its own.
    fightCam.SetActive(false);
    EXPECT_EQ(AudioListener::current(), nullptr);
    GameObject& winCam = GameObject::Create("WinCam");
    winCam.transform().SetPosition({3, 1, 2});
    auto& second = winCam.AddComponent<AudioListener>();
    Step();
    EXPECT_EQ(AudioListener::current(), &second);
    ExpectListenerAt({3, 1, 2});

    LogCapture log;
    // Now both listeners are on. What counts is the order of enabling, not of creation, so the
    // older one takes over again.
    fightCam.SetActive(true);
    EXPECT_EQ(log.Count("audio listeners are on"), 1);
    EXPECT_EQ(AudioListener::current(), &first);
}

TEST_F(AudioSourceTest, ANewBackEndTakesOverAndCountsAreGoneWithTheEngine) {
    AudioSource& s = MakeSource("Music", "music");
    s.loop = true;
    s.Play();
    // The source keeps its clip and loop setting but not its voice, so it stays silent until Play
    // is called again.
    AudioSystem::Get().SetBackend(std::make_unique<SilentAudio>());
    EXPECT_FALSE(s.isPlaying()) << "the old back end's sounds are gone";
    EXPECT_EQ(SilentAudio::PlayCount("music"), 0);
    s.Play();
    EXPECT_EQ(SilentAudio::PlayCount("music"), 1);

    // Current and PlayCount are static and can be asked with no engine running; they then answer
    // null and 0. `s` is not used from here on.
    engine.reset();
    EXPECT_EQ(SilentAudio::Current(), nullptr);
    EXPECT_EQ(SilentAudio::PlayCount("music"), 0);
    engine = StartEngine();
    EXPECT_EQ(SilentAudio::PlayCount("music"), 0);
}

}  // namespace
}  // namespace pb::test
