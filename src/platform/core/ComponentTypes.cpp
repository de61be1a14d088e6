#include "platform/core/ComponentTypes.h"

namespace pb {

namespace {
// Constant-initialised: the registry may install itself from any static initialiser.
constinit ComponentTypes::Hooks gHooks{};
}  // namespace

void ComponentTypes::Install(Hooks hooks) { gHooks = hooks; }

void ComponentTypes::Adopt(Component& c) {
    if (gHooks.adopt) gHooks.adopt(c);
}

const char* ComponentTypes::NameOf(const TypeInfo& type) { return gHooks.nameOf ? gHooks.nameOf(type) : ""; }

}  // namespace pb
