#pragma once
// Whole-file reads and crash-safe whole-file writes. A write never leaves a half-written
// file behind: the new text goes to a temporary sibling that is flushed to disk and then
// renamed over the old file, so a reader (or the next start after a crash or power loss)
// sees either the old file or the new one. A process killed mid-write leaves its
// temporary sibling behind; RemoveStaleTemporaries clears those at the next start.
//
// Nothing here follows a link at the final name: a file is replaced by renaming over the
// name (a link there is replaced, its target untouched), copied only when it is a regular
// file, and moved aside as the entry it is.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

namespace Files {

// True when something (a file, a folder, even a dangling link) has this name.
bool Exists(const std::filesystem::path& path);

// True when the name leads to a file or folder (links followed). A name the file system
// refuses (too long, say) leads nowhere: false, never an exception, so a bad name from
// data or the command line ends in the caller's own "not found" error, which says where
// the name came from.
bool Leads(const std::filesystem::path& path);

// What a name is, looked at without following a link.
enum class EntryType {
    Missing,  // nothing has this name
    File,     // a regular file
    Link,     // a symbolic link, whatever it points at (or nothing)
    Folder,
    Other,    // a fifo, a socket, a device
};
EntryType TypeOf(const std::filesystem::path& path);
// "a regular file", "a symbolic link", "a folder", "not a regular file" ... for messages.
const char* Describe(EntryType type);

// The whole file, or nullopt when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadAllText(const std::filesystem::path& path);

// The whole file when `path` names a regular file, never through a link at `path` and
// never opening anything else (a fifo would block, a device has side effects). Otherwise
// nullopt, with *why (when given) set to the reason.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string* why = nullptr);

// Replaces the file at `path` with `text`, atomically: writes "<path>.tmp-<pid>" in the
// same folder, flushes and fsyncs it, closes it, renames it over `path` and fsyncs the
// folder. An existing regular file keeps its permission bits; a new one, or one that
// replaces a link or anything else, is owner read/write only.
// On failure the temporary file is removed, the old file is left as it was, and the
// result is false with *error (when given) set to a message naming the path and the
// system's reason. Writes from several threads of this process are serialised.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Makes `to` a copy of the regular file `from`, replacing `to` atomically: `from` is
// hard-linked to a temporary name next to `to` which is renamed over it (no bytes
// copied); where hard links are not possible the bytes are copied with
// WriteAllTextAtomic. The link stays a snapshot because this module only ever replaces
// files by renaming, never in place. A `from` that is a link, a folder or anything but a
// regular file is refused. False with *error on failure, `to` untouched.
bool ReplaceCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// A name next to `path` where a bad file can be kept: "<path><suffix>" when free, else
// "<path><suffix>.1", ".2", ... the first that does not exist.
std::filesystem::path FreeSiblingName(const std::filesystem::path& path, std::string_view suffix);

// Moves the entry at `path` (a file, a link — never its target —, a folder, a fifo) to
// the first free FreeSiblingName(path, suffix), without opening or changing it and
// without replacing anything already there. The new name, or nullopt with *error.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix,
                                               std::string* error = nullptr);

// Writes `text` durably as a new owner-only file under the first free
// FreeSiblingName(path, suffix), never replacing anything already there. The new name,
// or nullopt with *error.
std::optional<std::filesystem::path> WriteAside(const std::filesystem::path& path, std::string_view suffix,
                                                std::string_view text, std::string* error = nullptr);

// The file an atomic write's temporary "<name>.tmp-<pid>" belongs to, and the writer's
// pid; nullopt for a name of any other form.
struct TemporaryName {
    std::string target;  // "<name>"
    int pid = 0;         // above 0
};
std::optional<TemporaryName> ParseTemporaryName(std::string_view fileName);

// Removes, in `folder` (not below it), the temporary files that interrupted atomic
// writes left: regular files named "<name>.tmp-<pid>" for which owned(name) holds and
// whose writer is gone. A temporary of a process that is still running is left alone,
// and so is every other entry. This process's own count as left over (no write of its
// own is under way meanwhile). Returns the names removed.
std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                          const std::function<bool(std::string_view)>& owned);

}  // namespace Files

}  // namespace pb
