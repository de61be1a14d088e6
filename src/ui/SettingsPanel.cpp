#include "ui/SettingsPanel.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/Settings.h"

namespace pb {

REGISTER_COMPONENT(SettingsPanel, FIELD(soundSwitch), FIELD(musicSwitch), FIELD(vibrationSwitch), FIELD(soundState),
                   FIELD(musicState), FIELD(vibrationState), FIELD(onColor), FIELD(offColor), METHOD(Open),
                   METHOD(Close), METHOD(ToggleSound), METHOD(ToggleMusic), METHOD(ToggleVibration));

void SettingsPanel::OnEnable() { Refresh(); }

void SettingsPanel::Open() {
    gameObject().SetActive(true);
    Refresh();
}

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::ToggleSound() {
    Settings::SetSound(!Settings::Current().sound);
    Refresh();
}

void SettingsPanel::ToggleMusic() {
    Settings::SetMusic(!Settings::Current().music);
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    Settings::SetVibration(!Settings::Current().vibration);
    Refresh();
}

void SettingsPanel::Refresh() {
    const GameSettings& s = Settings::Current();
    auto show = [this](const Ref<Image>& pill, const Ref<Text>& state, bool on) {
        if (pill) pill->color = on ? onColor : offColor;
        if (state) state->text = on ? "ON" : "OFF";
    };
    show(soundSwitch, soundState, s.sound);
    // Music off or silenced with the sound: shown as it is heard.
    show(musicSwitch, musicState, s.music);
    show(vibrationSwitch, vibrationState, s.vibration);
}

}  // namespace pb
