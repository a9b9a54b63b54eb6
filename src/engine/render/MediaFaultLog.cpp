/*
 * Remembers which media files have already failed, as a set of stamp strings in one shared log
 * that is created on first use. Callers turn a path into a stamp, then query or note that stamp.
 * One mutex guards the log's creation and destruction, another its set.
 */
#include "engine/render/MediaFaultLog.h"

#include <sys/stat.h>

#include "engine/files/FileUtils.h"

namespace engine {
namespace {

// Takes no lock itself, so callers hold instanceMutex() while they use the reference.
std::unique_ptr<MediaFaultLog>& instance() {
    static std::unique_ptr<MediaFaultLog> log;
    return log;
}

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

MediaFaultLog* MediaFaultLog::getInstance() {
    // The loader thread may ask first.
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& log = instance();
    if (!log) log.reset(new MediaFaultLog());
    return log.get();
}

// Pointers handed out earlier by getInstance dangle after this; a later getInstance builds a new,
// empty log.
void MediaFaultLog::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instance().reset();
}

std::string MediaFaultLog::stampOf(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    struct stat info {};
    if (full.empty() || ::stat(full.c_str(), &info) != 0) {
        // Another project (other search paths) may miss a file of that name
        // too: it is told again.
        std::string stamp = "missing:";
        for (const std::string& folder : files->getSearchPaths()) stamp += folder + "|";
        return stamp + path;
    }
    return full + "|" + std::to_string(static_cast<long long>(info.st_size)) + "|" +
           std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(info.st_mtim.tv_nsec));
}

bool MediaFaultLog::isNoted(const std::string& stamp) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _noted.count(stamp) != 0;
}

bool MediaFaultLog::note(const std::string& stamp) {
    std::lock_guard<std::mutex> lock(_mutex);
    // insert reports whether the stamp was new, so of two threads noting it together just one gets
    // true.
    return _noted.insert(stamp).second;
}

void MediaFaultLog::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _noted.clear();
}

}  // namespace engine
