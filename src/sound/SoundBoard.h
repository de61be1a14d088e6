#pragma once
// sound/SoundBoard.h — the game's sounds that belong to no single object: button taps,
// throws and swings, footsteps, coin bursts, the win and lose stings, and the music of
// each screen. One persistent object of the start scene carries it, with two audio
// sources: `effects` plays the one-shots, `music` (group Music, looping) the music.
//
// Game code asks for a sound by what happened (SoundBoard::Play(Sound::Throw)); with no
// board in the scene (tools, tests of a single scene) nothing plays.
//
// Music follows the active scene: none on the splash ("Start"), `menuMusic` in the main
// menu, `cityMusic` on the city map and in the intro scenes that lead from it (names
// ending in "Visual"), `fightMusic` in every other scene (the fights). A track that is
// already playing goes on across a scene change. Music is mixed at `musicVolume`, below
// the effects, and drops to `duckVolume` of that while a sting sounds, fading over
// `duckFade` seconds of real time.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace pb {

class AudioSource;
class Button;

class SoundBoard : public Behaviour {
public:
    enum class Sound { Click, Throw, Swing, Footstep, CoinBurst, WinSting, LoseSting };

    // Designer-set.
    Ref<AudioSource> effects;
    Ref<AudioSource> music;
    std::shared_ptr<const AudioClip> click;
    std::shared_ptr<const AudioClip> throwPillow;
    std::shared_ptr<const AudioClip> swing;
    std::shared_ptr<const AudioClip> footstep;
    std::shared_ptr<const AudioClip> coinBurst;
    std::shared_ptr<const AudioClip> winSting;
    std::shared_ptr<const AudioClip> loseSting;
    std::shared_ptr<const AudioClip> menuMusic;
    std::shared_ptr<const AudioClip> fightMusic;
    std::shared_ptr<const AudioClip> cityMusic;
    float musicVolume = 0.45f;
    float duckVolume = 0.25f;
    float duckFade = 0.2f;

    static inline Ref<SoundBoard> Instance;

    // Plays that sound once on the board of the run, if there is one; `volumeScale`
    // scales it (the bots' throws and swings are a little softer than the player's).
    static void Play(Sound sound, float volumeScale = 1.0f);

    // The music track for a scene of that name (nullptr: none).
    std::shared_ptr<const AudioClip> MusicFor(const std::string& scene) const;
    // The music's current share of musicVolume: 1, or duckVolume under a sting.
    float MusicLevel() const { return level; }

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayOne(Sound sound, float volumeScale);
    void FollowScene();

    std::string scene;       // the scene the music was chosen for
    double duckUntil = 0;    // unscaled time at which the last sting ends
    float level = 1.0f;
    bool followed = false;
};

}  // namespace pb
