#pragma once
// ui/Confetti.h — a short burst of confetti and stars over a window when it opens (the win
// window's celebration). Each time the object is enabled, `count` pieces in the window's
// colours fly up from the lower part of the screen, spread, tumble down under gravity and
// fade out within `seconds` of real time, then are taken away. Purely a picture: it runs
// on real time, takes no touches, changes no time scale and draws nothing from the game's
// random numbers (its own fixed sequence), so the window's timings and the run are as
// without it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace pb {

class Confetti : public Behaviour {
public:
    // Designer-set.
    int count = 48;
    float seconds = 2.2f;
    float gravity = 2600;  // canvas units per second squared
    std::vector<Color> colors{{1, 0.8f, 0.2f, 1}, {0.35f, 0.75f, 1, 1}, {1, 0.45f, 0.55f, 1}, {0.5f, 0.9f, 0.45f, 1}};

    // The pieces in the air now.
    int Pieces() const { return static_cast<int>(pieces.size()); }
    // Where each piece is (canvas units, relative to this object's centre).
    std::vector<Vector2> Positions() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Piece {
        Ref<GameObject> object;
        Vector2 at, velocity;
        Color color;
    };
    void Clear();
    float Next();  // the next number of the fixed sequence, in [0, 1)

    std::vector<Piece> pieces;
    float age = 0;
    uint32_t state = 0x2545F491u;
};

}  // namespace pb
