#pragma once
// Component and record types that the engine fixture files (tests/fixtures/engine) name,
// and a small scriptable component for tests that need code in a hook. The test
// executable registers them in EngineFixtureTypes.cpp; the scene loader's fuzz target
// compiles that file too, so that the fixture scenes and prefabs load there as well.
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pb::test {

enum class ProbeKind : uint8_t { None, Pillow, Bot = 5 };

// A designer record with a reference inside, as the game's spawn lists have.
struct ProbeRecord {
    int count = 0;
    std::string label;
    Ref<GameObject> target;

    void Validate() const {
        if (count < 0) throw AssetError("count must not be negative");
    }
};

// Every hook call appends "<id>.<Hook>" to one journal shared by all probes.
class FixtureProbe : public Behaviour {
public:
    std::string id;

    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }

protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Journal().push_back(id + "." + hook); }
};

// One designer-set field of every kind the loader reads, plus runtime state that a
// clone must not copy.
class FixtureFields : public Behaviour {
public:
    int hp = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    ProbeKind kind = ProbeKind::None;
    Vector3 offset{};
    Quaternion turn{};
    Color tint{};
    Ref<GameObject> target;
    Ref<FixtureProbe> probe;
    Ref<FixtureFields> peer;
    std::vector<Ref<GameObject>> targets;
    std::vector<ProbeRecord> records;
    Prefab spawn;
    Sprite icon;
    AssetName sound;

    // Runtime state (not registered).
    int hits = 0;
    std::string scratch;

    void Hit() { ++hits; }
    void AddHp(int amount) { hp += amount; }
    void Rename(std::string text) { label = std::move(text); }
};

// Runs whatever a test gives it in its hooks (not registered: tests add it in code).
class Scripted : public Behaviour {
public:
    std::function<void(Scripted&)> onStart;
    std::function<void(Scripted&)> onUpdate;
    std::function<void(Scripted&)> onLateUpdate;

protected:
    void OnStart() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
};

}  // namespace pb::test
