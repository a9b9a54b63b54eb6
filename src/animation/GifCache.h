#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "animation/GifFrameSet.h"

namespace zerv {

// The decoded GIFs, by the file on disk: a GIF is decoded once however many
// tilesets, backgrounds, objects and after-images show it, and kept as long
// as one of them does (the cache itself holds none). A file that cannot be
// shown is told once, and not read again until it changes; a file cut short
// by its budget is told once too. The composed pictures of all files held
// together stay within a budget: each file's window is its share of it (at
// least the picture it shows). The textures the files' users show count
// against a budget across files too, first come first served (each file
// has at least one; GifFrameSet). Main thread only.
class GifCache {
public:
    static GifCache* getInstance();
    static void purge();

    // The frames of the file; null when it cannot be shown (told once).
    std::shared_ptr<GifFrameSet> getFrames(const std::string& path);

    // The budget each file is read within (tests narrow it).
    const GifFrameSet::Limits& getLimits() const { return _limits; }
    void setLimits(const GifFrameSet::Limits& limits) { _limits = limits; }
    // Files decoded since the cache was made.
    int getDecodeCount() const { return _decodeCount; }
    // Bytes of composed pictures that the files shown hold together.
    int64_t getHeldBytes() const;
    // Bytes of the textures that the users of the files show together.
    int64_t getTextureBytes() const { return _textures->bytes; }

private:
    GifCache() = default;
    // Gives each file shown its share of the budget across files.
    void shareWindows();

    struct Entry {
        std::string stamp;  // the file as it was decoded (MediaFaultLog::stampOf)
        std::weak_ptr<GifFrameSet> frames;
        bool told = false;  // its budget line was written
    };

    std::unordered_map<std::string, Entry> _entries;
    GifFrameSet::Limits _limits;
    // Shared with the files, which may outlive the cache.
    std::shared_ptr<GifFrameSet::TextureTally> _textures = std::make_shared<GifFrameSet::TextureTally>();
    int _decodeCount = 0;
};

}  // namespace zerv
