#pragma once
// The save file codec and its safe handling on disk, apart from any engine object so it
// can be tested and fuzzed alone.
//
// On disk: a pretty-printed JSON object (UTF-8, 4-space indent, one key per line) with
// the record's fields in declaration order. Reading is lenient about everything a hand
// edit or a foreign writer might do, and strict about values:
//   - keys are matched by name, unknown keys are ignored, any JSON whitespace is fine;
//     of a key written twice the last one counts;
//   - every field has a type and a range. Integer fields take JSON integers only (5.0,
//     5e0, "5", true and null are not integers) within 0 to 2147483647, except `lvls`,
//     which starts at 1; `sceneName` takes any string, `firstLaunch` true or false;
//   - a missing key reads as the empty record's value (0, false, ""). For `lvls` that is
//     below its range, so a missing level number counts as a bad value;
//   - a bad value is never taken as something else (never wrapped, rounded or read as
//     0): the field gets its first-launch value and the reading names the field and the
//     value found;
//   - text that is not JSON, or JSON that is not an object, is no save file at all.
//
// Next to "Save.json" live "Save.json.bak", the last good file before the latest save,
// and "Save.json.corrupt" (then ".corrupt.1", ".corrupt.2", ...), files that could not be
// used, kept for inspection instead of being overwritten.
#include "progress/KeptFile.h"
#include "progress/SaveDataToFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class SaveFile {
public:
    // Where a loaded record came from.
    enum class Origin {
        File,      // the save file itself, every value good
        Backup,    // the save file could not be used; the backup was good
        Repaired,  // the save file held bad values and there was no good backup: it is
                   // used with those fields at their first-launch values
        None,      // no save file, or one that is no save at all and no good backup
    };

    struct LoadResult {
        Origin origin = Origin::None;
        SaveDataToFile data;  // the empty record when origin is None
    };

    // A save file's text as the game uses it: the record, with every bad field at its
    // first-launch value, and one note per bad field naming it and the value found
    // ("lvls: -5 is below 1").
    struct Reading {
        SaveDataToFile data;
        std::vector<std::string> problems;
    };

    // The values of a new save file: 0 coins, city target "Parking", level 1, first
    // launch, and 0 for the random level index and every skill level.
    static SaveDataToFile FirstLaunchRecord();

    static std::string Serialize(const SaveDataToFile& data);
    // nullopt when `text` is not a JSON object. Never throws.
    static std::optional<Reading> Read(std::string_view text);
    // Read's record alone.
    static std::optional<SaveDataToFile> Parse(std::string_view text);

    // The start-up read of the save file at `path`:
    //   - removes the temporary files that interrupted writes of the save's files left
    //     in its folder (see RemoveStaleTemporaries);
    //   - a backup that is a link or anything but a regular file is moved aside as it is;
    //   - a save file that is a link (never followed), a folder, a fifo or anything but a
    //     regular file, or a file that cannot be read, is moved aside as it is under a
    //     free ".corrupt" name; a regular file that is no save or holds bad values is
    //     copied aside there (an owner-only copy; the file itself is left in place);
    //   - then the backup is used if it is a good save; otherwise a file with bad values
    //     is used repaired, and anything else gives a fresh start.
    // Each file set aside is named in one logged line. The caller should write a good
    // file again whenever the origin is not File.
    static LoadResult Load(const std::filesystem::path& path);

    // Writes `data` to `path` atomically (a crash at any moment leaves the old file or
    // the new one, never a truncated one). A good current file is first kept as the
    // backup. A failure is logged in one line naming the path and the reason, and leaves
    // the previous file as it was; the result tells whether the new file is in place.
    static bool Save(const std::filesystem::path& path, const SaveDataToFile& data);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);

    // True for the names of the files kept for the save file at `path`: the file itself,
    // its backup, and the ".corrupt" copies of either ("Save.json", "Save.json.bak",
    // "Save.json.corrupt.2", "Save.json.bak.corrupt").
    static bool IsSaveFileName(const std::filesystem::path& path, std::string_view fileName);

    // Removes the temporary files ("<name>.tmp-<pid>") that writes of those files left
    // in the save's folder when the writer was killed; those of a running process and
    // every other entry stay. Returns the paths removed.
    static std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& path);

    // The save file at `path` with this codec as its reader (see KeptFile).
    static KeptFile Kept(const std::filesystem::path& path);
};

}  // namespace pb
