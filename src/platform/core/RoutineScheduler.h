#pragma once
// The routines of every component. A routine runs its first step when it is started; after
// that it resumes once per frame at most, in the engine's routine phase: first every routine
// waiting for the next frame (or for a condition, checked then), then every time wait that
// is due. A stopped or finished routine is ended (its coroutine frame destroyed) at the end
// of the frame, never inside its own step.
//
// State records of ended routines are kept for the next starts, and Reserve tops up the
// records and the coroutine frame memory ahead of need, so routines started on every hit or
// punch take nothing from the heap.
#include "platform/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pb {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once. On an inactive object nothing starts (logged) and the
    // handle is empty.
    RoutineHandle Start(Component& owner, Routine r);
    void Stop(Component& owner, RoutineHandle h);
    void StopAll(Component& owner);

    // The routine phase of a frame.
    void ResumeDue();
    // Ends the routines that stopped or finished, keeping their records for reuse.
    void Compact() {
        if (dirty_) EndStopped();
    }
    // Records for twice the most routines ever alive at once and at least one for every
    // fourth of `components` (a crowd of new objects starts its routines all in one frame,
    // before any peak has been seen), and room for their coroutine frames.
    void Reserve(size_t components);
    // Destroys every routine without running it further (the engine's teardown).
    void Clear();

private:
    void ResumeOne(RoutineState& s);
    void EndStopped();

    std::vector<std::unique_ptr<RoutineState>> routines_;
    // State records of ended routines, reused by the next starts.
    std::vector<std::unique_ptr<RoutineState>> spareStates_;
    uint64_t nextId_ = 1;
    bool dirty_ = false;      // a routine stopped or finished since the last Compact
    size_t peak_ = 0;         // most routines alive at once so far
    size_t recordsKept_ = 0;  // routine records Reserve sized for
};

}  // namespace pb
