#include "app/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/files/FileUtils.h"

namespace {

bool fail(std::string* error, const std::string& what, int code) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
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
    // Cached lookups may still say the file is missing.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return true;
}
