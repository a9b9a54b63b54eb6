#include "app/SaveSlotCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

int64_t nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<SaveSlotCache::FileStamp> SaveSlotCache::stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                     static_cast<int64_t>(status.st_size), nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

int64_t SaveSlotCache::nowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

bool SaveSlotCache::holdsSave(const std::string& path, const std::function<bool()>& read) {
    const auto found = _answers.find(path);
    Answer* known = found == _answers.end() ? nullptr : &found->second;
    if (known && known->frame == _frame) return known->holdsSave;
    // The clock, then the stamp, before the file is read: a change made
    // meanwhile shows as a new stamp.
    const int64_t now = _clock();
    const std::optional<FileStamp> stamp = stampOf(path);
    if (known && known->lasting && known->stamp == stamp) {
        known->frame = _frame;
        return known->holdsSave;
    }
    const bool holds = stamp && read();
    const bool racy =
        stamp && now - std::max(stamp->modifiedNanoseconds, stamp->changedNanoseconds) < RACY_NANOSECONDS;
    if (!known && _answers.size() >= MAX_ANSWERS) _answers.clear();
    _answers[path] = Answer{stamp, holds, _frame, !racy};
    return holds;
}
