/*
 * Plays rumble pulses on one SDL device, a game controller if one can rumble, otherwise a plain
 * haptic device. The device is looked for on demand: both the availability query and a pulse go
 * through Find, which keeps the handle it opens until destruction.
 */
#include "platform/window/VibrationSdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace pb {

SdlVibration::SdlVibration() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0; }

SdlVibration::~SdlVibration() {
    // Devices close before their subsystems quit, since the handles belong to those.
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

// While nothing is held, each call scans again, so a device connected later can still be found.
bool SdlVibration::Find() const {
    if (!started_) return false;
    if (controller_ || haptic_) return true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            return true;
        }
        SDL_GameControllerClose(c);
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL plays simple rumble only after this init succeeds, so it is part of the test.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            return true;
        }
        SDL_HapticClose(h);
    }
    return false;
}

bool SdlVibration::Available() const { return Find(); }

void SdlVibration::Pulse(float strength, float seconds) {
    if (!Find()) return;
    // Clamping first keeps the cast in range: 0.25 gives 250 ms, 60 gives 10000.
    const auto ms = static_cast<uint32_t>(std::clamp(seconds, 0.0f, 10.0f) * 1000.0f);
    if (controller_) {
        // Half strength gives 32767, sent to both motors alike.
        const auto level = static_cast<uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, ms);
    } else if (haptic_) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), std::clamp(strength, 0.0f, 1.0f), ms);
    }
}

}  // namespace pb
