/*
 * Puts its object at the position and angles stored for the current start location, after setting
 * the time scale back to 1. Validate rejects data with fewer entries than there are city
 * locations; OnStart still checks each index itself.
 */
#include "world/CityStartPos.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "progress/SystemData.h"

#include <string>

namespace pb {

REGISTER_COMPONENT(CityStartPos, FIELD(positions), FIELD(angles));

namespace {

void NeedEveryLocation(const char* field, size_t entries) {
    if (entries < SystemData::names.size())
        throw FieldError(field, "has " + std::to_string(entries) + " entries for the " +
                                    std::to_string(SystemData::names.size()) + " city locations");
}

}  // namespace

void CityStartPos::Validate() const {
    NeedEveryLocation("positions", positions.size());
    NeedEveryLocation("angles", angles.size());
}

void CityStartPos::OnStart() {
    Time::SetTimeScale(1);
    // If the store returned a negative number, the cast would make it a huge index that fails both
    // checks below.
    const auto i = static_cast<size_t>(SystemData::GetStartCityPos());
    // A component made in code has not been checked: it stays where it is without the entry.
    if (i < angles.size()) transform().SetEulerAngles(angles[i]);
    if (i < positions.size()) transform().SetPosition(positions[i]);
}

}  // namespace pb
