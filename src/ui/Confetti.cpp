/*
 * Builds a burst of UI pieces when the object is enabled, moves them itself every frame on
 * unscaled time and destroys them when the time is up or the object is disabled. `pieces` holds
 * position, velocity and base colour; the objects in the scene just receive the results. Without
 * pieces the update does nothing until the next enable.
 */
#include "ui/Confetti.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace pb {

REGISTER_COMPONENT(Confetti, FIELD(count), FIELD(seconds), FIELD(gravity), FIELD(colors));

float Confetti::Next() {
    // xorshift32: the same burst every time, and the game's own random numbers untouched.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The upper 24 bits divided by 2^24 fit a float exactly, so the largest result stays just
    // below 1 and is not rounded up to it.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void Confetti::OnEnable() {
    Clear();
    age = 0;
    // Restarting the seed here makes each burst repeat the last one, as long as the order of the
    // Next() calls below stays the same.
    state = 0x2545F491u;
    for (int i = 0; i < count; ++i) {
        GameObject& go = GameObject::Create("Confetti", &transform());
        auto& rect = go.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
        auto& image = go.AddComponent<Image>();
        image.raycastTarget = false;
        Piece p;
        p.object = go;
        // From two points low on the screen, up and outwards like party poppers.
        const bool left = i % 2 == 0;
        p.at = {left ? -420.0f : 420.0f, -700.0f};
        // The spread is 22 degrees either way: the left point throws between 50 and 94 degrees,
        // the right one between 86 and 130.
        const float angle = (left ? 72.0f : 108.0f) + (Next() - 0.5f) * 44.0f;
        const float speed = 2300.0f + Next() * 1100.0f;
        p.velocity = {speed * std::cos(angle * Mathf::Deg2Rad), speed * std::sin(angle * Mathf::Deg2Rad)};
        p.color = colors.empty() ? Color::white() : colors[static_cast<size_t>(i) % colors.size()];
        if (i % 4 == 0) {
            image.sprite = Sprite{"ui/Star"};
            rect.sizeDelta = {58, 58};
            p.color = Color::white();
        } else {
            // Paper stays under 34 units wide and stars are 58; the update tells them apart by the
            // limit of 40 and tumbles just the paper.
            rect.sizeDelta = {24 + Next() * 10, 40 + Next() * 16};
        }
        image.color = p.color;
        rect.anchoredPosition = p.at;
        pieces.push_back(p);
    }
}

void Confetti::OnDisable() { Clear(); }

void Confetti::Clear() {
    for (Piece& p : pieces)
        if (GameObject* go = p.object.Get()) Object::Destroy(*go);
    pieces.clear();
}

void Confetti::Update() {
    if (pieces.empty()) return;
    const float dt = Time::unscaledDeltaTime();
    age += dt;
    if (age >= seconds) {
        Clear();
        return;
    }
    // The last third of the time the pieces fade out.
    const float fade = std::clamp((seconds - age) / (seconds / 3), 0.0f, 1.0f);
    for (Piece& p : pieces) {
        p.velocity.y -= gravity * dt;
        // The cap stops a long frame from turning the velocity round: at dt = 1 the factor is 0,
        // not -0.2.
        p.velocity = p.velocity * (1.0f - std::min(1.0f, 1.2f * dt));  // air drag: they float down
        p.at = p.at + p.velocity * dt;
        GameObject* go = p.object.Get();
        if (!go) continue;
        if (auto* rect = go->GetComponent<RectTransform>()) {
            rect->anchoredPosition = p.at;
            // Tumbling: the paper turns edge-on and back.
            if (rect->sizeDelta.x < 40)
                go->transform().SetLocalScale({std::fabs(std::cos(age * 9.0f + p.at.x * 0.01f)), 1, 1});
        }
        if (auto* image = go->GetComponent<Image>()) {
            Color c = p.color;
            // Fades from the stored colour, not the image's current one, so the factor does not
            // compound. At 1.65 s of 2.2 s it is 0.55 / 0.733 = 0.75.
            c.a *= fade;
            image->color = c;
        }
    }
}

std::vector<Vector2> Confetti::Positions() const {
    std::vector<Vector2> out;
    for (const Piece& p : pieces) out.push_back(p.at);
    return out;
}

}  // namespace pb
