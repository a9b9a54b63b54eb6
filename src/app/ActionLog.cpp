/*
 * Appends lines to a text file whose path is rebuilt from a folder and a number at each write. The
 * calls share one state object guarded by its mutex, so lines may come from several threads. A
 * flag that starts out set, and is set again by restart() or a change of folder or file name,
 * makes the next write replace the file before its line is added.
 */
#include "app/ActionLog.h"

#include <cstdarg>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

struct ActionLogState {
    std::mutex mutex;
    std::string folder;  // empty: the engine's writable folder
    int logNumber = 0;
    bool firstWrite = true;
};

ActionLogState& state() {
    static ActionLogState s;
    return s;
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The caller must already hold the mutex. std::mutex is not recursive, so write() uses this and
// not getPath(), which would lock a second time.
std::string pathLocked(const ActionLogState& s) {
    const std::string folder =
        s.folder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : s.folder;
    return withSlash(folder) + ActionLog::fileNameFor(s.logNumber);
}

}  // namespace

void ActionLog::setFolder(const std::string& folder) {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    // Normalised before the comparison, so "logs" and "logs/" count as one folder and the file is
    // not started over. An empty folder stays empty.
    const std::string normalised = withSlash(folder);
    if (normalised == s.folder) return;
    s.folder = normalised;
    s.firstWrite = true;
}

std::string ActionLog::getFolder() {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.folder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : s.folder;
}

void ActionLog::setLogNumber(int logNumber) {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    // Names are compared, not numbers: 0 and -3 both give "action_log.txt", so that change keeps
    // appending.
    if (fileNameFor(logNumber) != fileNameFor(s.logNumber)) s.firstWrite = true;
    s.logNumber = logNumber;
}

int ActionLog::getLogNumber() {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.logNumber;
}

std::string ActionLog::fileNameFor(int logNumber) {
    if (logNumber <= 0) return "action_log.txt";
    return "action_log" + std::to_string(logNumber) + ".txt";
}

std::string ActionLog::getPath() {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    return pathLocked(s);
}

void ActionLog::write(bool withTime, std::string_view message) {
    std::string line;
    if (withTime) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        line = timePrefix(local);
    }
    line.append(message);
    line += '\n';

    ActionLogState& s = state();
    // Held across both file calls, so another thread's line cannot land between the byte-order
    // mark and this line.
    std::lock_guard lock(s.mutex);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = pathLocked(s);
    if (s.firstWrite) {
        s.firstWrite = false;
        files->writeStringToFile("\xEF\xBB\xBF", path);
    }
    files->addStringToFile(line, path);
}

void ActionLog::writeFormat(bool withTime, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = engine::Log::formatV(format, args);
    va_end(args);
    write(withTime, message);
}

std::string ActionLog::timePrefix(const std::tm& localTime) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
    return engine::Log::format("[%d/%02d/%02d %02d:%02d:%02d] ", localTime.tm_year + 1900,
                               localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                               localTime.tm_sec);
}

void ActionLog::restart() {
    ActionLogState& s = state();
    std::lock_guard lock(s.mutex);
    s.firstWrite = true;
}
