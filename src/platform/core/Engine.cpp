#include "platform/core/Engine.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReusedBuffers.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>

namespace pb {

// Rounds of destroying a scene with hooks before the rest goes without them.
static constexpr int kTeardownRounds = 8;

// Spare lists kept for activation walks: levels of nesting, and components or children of
// one object each holds without growing.
static constexpr size_t kScratchLists = 8;
static constexpr size_t kScratchItems = 64;

namespace {
// A list borrowed for the length of one call and given back emptied, with its capacity, to a
// pool of spare lists. Activation and destruction copy the lists they walk (their hooks may
// add components or children); hooks may also re-enter them (a hook that activates or
// destroys other objects), so each call takes a list of its own. Once the pool has warmed up,
// nothing is allocated.
template <class T> class Scratch {
public:
    Scratch() {
        auto& pool = Pool();
        if (!pool.empty()) {
            items_ = std::move(pool.back());
            pool.pop_back();
        }
    }
    explicit Scratch(const std::vector<T>& from) : Scratch() { items_.assign(from.begin(), from.end()); }
    ~Scratch() {
        items_.clear();
        Pool().push_back(std::move(items_));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& operator*() { return items_; }
    std::vector<T>* operator->() { return &items_; }

    // Keeps at least `lists` spare lists with room for `items` each (activation nests one
    // list per level of the hierarchy it walks).
    static void Reserve(size_t lists, size_t items) {
        auto& pool = Pool();
        if (pool.capacity() < lists) pool.reserve(lists);
        for (auto& v : pool)
            if (v.capacity() < items) v.reserve(items);
        while (pool.size() < lists) {
            pool.emplace_back();
            pool.back().reserve(items);
        }
    }

private:
    // Never destroyed: an engine torn down during static destruction still finds it.
    static std::vector<std::vector<T>>& Pool() {
        static auto* pool = new std::vector<std::vector<T>>();
        return *pool;
    }
    std::vector<T> items_;
};

}  // namespace

Engine::Engine() : Engine(Settings{}) {}

Engine::Engine(Settings settings) : settings_(settings) {
    if (instance_) throw std::logic_error("only one Engine may exist at a time");
    instance_ = this;
    ++epoch_;
    active_ = std::make_unique<Scene>("", Scene::Kind::Normal);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Persistent);
    templates_ = std::make_unique<Scene>("Templates", Scene::Kind::Templates);
    Time::deltaTime_ = 0;
    Time::unscaledDeltaTime_ = 0;
    Time::time_ = 0;
    Time::unscaledTime_ = 0;
    Time::timeScale_ = 1;
    Time::frameCount_ = 0;
    Time::fixedDeltaTime_ = 0.02f;
}

Engine::~Engine() {
    // Teardown hooks may create objects (in the active scene, also from a persistent
    // object's OnDestroy): go round until both scenes are empty, the last round without hooks.
    for (int round = 0; round < kTeardownRounds && (!active_->roots_.empty() || !persistent_->roots_.empty()); ++round) {
        DestroyScene(*active_, true);
        DestroyScene(*persistent_, true);
    }
    DestroyScene(*active_, false);
    DestroyScene(*persistent_, false);
    DestroyScene(*templates_, false);
    routines_.Clear();
    modules_.clear();
    asyncLoads_.clear();
    instance_ = nullptr;
}

// By index: a module added inside another module's hook must not invalidate the loop.
template <class F> void Engine::ForEachModule(F&& f) {
    for (size_t i = 0; i < modules_.size(); ++i) f(*modules_[i]);
}

Engine& Engine::Get() {
    if (!instance_) throw std::logic_error("no Engine is running");
    return *instance_;
}

void Engine::DuplicateModule(const char* type) {
    throw std::logic_error(std::string("the engine already has a module of type ") + type);
}

void Engine::MissingModule(const char* name) {
    Get();  // throws when no engine is running
    throw std::logic_error(std::string("the engine was started without its ") + name);
}

void Engine::SetSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }

void Engine::LogHookError(Component& c, const char* hook, const char* what) {
    Log::Error("Exception in {}.{} on '{}': {}", c.TypeName(), hook, c.gameObject().Path(), what);
}

// ---------------------------------------------------------------------------- frame

