#pragma once
// ui/SettingsPanel.h — the settings panel: the sound, music and vibration switches of
// the settings store, each a button whose colour and "ON"/"OFF" caption show its state.
// Opened from the main menu and from the pause panel; a change takes effect at once and
// is saved (Settings).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pb {

class Image;
class Text;

class SettingsPanel : public Behaviour {
public:
    // Designer-set.
    Ref<Image> soundSwitch;
    Ref<Image> musicSwitch;
    Ref<Image> vibrationSwitch;
    Ref<Text> soundState;
    Ref<Text> musicState;
    Ref<Text> vibrationState;
    Color onColor{0.35f, 0.78f, 0.4f, 1};
    Color offColor{0.62f, 0.6f, 0.68f, 1};

    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    // Shows the switches as the settings store holds them.
    void Refresh();

protected:
    void OnEnable() override;
};

}  // namespace pb
