#pragma once
// Fixture of the UI tests: a fresh engine, an empty pointer log, and helpers to find the
// objects of a scene built from JSON and to press on the screen.
#include "support/EngineTest.h"

#include "UiTestTypes.h"
#include "platform/core/Scene.h"
#include "platform/input/InputInjector.h"

#include <stdexcept>
#include <string>

namespace pb::test {

class UiTest : public EngineTest {
protected:
    UiTest() { PointerProbe::Log().clear(); }

    // An object of the active scene by path ("Canvas/Play").
    GameObject& Obj(const std::string& path) {
        size_t slash = path.find('/');
        GameObject* root = engine->ActiveScene().FindRoot(path.substr(0, slash));
        if (root && slash != std::string::npos) {
            Transform* t = root->transform().Find(path.substr(slash + 1));
            root = t ? &t->gameObject() : nullptr;
        }
        if (!root) throw std::runtime_error("no object '" + path + "'");
        return *root;
    }
    template <class T> T& Get(const std::string& path) {
        T* c = Obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on '" + path + "'");
        return *c;
    }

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
