#pragma once
// ui/PauseMenu.h — the pause button and the pause panel (resume, settings, leave).
//
// Pausing stops the game: the time scale goes to 0, and the animators that run on real
// time (the level intro's) hold still, so nothing moves on behind the panel. Resuming puts
// back exactly the time scale there was (0 during the intro, 0.4 or 0.6 during the kill
// slow motion, 1 in a running fight) and lets those animators go on. Leaving saves the
// progress and opens `leaveScene` (the main menu) at normal speed.
//
// The start scene holds one persistent instance (`persistent` set), so every scene after it
// has the button; it is hidden in the scenes named in `hiddenIn` ("*Visual" matches every
// name that ends in "Visual"), while the panel is open and once a fight's win or lose
// window is up.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace pb {

class Animator;
class SettingsPanel;

class PauseMenu : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> button;      // the pause button
    Ref<GameObject> panel;       // the pause panel
    Ref<SettingsPanel> settings; // opened from the panel
    std::string leaveScene = "MainMenu";
    std::vector<std::string> hiddenIn;
    bool persistent = false;

    static inline Ref<PauseMenu> Instance;

    void Pause();
    void Resume();
    void OpenSettings();
    void Leave();

    bool IsPaused() const { return paused; }
    // The time scale that Resume puts back.
    float SavedTimeScale() const { return savedTimeScale; }
    // Whether the pause button belongs in a scene of that name.
    bool ShownIn(const std::string& scene) const;

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Unfreeze();

    bool paused = false;
    float savedTimeScale = 1.0f;
    struct Held {
        Ref<Animator> animator;
        float speed = 1.0f;
    };
    std::vector<Held> held;  // real-time animators held still while paused
};

}  // namespace pb
