// Registration of the types the engine fixture files name (see EngineFixtureTypes.h).
#include "EngineFixtureTypes.h"

#include "platform/assets/Registry.h"

namespace pb::test {

REGISTER_ENUM(ProbeKind, None, Pillow, Bot);
REGISTER_RECORD(ProbeRecord, FIELD(count), FIELD(label), FIELD(target));
REGISTER_COMPONENT(FixtureProbe, FIELD(id));
REGISTER_COMPONENT(FixtureFields, FIELD(hp), FIELD(speed), FIELD(flag), FIELD(label), FIELD(kind), FIELD(offset),
                   FIELD(turn), FIELD(tint), FIELD(target), FIELD(probe), FIELD(peer), FIELD(targets), FIELD(records),
                   FIELD(spawn), FIELD(icon), FIELD(sound), METHOD(Hit), METHOD(AddHp), METHOD(Rename));

}  // namespace pb::test
