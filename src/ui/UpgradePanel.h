#pragma once
// One skill-upgrade tile of the main menu. A panel sells levels of one skill, or of two
// skills that share one price and one level counter (the second skill `None` makes a
// single-skill panel). It shows the combined level, the price of the next level, and a
// body picture that tells whether the panel can be used now: the level number has
// reached the first skill's opening level, the coins cover the price, and the skills are
// not at their maximum. Pressing it buys one level with coins from the progress store at
// the skill table's price.
//
// Every enabled panel is entered in one static list, so that a purchase on one panel
// refreshes the picture and touch reception of all of them (the balance went down for
// everyone). A purchase changes the record in memory only; it reaches the save file with
// the next save, or when the application is paused or quits.
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progress/SkillType.h"

#include <string>
#include <vector>

namespace pb {

class Animation;
class Image;
class Text;

class UpgradePanel : public Behaviour {
public:
    // Designer-set.
    Ref<Animation> buttionClickAnim;       // press animation, restarted on every press
    SkillType skillType = SkillType::None;  // first skill: price figures, opening level, picture
    SkillType skillType2 = SkillType::None; // second skill; None for a single-skill panel
    std::vector<Sprite> activeSprites;      // body pictures of a usable panel, by picture index
    std::vector<Sprite> disableSprites;     // body pictures of an unusable panel, by picture index
    Ref<Image> bodyImage;                   // the panel's body and its touch target
    Ref<Text> levelText;                    // level caption
    Ref<Text> upgradeCostText;              // price of the next level
    Ref<Text> modValueText;                 // effect caption (written only by SetModValue)
    float maxQuery = 2.0f;                  // divisor of the two-skill alternation rule
    float indexForUpgradeSkill2 = 1.0f;     // remainder at which the second skill gets the level

    // The panels entered by their enable hooks (once per enable); a destroyed panel takes
    // out one entry. Lives for the run.
    static inline std::vector<Ref<UpgradePanel>> upgradePanels;

    // Level caption: "Level {0}", followed by " (MAX)" when both skills are at maximum.
    void Level(int value);
    // Both skills at their maximum level (None counts as at maximum).
    bool IsMaxLevel() const;
    // The two skills' levels added.
    int TotalSkillsLevel() const;
    // Price of the next level: the first skill's figures at the combined level.
    int TotalCost() const;
    // Price caption.
    void UpgradeCost(int value);

    // Buys one level when the coins cover the price; restarts the press animation always.
    void Upgrade_Click();
    // Body picture and touch reception from whether the panel is usable now.
    void UpdateSprite();
    // Level and price captions.
    void UpdateValues();
    // After a purchase: this panel's captions, then every registered panel's picture.
    void UpdateAfterBuy();
    // Effect caption "{0}% <color=green> (+{1}%)" with both fractions shown as whole percents
    // (truncated toward zero).
    void SetModValue(float mainPercent, float addPrecent);

    // Index into the sprite lists by skill: Hp 0, Acc 1, MoveSpd 2, AtkRange 1, AtkSpeed 2,
    // anything else 0.
    static int GetSkillImageIndex(SkillType skillType);
    // The panel can be used now (level reached, coins enough, not at maximum).
    bool IsUsable() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // The skill that the next purchase raises.
    SkillType SkillToUpgrade() const;
};

}  // namespace pb
