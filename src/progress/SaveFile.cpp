#include "progress/SaveFile.h"

#include "platform/core/Log.h"
#include "platform/io/Files.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <limits>

namespace pb {

namespace {

using Json = nlohmann::json;

// Integers only, and only those that fit: a float (even a whole one), an out-of-range
// integer or any other type reads as missing.
std::optional<int32_t> ReadInt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

void Read(const Json& object, const char* key, int32_t& out) {
    if (auto v = ReadInt(object, key)) out = *v;
}

void Read(const Json& object, const char* key, bool& out) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) out = it->get<bool>();
}

void Read(const Json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) out = it->get<std::string>();
}

}  // namespace

std::string SaveFile::Serialize(const SaveDataToFile& data) {
    // ordered_json keeps the keys in insertion order: the record's declaration order.
    nlohmann::ordered_json j;
    j["scores"] = data.scores;
    j["sceneName"] = data.sceneName;
    j["lvls"] = data.lvls;
    j["firstLaunch"] = data.firstLaunch;
    j["randomLevelIndex"] = data.randomLevelIndex;
    j["atkRangeLvl"] = data.atkRangeLvl;
    j["atkSpeedLvl"] = data.atkSpeedLvl;
    j["moveSpeedLvl"] = data.moveSpeedLvl;
    j["accLvl"] = data.accLvl;
    j["hpLvl"] = data.hpLvl;
    // Non-ASCII stays UTF-8; a scene name that is not valid UTF-8 (it can only come from
    // code) gets replacement characters rather than an exception.
    return j.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<SaveDataToFile> SaveFile::Parse(std::string_view text) {
    try {
        const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        SaveDataToFile d;
        Read(j, "scores", d.scores);
        Read(j, "sceneName", d.sceneName);
        Read(j, "lvls", d.lvls);
        Read(j, "firstLaunch", d.firstLaunch);
        Read(j, "randomLevelIndex", d.randomLevelIndex);
        Read(j, "atkRangeLvl", d.atkRangeLvl);
        Read(j, "atkSpeedLvl", d.atkSpeedLvl);
        Read(j, "moveSpeedLvl", d.moveSpeedLvl);
        Read(j, "accLvl", d.accLvl);
        Read(j, "hpLvl", d.hpLvl);
        return d;
    } catch (const std::exception&) {
        // Only running out of memory can get here; a save that cannot be read is no save.
        return std::nullopt;
    }
}

std::filesystem::path SaveFile::BackupPath(const std::filesystem::path& path) {
    std::filesystem::path bak = path;
    bak += ".bak";
    return bak;
}

namespace {

std::optional<SaveDataToFile> ReadAndParse(const std::filesystem::path& path) {
    const auto text = Files::ReadAllText(path);
    if (!text) return std::nullopt;
    return SaveFile::Parse(*text);
}

}  // namespace

SaveFile::LoadResult SaveFile::Load(const std::filesystem::path& path) {
    if (!Files::Exists(path)) return {};
    if (auto data = ReadAndParse(path)) return {Origin::File, std::move(*data)};

    // Unreadable: keep a copy for inspection (never over an older one), then fall back.
    const std::filesystem::path kept = Files::FreeSiblingName(path, ".corrupt");
    std::string error;
    const bool copied = Files::ReplaceCopy(path, kept, &error);
    const std::filesystem::path bak = BackupPath(path);
    std::optional<SaveDataToFile> fromBackup;
    if (Files::Exists(bak)) fromBackup = ReadAndParse(bak);

    const char* startingFrom = fromBackup ? "the backup " : "first-launch values";
    const std::string backupName = fromBackup ? bak.string() : std::string();
    if (copied)
        Log::Warning("Save file {} is not readable; kept it as {} and started from {}{}", path.string(),
                     kept.string(), startingFrom, backupName);
    else
        Log::Warning("Save file {} is not readable; could not keep a copy ({}); started from {}{}",
                     path.string(), error, startingFrom, backupName);

    if (fromBackup) return {Origin::Backup, std::move(*fromBackup)};
    return {};
}

bool SaveFile::Save(const std::filesystem::path& path, const SaveDataToFile& data) {
    // The backup is only ever a good file: an unreadable current file (already kept aside
    // by Load) must not replace the last good one.
    if (Files::Exists(path) && ReadAndParse(path)) {
        std::string error;
        if (!Files::ReplaceCopy(path, BackupPath(path), &error))
            Log::Warning("Could not keep a backup of save file {}: {}", path.string(), error);
    }
    std::string error;
    if (!Files::WriteAllTextAtomic(path, Serialize(data), &error)) {
        Log::Error("Could not write save file {}: {}", path.string(), error);
        return false;
    }
    return true;
}

}  // namespace pb
