/*
 * Fills one tile's captions and picture from the skill levels and coin balance in SystemData, with
 * prices and limits taken from GameMath, and turns a press into a purchase. Levels, price and
 * usability are not cached: each refresh asks the store again, so a change made elsewhere shows
 * only once UpdateSprite or UpdateValues runs. A purchase changes the store first, then refreshes
 * this tile's captions and the pictures of the panels in the shared static list.
 */
#include "ui/UpgradePanel.h"

#include "platform/animation/Animation.h"
#include "platform/assets/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GameMath.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"

#include <algorithm>
#include <cmath>

namespace pb {

REGISTER_COMPONENT(UpgradePanel, FIELD(buttionClickAnim), FIELD(skillType), FIELD(skillType2),
                   FIELD(activeSprites), FIELD(disableSprites), FIELD(bodyImage), FIELD(levelText),
                   FIELD(upgradeCostText), FIELD(modValueText), FIELD(maxQuery), FIELD(indexForUpgradeSkill2),
                   METHOD(Upgrade_Click), METHOD(UpdateSprite), METHOD(UpdateValues), METHOD(UpdateAfterBuy));

void UpgradePanel::OnCreate() {
    UpdateSprite();
    UpdateValues();
}

void UpgradePanel::OnEnable() { upgradePanels.emplace_back(this); }

void UpgradePanel::OnDestroy() {
    auto it = std::find_if(upgradePanels.begin(), upgradePanels.end(),
                           [this](const Ref<UpgradePanel>& p) { return p.Get() == this; });
    if (it != upgradePanels.end()) upgradePanels.erase(it);
}

// The number comes from the caller, but the suffix is read from the skills at the moment of the
// call, so a level change has to be stored before this runs.
void UpgradePanel::Level(int value) {
    std::string caption = "Level " + std::to_string(value);
    if (IsMaxLevel()) caption += " (MAX)";
    levelText->text = std::move(caption);
}

bool UpgradePanel::IsMaxLevel() const {
    return GameMath::SkillIsMaxLevel(skillType) && GameMath::SkillIsMaxLevel(skillType2);
}

int UpgradePanel::TotalSkillsLevel() const {
    return GameMath::AddSaturated(SystemData::GetSkillLevel(skillType), SystemData::GetSkillLevel(skillType2));
}

int UpgradePanel::TotalCost() const { return GameMath::CalcSkillCost(skillType, skillType2); }

void UpgradePanel::UpgradeCost(int value) { upgradeCostText->text = std::to_string(value); }

int UpgradePanel::GetSkillImageIndex(SkillType skillType) {
    switch (skillType) {
        case SkillType::Hp: return 0;
        case SkillType::Acc: return 1;
        case SkillType::MoveSpd: return 2;
        case SkillType::AtkRange: return 1;
        case SkillType::AtkSpeed: return 2;
        default: return 0;
    }
}

bool UpgradePanel::IsUsable() const {
    // Only the first skill's opening level is tested, and a balance equal to the price is enough.
    return SystemData::GetTotalLvl() >= GameMath::GetSkillInfo(skillType).levelToOpen &&
           TotalCost() <= SystemData::GetScores() && !IsMaxLevel();
}

void UpgradePanel::UpdateSprite() {
    // Read once, so that touch reception and the choice of sprite list cannot disagree.
    const bool usable = IsUsable();
    Image& body = *bodyImage;
    body.raycastTarget = usable;
    const std::vector<Sprite>& sprites = usable ? activeSprites : disableSprites;
    // A list shorter than the picture index is a set-up fault; the picture then stays as it
    // is, while touch reception (what actually locks the panel) is still right.
    const auto index = static_cast<size_t>(GetSkillImageIndex(skillType));
    if (index < sprites.size()) body.sprite = sprites[index];
}

void UpgradePanel::UpdateValues() {
    Level(TotalSkillsLevel());
    UpgradeCost(TotalCost());
}

void UpgradePanel::UpdateAfterBuy() {
    UpdateValues();
    // A copy: a panel's refresh must not be disturbed by the list changing under it.
    const std::vector<Ref<UpgradePanel>> panels = upgradePanels;
    for (const Ref<UpgradePanel>& p : panels) {
        if (UpgradePanel* panel = p.Get()) panel->UpdateSprite();
    }
}

// A skill at its maximum hands the level to the other one, which is also how a single-skill panel
// always gets its first skill. Otherwise the combined level decides: with maxQuery 2 and
// indexForUpgradeSkill2 1, level 4 leaves 0 and raises skillType, level 5 leaves 1 and raises
// skillType2.
SkillType UpgradePanel::SkillToUpgrade() const {
    if (GameMath::SkillIsMaxLevel(skillType2)) return skillType;
    if (GameMath::SkillIsMaxLevel(skillType)) return skillType2;
    const float r = std::fmod(static_cast<float>(TotalSkillsLevel()), maxQuery);
    return r == indexForUpgradeSkill2 ? skillType2 : skillType;
}

void UpgradePanel::Upgrade_Click() {
    // Taken before the level rises, because TotalCost would afterwards give the price of the
    // following level.
    const int cost = TotalCost();
    if (cost <= SystemData::GetScores()) {
        SystemData::AddScores(-cost);
        SystemData::UpgradeSkillLevel(SkillToUpgrade());
        // The menu's balance label; a scene without the menu (a panel shown elsewhere)
        // has none to refresh.
        if (MenuController* menu = MenuController::Instance.Get()) menu->UpdateCoinsText();
        // Has to follow both store changes, since the captions and pictures are computed from the
        // new level and balance.
        UpdateAfterBuy();
    }
    if (Animation* anim = buttionClickAnim.Get()) {
        anim->Stop();
        anim->Play();
    }
}

// Takes fractions, not percents: 0.125 and 0.0625 become 12.5 and 6.25 and are shown as 12 and 6.
void UpgradePanel::SetModValue(float mainPercent, float addPrecent) {
    const float mainShown = mainPercent * 100.0f;
    const float addShown = addPrecent * 100.0f;
    modValueText->text = std::to_string(static_cast<int>(std::trunc(mainShown))) + "% <color=green> (+" +
                         std::to_string(static_cast<int>(std::trunc(addShown))) + "%)";
}

}  // namespace pb
