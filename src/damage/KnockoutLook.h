#pragma once
// damage/KnockoutLook.h — how a beaten bot looks from the moment of the killing hit: it
// falls over and stays down, its eyes close, its HP bar goes, and a small burst of stars
// flies out of its head and settles into a ring of stars circling over it. The death
// sequence adds it to the bot. Visual only: it moves the figure's body after the
// animation of each frame and never touches the bot's state, its colliders or its timing
// (a bot still waiting for the first fight's tutorial falls down at once all the same).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <vector>

namespace pb {

class GameObject;
class RectTransform;
class ScreenAnchor;

class KnockoutLook : public Behaviour {
public:
    static constexpr float kFallSeconds = 0.45f;  // game time: the slow motion slows the fall
    static constexpr float kFallAngle = 85.0f;    // the body's tilt lying down (as the "Die" clip ends)
    static constexpr int kStars = 5;
    static constexpr float kBurstSeconds = 0.35f; // real time

    // The share of the fall done (0 standing, 1 down).
    float Fallen() const;
    // The star pictures over the head (empty where the bot has no emoji display).
    const std::vector<Ref<GameObject>>& Stars() const { return stars; }

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    void CloseEyes();
    void HideBar();
    void MakeStars();
    void MoveStars();

    Ref<Transform> body;
    Quaternion standing{};  // the body's world rotation when the hit landed
    Vector3 fallAxis{0, 0, 1};
    float fallTime = 0;
    float starTime = 0;
    std::vector<Ref<GameObject>> stars;
    std::vector<Ref<ScreenAnchor>> anchors;
};

}  // namespace pb
