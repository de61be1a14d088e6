#pragma once
// Fixture of the UI tests: a fresh engine, an empty pointer log, and helpers to find the
// objects of a scene built from JSON and to press on the screen.
#include "support/EngineTest.h"
#include "support/ObjectPaths.h"

#include "UiTestTypes.h"
#include "platform/core/Scene.h"
#include "platform/input/InputInjector.h"

#include <stdexcept>
#include <string>

namespace pb::test {

class UiTest : public EngineTest {
protected:
    UiTest() { PointerProbe::Log().clear(); }

    // Press and lift one finger, a frame each.
    void Tap(Vector2 at, int finger = 0) {
        InputInjector::Press(finger, at);
        Step();
        InputInjector::Release(finger);
        Step();
    }

    static std::vector<std::string>& PointerLog() { return PointerProbe::Log(); }
};

}  // namespace pb::test
