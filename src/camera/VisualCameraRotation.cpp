#include "camera/VisualCameraRotation.h"

#include "camera/CameraController.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace pb {

namespace {

// The yaw read back from a rotation that has been turned step by step carries float noise
// of about 1e-5 degrees; a pivot that lands on a bound has reached it (a pivot at 100
// turns 40 times, not 41 because it reads 0.00001).
constexpr float kYawNoise = 1e-3f;

}  // namespace

bool VisualCameraRotation::DropLastUnits(std::string_view name, size_t units, std::string& out) {
    // Walks back over whole UTF-8 characters; one of four bytes is a surrogate pair.
    size_t end = name.size();
    size_t dropped = 0;
    while (dropped < units) {
        if (end == 0) return false;
        size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) --start;
        const size_t bytes = end - start;
        dropped += bytes >= 4 ? 2 : 1;
        end = start;
    }
    out.assign(name.substr(0, end));
    return true;
}

bool VisualCameraRotation::YawInside(float yaw) const {
    return minLocalY + kYawNoise < yaw && yaw < maxLocalY - kYawNoise;
}

void VisualCameraRotation::OnStart() {
    const std::string& intro = SceneManager::ActiveSceneName();
    std::string fight;
    if (!DropLastUnits(intro, kSuffixUnits, fight)) {
        Log::Error("VisualCameraRotation: intro scene name '{}' is too short to name a fight scene", intro);
        return;
    }
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(fight);
    load->allowSceneActivation = false;
    StartRoutine(Rotation(std::move(load)));
}

Routine VisualCameraRotation::Rotation(std::shared_ptr<AsyncOperation> asyncOperation) {
    if (Transform* pivot = player.Get()) {
        // The camera takes its place for a pivot with yaw 0; turning the pivot back then
        // swings whatever hangs on it.
        const Quaternion turned = pivot->localRotation();
        const Vector3 e = pivot->localEulerAngles();
        pivot->SetLocalEulerAngles({e.x, 0.0f, e.z});
        if (CameraController* cam = CameraController::Instance.Get())
            cam->ManualUpdate();
        else
            Log::Warning("VisualCameraRotation on '{}': no camera controller to place", gameObject().Path());
        pivot->SetLocalRotation(turned);
    } else {
        Log::Error("VisualCameraRotation on '{}': no pivot to turn", gameObject().Path());
    }

    // A pivot lost on the way ends the turn: the fight must start in any case.
    for (Transform* pivot = player.Get(); pivot && YawInside(pivot->localEulerAngles().y); pivot = player.Get()) {
        // About minus the pivot's world up, taken as an axis of its own frame (for an
        // upright pivot: its local yaw goes down by 2.5 degrees).
        const Vector3 axis = -pivot->up();
        pivot->SetLocalRotation(pivot->localRotation() * Quaternion::AngleAxis(kTurnPerFrame, axis));
        co_await NextFrame();
    }
    asyncOperation->allowSceneActivation = true;
}

REGISTER_COMPONENT(VisualCameraRotation, FIELD(player), FIELD(timeToCorrectPos), FIELD(minLocalY), FIELD(maxLocalY));

}  // namespace pb
