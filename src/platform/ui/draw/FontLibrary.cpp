/*
 * Resolves font names to loaded faces, reading each name's file at most once. Find asks Load for
 * the wanted name and then for the default; Load consults its cache, then FileFor for the path,
 * then FontFace for the file. The library owns the faces, so the pointers it returns last only as
 * long as it does.
 */
#include "platform/ui/draw/FontLibrary.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Codec.h"
#include "platform/core/Log.h"
#include "platform/ui/draw/FontFace.h"

#include <string_view>

namespace pb {
namespace {

struct SystemFont {
    std::string_view name;
    const char* file;
};
constexpr SystemFont kSystemFonts[] = {
    {"Comfortaa", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"},
    {"Comfortaa-Regular", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"},
    {"Comfortaa-Bold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
    {"Comfortaa-Light", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Light.ttf"},
};

}  // namespace

FontLibrary::FontLibrary(std::string defaultFont) : defaultFont_(std::move(defaultFont)) {}
FontLibrary::~FontLibrary() = default;

std::filesystem::path FontLibrary::FileFor(const std::string& name) {
    // Checked before the name becomes part of a path.
    if (!detail::IsValidAssetName(name)) return {};
    std::error_code ec;
    std::filesystem::path shipped = Assets::Root() / "fonts" / (name + ".ttf");
    // A shipped file wins over a system font of the same name.
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
    for (const SystemFont& f : kSystemFonts)
        if (f.name == name) return f.file;
    return {};
}

const FontLibrary::Entry& FontLibrary::Load(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    Entry e;
    const std::filesystem::path file = FileFor(name);
    if (file.empty()) {
        Log::Warning("UI: no font named '{}'", name);
    } else {
        std::string why;
        if (auto face = FontFace::Load(file, why)) {
            e.face = face.get();
            // The id is the face's index in faces_, so it is taken before the push. Two names for
            // the same file get separate faces and ids.
            e.id = static_cast<int>(faces_.size());
            faces_.push_back(std::move(face));
        } else {
            Log::Warning("UI: font '{}': {}", name, why);
        }
    }
    // Failures are stored too, which keeps a bad name from being retried and logged on each
    // lookup.
    return byName_.emplace(name, e).first->second;
}

const FontFace* FontLibrary::Find(const std::string& name, int& id) {
    const Entry& e = Load(name.empty() ? defaultFont_ : name);
    if (e.face) {
        id = e.id;
        return e.face;
    }
    // If the default itself failed, this returns its cached entry: a null face and id -1.
    const Entry& fallback = Load(defaultFont_);
    id = fallback.id;
    return fallback.face;
}

}  // namespace pb
