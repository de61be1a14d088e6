/*
 * Stops the game by setting the time scale to 0 and holding the animators that run on real time,
 * and undoes both later. Pause fills `savedTimeScale` and `held`; Unfreeze releases the animators
 * and closes the panels for both Resume and Leave, which differ in the time scale they set
 * afterwards. Update works out every frame whether the pause button shows.
 */
#include "ui/PauseMenu.h"

#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/SettingsPanel.h"

namespace pb {

REGISTER_COMPONENT(PauseMenu, FIELD(button), FIELD(panel), FIELD(settings), FIELD(leaveScene), FIELD(hiddenIn),
                   FIELD(persistent), METHOD(Pause), METHOD(Resume), METHOD(OpenSettings), METHOD(Leave));

void PauseMenu::OnCreate() {
    Instance = this;
    if (persistent) SceneManager::DontDestroyOnLoad(gameObject());
    if (panel) panel->SetActive(false);
}

void PauseMenu::OnDestroy() {
    // The time scale outlives this object: destroyed while paused, it would otherwise leave the
    // game standing still.
    if (paused) Resume();
    if (Instance.Get() == this) Instance = nullptr;
}

bool PauseMenu::ShownIn(const std::string& scene) const {
    for (const std::string& h : hiddenIn) {
        if (h.starts_with('*')) {
            const std::string_view suffix = std::string_view(h).substr(1);
            // An entry "*Visual" hides the button in every scene whose name ends in "Visual"; a
            // bare "*" has an empty suffix and matches all scenes.
            if (scene.size() >= suffix.size() && std::string_view(scene).substr(scene.size() - suffix.size()) == suffix)
                return false;
        } else if (h == scene) {
            return false;
        }
    }
    return true;
}

void PauseMenu::Update() {
    if (button) {
        // Once the win or the lose window is up the fight is over and the window's own
        // buttons lead on: the pause button would only cover the window's coin panel.
        const SceneController* fight = SceneController::Instance.Get();
        const auto up = [](const Ref<GameObject>& w) { return w && w->activeInHierarchy(); };
        const bool windowUp = fight && (up(fight->winWind) || up(fight->loseWind));
        const bool show = !paused && !windowUp && ShownIn(SceneManager::ActiveSceneName());
        // Compared first, so SetActive is called on a change and not every frame.
        if (button->activeSelf() != show) button->SetActive(show);
    }
}

void PauseMenu::Pause() {
    // A second pause would save the time scale 0, and Resume would then restore a frozen game.
    if (paused) return;
    paused = true;
    savedTimeScale = Time::timeScale();
    Time::SetTimeScale(0);
    // Animators on real time (the level intro) would go on at time scale 0: hold them.
    held.clear();
    for (GameObject* root : SceneManager::GetActiveScene().roots())
        for (Animator* a : root->GetComponentsInChildren<Animator>())
            if (a->updateMode == AnimatorUpdateMode::UnscaledTime && a->speed != 0) {
                // Keeps the speed to put back. Animators already at speed 0 were passed over, so
                // resuming does not start them.
                held.push_back({Ref<Animator>(a), a->speed});
                a->speed = 0;
            }
    if (button) button->SetActive(false);
    if (panel) panel->SetActive(true);
}

void PauseMenu::Unfreeze() {
    for (const Held& h : held)
        if (Animator* a = h.animator.Get()) a->speed = h.speed;
    held.clear();
    paused = false;
    if (panel) panel->SetActive(false);
    if (settings) settings->Close();
}

void PauseMenu::Resume() {
    if (!paused) return;
    Unfreeze();
    // Restores the earlier scale instead of 1, so a game paused at 0.5 goes on at 0.5.
    Time::SetTimeScale(savedTimeScale);
}

void PauseMenu::OpenSettings() {
    if (settings) settings->Open();
}

void PauseMenu::Leave() {
    // This clears `paused` first, so a later OnDestroy does not call Resume and bring the old
    // scale back over the 1 set next.
    Unfreeze();
    Time::SetTimeScale(1);
    if (SystemData::Instance.Get()) SystemData::Save();
    SceneManager::LoadScene(leaveScene);
}

}  // namespace pb
