#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace engine {

// The media files (pictures, GIFs) that could not be used, each remembered
// by the file as it is on disk: a damaged picture shown by many sprites,
// tiles or particles is told once, and not decoded again, until the file
// itself changes. Safe to call from the texture loader thread.
class MediaFaultLog {
public:
    static MediaFaultLog* getInstance();
    static void destroyInstance();

    // What identifies the file a path names now: its full path with its
    // size and modification time, so that a file written again is a new
    // file. A path that names no file gives "missing:", the search paths
    // and the path.
    static std::string stampOf(const std::string& path);
    // Whether the stamp names no file: such a file is looked for each time
    // (it may come), though told once.
    static bool isMissing(const std::string& stamp) { return stamp.rfind("missing:", 0) == 0; }

    // Whether a fault of the file was noted. Decoders of different kinds
    // note under their own prefix of the stamp.
    bool isNoted(const std::string& stamp) const;
    // Notes a fault of the file; true the first time (the caller tells it
    // then, and only then).
    bool note(const std::string& stamp);
    void clear();

private:
    MediaFaultLog() = default;

    mutable std::mutex _mutex;
    std::unordered_set<std::string> _noted;
};

}  // namespace engine
