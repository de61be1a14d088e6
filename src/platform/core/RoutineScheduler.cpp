#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReusedBuffers.h"
#include "platform/core/RoutineFrames.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <string>

namespace pb {

namespace detail {
double ScaledNow() { return Time::timeAsDouble(); }
double UnscaledNow() { return Time::unscaledTimeAsDouble(); }
}  // namespace detail

namespace {
// Time waits are due when the clock reaches them; the small slack keeps a wait of exactly
// n frames from slipping a frame through rounding of the accumulated frame deltas.
constexpr double kWaitSlack = 1e-6;

// Routine state records kept for reuse at least (more when the scene has needed more at once).
constexpr size_t kKeepStates = 1024;
// Routine records and coroutine frame memory kept ready beyond the most routines ever alive
// at once (see Reserve).
constexpr size_t kHeadroom = 64;
constexpr size_t kFrameRoom = size_t{64} << 10;
}  // namespace

RoutineScheduler::RoutineScheduler() { spareStates_.reserve(kKeepStates); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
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
    s->id = nextId_++;
    s->owner = &owner;
    s->handle = h;
    h.promise().state = s;
    routines_.push_back(std::move(st));
    peak_ = std::max(peak_, routines_.size());
    owner.routineCount_ += 1;
    s->lastStepFrame = Time::frameCount();
    ResumeOne(*s);
    return RoutineHandle{s->id};
}

void RoutineScheduler::ResumeOne(RoutineState& s) {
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
        dirty_ = true;
    }
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle h) {
    if (!h || owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r->id != h.id) continue;
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            owner.routineCount_ -= 1;
            dirty_ = true;
        }
        return;
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& r : routines_) {
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            owner.routineCount_ -= 1;
        }
    }
    dirty_ = true;
}

void RoutineScheduler::ResumeDue() {
    const int frame = Time::frameCount();
    // By index and up to the size at the start: routines started during the phase ran their
    // first step already and wait for the next frame.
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
                dirty_ = true;
                continue;
            }
        }
        if (!due) continue;
        s->lastStepFrame = frame;
        ResumeOne(*s);
    }
    // ... then the time waits that are due.
    const double scaled = Time::timeAsDouble() + kWaitSlack;
    const double unscaled = Time::unscaledTimeAsDouble() + kWaitSlack;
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

void RoutineScheduler::EndStopped() {
    size_t w = 0;
    for (size_t r = 0; r < routines_.size(); ++r) {
        auto& st = routines_[r];
        if (st->stopped && !st->running) {
            st->handle.destroy();
            if (spareStates_.size() < std::max(kKeepStates, recordsKept_)) {
                *st = RoutineState{};  // a fresh record for the next start
                spareStates_.push_back(std::move(st));
            }
            continue;
        }
        if (w != r) routines_[w] = std::move(st);
        ++w;
    }
    routines_.resize(w);
    dirty_ = false;
}

void RoutineScheduler::Reserve(size_t components) {
    const size_t records = std::max(2 * peak_, components / 4) + kHeadroom;
    recordsKept_ = records;
    detail::Room(routines_, records);
    detail::Room(spareStates_, std::max(records, kKeepStates));
    while (routines_.size() + spareStates_.size() < records) spareStates_.push_back(std::make_unique<RoutineState>());
    RoutineFrames::Reserve(kFrameRoom);
}

}  // namespace pb
