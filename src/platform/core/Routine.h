#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine WinEn(bool win) {
//       float t = 2.5f;
//       while (t > 0) { t -= Time::deltaTime(); co_await NextFrame(); }
//       ...
//   }
//   StartRoutine(WinEn(true));
//
// StartRoutine runs the first step at once. A routine waits with `co_await NextFrame()`,
// `WaitSeconds(s)` (scaled time), `WaitSecondsUnscaled(s)` or `WaitUntil(pred)`. Never
// write a coroutine lambda with captures: its frame outlives the lambda object. Make the
// routine a member function and pass values as parameters.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace pb {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Coroutine frames come from per-size free lists (see RoutineFrames): routines that
        // start on every hit or punch reuse the frames of those that ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine; stays valid (and harmless) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class RoutineWait : uint8_t { None, NextFrame, Scaled, Unscaled, Until };

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle handle;
    RoutineWait wait = RoutineWait::None;
    double until = 0;                    // time for Scaled / Unscaled waits
    std::function<bool()> predicate;     // for Until
    int lastStepFrame = -1;              // a routine steps at most once per frame
    bool running = false;                // inside resume()
    bool finished = false;
    bool stopped = false;
};

namespace detail {
template <class F>
struct WaitAwaiter {
    F setup;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { setup(*h.promise().state); }
    void await_resume() const noexcept {}
};
template <class F> WaitAwaiter(F) -> WaitAwaiter<F>;  // clang 14 needs the guide for aggregates
double ScaledNow();
double UnscaledNow();
}  // namespace detail

// Resume in the next frame's routine phase.
inline auto NextFrame() {
    return detail::WaitAwaiter{[](RoutineState& s) { s.wait = RoutineWait::NextFrame; }};
}
// Resume in the first routine phase at which `seconds` of scaled time have passed. With a
// time scale of 0 the routine stands still.
inline auto WaitSeconds(float seconds) {
    return detail::WaitAwaiter{[seconds](RoutineState& s) {
        s.wait = RoutineWait::Scaled;
        s.until = detail::ScaledNow() + seconds;
    }};
}
inline auto WaitSecondsUnscaled(float seconds) {
    return detail::WaitAwaiter{[seconds](RoutineState& s) {
        s.wait = RoutineWait::Unscaled;
        s.until = detail::UnscaledNow() + seconds;
    }};
}
// Resume in the first routine phase at which `pred` is true (checked once per frame).
struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) {
        RoutineState& s = *h.promise().state;
        s.wait = RoutineWait::Until;
        s.predicate = std::move(pred);
    }
    void await_resume() const noexcept {}
};

}  // namespace pb
