/*
 * Turns the name of the current city target into an index once at the start, and uses that index
 * for the markers, the pictures and the arrow. `number` links the two hooks: OnStart sets it,
 * LateUpdate aims at that marker every frame. Neither hook calls Validate, so both check for empty
 * references themselves.
 */
#include "ui/Hint.h"

#include "platform/animation/Animation.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "progress/SystemData.h"

#include <algorithm>
#include <string>

namespace pb {

REGISTER_COMPONENT(Hint, FIELD(zones), FIELD(smiles), FIELD(renderer), FIELD(border), FIELD(number));

namespace {

std::string Entry(const char* field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

void PlayClip(GameObject& go) {
    if (Animation* clip = go.GetComponent<Animation>()) clip->Play();
}

}  // namespace

void Hint::Validate() const {
    if (zones.empty()) throw FieldError("zones", "no location markers: the arrow has nothing to point at");
    for (size_t i = 0; i < zones.size(); ++i) {
        const Transform* zone = zones[i].Get();
        if (!zone) throw FieldError(Entry("zones", i), "no marker");
        const std::string& name = zone->gameObject().name;
        // OnStart finds the target by comparing object names, so a misspelt marker could not be
        // matched.
        if (std::find(SystemData::names.begin(), SystemData::names.end(), name) == SystemData::names.end())
            throw FieldError(Entry("zones", i), "marker \"" + name + "\" is not named like a city location");
    }
    // One index serves both lists, so a missing picture would leave a location without its own.
    if (smiles.size() != zones.size())
        throw FieldError("smiles", "has " + std::to_string(smiles.size()) + " pictures for " +
                                       std::to_string(zones.size()) + " markers");
    for (size_t i = 0; i < smiles.size(); ++i)
        if (!smiles[i]) throw FieldError(Entry("smiles", i), "no picture");
    if (!renderer) throw FieldError("renderer", "no arrow mesh");
}

void Hint::OnStart() {
    const std::string target = SystemData::GetSceneName();
    for (size_t i = 0; i < zones.size(); ++i) {
        Transform* zone = zones[i].Get();
        if (!zone) continue;
        if (zone->gameObject().name == target) {
            number = static_cast<int>(i);
        } else {
            zone->gameObject().SetActive(false);
        }
    }

    // With the target at index 2, pictures 0 and 1 count as completed, picture 1 may animate, and
    // the slot of picture 2 plays its clip. With the target at 0 nothing is completed and
    // canAnimate keeps its value.
    for (int i = 0; i < number; ++i) {
        Image* smile = static_cast<size_t>(i) < smiles.size() ? smiles[static_cast<size_t>(i)].Get() : nullptr;
        if (!smile) continue;
        if (i == number - 1 && SystemData::canAnimate) {
            PlayClip(smile->gameObject());
            // Cleared once used, so a later start of the city shows this picture completed at
            // once, unless the flag is set again.
            SystemData::canAnimate = false;
        } else {
            smile->SetEnabled(true);
            const std::vector<Image*> images = smile->gameObject().GetComponentsInChildren<Image>(true);
            // The size check lets through a picture that has no second image to switch on.
            if (images.size() > 1) images[1]->SetEnabled(true);
        }
    }

    if (static_cast<size_t>(number) < smiles.size()) {
        // The clip sits on the picture's parent, so the slot animates while the target's own
        // picture stays as it is.
        if (Image* picture = smiles[static_cast<size_t>(number)].Get())
            if (Transform* slot = picture->transform().parent()) PlayClip(slot->gameObject());
    }
}

void Hint::LateUpdate() {
    if (number < 0 || static_cast<size_t>(number) >= zones.size()) return;
    Transform* zone = zones[static_cast<size_t>(number)].Get();
    if (!zone) return;
    MeshRenderer* targetMesh = zone->gameObject().GetComponentInChildren<MeshRenderer>(true);
    const float d = Vector3::Distance(zone->position(), transform().position());
    // Strictly greater: with a border of 5, the arrow and the marker's mesh are already hidden at
    // a distance of exactly 5.
    const bool show = d > border;
    if (MeshRenderer* arrow = renderer.Get()) arrow->SetEnabled(show);
    if (targetMesh) targetMesh->SetEnabled(show);
    if (show) {
        transform().LookAt(*zone);
        // LookAt also tilts the arrow when the marker is higher or lower; keeping just the yaw
        // leaves it level. This has to follow LookAt, which sets the angle it reads.
        transform().SetEulerAngles({0, transform().eulerAngles().y, 0});
    }
}

}  // namespace pb
