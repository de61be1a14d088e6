#pragma once
// Vibration through SDL: the rumble of the first game controller that has one, else the
// rumble effect of the first haptic device. Devices are looked for again when none was
// found, so one plugged in later is used; with none, pulses are ignored.
#include "platform/input/Vibration.h"

namespace pb {

class SdlVibration final : public VibrationBackend {
public:
    SdlVibration();
    ~SdlVibration() override;
    SdlVibration(const SdlVibration&) = delete;
    SdlVibration& operator=(const SdlVibration&) = delete;

    bool Available() const override;
    void Pulse(float strength, float seconds) override;

private:
    bool Find() const;

    mutable void* controller_ = nullptr;  // SDL_GameController
    mutable void* haptic_ = nullptr;      // SDL_Haptic
    bool started_ = false;
};

}  // namespace pb
