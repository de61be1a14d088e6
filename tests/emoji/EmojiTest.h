#pragma once
// Scenes for the emoji display tests: a main camera and, per bot, a bot object "Bot<n>" and
// its display "Emoje<n>" with an HP bar and seven emoji objects E0..E6 (each circling with
// radius 0.6 at 2 radians per second). Like the spawner, the test sets each display's
// `enemy` before the first frame.
#include "support/EngineTest.h"

#include "enemies/CircleMovement.h"
#include "enemies/EmojeSwitcher.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {

class EmojiTest : public EngineTest {
protected:
    EmojiTest() : EngineTest("../emoji/fixtures") {
        EmojeSwitcher::emojeSwitchers.clear();
        Random::InitState(11);
    }

    struct Bot {
        Vector3 position;
        Vector3 displayOffset{0, 3.511f, 0};
    };

    // Builds the scene (replacing the current one) and wires each display to its bot; no
    // frame has run yet.
    void LoadBots(const std::vector<Bot>& bots) {
        std::string json = R"({ "objects": [
            { "name": "Camera", "tag": "MainCamera", "position": [0, 5, -10], "components": [ { "type": "Camera" } ] })";
        for (size_t i = 0; i < bots.size(); ++i) {
            const std::string n = std::to_string(i);
            const Vector3 d = bots[i].position + bots[i].displayOffset;
            json += R"(, { "name": "Bot)" + n + R"(", "position": )" + Vec(bots[i].position) + " }";
            json += R"(, { "name": "Emoje)" + n + R"(", "position": )" + Vec(d) +
                    R"(, "components": [ { "type": "EmojeSwitcher", "hpbar": "Emoje)" + n + R"(/BarHolder/Bar", "emojes": [)";
            for (int e = 0; e < 7; ++e) json += std::string(e ? ", " : "") + "\"Emoje" + n + "/E" + std::to_string(e) + "\"";
            json += R"(] } ], "children": [
                { "name": "BarHolder", "children": [ { "name": "Bar", "components": [ { "type": "Image", "fillAmount": 0.75 } ] } ] })";
            for (int e = 0; e < 7; ++e)
                json += R"(, { "name": "E)" + std::to_string(e) +
                        R"(", "active": false, "components": [ { "type": "CircleMovement", "radius": 0.6, "speed": 2 } ] })";
            json += "] }";
        }
        json += "] }";
        LoadSceneText(json, "Fight");
        for (size_t i = 0; i < bots.size(); ++i) Display(static_cast<int>(i)).enemy = BotObject(static_cast<int>(i)).transform();
    }

    GameObject& Root(const std::string& name) const { return *engine->ActiveScene().FindRoot(name); }
    GameObject& BotObject(int i) const { return Root("Bot" + std::to_string(i)); }
    EmojeSwitcher& Display(int i) const { return *Root("Emoje" + std::to_string(i)).GetComponent<EmojeSwitcher>(); }
    GameObject& Emoji(int display, int e) const { return *Display(display).emojes.at(static_cast<size_t>(e)); }
    // Indices of the emojis of a display that are shown.
    std::vector<int> Shown(int display) const {
        std::vector<int> out;
        for (int e = 0; e < 7; ++e)
            if (Emoji(display, e).activeSelf()) out.push_back(e);
        return out;
    }

    // The show and rest times the next show cycle will draw.
    static void PeekCycle(float& show, float& rest) {
        Random::State s = Random::GetState();
        show = Random::Range(EmojeSwitcher::minShowTime, EmojeSwitcher::maxShowTime);
        rest = Random::Range(EmojeSwitcher::minRestTime, EmojeSwitcher::maxRestTime);
        Random::SetState(s);
    }
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }
    static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) { return Vector3::Distance(a, b) <= tolerance; }

private:
    static std::string Vec(Vector3 v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    }
};

}  // namespace pb::test