void Engine::Step() { Step(settings_.fixedFrameDelta); }

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::Step(float unscaledDelta) {
    if (unscaledDelta > settings_.maxFrameDelta) unscaledDelta = settings_.maxFrameDelta;
    if (unscaledDelta < 0) unscaledDelta = 0;
    inFrame_ = true;
    Time::frameCount_ += 1;
    Time::unscaledDeltaTime_ = unscaledDelta;
    Time::deltaTime_ = unscaledDelta * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += unscaledDelta;

    ForEachModule([&](EngineModule& m) { m.EarlyUpdate(); });
    lists_.RunStarts();
    ForEachModule([&](EngineModule& m) { m.FixedUpdate(Time::deltaTime_); });
    lists_.RunUpdates();
    routines_.ResumeDue();
    ForEachModule([&](EngineModule& m) { m.PreLateUpdate(); });
    lists_.RunLateUpdates();

    FlushDestroys();
    ProcessAsyncLoads();
    if (pendingSwitch_) {
        auto sw = std::move(pendingSwitch_);
        pendingSwitch_ = nullptr;
        sw();
        FlushDestroys();
    }
    lists_.Compact();
    routines_.Compact();
    if (Object::CreatedCount() != createdSeen_) ReserveAhead();

    ForEachModule([&](EngineModule& m) { m.Visibility(); });
    ForEachModule([&](EngineModule& m) { m.Render(); });
    inFrame_ = false;
}

void Engine::Pause(bool paused) {
    std::vector<Component*> all = lists_.live();
    for (Component* c : all)
        if (c && c->gameObject_->activeInHierarchy_) Guard(*c, "OnPause", [c, paused] { c->OnPause(paused); });
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    std::vector<Component*> all = lists_.live();
    for (Component* c : all)
        if (c) Guard(*c, "OnQuit", [c] { c->OnQuit(); });
}

// ---------------------------------------------------------------------------- activity

void Engine::AddRoot(Scene& scene, GameObject& go) {
    go.transform_->SetSceneRecursive(&scene);
    scene.roots_.push_back(&go);
}

void Engine::RemoveRoot(GameObject& go) {
    if (!go.scene_) return;
    auto& roots = go.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
}

void Engine::Awaken(GameObject& go) { UpdateHierarchyActivity(go); }

void Engine::UpdateHierarchyActivity(GameObject& go) {
    bool should = go.activeSelf_ && go.scene_ && go.scene_->kind() != Scene::Kind::Templates;
    if (should) {
        Transform* p = go.transform_->parent();
        if (p && !p->gameObject().activeInHierarchy_) should = false;
    }
    if (should && !go.activeInHierarchy_)
        Activate(go);
    else if (!should && go.activeInHierarchy_)
        Deactivate(go);
}

void Engine::SetObjectActive(GameObject& go, bool active) {
    if (go.activeSelf_ == active) return;
    go.activeSelf_ = active;
    UpdateHierarchyActivity(go);
}

void Engine::OnComponentAdded(Component& c) { lists_.Add(c); }

void Engine::Activate(GameObject& go) {
    go.SetActiveInHierarchy(true);
    Scratch<Component*> comps(go.components_);
    for (Component* c : *comps) {
        if (!go.activeInHierarchy_) return;  // a hook switched the object off again
        if (c->isTransform_) continue;
        if (!c->created_) {
            c->created_ = true;
            lists_.Add(*c);
            Guard(*c, "OnCreate", [c] { c->OnCreate(); });
        }
        if (c->enabled_ && !c->enableState_ && go.activeInHierarchy_) EnableComponent(*c);
    }
    if (go.transform_->children().empty()) return;
    Scratch<Transform*> kids(go.transform_->children());
    for (Transform* t : *kids) {
        if (!go.activeInHierarchy_) return;
        GameObject& child = t->gameObject();
        if (child.activeSelf_ && !child.activeInHierarchy_ && t->parent() == go.transform_) Activate(child);
    }
}

void Engine::Deactivate(GameObject& go) {
    go.SetActiveInHierarchy(false);
    Scratch<Component*> comps(go.components_);
    for (Component* c : *comps) {
        if (c->isTransform_) continue;
        if (c->enableState_) DisableComponent(*c);
        routines_.StopAll(*c);
    }
    if (go.transform_->children().empty()) return;
    Scratch<Transform*> kids(go.transform_->children());
    for (Transform* t : *kids) {
        GameObject& child = t->gameObject();
        if (child.activeInHierarchy_ && t->parent() == go.transform_) Deactivate(child);
    }
}

void Engine::EnableComponent(Component& c) {
    c.enableState_ = true;
    lists_.QueueStart(c);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
    c.enableState_ = false;
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.created_ || !c.gameObject_->activeInHierarchy_) return;
    if (enabled && !c.enableState_)
        EnableComponent(c);
    else if (!enabled && c.enableState_)
        DisableComponent(c);
}

// ---------------------------------------------------------------------------- destroy

void Engine::QueueDestroy(GameObject& go) {
    if (go.pendingDestroy_) return;
    go.pendingDestroy_ = true;
    destroys_.Add(go);
}

void Engine::QueueDestroy(Component& c) {
    if (c.isTransform_) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own ('{}'); destroy its object", c.gameObject().Path());
        return;
    }
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    destroys_.Add(c);
}

