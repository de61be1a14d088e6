/*
 * Keeps parsed JSON files in order of last use, so loading unchanged text again skips the parser.
 */
#include "platform/core/SceneDocuments.h"

#include <algorithm>
#include <utility>

namespace pb {

std::shared_ptr<const Json> SceneDocuments::Parse(const std::string& file, std::string text) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.file == file && e.text == text; });
    lastWasKept_ = found != entries_.end();
    if (lastWasKept_) {
        // Moves the match to the front, keeping the others' order: A B C with C found becomes C A
        // B.
        std::rotate(entries_.begin(), found, found + 1);
        return entries_.front().doc;
    }
    auto doc = std::make_shared<Json>(Json::parse(text, nullptr, false));
    // Leaves before the erase below, so bad text does not cost the file its earlier entry.
    if (doc->is_discarded()) return nullptr;
    // One entry per file: the file's older text is of no further use.
    std::erase_if(entries_, [&](const Entry& e) { return e.file == file; });
    // Counted after the erase, so new text for a kept file pushes out no other file.
    if (entries_.size() >= kKept) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{file, std::move(text), doc});
    return doc;
}

SceneDocuments& SceneDocuments::Shared() {
    static SceneDocuments documents;
    return documents;
}

}  // namespace pb
