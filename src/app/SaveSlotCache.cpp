#include "app/SaveSlotCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>

namespace {

constexpr int64_t SECOND = 1'000'000'000;
constexpr size_t HASH_CHUNK_BYTES = size_t{64} << 10;

int64_t nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * SECOND + time.tv_nsec;
}

// The tick a file time was taken with: whole seconds tell of a coarse file
// system (a fine one shows them once in a billion).
int64_t tickOf(int64_t time) {
    return time % SECOND == 0 ? SaveSlotCache::COARSE_TICK_NANOSECONDS : SaveSlotCache::FINE_TICK_NANOSECONDS;
}

bool isWithinItsTick(int64_t time, int64_t now) {
    const int64_t tick = tickOf(time);
    return time > now - tick && time < now + tick;
}

// Closes the descriptor with the scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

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

std::optional<uint64_t> SaveSlotCache::contentHashOf(const std::string& path) {
    // Never blocks on a pipe or device planted at the slot's name.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > MAX_HASHED_BYTES)
        return std::nullopt;
    std::array<char, HASH_CHUNK_BYTES> chunk;
    uint64_t hash = 0xcbf29ce484222325u;
    int64_t total = 0;
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        total += count;
        // A file growing while it is read is hashed up to the bound only.
        if (total > MAX_HASHED_BYTES) return std::nullopt;
        const uint64_t part =
            std::hash<std::string_view>{}(std::string_view(chunk.data(), static_cast<size_t>(count)));
        hash = (hash ^ part) * 0x100000001b3u;
    }
    return hash ^ static_cast<uint64_t>(total);
}

bool SaveSlotCache::isTooRecent(const FileStamp& stamp, int64_t now) {
    return isWithinItsTick(stamp.modifiedNanoseconds, now) || isWithinItsTick(stamp.changedNanoseconds, now);
}

bool SaveSlotCache::holdsSave(const std::string& path, const std::function<bool()>& read) {
    const auto found = _answers.find(path);
    Answer* known = found == _answers.end() ? nullptr : &found->second;
    if (known && known->frame == _frame) return known->holdsSave;
    // The clock, then the stamp, then the contents: a change made meanwhile
    // shows as a stamp too recent to settle on, or as other contents.
    const int64_t now = _clock();
    const std::optional<FileStamp> stamp = _stamper(path);
    if (known && known->settled && known->stamp == stamp) {
        known->frame = _frame;
        return known->holdsSave;
    }
    const bool settled = !stamp || !isTooRecent(*stamp, now);
    // The contents are hashed while the stamp cannot settle the answer, and
    // when a hash kept from then may spare reading a file whose stamp
    // changed. Hashed before it is read: a file changed while it is read
    // answers for its new contents under the old hash, so the next check
    // reads it again.
    std::optional<uint64_t> hash;
    if (stamp && (!settled || (known && known->contentHash))) {
        hash = contentHashOf(path);
        ++_contentChecks;
    }
    const bool sameContents = known && hash && known->contentHash == hash;
    const bool holds = sameContents ? known->holdsSave : stamp && read();
    if (!known && _answers.size() >= MAX_ANSWERS) _answers.clear();
    _answers[path] = Answer{stamp, hash, holds, _frame, settled};
    return holds;
}
