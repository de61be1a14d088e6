/*
 * Plays one-shot effects for static callers and runs the music of the active scene. Play()
 * forwards to the board held in Instance, where PlayOne() picks the clip. Update() first changes
 * the track if the scene changed, then moves the music volume towards its target. Both paths meet
 * in `duckUntil`: a win or lose sting pushes it forward, and the music stays ducked until that
 * time.
 */
#include "sound/SoundBoard.h"

#include "platform/assets/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <string_view>

namespace pb {

REGISTER_COMPONENT(SoundBoard, FIELD(effects), FIELD(music), FIELD(click), FIELD(throwPillow), FIELD(swing),
                   FIELD(footstep), FIELD(coinBurst), FIELD(winSting), FIELD(loseSting), FIELD(menuMusic),
                   FIELD(fightMusic), FIELD(cityMusic), FIELD(musicVolume), FIELD(duckVolume), FIELD(duckFade));

void SoundBoard::OnCreate() {
    Instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
    // Every button of every screen taps.
    Button::SetClickObserver([](Button&) { Play(Sound::Click); });
}

void SoundBoard::OnDestroy() {
    // When a later board has taken over Instance, destroying this one must not clear the other's
    // registration or its click observer.
    if (Instance.Get() != this) return;
    Instance = nullptr;
    Button::SetClickObserver(nullptr);
}

void SoundBoard::Play(Sound sound, float volumeScale) {
    if (SoundBoard* board = Instance.Get(); board && board->isActiveAndEnabled()) board->PlayOne(sound, volumeScale);
}

void SoundBoard::PlayOne(Sound sound, float volumeScale) {
    const std::shared_ptr<const AudioClip>* clip = nullptr;
    bool sting = false;
    switch (sound) {
        case Sound::Click: clip = &click; break;
        case Sound::Throw: clip = &throwPillow; break;
        case Sound::Swing: clip = &swing; break;
        case Sound::Footstep: clip = &footstep; break;
        case Sound::CoinBurst: clip = &coinBurst; break;
        case Sound::WinSting: clip = &winSting, sting = true; break;
        case Sound::LoseSting: clip = &loseSting, sting = true; break;
    }
    if (!clip || !*clip || !effects || !effects->isActiveAndEnabled()) return;
    effects->PlayOneShot(*clip, volumeScale);
    // The later end wins, so a short sting cannot cut the ducking of a longer one: an end at 12 s
    // stays when the new one would be 11 s. Unscaled time keeps this right while game time is
    // slowed or stopped.
    if (sting) duckUntil = std::max(duckUntil, Time::unscaledTimeAsDouble() + (*clip)->length);
}

std::shared_ptr<const AudioClip> SoundBoard::MusicFor(const std::string& name) const {
    constexpr std::string_view visual = "Visual";
    if (name == "Start") return nullptr;
    if (name == "MainMenu") return menuMusic;
    if (name == "City" || (name.size() > visual.size() && name.ends_with(visual))) return cityMusic;
    return fightMusic;
}

void SoundBoard::FollowScene() {
    const std::string& active = SceneManager::ActiveSceneName();
    // `followed` lets the first call through whatever the scene name is.
    if (followed && active == scene) return;
    followed = true;
    scene = active;
    if (!music) return;
    const std::shared_ptr<const AudioClip> track = MusicFor(scene);
    if (!track) {
        music->Stop();
        return;
    }
    // Scenes that share a track, such as two fights, keep it playing instead of restarting it.
    if (music->clip == track && music->isPlaying()) return;
    music->clip = track;
    music->loop = true;
    if (music->isActiveAndEnabled()) music->Play();
}

void SoundBoard::Update() {
    FollowScene();
    // Under a sting the music steps aside, and comes back when it ends.
    const float target = Time::unscaledTimeAsDouble() < duckUntil ? duckVolume : 1.0f;
    // `duckFade` is the seconds for a full 0 to 1 change: at 0.5, a 0.1 s frame moves the level by
    // 0.2. Zero or less jumps straight to the target and avoids the division.
    const float step = duckFade > 0 ? Time::unscaledDeltaTime() / duckFade : 1.0f;
    // Clamped at the target, so a long frame cannot overshoot it.
    level = level < target ? std::min(target, level + step) : std::max(target, level - step);
    if (music) music->volume = musicVolume * level;
}

}  // namespace pb
