#pragma once
// damage/HitFlash.h — a fighter hit lights up for a moment: the colours of its figure
// (the meshes under its skin, not the pillows it holds) are brightened towards white for
// kSeconds of real time and then put back exactly as they were. Visual only.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class MeshRenderer;

class HitFlash : public Behaviour {
public:
    static constexpr float kSeconds = 0.1f;
    static constexpr float kWhiten = 0.55f;  // share of the way to white

    // Flashes the fighter whose root is `fighter` (it gets this component on first use).
    static void Flash(GameObject& fighter);

    bool Flashing() const { return left > 0; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Start();
    void Restore();

    struct Part {
        Ref<MeshRenderer> renderer;
        Color colour;
    };
    std::vector<Part> parts;
    float left = 0;
};

}  // namespace pb
