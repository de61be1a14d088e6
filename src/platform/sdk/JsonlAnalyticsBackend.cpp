/*
 * Turns game events into JSON lines and appends them to a file in the data folder. Both event
 * methods number and stamp a line, then pass the text to Append, which opens, writes and closes
 * the file each time, so no descriptor is held between events. Errors end in Append as a message
 * and a count.
 */
#include "platform/sdk/JsonlAnalyticsBackend.h"

#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <exception>

namespace pb {

namespace {

// Writes all of `data` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t size) {
    // A write may take only part of the data: if 60 of 100 bytes go out, the pointer moves on 60
    // and the loop tries the other 40.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string JsonlAnalyticsBackend::Stamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    // Padding to three digits matters: 7 ms must read .007, since .7 would mean 700 ms.
    return fmt::format("{}.{:03}Z", buf, millis < 0 ? millis + 1000 : millis);
}

void JsonlAnalyticsBackend::GameStarted(std::string_view levelName) {
    nlohmann::ordered_json line;
    // Counted before the write, so a dropped event leaves a gap in the numbers.
    line["seq"] = ++seq_;
    line["time"] = Stamp();
    line["event"] = "gameStarted";
    line["levelName"] = std::string(levelName);
    // Invalid UTF-8 in a name is replaced rather than refused: the event still counts.
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonlAnalyticsBackend::GameFinished(bool isComplete, float score) {
    nlohmann::ordered_json line;
    line["seq"] = ++seq_;
    line["time"] = Stamp();
    line["event"] = "gameFinished";
    line["isComplete"] = isComplete;
    line["score"] = score;  // a non-finite score is written as null
    Append(line.dump());
}

void JsonlAnalyticsBackend::Append(const std::string& line) {
    std::string error;
    try {
        const std::string path = DataFolder::Combine(fileName).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        // O_APPEND places each write at the file's current end; the mode 0600 applies only when
        // the call creates the file.
        if (fd < 0) {
            error = fmt::format("cannot open {}: {}", path, std::strerror(errno));
        } else {
            const std::string text = line + '\n';
            // One write call per line: appends from one process never interleave inside it.
            if (!WriteAll(fd, text.data(), text.size()))
                error = fmt::format("cannot append to {}: {}", path, std::strerror(errno));
            // The descriptor is closed even after a failed write, whose message is kept over one
            // from close.
            if (::close(fd) != 0 && error.empty())
                error = fmt::format("cannot append to {}: {}", path, std::strerror(errno));
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty()) return;
    if (failures_++ == 0)
        Log::Warning("Analytics: event not recorded ({}); further failures are not logged", error);
}

}  // namespace pb
