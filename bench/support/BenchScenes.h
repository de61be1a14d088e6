#pragma once
// What the per-scene benchmarks (arena_bake, fight_frame, render_fight) share: the fight
// scenes they go through, and where the assets are.
//
// The assets are found from the program's own place: the first folder upward from the
// program that holds `assets/project.json` (build/<preset>/bench/ sits in the checkout), or
// the folder given with `--assets DIR`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pb::bench {

namespace fs = std::filesystem;

// The game's fight scenes, in the order of the level catalogue's locations (0 to 9).
inline const std::vector<std::string> kFightScenes = {"Parking", "SwimmingPool", "Ring",     "Stadium",
                                                      "Kitchen", "Basketball",   "Roof",     "Parking1",
                                                      "SwimmingPool1", "LongRoad"};

inline fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The first folder at or above `from` that holds `relative`, or an empty path.
inline fs::path FindUpward(fs::path from, const fs::path& relative) {
    for (;;) {
        if (fs::exists(from / relative)) return from;
        if (!from.has_parent_path() || from.parent_path() == from) return {};
        from = from.parent_path();
    }
}

// The game's asset folder: `option` when given, else `assets` found upward from the program.
// Exits with code 2 when there is none.
inline fs::path GameAssets(const std::string& option) {
    fs::path dir;
    if (!option.empty()) {
        dir = fs::absolute(option);
    } else if (const fs::path root = FindUpward(ProgramFolder(), fs::path("assets") / "project.json"); !root.empty()) {
        dir = root / "assets";
    }
    if (dir.empty() || !fs::exists(dir / "project.json")) {
        std::fprintf(stderr, "no asset folder (a folder with project.json) %s%s\n",
                     option.empty() ? "above " : "at ", option.empty() ? ProgramFolder().c_str() : option.c_str());
        std::exit(2);
    }
    return fs::canonical(dir);
}

inline bool SceneBuilt(const fs::path& assets, const std::string& scene) {
    return fs::exists(assets / "scenes" / (scene + ".json"));
}

// "A,B,C" -> {"A", "B", "C"} (empty names dropped).
inline std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        if (end > start) out.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The value of `--name=VALUE` or `--name VALUE` at argv[i] (advancing i past a separate
// value); false when argv[i] is another option. Exits with code 2 when the value is missing.
inline bool OptionValue(int argc, char** argv, int& i, std::string_view name, std::string& value) {
    const std::string_view a = argv[i];
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
        value = std::string(a.substr(name.size() + 1));
        return true;
    }
    if (a != name) return false;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%.*s needs a value\n", static_cast<int>(name.size()), name.data());
        std::exit(2);
    }
    value = argv[++i];
    return true;
}

}  // namespace pb::bench
