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
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Component;
class GameObject;
class Transform;
class AsyncOperation;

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

    EngineModule& AddModule(std::unique_ptr<EngineModule> m);
    template <class T> T* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    // The running engine's module of type T, or nullptr (no engine, or no such module yet).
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
    // The module of type T, created on first use.
    template <class T> static T& Module() {
        if (T* m = FindModule<T>()) return *m;
        return static_cast<T&>(Get().AddModule(std::make_unique<T>()));
    }

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    Scene& TemplateScene() { return *templates_; }

    // Every live component that has run OnCreate, in creation order (entries may be null
    // until the end of the frame).
    const std::vector<Component*>& LiveComponents() const { return live_; }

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

    // Routines.
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(Component& owner, RoutineHandle h);
    void StopAllRoutines(Component& owner);

    // Activation helpers (used by GameObject/Component).
    void SetObjectActive(GameObject& go, bool active);
    void SetComponentEnabled(Component& c, bool enabled);
    void SetComponentEnabledNow(Component& c) { EnableComponent(c); }
    void UpdateHierarchyActivity(GameObject& go);

    // Clears a dying component's entries in the live list and the start queue.
    void ForgetComponent(Component& c);

private:
    template <class F> void ForEachModule(F&& f);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DestroyTree(GameObject& go);
    void RunStarts();
    void RunUpdates(bool late);
    void ResumeRoutines();
    void ResumeOne(RoutineState& s);
    void CompactRoutines();
    void ReserveAhead();
    void CompactLive();
    void CompactUpdaters(std::vector<Component*>& list, int Component::*index);
    void DropUpdater(std::vector<Component*>& list, int Component::*index, Component& c);
    void ProcessAsyncLoads();
    void DestroyScene(Scene& scene, bool runHooks);

    static inline Engine* instance_ = nullptr;
    static inline uint64_t epoch_ = 0;

    Settings settings_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    std::vector<Component*> live_;
    // Slot and generation of each component waiting for OnStart: one destroyed in the
    // meantime drops out by itself (no search through the queue on every destroy).
    std::vector<std::pair<uint32_t, uint32_t>> startQueue_;
    std::vector<std::pair<uint32_t, uint32_t>> startSpare_;  // the other buffer, kept for its capacity
    // Set when a component joins the start queue or a queued one is enabled: only then can
    // the next walk of the queue start anything.
    bool startsDue_ = false;
    bool liveDirty_ = false;
    // The live components that may have an Update / LateUpdate, in creation order. A type
    // without one leaves its list the first time the engine calls the empty default, so the
    // per-frame loops walk only components that do something (renderers, colliders and
    // most other engine components never come back).
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool updatersDirty_ = false;

    // Slot and generation of each queued object: a queued child may go with its parent first.
    std::vector<std::pair<uint32_t, uint32_t>> destroyObjects_;
    std::vector<std::pair<uint32_t, uint32_t>> destroyComponents_;
    std::vector<std::pair<uint32_t, uint32_t>> destroyObjectsSpare_;
    std::vector<std::pair<uint32_t, uint32_t>> destroyComponentsSpare_;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    // State records of ended routines, reused by the next starts (routines started on every
    // hit or punch then cost no heap block for their record).
    std::vector<std::unique_ptr<RoutineState>> spareStates_;
    uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;
    size_t routinesPeak_ = 0;        // most routines alive at once so far
    size_t recordsKept_ = 0;         // routine records ReserveAhead sized for
    uint64_t createdSeen_ = 0;       // Object::CreatedCount() at the last ReserveAhead

    std::function<void()> pendingSwitch_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    bool inFrame_ = false;
    bool quit_ = false;
};

}  // namespace pb
