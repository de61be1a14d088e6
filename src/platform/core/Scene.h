#pragma once
// A loaded scene: its name and its root objects. Besides the active scene the engine keeps
// the persistent scene (objects kept across loads) and the template store (objects loaded
// from prefab files, never active, only cloned).
#include <string>
#include <vector>

namespace pb {

class GameObject;

class Scene {
public:
    enum class Kind { Normal, Persistent, Templates };

    Scene(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // First root object with this name, or nullptr.
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    Kind kind_;
    std::vector<GameObject*> roots_;
};

}  // namespace pb
