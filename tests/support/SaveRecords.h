#pragma once
// A progress record with every field away from its first-launch value, for tests that
// save, load and compare whole records.
#include "progress/SaveDataToFile.h"

namespace pb::test {

SaveDataToFile SampleSaveRecord();

}  // namespace pb::test
