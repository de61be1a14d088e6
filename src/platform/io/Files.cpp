#include "platform/io/Files.h"

#include "platform/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <mutex>
#include <system_error>

namespace pb {
namespace Files {
namespace {

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// One writer at a time: two threads replacing the same file would share a temporary name.
std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

std::filesystem::path TempNameFor(const std::filesystem::path& path) {
    return std::filesystem::path(path.native() + ".tmp-" + std::to_string(::getpid()));
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// 0 or the errno of reading the whole of an open file; closes it.
int ReadOpenFile(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    int err = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    return err;
}

// 0 or the errno of reading the whole file.
int ReadFile(const std::filesystem::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    return ReadOpenFile(fd, out);
}

EntryType TypeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryType::File;
    if (S_ISLNK(mode)) return EntryType::Link;
    if (S_ISDIR(mode)) return EntryType::Folder;
    return EntryType::Other;
}

// 0 or the errno of writing all of `data`.
int WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Makes a finished rename durable: the folder's entry must reach the disk too. Some file
// systems cannot fsync a folder (EINVAL); there is nothing more to do on those.
void SyncFolder(const std::filesystem::path& file) {
    std::filesystem::path dir = FolderOf(file);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = 0;
    if (fd < 0) {
        err = errno;
    } else {
        if (::fsync(fd) != 0) err = errno;
        ::close(fd);
    }
    if (err != 0 && err != EINVAL)
        Log::Warning("{} was replaced, but its folder could not be flushed to disk: {}", file.string(), ErrnoText(err));
#if defined(__EMSCRIPTEN__)
    // In a page the files live in memory, mirrored into the browser's persistent storage:
    // the page's pbPersist writes the whole folder back in one storage transaction, so
    // the stored copy is always one moment's whole set of files (see web/pre.js).
    EM_ASM({
        if (Module.pbPersist) Module.pbPersist();
    });
#endif
}

// A fresh temporary file. One left by an earlier process that had the same pid (it
// crashed mid-write) is removed first; O_NOFOLLOW keeps a planted link from redirecting
// the write.
int CreateTemp(const std::filesystem::path& tmp, mode_t mode) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || attempt == 1) return fd;
        if (::unlink(tmp.c_str()) != 0) {
            errno = EEXIST;
            return -1;
        }
    }
    return -1;
}

bool WriteAtomicLocked(const std::filesystem::path& path, std::string_view text, std::string* error) {
    const std::string name = path.string();
    if (path.empty()) return Fail(error, "cannot write a file with an empty path");

    // Keep the permission bits of the regular file being replaced (never those of a link's
    // target); anything else gets a private file.
    mode_t mode = 0600;
    bool keepMode = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
        keepMode = true;
    }

    const std::filesystem::path tmp = TempNameFor(path);
    int fd = CreateTemp(tmp, mode);
    if (fd < 0) {
        int e = errno;
        return Fail(error, "cannot write " + name + ": creating " + tmp.string() + " failed: " + ErrnoText(e));
    }
    auto abandon = [&](const char* step, int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return Fail(error, "cannot write " + name + ": " + step + " failed: " + ErrnoText(e));
    };

    if (keepMode && ::fchmod(fd, mode) != 0) return abandon("setting the permissions", errno);
    if (int e = WriteFully(fd, text); e != 0) return abandon("writing the new contents", e);
    if (::fsync(fd) != 0) return abandon("flushing to disk", errno);
    int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0) return abandon("closing the temporary file", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("renaming the temporary file over it", errno);
    SyncFolder(path);
    return true;
}

// Renames `from` to the first free FreeSiblingName(base, suffix) without replacing an
// entry that appears there meanwhile. The name used, or nullopt with errno set.
std::optional<std::filesystem::path> RenameToFreeName(const std::filesystem::path& from,
                                                      const std::filesystem::path& base, std::string_view suffix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path to = FreeSiblingName(base, suffix);
#if defined(__EMSCRIPTEN__)
        // A page's files are its own, written by its one thread: a name found free stays free.
        if (::rename(from.c_str(), to.c_str()) == 0) return to;
        return std::nullopt;
#else
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        if (errno == EEXIST) continue;  // taken since it was found free
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system that cannot refuse to replace: the name was free a moment ago.
        if (::rename(from.c_str(), to.c_str()) == 0) return to;
        return std::nullopt;
#endif
    }
    errno = EEXIST;
    return std::nullopt;
}

bool ProcessIsRunning(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

EntryType TypeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return TypeOfMode(st.st_mode);
    return errno == ENOENT || errno == ENOTDIR ? EntryType::Missing : EntryType::Other;
}

const char* Describe(EntryType type) {
    switch (type) {
        case EntryType::Missing: return "missing";
        case EntryType::File: return "a regular file";
        case EntryType::Link: return "a symbolic link";
        case EntryType::Folder: return "a folder";
        case EntryType::Other: return "not a regular file";
    }
    return "not a regular file";
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return refuse(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + Describe(TypeOfMode(st.st_mode)));
    // The name may have changed since: O_NOFOLLOW refuses a link put there, O_NONBLOCK
    // keeps a fifo from blocking the open, and fstat tells what was opened.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        return refuse(e == ELOOP ? std::string("it is a symbolic link") : ErrnoText(e));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("it is not a regular file");
    }
    std::string text;
    if (int e = ReadOpenFile(fd, text); e != 0) return refuse(ErrnoText(e));
    return text;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool Leads(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path) {
    std::string text;
    if (ReadFile(path, text) != 0) return std::nullopt;
    return text;
}

bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    std::lock_guard lock(WriteMutex());
    return WriteAtomicLocked(path, text, error);
}

bool ReplaceCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::lock_guard lock(WriteMutex());
    if (from.empty() || to.empty()) return Fail(error, "cannot copy: empty path");

    // Only a regular file is copied: linking through a link would put its target (a file
    // anywhere) under our name.
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0) {
        int e = errno;
        return Fail(error, "cannot copy " + from.string() + " to " + to.string() + ": " + ErrnoText(e));
    }
    if (!S_ISREG(source.st_mode))
        return Fail(error, "cannot copy " + from.string() + " to " + to.string() + ": it is " +
                               Describe(TypeOfMode(source.st_mode)));

    const std::filesystem::path tmp = TempNameFor(to);
    int linked = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), 0);
    if (linked != 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)  // stale, see CreateTemp
        linked = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), 0);

    if (linked == 0) {
        // rename() of two names of one file does nothing and would leave the temporary
        // name behind, so catch "already the same file" first.
        struct stat a {}, b {};
        if (::stat(tmp.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            ::unlink(tmp.c_str());
            return true;
        }
        if (::rename(tmp.c_str(), to.c_str()) != 0) {
            int e = errno;
            ::unlink(tmp.c_str());
            return Fail(error, "cannot copy " + from.string() + " to " + to.string() + ": " + ErrnoText(e));
        }
        SyncFolder(to);
        return true;
    }

    // No hard link here (another file system, no link support...): copy the bytes instead.
    std::string why;
    const std::optional<std::string> bytes = ReadRegularFile(from, &why);
    if (!bytes) return Fail(error, "cannot copy " + from.string() + " to " + to.string() + ": reading failed: " + why);
    return WriteAtomicLocked(to, *bytes, error);
}

std::filesystem::path FreeSiblingName(const std::filesystem::path& path, std::string_view suffix) {
    const std::string base = path.native() + std::string(suffix);
    if (!Exists(base)) return base;
    for (unsigned long long i = 1;; ++i) {
        std::filesystem::path candidate = base + "." + std::to_string(i);
        if (!Exists(candidate)) return candidate;
    }
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix,
                                               std::string* error) {
    std::lock_guard lock(WriteMutex());
    std::optional<std::filesystem::path> moved = RenameToFreeName(path, path, suffix);
    if (!moved) {
        int e = errno;
        Fail(error, "cannot move " + path.string() + " aside: " + ErrnoText(e));
        return std::nullopt;
    }
    SyncFolder(*moved);
    return moved;
}

std::optional<std::filesystem::path> WriteAside(const std::filesystem::path& path, std::string_view suffix,
                                                std::string_view text, std::string* error) {
    std::lock_guard lock(WriteMutex());
    const std::filesystem::path tmp = TempNameFor(path.native() + std::string(suffix));
    auto fail = [&](const char* step, int e) -> std::optional<std::filesystem::path> {
        ::unlink(tmp.c_str());
        Fail(error, "cannot keep a copy of " + path.string() + ": " + step + " failed: " + ErrnoText(e));
        return std::nullopt;
    };
    int fd = CreateTemp(tmp, 0600);
    if (fd < 0) {
        int e = errno;
        Fail(error, "cannot keep a copy of " + path.string() + ": creating " + tmp.string() + " failed: " + ErrnoText(e));
        return std::nullopt;
    }
    int e = WriteFully(fd, text);
    if (e == 0 && ::fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) return fail("writing", e);
    std::optional<std::filesystem::path> kept = RenameToFreeName(tmp, path, suffix);
    if (!kept) return fail("naming the copy", errno);
    SyncFolder(*kept);
    return kept;
}

std::optional<TemporaryName> ParseTemporaryName(std::string_view fileName) {
    constexpr std::string_view marker = ".tmp-";
    const size_t at = fileName.rfind(marker);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view digits = fileName.substr(at + marker.size());
    // Exactly as written: decimal, no sign, no leading zero, a pid's range.
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return std::nullopt;
    long long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid > std::numeric_limits<int>::max()) return std::nullopt;
    return TemporaryName{std::string(fileName.substr(0, at)), static_cast<int>(pid)};
}

std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                          const std::function<bool(std::string_view)>& owned) {
    // Held throughout, so no write of this process has a temporary file meanwhile.
    std::lock_guard lock(WriteMutex());
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return removed;
    const int self = ::getpid();
    for (const std::filesystem::directory_entry& entry : it) {
        const std::filesystem::path& p = entry.path();
        const std::optional<TemporaryName> temp = ParseTemporaryName(p.filename().native());
        if (!temp || !owned(temp->target)) continue;
        if (temp->pid != self && ProcessIsRunning(temp->pid)) continue;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(p.c_str()) == 0) removed.push_back(p);
    }
    return removed;
}

}  // namespace Files
}  // namespace pb
