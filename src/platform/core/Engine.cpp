#include "platform/core/Engine.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineFrames.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace pb {

namespace detail {
double ScaledNow() { return Time::timeAsDouble(); }
double UnscaledNow() { return Time::unscaledTimeAsDouble(); }
}  // namespace detail

// Time waits are due when the clock reaches them; the small slack keeps a wait of exactly
// n frames from slipping a frame through rounding of the accumulated frame deltas.
static constexpr double kWaitSlack = 1e-6;

// Rounds of destroying a scene with hooks before the rest goes without them.
static constexpr int kTeardownRounds = 8;

// Routine state records kept for reuse at least (more when the scene has needed more at once).
static constexpr size_t kKeepRoutineStates = 1024;
// Routine records and coroutine frame memory kept ready beyond the most routines ever alive
// at once (see ReserveAhead).
static constexpr size_t kRoutineHeadroom = 64;
static constexpr size_t kRoutineFrameRoom = size_t{64} << 10;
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

// Moves `queue` out for processing while keeping the capacity of both buffers: `spare` is
// the buffer from the previous round (empty), and becomes the new queue.
template <class T> void TakeQueue(std::vector<T>& queue, std::vector<T>& spare, std::vector<T>& out) {
    out.swap(spare);
    out.clear();
    out.swap(queue);
}
template <class T> void ReturnQueue(std::vector<T>& spare, std::vector<T>& used) {
    used.clear();
    if (used.capacity() > spare.capacity()) spare.swap(used);
}

// Grows the room of `v` to at least `want`, with half as much again (a scene that keeps
// growing does not pay for it in every frame that creates something).
template <class T> void Room(std::vector<T>& v, size_t want) {
    if (v.capacity() < want) v.reserve(want + want / 2);
}

// The component types (exact dynamic types) whose Update / LateUpdate is the empty default,
// learned the first time the engine calls it on one of them. A component of such a type
// made later does not join that list at all: it would only have stayed in it, to be
// skipped every frame, until its first call (one on an object switched off before its first
// frame, such as a fighter's spare emoji faces, stays there for good). Types are the same
// in every engine, so what is learned is kept for the process.
struct TypesWithoutHook {
    // Room for far more types than the game has, so learning one (in whatever frame its
    // first component runs) takes nothing from the heap.
    TypesWithoutHook() {
        update.reserve(256);
        lateUpdate.reserve(256);
    }
    std::vector<const std::type_info*> update, lateUpdate;
};
TypesWithoutHook& WithoutHook() {
    static auto* types = new TypesWithoutHook();  // never destroyed, like the scratch pools
    return *types;
}
bool Holds(const std::vector<const std::type_info*>& types, const std::type_info& t) {
    for (const std::type_info* k : types)
        if (k == &t || *k == t) return true;
    return false;
}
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
    spareStates_.reserve(kKeepRoutineStates);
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
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    modules_.clear();
    asyncLoads_.clear();
    instance_ = nullptr;
}

// By index: a module created on first use inside another module's hook must not
// invalidate the loop.
template <class F> void Engine::ForEachModule(F&& f) {
    for (size_t i = 0; i < modules_.size(); ++i) f(*modules_[i]);
}

Engine& Engine::Get() {
    if (!instance_) throw std::logic_error("no Engine is running");
    return *instance_;
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> m) {
    modules_.push_back(std::move(m));
    return *modules_.back();
}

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
    RunStarts();
    ForEachModule([&](EngineModule& m) { m.FixedUpdate(Time::deltaTime_); });
    RunUpdates(false);
    ResumeRoutines();
    ForEachModule([&](EngineModule& m) { m.PreLateUpdate(); });
    RunUpdates(true);

    FlushDestroys();
    ProcessAsyncLoads();
    if (pendingSwitch_) {
        auto sw = std::move(pendingSwitch_);
        pendingSwitch_ = nullptr;
        sw();
        FlushDestroys();
    }
    CompactLive();
    if (updatersDirty_) {
        CompactUpdaters(updaters_, &Component::updateIndex_);
        CompactUpdaters(lateUpdaters_, &Component::lateIndex_);
        updatersDirty_ = false;
    }
    CompactRoutines();
    if (Object::CreatedCount() != createdSeen_) ReserveAhead();

    ForEachModule([&](EngineModule& m) { m.Visibility(); });
    ForEachModule([&](EngineModule& m) { m.Render(); });
    inFrame_ = false;
}

