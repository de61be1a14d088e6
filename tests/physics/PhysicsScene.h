#pragma once
// Helpers for the physics scene tests: a fixture that steps whole physics steps, builders
// for boxes, balls and bodies, and a component that records the contact hooks it gets.
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

#include <fstream>
#include <string>
#include <vector>

namespace pb::test {

// Records every contact hook of its object, in order.
class ContactLog : public Behaviour {
public:
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Entry {
        Kind kind;
        Collider* other;
        Collision collision;  // for CollisionEnter
    };
    std::vector<Entry> entries;
    std::vector<Entry>* sink = nullptr;  // also records here (outlives a destroyed object)

    int Count(Kind k, const Collider* other = nullptr) const {
        int n = 0;
        for (const Entry& e : entries)
            if (e.kind == k && (!other || e.other == other)) ++n;
        return n;
    }
    int Enters(const Collider* other = nullptr) const { return Count(Kind::TriggerEnter, other); }
    int Exits(const Collider* other = nullptr) const { return Count(Kind::TriggerExit, other); }
    int Collisions(const Collider* other = nullptr) const { return Count(Kind::CollisionEnter, other); }
    const Entry* FirstCollision() const {
        for (const Entry& e : entries)
            if (e.kind == Kind::CollisionEnter) return &e;
        return nullptr;
    }

protected:
    void OnTriggerEnter(Collider& other) override { Add({Kind::TriggerEnter, &other, {}}); }
    void OnTriggerExit(Collider& other) override { Add({Kind::TriggerExit, &other, {}}); }
    void OnCollisionEnter(Collision& c) override { Add({Kind::CollisionEnter, c.collider, c}); }

private:
    void Add(const Entry& e) {
        entries.push_back(e);
        if (sink) sink->push_back(e);
    }
};

class PhysicsTest : public EngineTest {
protected:
    explicit PhysicsTest(const std::string& fixture = "engine") : EngineTest(fixture) {}

    PhysicsWorld& world() { return PhysicsWorld::Get(); }

    // Runs frames until `n` more physics steps have run.
    void Steps(int n) {
        int target = world().stepCount() + n;
        for (int guard = 0; world().stepCount() < target && guard < 10 * n + 10; ++guard) Step();
    }

    static GameObject& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
                           Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.SetTrigger(trigger);
        return go;
    }

    static GameObject& Ball(const std::string& name, Vector3 position, float radius, bool trigger = false,
                            Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().SetPosition(position);
        auto& s = go.AddComponent<SphereCollider>();
        s.radius = radius;
        s.SetTrigger(trigger);
        return go;
    }

    static Rigidbody& Body(GameObject& go, bool kinematic = false, bool gravity = true, float mass = 1.0f) {
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        return rb;
    }

    // A floor whose top is at y = 0.
    static GameObject& Floor(float half = 20.0f) { return Box("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    static Collider& ColliderOf(GameObject& go) { return *go.GetComponent<Collider>(); }
};

// A project folder written for one test (layers and an ignored pair), removed afterwards.
struct ProjectFolder {
    TempDir dir;
    explicit ProjectFolder(const std::string& projectJson) {
        std::ofstream(dir / "project.json") << projectJson;
    }
};

}  // namespace pb::test
