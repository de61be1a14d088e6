#include "progress/SaveFile.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace pb {

namespace {

using Json = nlohmann::json;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// The integer fields, with the lowest value each may hold.
struct IntField {
    const char* key;
    int32_t SaveDataToFile::*member;
    int32_t min;
};

constexpr IntField kIntFields[] = {
    {"scores", &SaveDataToFile::scores, 0},
    {"lvls", &SaveDataToFile::lvls, 1},
    {"randomLevelIndex", &SaveDataToFile::randomLevelIndex, 0},
    {"atkRangeLvl", &SaveDataToFile::atkRangeLvl, 0},
    {"atkSpeedLvl", &SaveDataToFile::atkSpeedLvl, 0},
    {"moveSpeedLvl", &SaveDataToFile::moveSpeedLvl, 0},
    {"accLvl", &SaveDataToFile::accLvl, 0},
    {"hpLvl", &SaveDataToFile::hpLvl, 0},
};

// A value as it can be shown in one log line: JSON, ASCII only (control characters and
// everything else escaped), cut short when long.
std::string Shown(const Json& value) {
    constexpr size_t kMaxShown = 64;
    std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

// Why a JSON value is no integer of [min, kIntMax]; empty when it is one.
std::string IntProblem(const Json& v, int32_t min, int32_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(kIntMax)) return "is above " + std::to_string(kIntMax);
        out = static_cast<int32_t>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i > kIntMax) return "is above " + std::to_string(kIntMax);
        if (i < min) return "is below " + std::to_string(min);
        out = static_cast<int32_t>(i);
    } else if (v.is_number_float()) {
        // Too long for 64 bits, or written with a point or an exponent: no integer here,
        // but a huge whole number is better told as out of range.
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d)) {
            if (d > kIntMax) return "is above " + std::to_string(kIntMax);
            if (d < min) return "is below " + std::to_string(min);
        }
        return "is not an integer";
    } else {
        return "is not an integer";
    }
    if (out < min) return "is below " + std::to_string(min);
    return {};
}

// The record's field from `object`: a good value is stored; a bad one is noted and the
// field is given its first-launch value.
void ReadInt(const Json& object, const IntField& f, SaveFile::Reading& r, const SaveDataToFile& first) {
    const auto it = object.find(f.key);
    int32_t value = 0;  // a missing key reads as the empty record's value
    std::string problem;
    if (it == object.end()) {
        if (value < f.min) problem = std::string(f.key) + " is missing";
    } else if (std::string why = IntProblem(*it, f.min, value); !why.empty()) {
        problem = std::string(f.key) + ": " + Shown(*it) + " " + why;
    }
    if (problem.empty()) {
        r.data.*f.member = value;
    } else {
        r.data.*f.member = first.*f.member;
        r.problems.push_back(std::move(problem));
    }
}

void ReadBool(const Json& object, const char* key, bool SaveDataToFile::*member, SaveFile::Reading& r,
              const SaveDataToFile& first) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean()) {
        r.data.*member = it->get<bool>();
        return;
    }
    r.data.*member = first.*member;
    r.problems.push_back(std::string(key) + ": " + Shown(*it) + " is not true or false");
}

void ReadString(const Json& object, const char* key, std::string SaveDataToFile::*member, SaveFile::Reading& r,
                const SaveDataToFile& first) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_string()) {
        r.data.*member = it->get<std::string>();
        return;
    }
    r.data.*member = first.*member;
    r.problems.push_back(std::string(key) + ": " + Shown(*it) + " is not a string");
}

}  // namespace

SaveDataToFile SaveFile::FirstLaunchRecord() {
    SaveDataToFile d;
    d.scores = 0;
    d.sceneName = "Parking";
    d.lvls = 1;
    d.firstLaunch = true;
    return d;
}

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

std::optional<SaveFile::Reading> SaveFile::Read(std::string_view text) {
    try {
        const Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        const SaveDataToFile first = FirstLaunchRecord();
        Reading r;
        // Notes in the order of the file's keys as the record declares them.
        ReadInt(j, kIntFields[0], r, first);
        ReadString(j, "sceneName", &SaveDataToFile::sceneName, r, first);
        ReadInt(j, kIntFields[1], r, first);
        ReadBool(j, "firstLaunch", &SaveDataToFile::firstLaunch, r, first);
        for (size_t i = 2; i < std::size(kIntFields); ++i) ReadInt(j, kIntFields[i], r, first);
        return r;
    } catch (const std::exception&) {
        // Only running out of memory can get here; a save that cannot be read is no save.
        return std::nullopt;
    }
}

std::optional<SaveDataToFile> SaveFile::Parse(std::string_view text) {
    std::optional<Reading> r = Read(text);
    if (!r) return std::nullopt;
    return std::move(r->data);
}

std::filesystem::path SaveFile::BackupPath(const std::filesystem::path& path) { return KeptFile::BackupPath(path); }

bool SaveFile::IsSaveFileName(const std::filesystem::path& path, std::string_view fileName) {
    return KeptFile::IsKeptFileName(path, fileName);
}

std::vector<std::filesystem::path> SaveFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    return KeptFile::RemoveStaleTemporaries(path);
}

KeptFile SaveFile::Kept(const std::filesystem::path& path) {
    return KeptFile(path, "Save", "first-launch values", [](std::string_view text) -> std::optional<std::vector<std::string>> {
        std::optional<Reading> r = Read(text);
        if (!r) return std::nullopt;
        return std::move(r->problems);
    });
}

SaveFile::LoadResult SaveFile::Load(const std::filesystem::path& path) {
    const KeptFile::Loaded loaded = Kept(path).Load();
    if (loaded.origin == KeptFile::Origin::None) return {};
    std::optional<Reading> r = Read(loaded.text);
    if (!r) return {};
    switch (loaded.origin) {
        case KeptFile::Origin::File: return {Origin::File, std::move(r->data)};
        case KeptFile::Origin::Backup: return {Origin::Backup, std::move(r->data)};
        default: return {Origin::Repaired, std::move(r->data)};
    }
}

bool SaveFile::Save(const std::filesystem::path& path, const SaveDataToFile& data) {
    return Kept(path).Save(Serialize(data));
}

}  // namespace pb
