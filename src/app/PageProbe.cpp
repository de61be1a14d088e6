// What the page shows, for a program that drives the game in a browser the way a player
// does (the browser test): the scene, the buttons that take a tap now with a point on
// each where a tap reaches it, and where the player and the living enemies stand on the
// screen. Positions are in drawing pixels from the canvas's top left (the page scales them
// by the canvas's size on the page over `width` x `height`). Only the web build has it
// (exported by cmake/Web.cmake); it reads the game and changes nothing.
//
//   JSON.parse(Module.UTF8ToString(Module._pb_page_probe()))
//   -> {"scene": "MainMenu", "over": false, "width": 780, "height": 1688,
//       "buttons": [{"method": "Play_Click", "x": 390, "y": 1220}],
//       "player": {"x": 380, "y": 1000} | null, "enemies": [{"x": 240, "y": 600}]}
#if defined(__EMSCRIPTEN__)

#include "autopilot/ScreenTap.h"
#include "damage/HPController.h"
#include "enemies/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"
#include "progress/SceneController.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pb {
namespace {

// A screen point (origin bottom left) from the top left.
nlohmann::json OnPage(Vector2 p) { return {{"x", p.x}, {"y", static_cast<float>(Screen::height()) - p.y}}; }

// Where a world point shows, or null when it is behind the camera or off screen.
nlohmann::json WorldOnPage(Vector3 world) {
    const Camera* camera = Camera::main();
    if (!camera) return nullptr;
    const Vector3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::width()) ||
        p.y > static_cast<float>(Screen::height()))
        return nullptr;
    return OnPage({p.x, p.y});
}

}  // namespace

extern "C" const char* pb_page_probe() {
    static std::string text;
    nlohmann::json out = nlohmann::json::object();
    Engine* engine = Engine::TryGet();
    if (!engine) {
        text = "null";
        return text.c_str();
    }
    out["width"] = Screen::width();
    out["height"] = Screen::height();
    out["scene"] = SceneManager::ActiveSceneName();
    const SceneController* fight = SceneController::Instance.Get();
    out["over"] = fight && fight->IsGameOver();
    nlohmann::json buttons = nlohmann::json::array();
    nlohmann::json enemies = nlohmann::json::array();
    for (Component* c : engine->LiveComponents()) {
        if (auto* b = dynamic_cast<Button*>(c)) {
            if (!b->IsInteractable() || b->gameObject().IsPendingDestroy()) continue;
            const std::optional<Vector2> p = ScreenTap::PointOn(b->gameObject());
            if (!p) continue;
            for (const EventCall& call : b->onClick.calls) {
                nlohmann::json entry = OnPage(*p);
                entry["method"] = call.method;
                buttons.push_back(std::move(entry));
            }
        } else if (auto* e = dynamic_cast<EnemyController*>(c)) {
            GameObject& go = e->gameObject();
            if (!e->enabled() || !go.activeInHierarchy() || go.IsPendingDestroy()) continue;
            if (const HPController* hp = go.GetComponent<HPController>(); hp && hp->IsDie()) continue;
            nlohmann::json where = WorldOnPage(go.transform().position());
            if (!where.is_null()) enemies.push_back(std::move(where));
        }
    }
    out["buttons"] = std::move(buttons);
    out["enemies"] = std::move(enemies);
    const PlayerController* player = PlayerController::Instance.Get();
    out["player"] = player ? WorldOnPage(player->transform().position()) : nlohmann::json(nullptr);
    text = out.dump();
    return text.c_str();
}

}  // namespace pb

#endif
