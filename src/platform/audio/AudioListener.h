#pragma once
// The ears of the scene, usually on the active camera. When several are on, the one
// enabled last hears (and a warning is logged): switching to another camera that carries
// its own listener hands the hearing over without further code.
#include "platform/core/Component.h"

namespace pb {

class AudioListener final : public Behaviour {
public:
    // The listener that hears now, or nullptr.
    static AudioListener* current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pb
