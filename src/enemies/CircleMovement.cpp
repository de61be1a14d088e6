/*
 * Each frame turns the object to the main camera, adds the elapsed time to its running total and
 * places it on a level circle around its parent.
 */
#include "enemies/CircleMovement.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace pb {

void CircleMovement::OnStart() {
    if (Camera* main = Camera::main()) cam = main->transform();
}

void CircleMovement::Update() {
    // Faces the camera from where it stood before this frame's move.
    if (Transform* c = cam.Get()) transform().LookAt(*c);
    angle += Time::deltaTime();
    Transform* parent = transform().parent();
    // Without a parent the circle is centred on the world origin.
    Vector3 centre = parent ? parent->position() : Vector3::zero();
    const float a = angle * speed;
    transform().SetPosition(centre + Vector3{radius * std::cos(a), 0, radius * std::sin(a)});
}

REGISTER_COMPONENT(CircleMovement, FIELD(radius), FIELD(speed));

}  // namespace pb
