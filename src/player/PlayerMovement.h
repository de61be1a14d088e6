#pragma once
// player/PlayerMovement.h — the walker of the city map. Tank steering: the stick's vertical
// value walks forward (or, at half speed, back) along the walker's facing, its horizontal
// value turns it by a fixed step per frame. It applies its own gravity like the fight
// player. The location portals switch it off when the walker reaches one.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pb {

class Animator;
class CharacterController;
class FloatingJoystick;

class PlayerMovement : public Behaviour {
public:
    // Degrees turned per frame at full sideways deflection (a fixed step, not per second).
    static constexpr float kTurnPerFrame = 3.5f;

    // Designer-set.
    Ref<FloatingJoystick> joystick;
    float speedMove = 0;  // units per second at full forward deflection

    Vector3 MoveVector() const { return moveVector; }
    float GravityForce() const { return gravityForce; }
    // The child named "parachute", when there is one (kept for the scene; nothing uses it).
    Transform* Parachute() const { return parachute.Get(); }

protected:
    void OnStart() override;
    void Update() override;

private:
    void CharacterMove();
    void GameGravity();

    Vector3 moveVector{};
    float gravityForce = 0;
    Ref<CharacterController> characterController;
    Ref<Animator> animator;
    Ref<Transform> parachute;
};

}  // namespace pb
