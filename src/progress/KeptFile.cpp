#include "progress/KeptFile.h"

#include "platform/core/Log.h"
#include "platform/io/Files.h"

#include <cctype>
#include <utility>

namespace pb {

namespace {

// "is a symbolic link, not a regular file", "is not a regular file", ...
std::string NoFile(Files::EntryType type) {
    std::string text = std::string("is ") + Files::Describe(type);
    if (type != Files::EntryType::Other) text += ", not a regular file";
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

std::string Lowered(std::string noun) {
    if (!noun.empty()) noun[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(noun[0])));
    return noun;
}

}  // namespace

KeptFile::KeptFile(std::filesystem::path path, std::string noun, std::string fresh, Check check)
    : path_(std::move(path)), noun_(std::move(noun)), fresh_(std::move(fresh)), check_(std::move(check)) {}

std::filesystem::path KeptFile::BackupPath(const std::filesystem::path& path) {
    std::filesystem::path bak = path;
    bak += ".bak";
    return bak;
}

bool KeptFile::IsKeptFileName(const std::filesystem::path& path, std::string_view fileName) {
    const std::string base = path.filename().string();
    if (base.empty() || fileName.substr(0, base.size()) != base) return false;
    std::string_view rest = fileName.substr(base.size());
    auto take = [&rest](std::string_view part) {
        if (rest.substr(0, part.size()) != part) return false;
        rest.remove_prefix(part.size());
        return true;
    };
    take(".bak");
    if (rest.empty()) return true;
    if (!take(".corrupt")) return false;
    if (rest.empty()) return true;
    if (!take(".") || rest.empty()) return false;
    return rest.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::filesystem::path> KeptFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return Files::RemoveStaleTemporaries(folder,
                                         [&path](std::string_view name) { return IsKeptFileName(path, name); });
}

// A regular file the reader finds good, with its text.
bool KeptFile::IsGood(const std::filesystem::path& file, std::string* text) const {
    auto read = Files::ReadRegularFile(file);
    if (!read) return false;
    const auto problems = check_(*read);
    if (!problems || !problems->empty()) return false;
    if (text) *text = std::move(*read);
    return true;
}

// A backup that is a link or no regular file is never read; it is moved out of the way
// so the next backup can take its name.
void KeptFile::SetBackupAsideIfNoFile(const std::filesystem::path& bak) const {
    const Files::EntryType type = Files::TypeOf(bak);
    if (type == Files::EntryType::Missing || type == Files::EntryType::File) return;
    std::string error;
    if (const auto kept = Files::MoveAside(bak, ".corrupt", &error))
        Log::Warning("{} backup {} {}; moved it aside as {}", noun_, bak.string(), NoFile(type), kept->string());
    else
        Log::Warning("{} backup {} {}; could not move it aside ({})", noun_, bak.string(), NoFile(type), error);
}

KeptFile::Loaded KeptFile::Load() const {
    if (const auto removed = RemoveStaleTemporaries(path_); !removed.empty())
        Log::Info("Removed {} temporary file(s) left by interrupted saves next to {}", removed.size(),
                  path_.string());
    const std::filesystem::path bak = BackupPath(path_);
    SetBackupAsideIfNoFile(bak);

    const Files::EntryType type = Files::TypeOf(path_);
    if (type == Files::EntryType::Missing) return {};

    // What is wrong with the file, and where it was kept.
    std::string problem;
    std::optional<std::filesystem::path> kept;
    bool moved = false;
    std::string keepError;
    std::optional<std::string> repairable;  // the text of a file with bad values
    if (type != Files::EntryType::File) {
        // Never opened: a link is moved as the link, whatever it points at.
        problem = NoFile(type);
        kept = Files::MoveAside(path_, ".corrupt", &keepError);
        moved = true;
    } else if (std::string why; auto text = Files::ReadRegularFile(path_, &why)) {
        const auto problems = check_(*text);
        if (problems && problems->empty()) return {Origin::File, std::move(*text)};
        problem = problems ? "holds values it cannot use (" + Joined(*problems) + ")" : "is not readable";
        // An owner-only copy of the bytes: a link to the file would share its
        // permissions and anything else that links it.
        kept = Files::WriteAside(path_, ".corrupt", *text, &keepError);
        if (!kept) {
            std::string moveError;
            kept = Files::MoveAside(path_, ".corrupt", &moveError);
            moved = kept.has_value();
        }
        if (problems) repairable = std::move(*text);
    } else {
        problem = "is not readable (" + why + ")";
        kept = Files::MoveAside(path_, ".corrupt", &keepError);
        moved = true;
    }

    std::string backupText;
    const bool fromBackup = IsGood(bak, &backupText);
    std::string startedFrom;
    if (fromBackup)
        startedFrom = "the backup " + bak.string();
    else if (repairable)
        startedFrom = fresh_ + " for those fields";
    else
        startedFrom = fresh_;
    if (kept)
        Log::Warning("{} file {} {}; {} {} and started from {}", noun_, path_.string(), problem,
                     moved ? "moved it aside as" : "kept a copy of it as", kept->string(), startedFrom);
    else
        Log::Warning("{} file {} {}; could not keep it aside ({}); started from {}", noun_, path_.string(), problem,
                     keepError, startedFrom);

    if (fromBackup) return {Origin::Backup, std::move(backupText)};
    if (repairable) return {Origin::Repaired, std::move(*repairable)};
    return {};
}

bool KeptFile::Save(std::string_view text) const {
    // The backup is only ever a good file: a current file that could not be used (kept
    // aside by Load) must not replace the last good one.
    if (IsGood(path_, nullptr)) {
        std::string error;
        if (!Files::ReplaceCopy(path_, BackupPath(path_), &error))
            Log::Warning("Could not keep a backup of {} file {}: {}", Lowered(noun_), path_.string(), error);
    }
    std::string error;
    if (!Files::WriteAllTextAtomic(path_, text, &error)) {
        Log::Error("Could not write {} file {}: {}", Lowered(noun_), path_.string(), error);
        return false;
    }
    return true;
}

}  // namespace pb