void Engine::RunStarts() {
    // Whatever waits in the queue was found not ready by the last walk; it can only have
    // become ready through EnableComponent, which sets startsDue_, as does every new entry.
    // Without either, the walk would keep the same entries in the same order: skip it.
    if (!startsDue_) return;
    startsDue_ = false;
    if (startQueue_.empty()) return;
    std::vector<std::pair<uint32_t, uint32_t>> queue;
    TakeQueue(startQueue_, startSpare_, queue);
    for (auto [slot, gen] : queue) {
        auto* c = static_cast<Component*>(Object::Resolve(slot, gen));
        if (!c) continue;  // destroyed since it was queued
        if (c->started_) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            startQueue_.emplace_back(slot, gen);  // starts once it is enabled and active
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        Guard(*c, "OnStart", [c] { c->OnStart(); });
    }
    ReturnQueue(startSpare_, queue);
}

void Engine::RunUpdates(bool late) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    int Component::*index = late ? &Component::lateIndex_ : &Component::updateIndex_;
    // By index and up to the size at the start: components created during the loop update
    // from the next frame on (they have not started yet anyway).
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        if (late)
            Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
        else
            Guard(*c, "Update", [c] { c->Update(); });
        // The empty default ran: this type has no such hook, and leaves the list. (The
        // entry is looked up again: the hook may have destroyed the component.)
        if (i < list.size() && list[i] == c && !(late ? c->wantsLateUpdate_ : c->wantsUpdate_)) {
            std::vector<const std::type_info*>& without = late ? WithoutHook().lateUpdate : WithoutHook().update;
            if (!Holds(without, typeid(*c))) without.push_back(&typeid(*c));
            DropUpdater(list, index, *c);
        }
    }
}

void Engine::DropUpdater(std::vector<Component*>& list, int Component::*index, Component& c) {
    const int i = c.*index;
    if (i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == &c) {
        list[static_cast<size_t>(i)] = nullptr;
        updatersDirty_ = true;
    }
    c.*index = -1;
}

void Engine::CompactUpdaters(std::vector<Component*>& list, int Component::*index) {
    // Entries before the first hole keep their slots: only those after it move (and are
    // touched), which is few when what went was made late (pillows, coins).
    size_t w = static_cast<size_t>(std::find(list.begin(), list.end(), nullptr) - list.begin());
    for (size_t r = w; r < list.size(); ++r) {
        Component* c = list[r];
        if (!c) continue;
        c->*index = static_cast<int>(w);
        list[w++] = c;
    }
    list.resize(w);
}

void Engine::CompactLive() {
    if (!liveDirty_) return;
    // As in CompactUpdaters: the components before the first hole keep their slots.
    size_t w = static_cast<size_t>(std::find(live_.begin(), live_.end(), nullptr) - live_.begin());
    for (size_t r = w; r < live_.size(); ++r) {
        Component* c = live_[r];
        if (!c) continue;
        c->liveIndex_ = static_cast<int>(w);
        live_[w++] = c;
    }
    live_.resize(w);
    liveDirty_ = false;
}

