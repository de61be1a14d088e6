#pragma once
// The main menu: the coin balance and the level caption, and the play button that starts
// the current level's fight and reports the level start to analytics, and the city button
// that opens the city map.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class Text;

class MenuController : public Behaviour {
public:
    // The menu of the current scene; set by the creation hook, cleared by the destroy hook.
    static inline Ref<MenuController> Instance = [] {
        Ref<MenuController> r;
        r.SetFieldName("MenuController.Instance");
        return r;
    }();

    // Designer-set.
    Ref<Text> coinsText;  // coin balance
    Ref<Text> levelText;  // "Level <n>"

    // coinsText := the coin balance in decimal. Also called after a purchase.
    void UpdateCoinsText();
    // The play button: loads the current level's fight scene, then reports the level start.
    void Play_Click();
    // The city button: loads the city map.
    void City_Click();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int playFrame = -1;  // frame of the last accepted press
};

}  // namespace pb
