#pragma once
// Vibration of the device in the player's hands, behind a small interface: a desktop
// build rumbles a game controller or a haptic device through SDL where one offers it, a
// browser build can map Pulse to the page's vibration call, and runs without either (no
// device, headless runs, tests) keep the silent back end, which only counts the pulses.
#include <memory>

namespace pb {

class VibrationBackend {
public:
    virtual ~VibrationBackend() = default;
    // Whether a device that can vibrate is there now.
    virtual bool Available() const = 0;
    // One pulse: strength 0..1 for that many seconds of real time. A device that cannot
    // vibrate ignores it.
    virtual void Pulse(float strength, float seconds) = 0;
};

class Vibration {
public:
    // Installs a back end (nullptr: the silent one) for the rest of the run.
    static void SetBackend(std::unique_ptr<VibrationBackend> backend);
    static bool Available();
    static void Pulse(float strength, float seconds);

    // What was asked of the back end since the start or the last Reset: the number of
    // pulses and the last pulse's length (silent back end or not).
    static int Pulses() { return pulses; }
    static float LastPulseSeconds() { return lastSeconds; }
    static void ResetCounts() {
        pulses = 0;
        lastSeconds = 0;
    }

private:
    static VibrationBackend& Backend();
    static inline std::unique_ptr<VibrationBackend> backend;
    static inline int pulses = 0;
    static inline float lastSeconds = 0;
};

}  // namespace pb
