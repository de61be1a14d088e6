#pragma once
// The intro at the start of every fight scene. It freezes game time, lets the intro
// animation play (its animator runs on unscaled time), and when that animation reaches its
// end state "EndState" it switches the fight canvas on, starts the fight scene controller
// on it, unfreezes time and switches its own object off. An intro that never reaches the
// end state leaves the fight frozen with the canvas hidden.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string_view>

namespace pb {

class Animator;
class GameObject;
class Image;

class StartCanvas : public Behaviour {
public:
    static constexpr std::string_view endStateName = "EndState";

    // Designer-set.
    Ref<GameObject> canvas;  // the fight canvas; carries the fight scene controller
    Ref<Image> playerImg;    // the player's picture on the intro
    Ref<Image> enemyImg;     // the enemy's picture on the intro

    // The intro's animator, taken from this object at creation.
    Animator* GetAnimator() const { return animator.Get(); }

protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<Animator> animator;
};

}  // namespace pb
