#include "platform/window/FrameLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <memory>
#include <utility>

namespace pb {

#if defined(__EMSCRIPTEN__)

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void OneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    std::function<void()> done = std::move(loop->done);
    delete loop;
    done();
}

}  // namespace

void RunFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new Loop{std::move(frame), std::move(done)};
    // 0 frames per second: the browser's own rate (requestAnimationFrame); no simulated
    // infinite loop, so main() returns normally and the runtime stays for the frames.
    emscripten_set_main_loop_arg(&OneFrame, loop, 0, false);
}

bool FrameLoopOutlivesMain() { return true; }

#else

void RunFrameLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
}

bool FrameLoopOutlivesMain() { return false; }

#endif

}  // namespace pb
