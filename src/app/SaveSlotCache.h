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
// File times tick more coarsely than files can be written: a file changed
// within RACY_NANOSECONDS before it was stamped could change again unseen
// within the same tick, so the answer for it holds for its frame only.
class SaveSlotCache {
public:
    // Above the coarse clock tick file times take (1 to 10 ms).
    static constexpr int64_t RACY_NANOSECONDS = 50'000'000;
    // Files answered for; a new file beyond them starts the list again.
    static constexpr size_t MAX_ANSWERS = 16;

    // What identifies the contents of a file without reading it.
    struct FileStamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // The stamp of the file at path; none when there is no such file.
    static std::optional<FileStamp> stampOf(const std::string& path);
    // The wall clock, as file times count it.
    static int64_t nowNanoseconds();

    // clock: the wall clock the racy window is measured on.
    explicit SaveSlotCache(std::function<int64_t()> clock = nowNanoseconds) : _clock(std::move(clock)) {}

    // Whether the file at path holds a save: the kept answer while the file
    // keeps its stamp, else what read tells. No file holds no save.
    bool holdsSave(const std::string& path, const std::function<bool()>& read);
    // The next frame begins: files are stamped again.
    void nextFrame() { ++_frame; }
    void forgetSave() { _answers.clear(); }

    // The save of the running load; null when none is kept.
    const rapidjson::Document* loadDocument() const { return _loadDocument.get(); }
    void keepLoadDocument(std::unique_ptr<rapidjson::Document> document) {
        _loadDocument = std::move(document);
    }
    void dropLoadDocument() { _loadDocument.reset(); }

private:
    struct Answer {
        std::optional<FileStamp> stamp;  // none: there was no file
        bool holdsSave = false;
        uint64_t frame = 0;    // when the stamp was taken
        bool lasting = false;  // holds past its frame while the stamp stays
    };
    std::function<int64_t()> _clock;
    std::map<std::string, Answer> _answers;
    uint64_t _frame = 0;
    std::unique_ptr<rapidjson::Document> _loadDocument;
};