void Engine::FlushDestroys() {
    destroys_.Flush([this](Component& c) { DestroyComponentNow(c); }, [this](GameObject& go) { DestroyNow(go); });
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.enableState_) DisableComponent(c);
    routines_.StopAll(c);
    if (c.created_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
    GameObject& go = c.gameObject();
    auto& v = go.components_;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    delete &c;
}

static void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* t : go.transform().children()) CollectTree(t->gameObject(), out);
}

void Engine::DestroyNow(GameObject& go) {
    if (go.activeInHierarchy_) Deactivate(go);
    Scratch<std::pair<uint32_t, uint32_t>> handles;
    {
        Scratch<GameObject*> tree;
        CollectTree(go, *tree);
        for (GameObject* g : *tree) handles->emplace_back(g->InstanceSlot(), g->InstanceGeneration());
    }
    for (auto [slot, gen] : *handles) {
        auto* g = static_cast<GameObject*>(Object::Resolve(slot, gen));
        if (!g) continue;
        Scratch<Component*> comps(g->components_);
        for (Component* c : *comps) {
            if (c->isTransform_) continue;
            routines_.StopAll(*c);
            if (c->created_ && !c->destroyHookRan_) {
                c->destroyHookRan_ = true;
                Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
    }
    // A hook may have destroyed the object itself already (it cannot: destroys are
    // deferred), but it may have re-parented it; detach from wherever it is now.
    if (Transform* p = go.transform_->parent())
        p->RemoveChild(*go.transform_);
    else
        RemoveRoot(go);
    delete &go;
}

void Engine::DestroyTree(GameObject& go) {
    if (Transform* p = go.transform_->parent())
        p->RemoveChild(*go.transform_);
    else
        RemoveRoot(go);
    delete &go;
}

void Engine::DestroyScene(Scene& scene, bool runHooks) {
    // The hooks that run here may create objects in this scene (an OnDestroy that leaves
    // debris): those go too. A few rounds with hooks, then what is left goes without them,
    // so that hooks that keep creating objects cannot keep the scene alive.
    for (int round = 0; !scene.roots_.empty(); ++round) {
        const bool hooks = runHooks && round < kTeardownRounds;
        std::vector<std::pair<uint32_t, uint32_t>> roots;
        for (GameObject* go : scene.roots_) roots.emplace_back(go->InstanceSlot(), go->InstanceGeneration());
        for (auto [slot, gen] : roots) {
            auto* go = static_cast<GameObject*>(Object::Resolve(slot, gen));
            if (!go || go->scene_ != &scene || go->transform_->parent()) continue;  // gone or moved by a hook
            if (hooks)
                DestroyNow(*go);
            else
                DestroyTree(*go);
        }
    }
}

// ---------------------------------------------------------------------------- scenes

void Engine::SwitchScene(const std::string& name, std::function<void(Scene&)> build) {
    DestroyScene(*active_, true);
    FlushDestroys();
    active_ = std::make_unique<Scene>(name, Scene::Kind::Normal);
    build(*active_);
    ForEachModule([&](EngineModule& m) { m.OnSceneLoaded(*active_); });
    ReserveAhead();
}

void Engine::ReserveAhead() {
    createdSeen_ = Object::CreatedCount();
    // Every object and component that exists (the slot table's size is the most there have
    // been at once) can join the component lists: a pooled object switched on for the first
    // time joins the live list, the update lists and the start queue.
    const size_t objects = Object::Slots().size();
    lists_.Reserve(objects);
    // Any of them may become a root (a piece taken off its parent, as a coin burst does).
    detail::Room(active_->roots_, objects);
    detail::Room(persistent_->roots_, objects);
    routines_.Reserve(lists_.live().size());
    // Lists that activation and destruction copy their object's components and children into.
    Scratch<Component*>::Reserve(kScratchLists, kScratchItems);
    Scratch<Transform*>::Reserve(kScratchLists, kScratchItems);
    ForEachModule([&](EngineModule& m) { m.ReserveAhead(); });
}

void Engine::ProcessAsyncLoads() {
    if (asyncLoads_.empty()) return;
    // Only one scene switch per frame: the first load that is ready wins, later ones wait.
    auto loads = asyncLoads_;
    for (auto& op : loads) {
        if (SceneManager::AdvanceAsync(*op)) {
            asyncLoads_.erase(std::find(asyncLoads_.begin(), asyncLoads_.end(), op));
            if (op->isDone()) break;
        }
    }
}

void Engine::ForgetComponent(Component& c) {
    lists_.Forget(c);
    if (c.routineCount_ > 0) routines_.StopAll(c);
}

}  // namespace pb
