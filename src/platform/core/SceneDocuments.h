#pragma once
// Parsed scene files, kept for the next load of the same scene. A fight loads its arena again
// for every level (and the menu in between), and parsing the arena's file is most of what
// building it costs. A file is taken from memory only when its text is, byte for byte, the
// text that was parsed, so an edited file is always parsed anew.
#include "platform/core/AssetCache.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace pb {

using Json = nlohmann::json;

class SceneDocuments {
public:
    static constexpr size_t kKept = 4;  // files kept; the one used longest ago goes first

    // The parsed document of `text`, the contents of `file`, or nullptr when the text is not
    // valid JSON (which is not kept).
    std::shared_ptr<const Json> Parse(const std::string& file, std::string text);

    // Whether the last Parse() call found the document already parsed.
    bool lastWasKept() const { return lastWasKept_; }

    // The documents of the whole process.
    static SceneDocuments& Shared();

private:
    struct Entry {
        std::string text;  // what was parsed
        std::shared_ptr<const Json> doc;
    };
    // One entry per file. Each entry is checked against the text it was parsed from, so
    // nothing else (the assets folder, the engine run) makes the entries stale.
    AssetCache<std::string, Entry,
               AssetCacheOptions{.scope = AssetScope::Unscoped, .threads = AssetThreads::One, .kept = kKept}>
        entries_;
    bool lastWasKept_ = false;
};

}  // namespace pb
