#pragma once
// The save file codec and its safe handling on disk, apart from any engine object so it
// can be tested and fuzzed alone.
//
// On disk: a pretty-printed JSON object (UTF-8, 4-space indent, one key per line) with
// the record's fields in declaration order. Reading is lenient about everything a hand
// edit or a foreign writer might do, and strict about types:
//   - keys are matched by name, unknown keys are ignored, any JSON whitespace is fine;
//     of a key written twice the last one counts;
//   - a missing key, or one holding the wrong type, leaves the empty record's value
//     (0, false, ""). Integer fields take JSON integers only: 5.0, 5e0, "5", true and
//     null all count as missing, and so does an integer outside the 32-bit signed range
//     (it is never wrapped);
//   - text that is not JSON, or JSON that is not an object, is no save file at all.
//
// Next to "Save.json" live "Save.json.bak", the last good file before the latest save,
// and "Save.json.corrupt" (then ".corrupt.1", ".corrupt.2", ...), unreadable files kept
// for inspection instead of being overwritten.
#include "progress/SaveDataToFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

class SaveFile {
public:
    // Where a loaded record came from.
    enum class Origin {
        File,    // the save file itself
        Backup,  // the save file was unreadable; the backup was good
        None,    // no save file, or an unreadable one and no good backup: start fresh
    };

    struct LoadResult {
        Origin origin = Origin::None;
        SaveDataToFile data;  // the empty record when origin is None
    };

    static std::string Serialize(const SaveDataToFile& data);
    // nullopt when `text` is not a JSON object. Never throws.
    static std::optional<SaveDataToFile> Parse(std::string_view text);

    // Reads the save file at `path`. When it exists but cannot be read or parsed, it is
    // copied aside under a free ".corrupt" name (the file itself is left in place), one
    // line is logged, and the backup is used if it parses. The caller should write a
    // good file again whenever the origin is not File.
    static LoadResult Load(const std::filesystem::path& path);

    // Writes `data` to `path` atomically (a crash at any moment leaves the old file or
    // the new one, never a truncated one). A good current file is first kept as the
    // backup. A failure is logged in one line naming the path and the reason, and leaves
    // the previous file as it was; the result tells whether the new file is in place.
    static bool Save(const std::filesystem::path& path, const SaveDataToFile& data);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

}  // namespace pb
