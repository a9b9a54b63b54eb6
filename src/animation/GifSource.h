#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zerv {

// The image data of one GIF file and where its frames lie in it, found by
// reading the file once through (what else the file holds, comments and
// the like, is dropped). Its pictures are composed from it when they are
// asked for, one at a time: the file's own compressed data is the memory of
// every frame. Nothing in it changes once it is read, so any thread may
// compose from it.
class GifSource {
public:
    struct Limits {
        int64_t fileBytes = int64_t{64} << 20;
        // Records (images and extensions of every kind) and data sub-blocks
        // (image data and extension data alike) of the whole file: far more
        // than the frames below need (two records each, and their data in
        // blocks of 255 bytes).
        int records = 262144;
        int64_t subBlocks = int64_t{1} << 20;
        int frames = 65536;
        // The largest logical screen: one composed frame of 64 MiB of RGBA.
        int64_t screenPixels = int64_t{16} << 20;
        // Composed pictures held for one file, and for all files together:
        // at least the picture shown for each file, whatever its size, and
        // beside it the one composed ahead (aheadPixels).
        int64_t windowBytes = int64_t{32} << 20;
        int64_t allWindowsBytes = int64_t{128} << 20;
        // Textures of the frames users show, of one file and of all files
        // together (a picture's bytes each): four 3840 x 2160 frames of one
        // file, eight of all. Past them a user showing another frame shares
        // the nearest one shown; but each file has a texture of a frame of
        // its own for each sampling it is shown with.
        int64_t textureBytes = int64_t{128} << 20;
        int64_t allTexturesBytes = int64_t{256} << 20;
        // A file whose screen has at least this many pixels has the picture
        // after the one shown composed ahead on a thread of its own.
        int64_t aheadPixels = int64_t{1} << 16;
    };

    // Where one frame lies and how it is composed.
    struct Frame {
        size_t offset = 0;     // of its image record (the 0x2C byte)
        size_t length = 0;     // of its image record, its data sub-blocks ended
        int delay = 0;         // milliseconds
        int transparent = -1;  // colour index, -1 for none
        int disposal = 0;
    };

    using Pixels = std::vector<uint8_t>;

    // What reading a file gave: the source (null when nothing can be shown)
    // and, when a budget or a fault cut it short, the reason, to be told
    // after the file's name ("has no images", "frame 0 of ...").
    struct Result {
        std::shared_ptr<const GifSource> source;
        std::string refusal;
    };

    // A picture composed: its pixels (the screen's size), and, when its
    // image data could not be decoded, why (the image is then not painted).
    struct Picture {
        std::shared_ptr<Pixels> pixels;
        std::string fault;
    };

    // Finds the frames of the file's bytes within the limits and keeps their
    // image records. Logs nothing.
    static Result read(std::string data, const Limits& limits);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getFrameCount() const { return static_cast<int>(_frames.size()); }
    // Bytes of image data kept.
    int64_t getDataBytes() const { return static_cast<int64_t>(_data.size()); }
    const Frame& getFrame(int index) const { return _frames[static_cast<size_t>(index)]; }
    // Bytes of one composed picture.
    int64_t getPictureBytes() const { return int64_t{_width} * _height * 4; }
    // Whether frame `index` is composed over the picture of the frame before
    // it (disposal "do not dispose"); the first frame never is.
    bool keepsPrevious(int index) const;
    // Composes frame `index` over `previous`, the picture of the frame before
    // it (used only when the frame keeps it; null: transparent black), into
    // `into` when it is a picture's size (a picture let go, its pixels
    // reused, so that pictures the size of the screen are not made and
    // freed on and on).
    Picture compose(int index, const Pixels* previous, std::shared_ptr<Pixels> into = nullptr) const;

private:
    GifSource() = default;

    std::string _data;
    int _width = 0;
    int _height = 0;
    std::vector<Frame> _frames;
};

}  // namespace zerv
