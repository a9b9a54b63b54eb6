/*
 * Helpers for the audio tests: they find and read fixture files, and serve made-up files from
 * memory in place of the disk. A test fills a MemoryFiles, hands it to FileUtils as the delegate,
 * and can then ask how often a file was read.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"

namespace audiotest {

inline std::string fixture(const std::string& name) {
    return std::string(ZERV_FIXTURES_DIR) + "/audio/" + name;
}

inline std::string readFixture(const std::string& name) {
    std::string bytes;
    // The status is dropped, so a failed read shows only in the bytes returned.
    engine::FileUtils::getInstance()->getContents(fixture(name), bytes);
    return bytes;
}

// Serves files held in memory (as the resource layer serves deciphered ones)
// and counts reads; other names go to the disk.
class MemoryFiles : public engine::FileUtils {
public:
    Status getContents(const std::string& filename, std::string& buffer) const override {
        std::lock_guard lock(_mutex);
        // Counted before the lookup, so reads that go to the disk or fail count too.
        ++_reads[filename];
        if (const auto it = _files.find(filename); it != _files.end()) {
            buffer = it->second;
            return Status::OK;
        }
        // The qualified call skips this override, which would otherwise lock the mutex a second
        // time and hang.
        return FileUtils::getContents(filename, buffer);
    }
    void put(const std::string& name, std::string bytes) {
        std::lock_guard lock(_mutex);
        _files[name] = std::move(bytes);
    }
    int reads(const std::string& name) const {
        std::lock_guard lock(_mutex);
        const auto it = _reads.find(name);
        return it == _reads.end() ? 0 : it->second;
    }

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _files;
    mutable std::map<std::string, int> _reads;
};

using LogCapture = testsupport::LogCapture;

}  // namespace audiotest
