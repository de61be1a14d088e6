/*
 * Forwards vibration requests to a replaceable back end, creating a silent one on first use or
 * after a null one was installed.
 */
#include "platform/input/Vibration.h"

#include <algorithm>

namespace pb {

namespace {

class SilentVibration final : public VibrationBackend {
public:
    bool Available() const override { return false; }
    void Pulse(float, float) override {}
};

}  // namespace

VibrationBackend& Vibration::Backend() {
    if (!backend) backend = std::make_unique<SilentVibration>();
    return *backend;
}

void Vibration::SetBackend(std::unique_ptr<VibrationBackend> b) { backend = std::move(b); }

bool Vibration::Available() { return Backend().Available(); }

// Records the length as asked, before clamping: -1 is remembered as -1 while the back end receives
// 0.
void Vibration::Pulse(float strength, float seconds) {
    ++pulses;
    lastSeconds = seconds;
    Backend().Pulse(std::clamp(strength, 0.0f, 1.0f), std::max(seconds, 0.0f));
}

}  // namespace pb
