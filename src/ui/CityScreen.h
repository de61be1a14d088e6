#pragma once
// ui/CityScreen.h — the city map's screen: the coin balance and the level caption, shown
// when the city starts, and the button back to the main menu. The joystick, the hint's
// completion pictures and the arrow live beside it in the scene.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class Text;

class CityScreen : public Behaviour {
public:
    static constexpr const char* kMenuScene = "MainMenu";

    // The screen of the current city visit; set by the creation hook, cleared by the
    // destroy hook.
    static inline Ref<CityScreen> Instance = [] {
        Ref<CityScreen> r;
        r.SetFieldName("CityScreen.Instance");
        return r;
    }();

    // Designer-set.
    Ref<Text> coinsText;  // coin balance
    Ref<Text> levelText;  // "Level <n>"

    // The menu button: saves and loads the main menu.
    void Menu_Click();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace pb
