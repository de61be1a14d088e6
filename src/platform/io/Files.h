#pragma once
// Whole-file reads and crash-safe whole-file writes. A write never leaves a half-written
// file behind: the new text goes to a temporary sibling that is flushed to disk and then
// renamed over the old file, so a reader (or the next start after a crash or power loss)
// sees either the old file or the new one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

namespace Files {

// True when something (a file, a folder, even a dangling link) has this name.
bool Exists(const std::filesystem::path& path);

// True when the name leads to a file or folder (links followed). A name the file system
// refuses (too long, say) leads nowhere: false, never an exception, so a bad name from
// data or the command line ends in the caller's own "not found" error, which says where
// the name came from.
bool Leads(const std::filesystem::path& path);

// The whole file, or nullopt when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadAllText(const std::filesystem::path& path);

// Replaces the file at `path` with `text`, atomically: writes "<path>.tmp-<pid>" in the
// same folder, flushes and fsyncs it, closes it, renames it over `path` and fsyncs the
// folder. An existing file keeps its permission bits; a new one is owner read/write only.
// On failure the temporary file is removed, the old file is left as it was, and the
// result is false with *error (when given) set to a message naming the path and the
// system's reason. Writes from several threads of this process are serialised.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Makes `to` a copy of `from`, replacing `to` atomically: `from` is hard-linked to a
// temporary name next to `to` which is renamed over it (no bytes copied); where hard
// links are not possible the bytes are copied with WriteAllTextAtomic. The link stays a
// snapshot because this module only ever replaces files by renaming, never in place.
// False with *error on failure, `to` untouched.
bool ReplaceCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// A name next to `path` where a bad file can be kept: "<path><suffix>" when free, else
// "<path><suffix>.1", ".2", ... the first that does not exist.
std::filesystem::path FreeSiblingName(const std::filesystem::path& path, std::string_view suffix);

}  // namespace Files

}  // namespace pb
