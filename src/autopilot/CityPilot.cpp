#include "autopilot/CityPilot.h"

#include "autopilot/ScreenTap.h"
#include "autopilot/StickGrip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerMovement.h"
#include "ui/Hint.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

// The hint of the running city: it sits on the walker and knows the target marker.
Hint* FindHint() {
    for (GameObject* root : Engine::Get().ActiveScene().roots())
        if (Hint* h = root->GetComponentInChildren<Hint>()) return h;
    return nullptr;
}

float Yaw(Vector3 v) { return std::atan2(v.x, v.z) * Mathf::Rad2Deg; }

}  // namespace

Vector2 CityPilot::StickFor(Vector3 position, Vector3 forward, Vector3 target) {
    const Vector3 to{target.x - position.x, 0, target.z - position.z};
    if (to.x == 0 && to.z == 0) return {0, 0};
    const float off = Mathf::DeltaAngle(Yaw(forward), Yaw(to));  // > 0: the target lies to the right
    const float side = std::clamp(off / kFullTurnDegrees, -1.0f, 1.0f);
    const float ahead = std::fabs(off) > kSlowDegrees ? 0.3f : 1.0f;
    return {side, ahead};
}

void CityPilot::Tick() {
    Hint* hint = FindHint();
    PlayerMovement* walker = hint ? hint->gameObject().GetComponentInParent<PlayerMovement>() : nullptr;
    if (!walker || !walker->joystick) {
        stick.Lift();
        return;
    }
    if (!walker->enabled()) {
        // A portal fired: the walker stands and the intro follows by itself.
        arrived = true;
        stick.Lift();
        return;
    }
    const auto number = static_cast<size_t>(std::max(0, hint->number));
    const Transform* marker = number < hint->zones.size() ? hint->zones[number].Get() : nullptr;
    if (!marker) {
        stick.Lift();
        return;
    }
    const FloatingJoystick& joystick = *walker->joystick;
    if (!grip.Ready(stick)) {
        grip.Press(stick, ScreenTap::PointOn(joystick.gameObject()));
        return;
    }
    const StickScale scale = ScaleOf(&joystick);
    const Transform& t = walker->transform();
    const Vector2 deflection = StickFor(t.position(), t.forward(), marker->position());
    // The wobble is measured on the joystick's canvas, so drawn and headless runs steer alike.
    grip.Drag(stick, deflection * scale.radius, 2 * scale.pixelsPerUnit);
}

}  // namespace pb
