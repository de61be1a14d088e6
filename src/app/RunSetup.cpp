/*
 * Settles what a run needs before its engine starts: folders, random seed and window. An empty
 * optional means carry on, a value is the exit code to end with. OpenWindow() may rewrite the
 * options, so whatever reads autoplay or levels must come after it.
 */
#include "app/RunSetup.h"

#include "platform/assets/Assets.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "platform/window/WindowHost.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace pb {

void UseFolders(const Options& opt) {
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);
    if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);
}

uint32_t SeedRandom(const Options& opt) {
    // The clock's count is cut to its low 32 bits. The seed is returned so that the run can print
    // it and be repeated with --seed.
    const uint32_t seed =
        opt.seed ? *opt.seed : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    return seed;
}

std::optional<int> RefuseHeadlessScreenshot(const Options& opt) {
    if (opt.screenshot.empty() || !opt.headless) return std::nullopt;
    std::fprintf(stderr, "pillowbrawl: --screenshot draws a frame; it cannot run --headless\n");
    return 2;
}

std::optional<int> OpenWindow(Options& opt, std::unique_ptr<WindowHost>& window) {
    if (opt.headless) return std::nullopt;
    const bool screenshot = !opt.screenshot.empty();
    WindowSettings ws;
    ws.width = opt.width;
    ws.height = opt.height;
    ws.offscreen = screenshot;
    std::string why;
    window = WindowHost::Create(ws, why);
    if (window) return std::nullopt;
    if (screenshot) {
        std::fprintf(stderr, "pillowbrawl: cannot draw offscreen: %s\n", why.c_str());
        return 3;
    }
    std::fprintf(stderr, "pillowbrawl: %s; running headless instead\n", why.c_str());
    // An explicit --autoplay keeps its own level count; otherwise an orAutoplay of 3 becomes
    // autoplay with 3 levels.
    if (opt.orAutoplay > 0 && !opt.autoplay) {
        opt.autoplay = true;
        opt.levels = opt.orAutoplay;
        // The autopilot plays on a save of its own, never on the player's.
        if (opt.dataDir.empty()) DataFolder::SetPath(DataFolder::DefaultPath() / "autoplay");
        std::printf("pillowbrawl: no window; the autopilot plays %d fights headless instead\n", opt.levels);
    }
    return std::nullopt;
}

}  // namespace pb
