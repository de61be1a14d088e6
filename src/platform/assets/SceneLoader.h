#pragma once
// Builds objects from scene and prefab files.
//
// A scene file is {"objects": [node, ...]}; a prefab file is {"root": node}. A node:
//   { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "HPController", "hpCount": 5, "bar": "Player/Canvas/Bar" } ],
//     "children": [ node, ... ] }
// A prefab instance node names a template and may change it:
//   { "prefab": "Enemies/Enemy_01", "name": "Enemy", "position": [...],
//     "components": [ extra components on the instance root ],
//     "children": [ extra children ],
//     "overrides": { "Hand/IdlePillow": { "active": false,
//                                          "components": { "PillowFly": { "speed": 3 } } },
//                    "Hand": { "children": [ extra children of Hand ] },
//                    "": { "components": { "HPController#1": { ... } } } } }
// Override keys are paths below the instance root ("" is the root itself); a component is
// picked by type name, "Type#n" for the n-th (from 0) of that type. "children" in an
// override adds objects under that object, after the template's own children; nothing
// removes a template's object or component. Values in overrides are read like the file's
// own: their references are paths in the file being loaded.
#include "platform/assets/Codec.h"

#include <string>
#include <vector>

namespace pb {

class GameObject;

class SceneLoader {
public:
    // Deepest nesting of objects in one file; deeper data is an error (a reader that
    // recursed without a bound would run out of stack on a broken or hostile file).
    static constexpr int kMaxDepth = 128;

    // The file's objects, detached (no scene, no hooks), every reference resolved.
    // Throws AssetError naming the file, the object path and the field.
    static std::vector<GameObject*> BuildScene(const Json& doc, const std::string& file);
    static GameObject& BuildPrefab(const Json& doc, const std::string& file);
};

}  // namespace pb
