#include "platform/io/Files.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// 0 or the errno of reading the whole file.
int ReadFile(const std::filesystem::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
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

    // Keep the permission bits of the file being replaced; a new file is private.
    mode_t mode = 0600;
    bool keepMode = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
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

}  // namespace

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

    const std::filesystem::path tmp = TempNameFor(to);
    int linked = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)  // stale, see CreateTemp
        linked = ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW);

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

    // No hard link here (another file system, no link support, a folder as `from`...):
    // copy the bytes instead; reading tells whether `from` is usable at all.
    std::string bytes;
    if (int e = ReadFile(from, bytes); e != 0)
        return Fail(error, "cannot copy " + from.string() + " to " + to.string() + ": reading failed: " + ErrnoText(e));
    return WriteAtomicLocked(to, bytes, error);
}

std::filesystem::path FreeSiblingName(const std::filesystem::path& path, std::string_view suffix) {
    const std::string base = path.native() + std::string(suffix);
    if (!Exists(base)) return base;
    for (unsigned long long i = 1;; ++i) {
        std::filesystem::path candidate = base + "." + std::to_string(i);
        if (!Exists(candidate)) return candidate;
    }
}

}  // namespace Files
}  // namespace pb
