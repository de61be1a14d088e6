#pragma once
// enemies/EmojeSwitcher.h — the small display floating over a bot: a row of emoji objects
// of which at most one is shown, and the bot's HP bar. It follows the bot at the offset it
// had on its first frame.
//
// Game events ask for an emoji by index. A shown emoji stays 3 to 5 s and is then hidden;
// while it is shown and for the following 2 to 3 s (one show cycle) new requests are only
// stored, and the latest stored request is shown at the next request for another index.
// Disable() switches the display off for good (the bot was hit or died).
//
// Indices the game asks for: 0 start of the display and a punch begins, 1 the bot
// wanders, 2 the bot is hit, 4 the bot chases or a punch has ended, 5 the bot's hit points
// ran out, 6 the player lost (on every display). `emojes` needs at least 7 entries.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <vector>

namespace pb {

class GameObject;
class Image;

class EmojeSwitcher : public Behaviour {
public:
    // Designer-set.
    Ref<Image> hpbar;                   // the bot's HP bar (a fill image)
    std::vector<Ref<GameObject>> emojes;  // the emoji objects, each with a CircleMovement

    // The bot the display follows; set by the spawner right after cloning the display.
    Ref<Transform> enemy;

    // Every display of the scene, in the order of their first frames.
    static inline std::vector<Ref<EmojeSwitcher>> emojeSwitchers;

    Image* Hpbar() const { return hpbar.Get(); }

    void SetEmoje(int index);
    // SetEmoje(i) on every display of the scene, in list order.
    static void SetEmojeAll(int i);
    void Disable();

    // Display state, for the rest of the game and for tests.
    int CurrentEmoje() const { return currEmojeIndex; }
    bool IsDisabled() const { return isDisabled; }
    bool InShowCycle() const { return static_cast<bool>(emojeCo); }
    bool HasStoredRequest() const { return readyNextEmoje; }
    int StoredRequest() const { return nextEmojeIndex; }

    // Bounds of the random show and rest times of one cycle (scaled seconds).
    static constexpr float minShowTime = 3.0f;
    static constexpr float maxShowTime = 5.0f;
    static constexpr float minRestTime = 2.0f;
    static constexpr float maxRestTime = 3.0f;

protected:
    void OnCreate() override;
    void OnStart() override;
    void LateUpdate() override;

private:
    Routine ShowEmoje();
    GameObject& Emoje(int index) const;

    int currEmojeIndex = 0;
    bool readyNextEmoje = false;
    int nextEmojeIndex = 0;
    bool isDisabled = false;
    Vector3 delta{};
    RoutineHandle emojeCo;
};

}  // namespace pb
