/*
 * Hands out one shared frame set per GIF on disk and decodes when no live set matches the file's
 * current stamp. Entries hold weak pointers, so a set lives as long as its users. After a
 * successful decode the picture budget is divided anew among the live sets.
 */
#include "animation/GifCache.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/MediaFaultLog.h"

namespace zerv {

namespace {

std::unique_ptr<GifCache>& instanceSlot() {
    static std::unique_ptr<GifCache> instance;
    return instance;
}

// The file a stamp names: the stamp without its size and time.
std::string fileOf(const std::string& stamp) {
    // Cut from the right, because a path may itself hold a bar: "a|b.gif|120|99" gives "a|b.gif".
    // A stamp without a bar is kept whole.
    size_t end = stamp.rfind('|');
    if (end != std::string::npos && end > 0) end = stamp.rfind('|', end - 1);
    return end == std::string::npos ? stamp : stamp.substr(0, end);
}

}  // namespace

GifCache* GifCache::getInstance() {
    std::unique_ptr<GifCache>& instance = instanceSlot();
    if (!instance) instance.reset(new GifCache());
    return instance.get();
}

// Frame sets in use survive this through their users; limits given to setLimits do not.
void GifCache::purge() {
    instanceSlot().reset();
}

std::shared_ptr<GifFrameSet> GifCache::getFrames(const std::string& path) {
    const std::string stamp = engine::MediaFaultLog::stampOf(path);
    // Noted as a GIF: a file the picture decoder refused (an image record
    // naming a GIF) may still be a good GIF.
    const std::string fault = "gif:" + stamp;
    engine::MediaFaultLog* faults = engine::MediaFaultLog::getInstance();
    // A missing file is tried again on each call; for others a noted fault ends the matter while
    // the stamp stays the same.
    if (faults->isNoted(fault) && !engine::MediaFaultLog::isMissing(stamp)) return nullptr;
    // Keyed by the file found, so that every name of one file shares it.
    const std::string key = fileOf(stamp);
    Entry& entry = _entries[key];
    if (entry.stamp == stamp) {
        // An expired pointer under the same stamp goes on to a new decode but keeps `told`, so the
        // budget line is not repeated.
        if (std::shared_ptr<GifFrameSet> frames = entry.frames.lock()) return frames;
    } else {
        entry = Entry{stamp, {}, false};
    }

    ++_decodeCount;
    GifFrameSet::Result result = GifFrameSet::decode(path, _limits, _textures);
    if (!result.frames) {
        // `entry` refers into the map and must not be used after this.
        _entries.erase(key);
        if (faults->note(fault)) engine::Log::warning("GIF \"%s\" %s", path.c_str(), result.refusal.c_str());
        return nullptr;
    }
    if (!result.refusal.empty() && !entry.told) {
        entry.told = true;
        engine::Log::warning("GIF \"%s\" %s", path.c_str(), result.refusal.c_str());
    }
    entry.frames = result.frames;
    shareWindows();
    return result.frames;
}

int64_t GifCache::getHeldBytes() const {
    int64_t bytes = 0;
    for (const auto& [key, entry] : _entries) {
        if (const std::shared_ptr<GifFrameSet> frames = entry.frames.lock()) bytes += frames->getHeldBytes();
    }
    return bytes;
}

// Runs after a successful decode, so shares shrink at once when a file joins but grow back no
// sooner than the next decode. With 300 bytes for all, 150 per file and three files, each gets
// 100.
void GifCache::shareWindows() {
    std::vector<std::shared_ptr<GifFrameSet>> shown;
    for (const auto& [key, entry] : _entries) {
        if (std::shared_ptr<GifFrameSet> frames = entry.frames.lock()) shown.push_back(std::move(frames));
    }
    if (shown.empty()) return;
    const int64_t share =
        std::min(_limits.windowBytes, _limits.allWindowsBytes / static_cast<int64_t>(shown.size()));
    for (const std::shared_ptr<GifFrameSet>& frames : shown) frames->setWindowBytes(share);
}

}  // namespace zerv
