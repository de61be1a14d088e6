#pragma once
// The heads-up display of a fight: the level caption, the coin balance, the first-level
// tutorial overlay and three one-time boost buttons. The special black pillow is free; the
// move-speed and attack-speed boosts are bought with coins from the saved balance and last
// for the rest of the fight. The fight scene controller fills the caption and the balance
// at the start and switches the whole HUD off when the fight is decided.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class Button;
class GameObject;
class Text;

class FightGameLayout : public Behaviour {
public:
    // Designer-set.
    Ref<Text> levelNumText;        // level caption
    Ref<Text> coinsText;           // coin balance
    Ref<Button> pillowSkillBtn;    // special pillow
    Ref<Button> moveSkillBtn;      // move-speed boost
    Ref<Button> atkSpeedSkillBtn;  // attack-speed boost
    Ref<GameObject> tutorial;      // overlay shown at level 1 only
    // Set when the player first throws while the special pillow is available.
    bool showedButtons = false;

    static constexpr int moveSpeedPrice = 300;
    static constexpr int atkSpeedPrice = 400;
    static constexpr float boostFactor = 1.5f;
    // A button-showing operation shows its button only above these level numbers.
    static constexpr int pillowSkillMinLevel = 7;
    static constexpr int moveSkillMinLevel = 4;
    static constexpr int atkSpeedSkillMinLevel = 7;

    // Write-only properties.
    void Level(int value);   // "LEVEL {0}"
    void Coins(int value);

    void OnPlayerThrowPillow();

    // Each shows its button exactly when isActive is true and the level number is above
    // the button's threshold; a button that is not assigned is left alone.
    void SetPillowSkillBtnActive(bool isActive);
    void SetMoveSkillBtnActive(bool isActive);
    void SetAtkSpeedSkillBtnActive(bool isActive);

    void BlackPillowSkill_Click();
    void MoveSpeedUpSkill_Click();
    void AtkSpeedUpSkill_Click();

protected:
    void OnEnable() override;
};

}  // namespace pb