void Engine::Pause(bool paused) {
    std::vector<Component*> all = live_;
    for (Component* c : all)
        if (c && c->gameObject_->activeInHierarchy_) Guard(*c, "OnPause", [c, paused] { c->OnPause(paused); });
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    std::vector<Component*> all = live_;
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

void Engine::OnComponentAdded(Component& c) {
    c.liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(&c);
    if (c.wantsUpdate_ && Holds(WithoutHook().update, typeid(c))) c.wantsUpdate_ = false;
    if (c.wantsLateUpdate_ && Holds(WithoutHook().lateUpdate, typeid(c))) c.wantsLateUpdate_ = false;
    if (c.wantsUpdate_ && c.updateIndex_ < 0) {
        c.updateIndex_ = static_cast<int>(updaters_.size());
        updaters_.push_back(&c);
    }
    if (c.wantsLateUpdate_ && c.lateIndex_ < 0) {
        c.lateIndex_ = static_cast<int>(lateUpdaters_.size());
        lateUpdaters_.push_back(&c);
    }
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(c.InstanceSlot(), c.InstanceGeneration());
        startsDue_ = true;
    }
}

void Engine::Activate(GameObject& go) {
    go.SetActiveInHierarchy(true);
    Scratch<Component*> comps(go.components_);
    for (Component* c : *comps) {
        if (!go.activeInHierarchy_) return;  // a hook switched the object off again
        if (c->isTransform_) continue;
        if (!c->created_) {
            c->created_ = true;
            OnComponentAdded(*c);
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
        StopAllRoutines(*c);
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
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(c.InstanceSlot(), c.InstanceGeneration());
        }
        startsDue_ = true;  // new, or waiting and maybe ready now
    }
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
    destroyObjects_.emplace_back(go.InstanceSlot(), go.InstanceGeneration());
}

void Engine::QueueDestroy(Component& c) {
    if (c.isTransform_) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own ('{}'); destroy its object", c.gameObject().Path());
        return;
    }
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    destroyComponents_.emplace_back(c.InstanceSlot(), c.InstanceGeneration());
}

void Engine::FlushDestroys() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<std::pair<uint32_t, uint32_t>> comps, objs;
        TakeQueue(destroyComponents_, destroyComponentsSpare_, comps);
        for (auto [slot, gen] : comps)
            if (auto* c = static_cast<Component*>(Object::Resolve(slot, gen))) DestroyComponentNow(*c);
        ReturnQueue(destroyComponentsSpare_, comps);
        TakeQueue(destroyObjects_, destroyObjectsSpare_, objs);
        for (auto [slot, gen] : objs)
            if (auto* go = static_cast<GameObject*>(Object::Resolve(slot, gen))) DestroyNow(*go);
        ReturnQueue(destroyObjectsSpare_, objs);
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.enableState_) DisableComponent(c);
    StopAllRoutines(c);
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
            StopAllRoutines(*c);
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
    Room(live_, objects);
    Room(updaters_, objects);
    Room(lateUpdaters_, objects);
    Room(startQueue_, objects);
    Room(startSpare_, objects);
    // Any of them may become a root (a piece taken off its parent, as a coin burst does).
    Room(active_->roots_, objects);
    Room(persistent_->roots_, objects);
    // Routine records for twice the most routines ever alive at once, and at least one for
    // every fourth live component (a crowd of new bots starts its routines all in one frame,
    // before any peak has been seen), and room for their frames.
    const size_t records = std::max(2 * routinesPeak_, live_.size() / 4) + kRoutineHeadroom;
    recordsKept_ = records;
    Room(routines_, records);
    Room(spareStates_, std::max(records, kKeepRoutineStates));
    while (routines_.size() + spareStates_.size() < records) spareStates_.push_back(std::make_unique<RoutineState>());
    RoutineFrames::Reserve(kRoutineFrameRoom);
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

// ---------------------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner.gameObject_->activeInHierarchy_) {
        Log::Warning("Routine of {} not started: '{}' is inactive", owner.TypeName(), owner.gameObject().Path());
        h.destroy();
        return {};
    }
    std::unique_ptr<RoutineState> st;
    if (!spareStates_.empty()) {
        st = std::move(spareStates_.back());
        spareStates_.pop_back();
    } else {
        st = std::make_unique<RoutineState>();
    }
    RoutineState* s = st.get();
    s->id = nextRoutineId_++;
    s->owner = &owner;
    s->handle = h;
    h.promise().state = s;
    routines_.push_back(std::move(st));
    routinesPeak_ = std::max(routinesPeak_, routines_.size());
    owner.routineCount_ += 1;
    s->lastStepFrame = Time::frameCount_;
    ResumeOne(*s);
    return RoutineHandle{s->id};
}

