#include "platform/core/UpdateLists.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/ReusedBuffers.h"

#include <algorithm>
#include <typeinfo>

namespace pb {

namespace {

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
    static auto* types = new TypesWithoutHook();  // never destroyed: an engine torn down at exit still finds it
    return *types;
}
bool Holds(const std::vector<const std::type_info*>& types, const std::type_info& t) {
    for (const std::type_info* k : types)
        if (k == &t || *k == t) return true;
    return false;
}

}  // namespace

void UpdateLists::Add(Component& c) {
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

void UpdateLists::Forget(Component& c) {
    if (c.liveIndex_ >= 0 && static_cast<size_t>(c.liveIndex_) < live_.size() && live_[c.liveIndex_] == &c) {
        live_[c.liveIndex_] = nullptr;
        liveDirty_ = true;
    }
    c.liveIndex_ = -1;
    Drop(updaters_, &Component::updateIndex_, c);
    Drop(lateUpdaters_, &Component::lateIndex_, c);
}

void UpdateLists::WalkStarts() {
    startsDue_ = false;
    if (startQueue_.empty()) return;
    std::vector<std::pair<uint32_t, uint32_t>> queue;
    detail::TakeQueue(startQueue_, startSpare_, queue);
    for (const std::pair<uint32_t, uint32_t>& entry : queue) {
        auto* c = static_cast<Component*>(Object::Resolve(entry.first, entry.second));
        if (!c) continue;  // destroyed since it was queued
        if (c->started_) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            startQueue_.push_back(entry);  // starts once it is enabled and active
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        Engine::Guard(*c, "OnStart", [c] { c->OnStart(); });
    }
    detail::ReturnQueue(startSpare_, queue);
}

void UpdateLists::Run(bool late) {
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
            Engine::Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
        else
            Engine::Guard(*c, "Update", [c] { c->Update(); });
        // The empty default ran: this type has no such hook, and leaves the list. (The
        // entry is looked up again: the hook may have destroyed the component.)
        if (i < list.size() && list[i] == c && !(late ? c->wantsLateUpdate_ : c->wantsUpdate_)) {
            std::vector<const std::type_info*>& without = late ? WithoutHook().lateUpdate : WithoutHook().update;
            if (!Holds(without, typeid(*c))) without.push_back(&typeid(*c));
            Drop(list, index, *c);
        }
    }
}

void UpdateLists::Drop(std::vector<Component*>& list, int Component::*index, Component& c) {
    const int i = c.*index;
    if (i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == &c) {
        list[static_cast<size_t>(i)] = nullptr;
        updatersDirty_ = true;
    }
    c.*index = -1;
}

void UpdateLists::CompactList(std::vector<Component*>& list, int Component::*index) {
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

void UpdateLists::CloseHoles() {
    if (liveDirty_) {
        CompactList(live_, &Component::liveIndex_);
        liveDirty_ = false;
    }
    if (updatersDirty_) {
        CompactList(updaters_, &Component::updateIndex_);
        CompactList(lateUpdaters_, &Component::lateIndex_);
        updatersDirty_ = false;
    }
}

void UpdateLists::Reserve(size_t objects) {
    detail::Room(live_, objects);
    detail::Room(updaters_, objects);
    detail::Room(lateUpdaters_, objects);
    detail::Room(startQueue_, objects);
    detail::Room(startSpare_, objects);
}

}  // namespace pb
