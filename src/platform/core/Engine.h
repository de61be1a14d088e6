#pragma once
// The frame loop and the owner of every scene, object, component and routine.
//
// A frame:
//   1. modules' EarlyUpdate (input, pointer events to the UI)
//   2. OnStart of every component that has not started (enabled, on an active object)
//   3. modules' FixedUpdate with the scaled delta (physics steps and contact callbacks)
//   4. Update of every started, enabled component on an active object, in creation order
//   5. routines resume: first those waiting for the next frame, then the time waits due
//   6. modules' PreLateUpdate (animation), then LateUpdate
//   7. deferred destroys, then a pending scene switch
//   8. modules' Visibility, then Render
//
// Creating objects (cloning, loading) builds the whole hierarchy first and then runs
// OnCreate and OnEnable for each component of each active object in hierarchy order,
// before the call returns. An inactive object's components get OnCreate when the object
// is first activated. Every hook and routine step is guarded: an exception is logged
// with the component and object and the frame goes on.
//
// The engine runs the phases; what they walk has classes of its own: the component lists
// and the start queue (UpdateLists), the routines (RoutineScheduler) and the objects and
// components waiting to be destroyed (DestroyQueue). The modules (input, physics,
// navigation, animation, drawing, audio) are the engine's services, given to it when it
// starts (EngineServices), like the source of the scenes it loads by name (SceneSource).
#include "platform/core/DestroyQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/UpdateLists.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pb {

class Component;
class GameObject;
class Transform;
class AsyncOperation;
class SceneSource;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void EarlyUpdate() {}
    virtual void FixedUpdate(float /*scaledDelta*/) {}
    virtual void PreLateUpdate() {}
    virtual void Visibility() {}
    virtual void Render() {}
    // After a scene has been created and its OnCreate/OnEnable hooks ran.
    virtual void OnSceneLoaded(Scene&) {}
    // After a scene load, and at the end of every frame that created objects or components:
    // a time when heap requests are expected. Modules size their pools and lists here for
    // what the scenes now hold (pooled objects switched off included), so that frames that
    // create nothing, where objects only move, switch on and off and start routines, take
    // nothing from the heap.
    virtual void ReserveAhead() {}
};

class Engine {
public:
    struct Settings {
        float fixedFrameDelta = 1.0f / 60.0f;  // headless frame delta
        float maxFrameDelta = 1.0f / 3.0f;     // cap of a real frame delta
    };

    Engine();
    explicit Engine(Settings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet() { return instance_; }
    // Changes with every new Engine; caches of engine objects compare it to know they are stale.
    static uint64_t Epoch() { return epoch_; }

    // One frame with the fixed headless delta, or with a measured delta (capped).
    void Step();
    void Step(float unscaledDelta);
    void RunFrames(int frames);
    bool InFrame() const { return inFrame_; }

    // The application was sent to the background (true) or came back (false).
    void Pause(bool paused);
    // Runs every OnQuit hook once.
    void Quit();
    bool HasQuit() const { return quit_; }

    // The engine's services are its modules and its scene source, given to it once when it
    // starts (platform/services/EngineServices.h lists them), before the first frame. Each
    // phase calls the modules in the order they were added.
    template <class T, class... Args> T& AddModule(Args&&... args) {
        if (GetModule<T>()) DuplicateModule(typeid(T).name());
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T& module = *m;
        modules_.push_back(std::move(m));
        return module;
    }
    template <class T> T* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    // The running engine's module of type T, or nullptr (no engine, or none of that type).
    // The answer is cached per type until the next Engine starts (modules are never removed).
    template <class T> static T* FindModule() {
        struct Cached {
            T* module = nullptr;
            uint64_t epoch = 0;
        };
        static Cached cached;
        if (!instance_) return nullptr;
        if (cached.module && cached.epoch == epoch_) return cached.module;
        T* m = instance_->GetModule<T>();
        if (m) cached = {m, epoch_};
        return m;
    }
    // The running engine's module of type T (named `name` in the error); throws when no
    // engine is running or it was started without one.
    template <class T> static T& RequireModule(const char* name) {
        if (T* m = FindModule<T>()) return *m;
        MissingModule(name);
    }
    void SetSceneSource(std::unique_ptr<SceneSource> source);
    // Where SceneManager loads scenes from; nullptr when the engine was started without one.
    SceneSource* sceneSource() const { return sceneSource_.get(); }

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    Scene& TemplateScene() { return *templates_; }

    // Every live component that has run OnCreate, in creation order (entries may be null
    // until the end of the frame).
    const std::vector<Component*>& LiveComponents() const { return lists_.live(); }
    // The routines of every component (Component::StartRoutine and its kin go here).
    RoutineScheduler& Routines() { return routines_; }

    // Internal operations used by objects, loaders and the scene manager.
    void AddRoot(Scene& scene, GameObject& go);
    void RemoveRoot(GameObject& go);
    // Runs activation hooks for `go` and its subtree when it is active in the hierarchy.
    void Awaken(GameObject& go);
    void OnComponentAdded(Component& c);
    void QueueDestroy(GameObject& go);
    void QueueDestroy(Component& c);
    void FlushDestroys();
    // Replaces the active scene by a freshly built one (used by SceneManager).
    void SwitchScene(const std::string& name, std::function<void(Scene&)> build);
    void SetPendingSwitch(std::function<void()> sw) { pendingSwitch_ = std::move(sw); }
    void AddAsyncLoad(std::shared_ptr<AsyncOperation> op) { asyncLoads_.push_back(std::move(op)); }

    // Hook guard: runs f, logging any exception against the component and hook name.
    template <class F> static void Guard(Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogHookError(c, hook, e.what());
        } catch (...) {
            LogHookError(c, hook, "unknown exception");
        }
    }
    static void LogHookError(Component& c, const char* hook, const char* what);

    // Activation helpers (used by GameObject/Component).
    void SetObjectActive(GameObject& go, bool active);
    void SetComponentEnabled(Component& c, bool enabled);
    void SetComponentEnabledNow(Component& c) { EnableComponent(c); }
    void UpdateHierarchyActivity(GameObject& go);

    // Takes a dying component out of the component lists and stops its routines.
    void ForgetComponent(Component& c);

private:
    template <class F> void ForEachModule(F&& f);
    [[noreturn]] static void DuplicateModule(const char* type);
    [[noreturn]] static void MissingModule(const char* name);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DestroyTree(GameObject& go);
    void ReserveAhead();
    void ProcessAsyncLoads();
    void DestroyScene(Scene& scene, bool runHooks);

    static inline Engine* instance_ = nullptr;
    static inline uint64_t epoch_ = 0;

    Settings settings_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<SceneSource> sceneSource_;

    UpdateLists lists_;
    DestroyQueue destroys_;
    RoutineScheduler routines_;
    uint64_t createdSeen_ = 0;  // Object::CreatedCount() at the last ReserveAhead

    std::function<void()> pendingSwitch_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    bool inFrame_ = false;
    bool quit_ = false;
};

}  // namespace pb
