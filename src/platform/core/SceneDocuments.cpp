#include "platform/core/SceneDocuments.h"

#include <utility>

namespace pb {

std::shared_ptr<const Json> SceneDocuments::Parse(const std::string& file, std::string text) {
    auto entries = entries_.Open();
    const Entry* kept = entries.Find(file, [&](const Entry& e) { return e.text == text; });
    lastWasKept_ = kept != nullptr;
    if (kept) return kept->doc;
    auto doc = std::make_shared<Json>(Json::parse(text, nullptr, false));
    if (doc->is_discarded()) return nullptr;
    // The file's older text, if any, is of no further use: its entry is replaced.
    entries.Add(file, Entry{std::move(text), doc});
    return doc;
}

SceneDocuments& SceneDocuments::Shared() {
    static SceneDocuments documents;
    return documents;
}

}  // namespace pb
