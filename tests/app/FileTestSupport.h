#pragma once

// Helpers for the cases of the files the player writes itself.

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/AtomicFileWriter.h"

namespace apptest {

// Files of this process are cut off at a size for the scope: a write past
// it fails (EFBIG) instead of raising SIGXFSZ, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

// The temporary files of the atomic writer in a folder.
inline int temporaryFilesIn(const std::string& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (AtomicFileWriter::isTemporaryName(entry.path().filename().string())) ++count;
    return count;
}

}  // namespace apptest
