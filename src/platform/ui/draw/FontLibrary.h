#pragma once
// The fonts a label may name, loaded on first use and kept. A font name is a checked
// asset name: assets/fonts/<name>.ttf when the game ships one, else one of the system
// fonts it knows by name ("Comfortaa", "Comfortaa-Bold", "Comfortaa-Light", from Debian's
// fonts-comfortaa). An empty name is the default font. An unknown or unreadable font is
// logged once and the default font stands in; without the default, labels draw nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pb {

class FontFace;

class FontLibrary {
public:
    static constexpr const char* kDefaultFont = "Comfortaa";

    explicit FontLibrary(std::string defaultFont = kDefaultFont);
    ~FontLibrary();

    // The font for a label's font name and a small id for it (stable while the library
    // lives), or nullptr when neither it nor the default can be loaded.
    const FontFace* Find(const std::string& name, int& id);

    // Where a font name's file would be (empty path for a name that is not a valid asset
    // name or not known).
    static std::filesystem::path FileFor(const std::string& name);

private:
    struct Entry {
        const FontFace* face = nullptr;  // nullptr: could not be loaded (and was logged)
        int id = -1;
    };
    const Entry& Load(const std::string& name);

    std::string defaultFont_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::unordered_map<std::string, Entry> byName_;
};

}  // namespace pb
