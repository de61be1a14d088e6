/*
 * Sends each message to stderr, an optional file and the registered listeners, and counts errors.
 * Log::Write does the routing, with a separate level rule for each destination, over one shared
 * LogState. LogCapture is itself a listener that stores what it receives until its destructor
 * unregisters it.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace pb {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::atomic<int> errors{0};  // records at Error level; any thread may log

    LogState() {
        console = spdlog::stderr_color_mt("pillowbrawl");
        console->set_pattern("[%l] %v");
        // spdlog's default level, info, would drop Debug lines here; the threshold that counts is
        // consoleLevel, tested in Write.
        console->set_level(spdlog::level::debug);
    }
};

// Built on first use, so static initialisers elsewhere can already log.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (level >= LogLevel::Error) s.errors.fetch_add(1, std::memory_order_relaxed);
    // Passed as an argument, not as the format, so braces in a message print unchanged.
    if (level >= s.consoleLevel) s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
    if (level >= LogLevel::Info) {
        // Copy: a listener may remove itself.
        auto listeners = s.listeners;
        // A listener removed during this loop still gets the current message, from the copy.
        for (auto& [id, l] : listeners) l(level, message);
    }
}

int Log::AddListener(Listener l) {
    LogState& s = State();
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(l));
    return id;
}

void Log::RemoveListener(int id) {
    auto& v = State().listeners;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

int Log::ErrorCount() { return State().errors.load(std::memory_order_relaxed); }

void Log::SetLogFile(const std::string& path) {
    LogState& s = State();
    if (s.file) {
        s.file->flush();
        // basic_logger_mt throws if the name is still registered, so a second log file needs this
        // drop first.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return;
    s.file = spdlog::basic_logger_mt("pillowbrawl-file", path, true);
    s.file->set_pattern("[%l] %v");
    s.file->set_level(spdlog::level::debug);
    // Debug lines may stay buffered until a line at Info or above arrives.
    s.file->flush_on(spdlog::level::info);
}

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](LogLevel level, std::string_view m) {
        lines_.emplace_back(m);
        levels_.push_back(level);
    });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

// Relies on lines_ and levels_ sharing indices. Asking for Debug gives nothing, since Write passes
// listeners only Info and above.
std::vector<std::string> LogCapture::LinesAt(LogLevel level) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (levels_[i] == level) out.push_back(lines_[i]);
    return out;
}

// A line containing the text twice counts once; an empty text matches every line.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace pb
