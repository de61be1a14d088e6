#include "damage/KnockoutLook.h"

#include "damage/HPController.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenAnchor.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pb {

REGISTER_COMPONENT(KnockoutLook);

namespace {

Transform* FindBelow(Transform& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* c = root.GetChild(i);
        if (c->gameObject().name == name) return c;
        if (Transform* deeper = FindBelow(*c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void KnockoutLook::OnCreate() {
    if (transform().childCount() > 0) {
        body = transform().GetChild(0);
        standing = body->rotation();
        // The body falls over sideways as the camera sees it, so the fall reads on screen
        // (a fall away from the camera looks like a figure still standing): it turns about
        // the camera's view direction, flattened to the floor.
        Vector3 view = Vector3::forward();
        if (const Camera* cam = Camera::main()) view = cam->transform().forward();
        view.y = 0;
        fallAxis = view.sqrMagnitude() > 1e-6f ? view.normalized() : Vector3::forward();
    }
    CloseEyes();
    HideBar();
    MakeStars();
}

float KnockoutLook::Fallen() const { return std::clamp(fallTime / kFallSeconds, 0.0f, 1.0f); }

void KnockoutLook::CloseEyes() {
    // Eyes squeezed to a line and their shine gone: out cold.
    for (const char* name : {"EyeL", "EyeR"})
        if (Transform* eye = FindBelow(transform(), name)) {
            Vector3 s = eye->localScale();
            eye->SetLocalScale({s.x * 1.15f, s.y * 0.14f, s.z});
        }
    for (const char* name : {"ShineL", "ShineR"})
        if (Transform* shine = FindBelow(transform(), name)) shine->gameObject().SetActive(false);
}

void KnockoutLook::HideBar() {
    const HPController* hp = GetComponent<HPController>();
    if (hp && hp->bar)
        if (Transform* holder = hp->bar->transform().parent()) holder->gameObject().SetActive(false);
}

void KnockoutLook::MakeStars() {
    // The stars are pictures of the bot's emoji display, pinned over its head.
    const EnemyController* bot = GetComponent<EnemyController>();
    EmojeSwitcher* display = bot ? bot->emojeSwitcher.Get() : nullptr;
    if (!display) return;
    Transform* head = FindBelow(transform(), "Head");
    for (int i = 0; i < kStars; ++i) {
        GameObject& star = GameObject::Create("KnockoutStar", &display->transform());
        auto& rect = star.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
        rect.sizeDelta = {70, 70};
        auto& image = star.AddComponent<Image>();
        image.sprite = Sprite{"ui/Star"};
        image.raycastTarget = false;
        auto& anchor = star.AddComponent<ScreenAnchor>();
        anchor.target = head ? head : &transform();
        anchor.worldOffset = {0, 0.55f, 0};
        stars.emplace_back(star);
        anchors.emplace_back(anchor);
    }
    MoveStars();
}

void KnockoutLook::MoveStars() {
    // A burst out of the head, then a slow ring of stars above it.
    const float t = starTime;
    const float burst = std::clamp(t / kBurstSeconds, 0.0f, 1.0f);
    const float settle = std::clamp((t - kBurstSeconds) / 0.4f, 0.0f, 1.0f);
    const float out = 150.0f * std::sin(burst * 1.5707964f);
    const float radius = out + (95.0f - out) * settle;
    for (size_t i = 0; i < anchors.size(); ++i) {
        ScreenAnchor* a = anchors[i].Get();
        if (!a) continue;
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(anchors.size()) + t * 2.2f * settle;
        // The ring is seen from above at an angle: flatter than it is wide.
        a->screenOffset = {radius * std::cos(angle), radius * std::sin(angle) * (1.0f - 0.55f * settle) + 60.0f * settle};
        const float size = 70.0f + 22.0f * (1.0f - burst) - 8.0f * settle;
        if (auto* rect = a->gameObject().GetComponent<RectTransform>()) rect->sizeDelta = {size, size};
    }
}

void KnockoutLook::LateUpdate() {
    fallTime += Time::deltaTime();
    starTime += Time::unscaledDeltaTime();
    if (body) {
        // After the animation of the frame: the body tips over and stays down, whatever
        // the animator holds (the "Die" clip ends in the same pose).
        const float k = Fallen();
        const float eased = 1.0f - (1.0f - k) * (1.0f - k);
        body->SetRotation(Quaternion::AngleAxis(kFallAngle * eased, fallAxis) * standing);
    }
    MoveStars();
}

}  // namespace pb
