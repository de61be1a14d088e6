/*
 * Turns the stick into one controller move per frame and keeps a fall speed between frames in
 * gravityForce. CharacterMove runs before GameGravity, so each move uses the fall speed left by
 * the previous frame. Off the ground the horizontal velocity is zero, so the stick neither steers
 * nor turns the walker in the air.
 */
#include "player/PlayerMovement.h"

#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "player/FloatingJoystick.h"

namespace pb {

namespace {
constexpr float kGroundedPush = -1.0f;  // keeps the mover on the ground
constexpr float kGravity = -20.0f;      // units per second squared
}  // namespace

REGISTER_COMPONENT(PlayerMovement, FIELD(joystick), FIELD(speedMove));

void PlayerMovement::OnStart() {
    characterController = GetComponent<CharacterController>();
    animator = GetComponent<Animator>();
    parachute = transform().Find("parachute");
}

void PlayerMovement::Update() {
    CharacterMove();
    GameGravity();
}

void PlayerMovement::CharacterMove() {
    CharacterController& mover = *characterController;
    if (mover.isGrounded()) {
        const float v = joystick->Vertical();
        const float h = joystick->Horizontal();
        const float s = v < 0 ? speedMove / 2 : speedMove;  // backwards at half speed
        // The facing is read before Rotate, so a turn bends the path only from the next frame.
        // With speedMove 4 and v -0.5, s is 2 and the walker backs up at 1 unit per second.
        const Vector3 facing = transform().forward();
        moveVector = {v * s * facing.x, 0, v * s * facing.z};
        transform().Rotate({0, h * kTurnPerFrame, 0}, Space::World);
        int walk = 0;
        if (v > 0.5f)
            walk = 2;
        else if ((v > 0 && v <= 0.5f) || (v >= -1 && v < 0))
            walk = 1;
        animator->SetInteger("Walk", walk);
    } else {
        moveVector = Vector3::zero();
    }
    moveVector.y = gravityForce;
    mover.Move(moveVector * Time::deltaTime());
}

void PlayerMovement::GameGravity() {
    if (characterController->isGrounded())
        gravityForce = kGroundedPush;
    else
        gravityForce += kGravity * Time::deltaTime();
}

}  // namespace pb
