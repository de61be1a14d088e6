#pragma once
// Where the scenes that SceneManager loads by name come from. The engine is given one when
// it starts (the assets layer's reads scenes/<Name>.json from the assets folder); this layer
// only puts what it builds into the active scene. Every failure is logged by the source,
// naming the scene, and leaves the current scene as it is.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class GameObject;

class SceneSource {
public:
    // A scene being read in the background.
    class Read {
    public:
        virtual ~Read() = default;
        // Waits for the read to end and parses what was read; false when the scene cannot
        // be read or parsed.
        virtual bool Parse() = 0;
        // The parsed scene's objects, built detached (no scene, no hooks yet); false when
        // its data is bad.
        virtual bool Build(std::vector<GameObject*>& roots) = 0;
    };

    virtual ~SceneSource() = default;
    virtual bool Exists(std::string_view name) = 0;
    // Reads, parses and builds the scene's objects, detached, at once; false when it cannot.
    virtual bool Build(const std::string& name, std::vector<GameObject*>& roots) = 0;
    // Starts reading the scene in the background; nullptr when the name is refused.
    virtual std::unique_ptr<Read> StartRead(const std::string& name) = 0;
};

}  // namespace pb
