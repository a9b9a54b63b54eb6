#include "app/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

constexpr std::string_view TEMPORARY_MARK = ".tmp.";
constexpr size_t SUFFIX_DIGITS = 8;
// Names tried before giving up: a clash needs the same 32 random bits.
constexpr int CREATE_ATTEMPTS = 16;

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The new name lives in the folder: until the folder is on the disk too, a
// power loss may bring back the old file. The new contents are in place
// whatever happens here, so a failure is only logged.
void syncFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int code = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
    if (fd >= 0) ::close(fd);
    if (code != 0) {
        engine::Log::warning("The folder %s could not be synced after %s was replaced: %s", folder.c_str(),
                             path.c_str(), std::strerror(code));
    }
}

uint32_t randomSuffix() {
    uint32_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) return value;
    // Without the kernel's randomness the process id and a counter still
    // differ between writers.
    static std::atomic<uint32_t> counter{0};
    return static_cast<uint32_t>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
}

// Whether fd is still the file at path (a cleaner may have removed the
// name before the lock was taken).
bool isStillAt(int fd, const std::string& path) {
    struct stat own {};
    struct stat named {};
    return ::fstat(fd, &own) == 0 && ::lstat(path.c_str(), &named) == 0 && own.st_dev == named.st_dev &&
           own.st_ino == named.st_ino;
}

// A new temporary file beside path, locked; -1 (errno set) when none can be
// made.
int createTemporary(const std::string& path, std::string& temporary) {
    int code = EEXIST;
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        char suffix[SUFFIX_DIGITS + 1];
        std::snprintf(suffix, sizeof suffix, "%08x", randomSuffix());
        temporary = path + std::string(TEMPORARY_MARK) + suffix;
        // New only, and never through a symbolic link planted at the name.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            code = errno;
            if (code == EEXIST) continue;
            break;
        }
        // Held until the file is renamed or removed, so that a cleaner
        // never takes it for a dead writer's.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (isStillAt(fd, temporary)) return fd;
        ::close(fd);
        code = EEXIST;
    }
    errno = code;
    return -1;
}

bool writeAll(int fd, std::string_view data, int& code) {
    const char* next = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            code = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool AtomicFileWriter::isTemporaryName(std::string_view name) {
    if (name.size() <= TEMPORARY_MARK.size() + SUFFIX_DIGITS) return false;
    const std::string_view suffix = name.substr(name.size() - SUFFIX_DIGITS);
    const std::string_view mark =
        name.substr(name.size() - SUFFIX_DIGITS - TEMPORARY_MARK.size(), TEMPORARY_MARK.size());
    if (mark != TEMPORARY_MARK) return false;
    for (const char c : suffix) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool AtomicFileWriter::isTemporaryNameOf(std::string_view name, std::string_view target) {
    return !target.empty() && name.size() == target.size() + TEMPORARY_MARK.size() + SUFFIX_DIGITS &&
           name.starts_with(target) && isTemporaryName(name);
}

int AtomicFileWriter::removeStaleTemporaryFiles(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string_view target = nameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryNameOf(entry->d_name, target)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A symbolic link of that form is no writer's: the link goes.
            if (errno == ELOOP && ::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
            continue;
        }
        struct stat status {};
        // A writer that is alive holds its lock; a killed one's lock went
        // with it.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    if (removed > 0) {
        engine::Log::info("%d temporary file(s) left by an interrupted save of %s were removed", removed,
                          path.c_str());
    }
    return removed;
}

bool AtomicFileWriter::write(const std::string& path, std::string_view data, std::string* error) {
    removeStaleTemporaryFiles(path);
    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0) return fail(error, "cannot create a temporary file for " + path, errno);

    int code = 0;
    if (!writeAll(fd, data, code)) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return fail(error, "cannot write " + temporary, code);
    }
    // On the disk before the rename, so a crash cannot leave an empty file
    // under the real name.
    if (::fsync(fd) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        return fail(error, "cannot write " + temporary, code);
    }
    // Renamed while still locked: the name is never free for a cleaner.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        return fail(error, "cannot replace " + path, code);
    }
    if (::close(fd) != 0) {
        engine::Log::warning("The file %s was replaced, but closing it reported: %s", path.c_str(),
                             std::strerror(errno));
    }
    syncFolderOf(path);
    // Cached lookups may still say the file is missing.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return true;
}
