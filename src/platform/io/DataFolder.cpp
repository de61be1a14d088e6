#include "platform/io/DataFolder.h"

#include "platform/core/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pb {
namespace {

struct FolderState {
    std::filesystem::path path;  // empty: not worked out yet
    bool ready = false;          // exists as a folder
    bool warned = false;         // creation failure already logged
};

FolderState& State() {
    static FolderState state;
    return state;
}

// Creates `dir` with its parents. The folder itself is made owner-only (it holds the
// player's saves); parents that have to be made get the usual permissions, and a folder
// that already exists keeps its own.
bool EnsureFolder(const std::filesystem::path& dir, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::path parent = dir.parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        why = "it exists and is not a folder";
        return false;
    }
    return true;
}

std::string Printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
    // XDG base directories must be absolute; a relative value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "pillowbrawl";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "pillowbrawl";
    return std::filesystem::path(".") / "pillowbrawl-data";
}

void DataFolder::SetPath(std::filesystem::path dir) {
    FolderState& s = State();
    s.path = std::move(dir);
    s.ready = false;
    s.warned = false;
}

const std::filesystem::path& DataFolder::Path() {
    FolderState& s = State();
    if (s.path.empty()) s.path = DefaultPath();
    if (!s.ready) {
        std::string why;
        s.ready = EnsureFolder(s.path, why);
        if (!s.ready && !s.warned) {
            s.warned = true;
            Log::Warning("cannot create the data folder {}: {}", s.path.string(), why);
        }
    }
    return s.path;
}

std::filesystem::path DataFolder::Combine(std::string_view fileName) {
    bool bad = fileName.empty() || fileName == "." || fileName == ".." ||
               fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
               std::filesystem::path(fileName).has_root_path();
    if (bad)
        throw std::invalid_argument("not a plain file name for the data folder: \"" + Printable(fileName) + "\"");
    return Path() / std::filesystem::path(fileName);
}

}  // namespace pb
