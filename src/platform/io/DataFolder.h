#pragma once
// The game's private data folder: saves, settings, analytics. Only plain file names are
// joined onto it, so nothing read from outside can point a write elsewhere.
#include <filesystem>
#include <string_view>

namespace pb {

class DataFolder {
public:
    // Uses `dir` from now on (the --data-dir option). It is created, with its parents, on
    // first use. An empty path goes back to the default, worked out again on next use.
    static void SetPath(std::filesystem::path dir);

    // The folder, created (owner-only access) if it did not exist. By default
    // $XDG_DATA_HOME/pillowbrawl, else $HOME/.local/share/pillowbrawl, else
    // ./pillowbrawl-data. When it cannot be created the path is still returned; the
    // first write into it then fails with a message naming it.
    static const std::filesystem::path& Path();

    // Path() / fileName for a plain file name. Throws std::invalid_argument for a name
    // that is empty, "." or "..", absolute, or contains '/', '\\' or NUL.
    static std::filesystem::path Combine(std::string_view fileName);

    // The default folder for the current environment (no folder is created).
    static std::filesystem::path DefaultPath();
};

}  // namespace pb
