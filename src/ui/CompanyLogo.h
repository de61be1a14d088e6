#pragma once
// The splash: loads the next scene in the background and switches to it after 2 s of
// scaled time. On the very first launch that is the first level's fight scene (a new
// player goes straight into a fight); otherwise the designer-set scene, the main menu.
//
// The start scene carries the progress store and the level catalogue controller too;
// their creation hooks have run before this component's first frame, so the first-launch
// flag and the catalogue are known when the routine starts.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>

namespace pb {

class CompanyLogo : public Behaviour {
public:
    // Designer-set: the scene opened after the splash; replaced by the first fight's scene
    // on the first launch.
    std::string sceneName;

    // The splash routine, started by the first-frame hook.
    Routine Delay();

protected:
    void OnStart() override;
};

}  // namespace pb
