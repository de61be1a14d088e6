#pragma once
// A small JSON file of the player's in the private data folder, kept safe on disk: the
// save file and the settings file are both handled this way, each with its own reader.
//
// Next to "<name>" live "<name>.bak", the last good file before the latest write, and
// "<name>.corrupt" (then ".corrupt.1", ".corrupt.2", ...), files that could not be used,
// kept for inspection instead of being overwritten.
//
// Start-up (Load):
//   - removes the temporary files that interrupted writes of these files left in the
//     folder;
//   - a backup that is a link or anything but a regular file is moved aside as it is;
//   - a file that is a link (never followed), a folder, a fifo or anything but a regular
//     file, or a file that cannot be read, is moved aside as it is under a free ".corrupt"
//     name; a regular file the reader refuses or finds bad values in is copied aside there
//     (an owner-only copy; the file itself is left in place);
//   - then the backup is used if it is good; otherwise a file with bad values is used as
//     the reader repairs it, and anything else gives a fresh start.
// Each file set aside is named in one logged line.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class KeptFile {
public:
    // What the reader says of a file's text: nullopt when it is no such file at all;
    // otherwise one note per bad value (none for a good file).
    using Check = std::function<std::optional<std::vector<std::string>>(std::string_view text)>;

    enum class Origin {
        File,      // the file itself, every value good
        Backup,    // the file could not be used; the backup was good
        Repaired,  // the file held bad values and there was no good backup
        None,      // no file, or one that is no such file at all and no good backup
    };

    struct Loaded {
        Origin origin = Origin::None;
        std::string text;  // what to read: the file's text, or the backup's; empty for None
    };

    // `noun` names the file in log lines ("Save" gives "Save file ...", "Save backup ..."),
    // `fresh` what a fresh start uses ("first-launch values").
    KeptFile(std::filesystem::path path, std::string noun, std::string fresh, Check check);

    Loaded Load() const;

    // Writes `text` atomically (a crash at any moment leaves the old file or the new one,
    // never a truncated one). A good current file is first kept as the backup. A failure
    // is logged in one line naming the path and the reason and leaves the previous file
    // as it was; the result tells whether the new file is in place.
    bool Save(std::string_view text) const;

    const std::filesystem::path& path() const { return path_; }
    static std::filesystem::path BackupPath(const std::filesystem::path& path);
    // True for the names of the files kept for the file at `path`: the file itself, its
    // backup, and the ".corrupt" copies of either ("Save.json", "Save.json.bak",
    // "Save.json.corrupt.2", "Save.json.bak.corrupt").
    static bool IsKeptFileName(const std::filesystem::path& path, std::string_view fileName);
    // Removes the temporary files ("<name>.tmp-<pid>") that writes of those files left in
    // the folder when the writer was killed; those of a running process and every other
    // entry stay. Returns the paths removed.
    static std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& path);

private:
    bool IsGood(const std::filesystem::path& file, std::string* text) const;
    void SetBackupAsideIfNoFile(const std::filesystem::path& bak) const;

    std::filesystem::path path_;
    std::string noun_;
    std::string fresh_;
    Check check_;
};

}  // namespace pb
