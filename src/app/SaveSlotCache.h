#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// What the game manager knows of its save slots without reading them again:
// the answers to "does this slot hold a save" with the files they were
// given for (at most MAX_ANSWERS files, as a save menu going through its
// slots asks), and the save a running load works on.
//
// The answer is kept with the file's device, inode, size and change and
// modification times: a file written, replaced, removed or touched by
// anyone shows as another file and is read again. The file is stamped at
// most once a frame, so a change made by another program shows from the
// next frame on; the manager forgets the answer itself after its own save,
// delete and copy.
//
// File times tick more coarsely than files can be written: while one of
// a stamp's times lies within its tick of the clock, the file can change
// again and keep its stamp. Such a file is checked by its contents' hash
// once a frame (it is parsed only when the hash changed) until the stamp
// is old enough; from then on the stamp alone answers. A time beyond its
// tick in the future (a skewed clock, a copied or unpacked file) can only
// be compared as it is, so it is trusted once the file has been read.
class SaveSlotCache {
public:
    // Above the coarse clock tick the times of most file systems take (1 to
    // 10 ms; exFAT 10 ms).
    static constexpr int64_t FINE_TICK_NANOSECONDS = 50'000'000;
    // A time of whole seconds comes from a file system that keeps seconds
    // (ext3, HFS+) or two seconds (FAT).
    static constexpr int64_t COARSE_TICK_NANOSECONDS = 2'000'000'000;
    // Files answered for; a new file beyond them starts the list again.
    static constexpr size_t MAX_ANSWERS = 16;
    // Larger files (no save is) are not hashed: they are asked of the
    // reader, which refuses them by their size.
    static constexpr int64_t MAX_HASHED_BYTES = int64_t{16} << 20;

    // What identifies the contents of a file without reading it.
    struct FileStamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    using Clock = std::function<int64_t()>;
    using Stamper = std::function<std::optional<FileStamp>(const std::string&)>;

    // The stamp of the file at path; none when there is no such file.
    static std::optional<FileStamp> stampOf(const std::string& path);
    // The wall clock, as file times count it.
    static int64_t nowNanoseconds();
    // A hash of the contents of the regular file at path; none when it
    // cannot be read or holds more than MAX_HASHED_BYTES.
    static std::optional<uint64_t> contentHashOf(const std::string& path);
    // Whether the file could still change without its stamp changing: one
    // of its times lies within its tick of now, before or after.
    static bool isTooRecent(const FileStamp& stamp, int64_t now);

    // clock: the wall clock the stamps are judged by; stamper: how a file is
    // stamped (a file system's view of it).
    explicit SaveSlotCache(Clock clock = nowNanoseconds, Stamper stamper = stampOf)
        : _clock(std::move(clock)), _stamper(std::move(stamper)) {}

    // Whether the file at path holds a save: the kept answer while the file
    // keeps its stamp (or, while the stamp is too recent, its contents),
    // else what read tells. No file holds no save.
    bool holdsSave(const std::string& path, const std::function<bool()>& read);
    // The next frame begins: files are stamped again.
    void nextFrame() { ++_frame; }
    void forgetSave() { _answers.clear(); }
    // How many times file contents were hashed (for tests and benchmarks).
    uint64_t getContentCheckCount() const { return _contentChecks; }

    // The save of the running load; null when none is kept.
    const rapidjson::Document* loadDocument() const { return _loadDocument.get(); }
    void keepLoadDocument(std::unique_ptr<rapidjson::Document> document) {
        _loadDocument = std::move(document);
    }
    void dropLoadDocument() { _loadDocument.reset(); }

private:
    struct Answer {
        std::optional<FileStamp> stamp;  // none: there was no file
        std::optional<uint64_t> contentHash;
        bool holdsSave = false;
        uint64_t frame = 0;    // when the stamp was taken
        bool settled = false;  // the stamp was old enough: it alone answers
    };
    Clock _clock;
    Stamper _stamper;
    std::map<std::string, Answer> _answers;
    uint64_t _frame = 0;
    uint64_t _contentChecks = 0;
    std::unique_ptr<rapidjson::Document> _loadDocument;
};
