#pragma once
// The engine log: one line per message, to stderr and to any listeners (tests, the
// autopilot's log file). Messages are formatted with fmt. The log counts the records it
// gets at error level, so a run can tell whether anything went wrong.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

    static void Write(LogLevel level, std::string_view message);

    // Listeners get every Info, Warning and Error line, whatever the console level.
    static int AddListener(Listener l);
    static void RemoveListener(int id);
    // Lowest level printed to stderr (listeners always get Info and above).
    static void SetConsoleLevel(LogLevel level);
    // Appends every line to this file as well (empty path: none).
    static void SetLogFile(const std::string& path);
    // Records at Error level written since the program started, whatever the console level
    // and whoever listens. A run that wants its own errors takes the difference of two reads.
    static int ErrorCount();
};

// Collects the lines logged while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    std::vector<std::string> LinesAt(LogLevel level) const;
    // Number of lines that contain `text`.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); levels_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
};

}  // namespace pb
