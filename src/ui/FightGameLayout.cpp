#include "ui/FightGameLayout.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "progress/SystemData.h"

#include <string>

namespace pb {

REGISTER_COMPONENT(FightGameLayout, FIELD(levelNumText), FIELD(coinsText), FIELD(pillowSkillBtn),
                   FIELD(moveSkillBtn), FIELD(atkSpeedSkillBtn), FIELD(tutorial), METHOD(SetPillowSkillBtnActive),
                   METHOD(SetMoveSkillBtnActive), METHOD(SetAtkSpeedSkillBtnActive),
                   METHOD(BlackPillowSkill_Click), METHOD(MoveSpeedUpSkill_Click), METHOD(AtkSpeedUpSkill_Click));

namespace {

void ShowAbove(const Ref<Button>& button, bool isActive, int minLevel) {
    if (!button) return;
    button->gameObject().SetActive(isActive && SystemData::GetTotalLvl() > minLevel);
}

// A boost paid from the saved balance. The purchase reaches the save file with the next
// save; the boost itself lasts only for this fight. Nothing is charged when there is no
// player to boost (a HUD pressed outside a running fight).
template <class Apply>
void BuyBoost(FightGameLayout& layout, const Ref<Button>& button, int price, Apply apply) {
    PlayerController* player = PlayerController::Instance.Get();
    if (!player) return;
    if (SystemData::GetScores() < price) return;
    SystemData::AddScores(-price);
    layout.Coins(SystemData::GetScores());
    apply(*player);
    button->gameObject().SetActive(false);
}

}  // namespace

void FightGameLayout::Level(int value) { levelNumText->text = "LEVEL " + std::to_string(value); }

void FightGameLayout::Coins(int value) { coinsText->text = std::to_string(value); }

void FightGameLayout::OnPlayerThrowPillow() {
    if (!showedButtons) showedButtons = true;
}

void FightGameLayout::SetPillowSkillBtnActive(bool isActive) { ShowAbove(pillowSkillBtn, isActive, pillowSkillMinLevel); }
void FightGameLayout::SetMoveSkillBtnActive(bool isActive) { ShowAbove(moveSkillBtn, isActive, moveSkillMinLevel); }
void FightGameLayout::SetAtkSpeedSkillBtnActive(bool isActive) {
    ShowAbove(atkSpeedSkillBtn, isActive, atkSpeedSkillMinLevel);
}

void FightGameLayout::OnEnable() {
    // Fight scenes share one HUD; one without the overlay simply has none to show.
    if (tutorial) tutorial->SetActive(SystemData::GetTotalLvl() == 1);
}

void FightGameLayout::BlackPillowSkill_Click() {
    PlayerController::Instance->UseSkill();
    pillowSkillBtn->gameObject().SetActive(false);
}

void FightGameLayout::MoveSpeedUpSkill_Click() {
    BuyBoost(*this, moveSkillBtn, moveSpeedPrice, [](PlayerController& p) { p.IncreaseMoveSpeed(boostFactor); });
}

void FightGameLayout::AtkSpeedUpSkill_Click() {
    BuyBoost(*this, atkSpeedSkillBtn, atkSpeedPrice, [](PlayerController& p) { p.IncreaseAtkSpeed(boostFactor); });
}

}  // namespace pb