void Engine::ResumeOne(RoutineState& s) {
    s.wait = RoutineWait::None;
    s.predicate = nullptr;
    s.running = true;
    s.handle.resume();
    s.running = false;
    auto& promise = s.handle.promise();
    if (promise.error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        promise.error = nullptr;
        if (!s.stopped)
            Log::Error("Exception in a routine of {} on '{}': {}", s.owner->TypeName(), s.owner->gameObject().Path(), what);
        s.finished = true;
    } else if (s.handle.done()) {
        s.finished = true;
    }
    if (s.finished && !s.stopped) {
        s.stopped = true;
        s.owner->routineCount_ -= 1;
        routinesDirty_ = true;
    }
}

void Engine::StopRoutine(Component& owner, RoutineHandle h) {
    if (!h || owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r->id != h.id) continue;
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            owner.routineCount_ -= 1;
            routinesDirty_ = true;
        }
        return;
    }
}

void Engine::StopAllRoutines(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            owner.routineCount_ -= 1;
        }
    }
    routinesDirty_ = true;
}

void Engine::ResumeRoutines() {
    const int frame = Time::frameCount_;
    const size_t n = routines_.size();
    // Frame waits (and predicates) first ...
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->stopped || s->lastStepFrame == frame) continue;
        bool due = false;
        if (s->wait == RoutineWait::NextFrame) {
            due = true;
        } else if (s->wait == RoutineWait::Until) {
            try {
                due = s->predicate();
            } catch (const std::exception& e) {
                Log::Error("Exception in a routine's wait condition of {} on '{}': {}", s->owner->TypeName(),
                           s->owner->gameObject().Path(), e.what());
                s->stopped = true;
                s->owner->routineCount_ -= 1;
                routinesDirty_ = true;
                continue;
            }
        }
        if (!due) continue;
        s->lastStepFrame = frame;
        ResumeOne(*s);
    }
    // ... then the time waits that are due.
    const double scaled = Time::time_ + kWaitSlack;
    const double unscaled = Time::unscaledTime_ + kWaitSlack;
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->stopped || s->lastStepFrame == frame) continue;
        bool due = (s->wait == RoutineWait::Scaled && scaled >= s->until) ||
                   (s->wait == RoutineWait::Unscaled && unscaled >= s->until);
        if (!due) continue;
        s->lastStepFrame = frame;
        ResumeOne(*s);
    }
}

void Engine::CompactRoutines() {
    if (!routinesDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        auto& st = routines_[r];
        if (st->stopped && !st->running) {
            st->handle.destroy();
            if (spareStates_.size() < std::max(kKeepRoutineStates, recordsKept_)) {
                *st = RoutineState{};  // a fresh record for the next start
                spareStates_.push_back(std::move(st));
            }
            continue;
        }
        if (w != r) routines_[w] = std::move(st);
        ++w;
    }
    routines_.resize(w);
    routinesDirty_ = false;
}

}  // namespace pb

namespace pb {
void Engine::ForgetComponent(Component& c) {
    if (c.liveIndex_ >= 0 && static_cast<size_t>(c.liveIndex_) < live_.size() && live_[c.liveIndex_] == &c) {
        live_[c.liveIndex_] = nullptr;
        liveDirty_ = true;
    }
    c.liveIndex_ = -1;
    DropUpdater(updaters_, &Component::updateIndex_, c);
    DropUpdater(lateUpdaters_, &Component::lateIndex_, c);
    if (c.routineCount_ > 0) StopAllRoutines(c);
}
}  // namespace pb
