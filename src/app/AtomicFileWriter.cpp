#include "app/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

// The new name lives in the folder: until the folder is on the disk too, a
// power loss may bring back the old file. The new contents are in place
// whatever happens here, so a failure is only logged.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int code = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
    if (fd >= 0) ::close(fd);
    if (code != 0) {
        engine::Log::warning("The folder %s could not be synced after %s was replaced: %s", folder.c_str(),
                             path.c_str(), std::strerror(code));
    }
}

}  // namespace

bool AtomicFileWriter::write(const std::string& path, std::string_view data, std::string* error) {
    const std::string temporary = temporaryPathFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + temporary, errno);

    const char* next = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail(error, "cannot write " + temporary, code);
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    // On the disk before the rename, so a crash cannot leave an empty file
    // under the real name.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        ::unlink(temporary.c_str());
        return fail(error, "cannot write " + temporary, synced != 0 ? synced : closed);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot replace " + path, code);
    }
    syncFolderOf(path);
    // Cached lookups may still say the file is missing.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return true;
}
