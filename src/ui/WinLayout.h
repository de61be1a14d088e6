#pragma once
// The win window's screen. The fight scene controller switches the window on 2.5 s after
// a won fight; this component then presents the award in steps: the level caption's
// animation, the panel with the coins won (0.2 s), the coin picture (0.2 s), then the
// collect button with its own animation. The first press on the button flies the coins,
// 0.41 s later invokes increaceScoreEvent (bound in the scene to the controller's coin
// count-up), and 1.2 s after that goes on through the controller's NextClick, which saves
// and loads the next scene. Further presses are ignored.
//
// Switching the window off stops whichever routine runs; switching it on again restarts
// the presentation, but a press already made stays recorded.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Event.h"

namespace pb {

class Animation;
class Button;
class GameObject;
class Text;

class WinLayout : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> addCoinsPanel;     // shows the coins won
    Ref<GameObject> coinsImg;          // coin picture
    Ref<GameObject> coinsFlyAnimator;  // coin flight, shown when the coins are collected
    Ref<Button> nextBtn;               // the collect button; its press calls Collect_Click
    Ref<Animation> LevelScaleAnim;     // level caption animation, played first
    Ref<Animation> nextButtonAnim;     // played when the collect button is shown
    Ref<Text> addCoinsText;            // number of coins won
    Event increaceScoreEvent;          // invoked when the collected coins arrive

    static constexpr float panelToCoinsDelay = 0.2f;   // panel shown -> coin picture
    static constexpr float coinsToButtonDelay = 0.2f;  // coin picture -> collect button
    static constexpr float pressToScoreDelay = 0.41f;  // press -> increaceScoreEvent
    static constexpr float scoreToLeaveDelay = 1.2f;   // event -> NextClick (the count-up's length)

    // Starts the collect routine on the first press only.
    void Collect_Click();
    // Invokes increaceScoreEvent (for an animation event or a button binding).
    void RunIncreaceScoreAnim();
    // The presentation routine (started by the enable hook).
    Routine WinAnim();
    // The collect routine (started by the first press).
    Routine CollectAndNextLevel();

    // The button has been pressed; never cleared.
    bool IsCollected() const { return isCollected; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool isCollected = false;
};

}  // namespace pb
