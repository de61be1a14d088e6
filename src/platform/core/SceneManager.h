#pragma once
// Scenes by name, from the engine's scene source (SceneSource.h): with the engine's services,
// a scene "Name" is the file scenes/Name.json under the assets folder.
#include <memory>
#include <string>
#include <string_view>

namespace pb {

class GameObject;
class Scene;

// A background scene load. The file is read and parsed off the main thread; the scene
// replaces the active one at the end of the first frame in which `allowSceneActivation`
// is true (and at the earliest at the end of the frame after the load started).
class AsyncOperation {
public:
    bool allowSceneActivation = true;
    // 0.9 while the scene waits for activation, 1 once it is active.
    float progress() const;
    bool isDone() const { return done_; }
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    friend class Engine;
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::string name_;
    bool done_ = false;
    bool parsed_ = false;
    int startFrame_ = 0;
};

class SceneManager {
public:
    // Replaces the active scene. Inside a frame the switch happens at the end of the frame;
    // outside one (start-up, tests) at once. An unknown or broken scene is logged and the
    // current scene stays.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
    static const std::string& ActiveSceneName();
    // The object (a root) survives scene loads.
    static void DontDestroyOnLoad(GameObject& go);
    // True when the assets folder has a scene of that name.
    static bool SceneExists(std::string_view name);

private:
    friend class Engine;
    // Moves a background load on at the end of a frame; true once it is finished.
    static bool AdvanceAsync(AsyncOperation& op);
};

}  // namespace pb
