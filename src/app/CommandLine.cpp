/*
 * Turns the program's arguments into an Options record and refuses bad values before the game
 * starts. ParseCommandLine ties each option to a field of the caller's record, and the validators
 * check the raw text before it is converted. A validator answers with an empty string to accept or
 * with the reason to refuse. Tap texts are gathered in a local list first and become ScheduledTap
 * entries once the whole line has parsed.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace pb {

namespace {

// Usage errors end the program with the shell's convention for them.
constexpr int kUsageError = 2;

// A whole number from `low` to `high`, said in a short line when it is not one.
CLI::Validator WholeNumber(long long low, long long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            // from_chars takes no leading space or plus sign and ignores the locale. It stops at
            // the first character that does not fit, so "12x" yields 12 with ptr short of end and
            // is refused. Overflow sets ec, so v is used only after both checks.
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || ptr != end) return "'" + text + "' is not a whole number";
            // Checking in long long, wider than the int limits passed in, catches a value such as
            // 2147483648 before it is converted to the field's type.
            if (v < low || v > high)
                return "'" + text + "' is outside " + std::to_string(low) + " to " + std::to_string(high);
            return {};
        },
        "");
}

// A finite number above zero (NaN and the infinities are no durations).
CLI::Validator PositiveSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            try {
                size_t used = 0;
                // stod throws when there is no number or it is out of range, and otherwise reports
                // how many characters it used. For "5s" that is 1 of 2, so the trailing unit is
                // refused.
                v = std::stod(text, &used);
                if (used != text.size()) return "'" + text + "' is not a number";
            } catch (const std::exception&) {
                return "'" + text + "' is not a number";
            }
            // stod also reads "nan" and "inf"; neither is caught by v <= 0, so isfinite is needed.
            if (!std::isfinite(v) || v <= 0) return "'" + text + "' is not a number of seconds above 0";
            return {};
        },
        "");
}

// A folder name that names a folder: an empty one would quietly mean the default.
CLI::Validator NonEmpty() {
    return CLI::Validator([](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; }, "");
}

}  // namespace

// Splits at the last '@': "Pause@300" has it at index 5, giving method "Pause" and frame 300.
// Returns nothing for malformed text and never throws on a bad number, so it also serves as the
// check for --tap.
std::optional<ScheduledTap> ParseTap(const std::string& text) {
    const size_t at = text.rfind('@');
    // Refuses a text with no '@', with no method before it or with no frame after it.
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
    const std::string frame = text.substr(at + 1);
    // Digits alone keep out signs and spaces, and nine of them reach at most 999999999, which fits
    // an int, so stoi below cannot throw.
    if (frame.size() > 9 || frame.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    ScheduledTap tap{text.substr(0, at), std::stoi(frame)};
    // Frames count from 1, so "0" and "000" are refused.
    if (tap.frame < 1) return std::nullopt;
    return tap;
}

// Returns an exit code when the program should end now, or nothing when it should go on with opt.
// Fields whose options are not given keep the values the caller put there.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt) {
    constexpr long long kMaxInt = 2147483647;
    CLI::App app{"Pillow Brawl: a casual 3D pillow-fight game"};
    app.set_version_flag("--version", std::string("pillowbrawl ") + PB_VERSION);
    app.add_flag("--headless", opt.headless, "Run without a window, with a fixed frame delta, as fast as possible");
    app.add_option("--frames", opt.frames, "Stop after this many frames")->check(WholeNumber(1, kMaxInt));
    app.add_option("--scene", opt.scene, "Scene to start in (default: the start scene)");
    app.add_option("--data-dir", opt.dataDir,
                   "Private data folder (default: $XDG_DATA_HOME/pillowbrawl, else ~/.local/share/pillowbrawl)")
        ->check(NonEmpty());
    app.add_option("--assets-dir", opt.assetsDir, "Folder with the game's assets (default: the source tree's assets/)")
        ->check(NonEmpty());
    // The upper limit is the largest unsigned 32-bit number.
    app.add_option("--seed", opt.seed, "Seed of the random numbers (the same seed and inputs give the same run)")
        ->check(WholeNumber(0, 4294967295LL));
    app.add_flag("--autoplay", opt.autoplay, "A scripted player plays through touches until --levels fights are decided");
    app.add_option("--levels", opt.levels, "Autoplay: fights to play (default 1)")->check(WholeNumber(1, kMaxInt));
    app.add_option("--route", opt.route,
                   "Autoplay: how fights are left: \"menu\" (the win window's collect, the default) or \"city\" "
                   "(the windows' city button, then a walk to the portal of the current city target)")
        ->check(CLI::IsMember({"menu", "city"}));
    app.add_option("--report", opt.report, "Autoplay: file that gets one JSON line per decided fight")
        ->check(NonEmpty());
    app.add_option("--stuck-seconds", opt.stuckSeconds,
                   "Autoplay: a scene running longer than this many seconds is a stuck fight (default 600)")
        ->check(PositiveSeconds());
    app.add_option("--screenshot", opt.screenshot,
                   "Draw offscreen (no display needed) and write the last frame to this PNG file")
        ->check(NonEmpty());
    app.add_option("--width", opt.width, "Window width (default 540)")->check(WholeNumber(16, 8192));
    app.add_option("--height", opt.height, "Window height (default 960)")->check(WholeNumber(16, 8192));
    app.add_option("--or-autoplay", opt.orAutoplay,
                   "When no window can be opened, let the autopilot play this many fights headless instead "
                   "(in the data folder's autoplay/ subfolder unless --data-dir is given)")
        ->check(WholeNumber(1, kMaxInt));
    // The parser writes into this list through a reference, so it must stay alive until parse has
    // run.
    std::vector<std::string> taps;
    app.add_option("--tap", taps,
                   "METHOD@FRAME: at that frame a finger taps the button whose click calls METHOD "
                   "(for example Pause@300, OpenSettings@330); may be given several times")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string { return ParseTap(text) ? "" : "must be METHOD@FRAME, FRAME from 1"; },
            "METHOD@FRAME"));
    try {
        app.parse(argc, argv);
        // The validator has let through only texts that ParseTap accepts, so the result is never
        // empty here.
        for (const std::string& t : taps) opt.taps.push_back(*ParseTap(t));
    } catch (const CLI::Success& e) {
        // Success is itself a ParseError, so it has to be caught first; otherwise asking for help
        // would end with the usage error code.
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        // The library's own exit code is dropped in favour of kUsageError, so each kind of bad
        // argument ends with 2.
        app.exit(e);  // prints the reason and a pointer to --help
        return kUsageError;
    }
    return std::nullopt;
}

}  // namespace pb
