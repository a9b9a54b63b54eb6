/*
 * Writes timestamped lines to one file under a mutex. The written flag chooses between replacing
 * and appending: a folder change or restart clears it, so the next line starts the file anew.
 */
#include "app/DebugLog.h"

#include <ctime>
#include <mutex>

#include "app/ActionLog.h"
#include "engine/files/FileUtils.h"

namespace {

struct DebugLogState {
    std::mutex mutex;
    std::string folder;  // empty: the engine's writable folder
    bool written = false;
};

DebugLogState& state() {
    static DebugLogState s;
    return s;
}

// The caller must hold the mutex, as the folder is read here.
std::string pathLocked(const DebugLogState& s) {
    std::string folder = s.folder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : s.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + DebugLog::FILE_NAME;
}

}  // namespace

void DebugLog::setFolder(const std::string& folder) {
    std::string normalised = folder;
    if (!normalised.empty() && normalised.back() != '/') normalised += '/';
    DebugLogState& s = state();
    std::lock_guard lock(s.mutex);
    // Setting the same folder again must not clear written, or the next line would replace the
    // log.
    if (normalised == s.folder) return;
    s.folder = normalised;
    s.written = false;
}

std::string DebugLog::getPath() {
    DebugLogState& s = state();
    std::lock_guard lock(s.mutex);
    return pathLocked(s);
}

void DebugLog::write(std::string_view message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string line = ActionLog::timePrefix(local);
    line.append(message);
    line += '\n';

    DebugLogState& s = state();
    // Held across the file access too, so two threads cannot both take the first line and replace
    // each other's.
    std::lock_guard lock(s.mutex);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = pathLocked(s);
    if (s.written) {
        files->addStringToFile(line, path);
    } else {
        s.written = true;
        files->writeStringToFile(line, path);
    }
}

void DebugLog::restart() {
    DebugLogState& s = state();
    std::lock_guard lock(s.mutex);
    s.written = false;
}
