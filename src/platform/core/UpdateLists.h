#pragma once
// The engine's lists of components: every live component that has run OnCreate (in creation
// order), the queue of those waiting for OnStart, and those that may have an Update or a
// LateUpdate. The frame's start, update and late-update phases walk them.
//
// A component type whose Update (LateUpdate) is the empty default leaves that list the first
// time the engine calls it, so the per-frame loops walk only components that do something
// (renderers, colliders and most other engine components never come back); later
// components of such a type do not join it at all.
//
// Removal leaves a hole (a null entry) and Compact closes the holes at the end of the frame;
// the lists keep their room, and Reserve grows it ahead of need, so frames that create
// nothing take nothing from the heap.
#include "platform/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pb {

class UpdateLists {
public:
    // Joins the live list, the update lists its type may need and the start queue.
    void Add(Component& c);
    // A component was enabled: it waits for OnStart unless it has started. (Inline: every
    // component of every clone passes here.)
    void QueueStart(Component& c) {
        if (c.started_) return;
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(c.InstanceSlot(), c.InstanceGeneration());
        }
        startsDue_ = true;  // new, or waiting and maybe ready now
    }
    // Leaves every list (a dying component).
    void Forget(Component& c);

    // OnStart of every queued component that is enabled on an active object. Whatever waits
    // in the queue was found not ready by the last walk; it can only have become ready
    // through QueueStart, which sets startsDue_, as does every new entry. Without either,
    // the walk would keep the same entries in the same order: it is skipped.
    void RunStarts() {
        if (startsDue_) WalkStarts();
    }
    // Update (LateUpdate) of every started component that is enabled on an active object,
    // in creation order. Components added during the walk update from the next frame on.
    void RunUpdates() { Run(false); }
    void RunLateUpdates() { Run(true); }

    // Closes the holes left by removals (end of the frame).
    void Compact() {
        if (liveDirty_ || updatersDirty_) CloseHoles();
    }
    // Room for `objects` entries in every list: every object and component that exists may
    // join them (a pooled object switched on for the first time joins all of them).
    void Reserve(size_t objects);

    // Entries may be null until the end of the frame.
    const std::vector<Component*>& live() const { return live_; }

private:
    void WalkStarts();
    void CloseHoles();
    void Run(bool late);
    void Drop(std::vector<Component*>& list, int Component::*index, Component& c);
    static void CompactList(std::vector<Component*>& list, int Component::*index);

    std::vector<Component*> live_;
    bool liveDirty_ = false;
    // Slot and generation of each component waiting for OnStart: one destroyed in the
    // meantime drops out by itself (no search through the queue on every destroy).
    std::vector<std::pair<uint32_t, uint32_t>> startQueue_;
    std::vector<std::pair<uint32_t, uint32_t>> startSpare_;  // the other buffer, kept for its capacity
    // Set when a component joins the start queue or a queued one is enabled: only then can
    // the next walk of the queue start anything.
    bool startsDue_ = false;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool updatersDirty_ = false;
};

}  // namespace pb
