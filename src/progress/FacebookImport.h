#pragma once
// Starts the social SDK when its object is created and reports the app's activation to
// it. Which scene carries it is scene data (the start scene). A failed initialisation is
// only logged; the game runs on. The SDK covering the game changes nothing: no pause, no
// change of the time scale.
#include "platform/core/Component.h"

namespace pb {

class FacebookImport : public Behaviour {
public:
    // Completion of the SDK's initialisation: activation when it succeeded, else the log
    // line "Failed to Initialize the Facebook SDK".
    void InitCallback();

protected:
    void OnCreate() override;

private:
    static void OnHide(bool isGameShown);
};

}  // namespace pb
