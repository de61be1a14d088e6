#pragma once
// Parsed scene files, kept for the next load of the same scene. A fight loads its arena again
// for every level (and the menu in between), and parsing the arena's file is most of what
// building it costs. A file is taken from memory only when its text is, byte for byte, the
// text that was parsed, so an edited file is always parsed anew.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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
        std::string file;
        std::string text;
        std::shared_ptr<const Json> doc;
    };
    std::vector<Entry> entries_;  // the most recently used first
    bool lastWasKept_ = false;
};

}  // namespace pb
