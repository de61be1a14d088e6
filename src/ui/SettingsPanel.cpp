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
    // The caption says the switch's own setting; the pill's colour says whether it is heard.
    auto show = [this](const Ref<Image>& pill, const Ref<Text>& state, bool on, bool heard) {
        if (pill) pill->color = heard ? onColor : offColor;
        if (state) state->text = on ? "ON" : "OFF";
    };
    show(soundSwitch, soundState, s.sound, s.sound);
    // The sound switch off silences the music too: its pill greys, its own setting stays.
    show(musicSwitch, musicState, s.music, s.music && s.sound);
    show(vibrationSwitch, vibrationState, s.vibration, s.vibration);
}

}  // namespace pb
