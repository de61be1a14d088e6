/*
 * Keeps one current record in memory and mirrors it to the file and to the audio groups. Load()
 * fills it from what the kept file yields. Each single-switch setter copies the record, changes
 * one member and hands the copy to Set(), which stores, applies and writes it. One table of keys
 * and member pointers drives both writing and parsing.
 */
#include "progress/Settings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "progress/KeptFile.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace pb {

namespace {

using Json = nlohmann::json;

// A switch without a row here is neither written nor read back. Row order is the key order on
// disk, since Serialize() builds an ordered object.
constexpr struct {
    const char* key;
    bool GameSettings::*member;
} kSwitches[] = {
    {"sound", &GameSettings::sound},
    {"music", &GameSettings::music},
    {"vibration", &GameSettings::vibration},
};

KeptFile File() {
    // Tells KeptFile whether a text is usable: nullopt rejects it, otherwise the list names its
    // bad values and is empty when there are none. The parsed switches are dropped here, so Load()
    // parses the accepted text again.
    return KeptFile(Settings::Path(), "Settings", "the defaults", [](std::string_view text) -> std::optional<std::vector<std::string>> {
        std::optional<Settings::Reading> r = Settings::Read(text);
        if (!r) return std::nullopt;
        return std::move(r->problems);
    });
}

}  // namespace

std::filesystem::path Settings::Path() { return DataFolder::Combine("Settings.json"); }

std::string Settings::Serialize(const GameSettings& s) {
    nlohmann::ordered_json j;
    for (const auto& sw : kSwitches) j[sw.key] = s.*sw.member;
    return j.dump(4);
}

std::optional<Settings::Reading> Settings::Read(std::string_view text) {
    try {
        const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        Reading r;
        // A missing or bad key leaves its switch at the default without spoiling the others:
        // {"sound": 0, "music": false} turns music off, keeps sound on and reports one problem.
        for (const auto& sw : kSwitches) {
            const auto it = j.find(sw.key);
            if (it == j.end()) continue;
            // A bad value is quoted as ASCII, so the cut at 64 characters cannot split a
            // multi-byte one.
            if (it->is_boolean())
                r.data.*sw.member = it->get<bool>();
            else
                r.problems.push_back(std::string(sw.key) + ": " + it->dump(-1, ' ', true, Json::error_handler_t::replace).substr(0, 64) +
                                     " is not true or false");
        }
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Settings::Load() {
    const KeptFile::Loaded loaded = File().Load();
    GameSettings s;
    if (loaded.origin != KeptFile::Origin::None)
        if (std::optional<Reading> r = Read(loaded.text)) s = r->data;
    current = s;
    Apply();
    // A file that could not be used as it was (a copy of it is kept aside) is made good
    // again; with no file at all the defaults need none until the first change.
    if (loaded.origin != KeptFile::Origin::File && Files::Exists(Path())) Write();
}

void Settings::Write() { File().Save(Serialize(current)); }

void Settings::Set(const GameSettings& s) {
    // Stored first, because Apply() and Write() both read `current`.
    current = s;
    Apply();
    Write();
}

void Settings::SetSound(bool on) {
    GameSettings s = current;
    s.sound = on;
    Set(s);
}

void Settings::SetMusic(bool on) {
    GameSettings s = current;
    s.music = on;
    Set(s);
}

void Settings::SetVibration(bool on) {
    GameSettings s = current;
    s.vibration = on;
    Set(s);
}

void Settings::Apply() {
    AudioSystem* audio = AudioSystem::Find();
    if (!audio) return;
    audio->SetGroupVolume(AudioGroup::Effects, current.sound ? 1.0f : 0.0f);
    audio->SetGroupVolume(AudioGroup::Music, current.sound && current.music ? 1.0f : 0.0f);
}

}  // namespace pb
