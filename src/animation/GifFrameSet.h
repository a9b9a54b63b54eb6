#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/GifFrame.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The composed frames of one GIF file: decoded once (GifCache) and shared,
// unchanged, by every tileset, background and player that shows the file,
// each with a clock of its own (GifAnimation).
//
// The file is read record by record within a budget: its size, its records
// (images and extensions of every kind), its data sub-blocks (image data
// and extension data alike) and its frames and their composed pixels.
// Extension data is read and dropped at once, except the graphics control
// blocks the frames need. Past a budget the rest of the file is not read:
// the frames before it are kept, and the reason is told once.
class GifFrameSet {
public:
    using FrameList = std::vector<engine::RefPtr<GifFrame>>;

    struct Limits {
        int64_t fileBytes = int64_t{64} << 20;
        int records = 8192;
        int64_t subBlocks = int64_t{1} << 20;
        int frames = 1024;
        // Of all frames together, each the size of the screen: 64 MiB of
        // RGBA.
        int64_t composedPixels = int64_t{16} << 20;
    };

    // What decoding a file gave: the frames (null when nothing can be
    // shown) and, when a budget or a fault cut it short, the reason, to be
    // told after the file's name ("has no images", "frame 0 of ...").
    struct Result {
        std::shared_ptr<const GifFrameSet> frames;
        std::string refusal;
    };

    // Reads the file through the file layer (so an enciphered file is
    // deciphered) and composes its frames. Logs nothing.
    static Result decode(const std::string& path, const Limits& limits);

    // The logical screen size; every frame has it.
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const FrameList& getFrameList() const { return _frameList; }
    // Milliseconds: the sum of all delays.
    int getTotalTime() const { return _totalTime; }

private:
    GifFrameSet() = default;

    int _width = 0;
    int _height = 0;
    FrameList _frameList;
    int _totalTime = 0;
};

}  // namespace zerv
