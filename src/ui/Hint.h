#pragma once
// ui/Hint.h — the city map's guide: an arrow at the player's feet that points at the
// marker of the current city target until the player is near it, the target's marker (the
// other markers are hidden), and the row of completion pictures: the locations before the
// target are shown completed, the one just completed plays its completion animation once,
// and the target's slot plays its highlight.
//
// Markers (`zones`) are objects named like the city locations, in the order of the city
// locations; `smiles` holds one completion picture per marker, in the same order (two
// markers may share a picture). The target is found once, when the city starts.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class Image;
class MeshRenderer;

class Hint : public Behaviour {
public:
    // Designer-set.
    std::vector<Ref<Transform>> zones;  // the location markers
    std::vector<Ref<Image>> smiles;     // one completion picture per marker
    Ref<MeshRenderer> renderer;         // the arrow's visible mesh
    float border = 5.0f;                // nearer than this, the arrow and the target's mesh hide
    int number = 0;                     // index of the target in `zones`

    // The scene's data: markers named like city locations, a picture for every marker, an
    // arrow mesh. Throws FieldError.
    void Validate() const;

protected:
    void OnStart() override;
    void LateUpdate() override;
};

}  // namespace pb
