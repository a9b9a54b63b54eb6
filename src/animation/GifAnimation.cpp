#include "animation/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace zerv {

namespace {

// Composed frames of one GIF may take at most this much memory, and a GIF
// may hold at most this many frames: a broken or hostile file must not make
// the player allocate gigabytes or stall while it composes.
constexpr int64_t MAX_COMPOSED_BYTES = int64_t{64} << 20;
constexpr int MAX_FRAMES = 1024;

// giflib reads the file from memory through this cursor.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

int readFromMemory(GifFileType* file, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    if (!reader || length <= 0) return 0;
    const size_t count = std::min(static_cast<size_t>(length), reader->size - reader->offset);
    std::memcpy(buffer, reader->data + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        DGifCloseFile(file, &error);
    }
};

std::string decodeError(const GifFileType& file) {
    return std::string("cannot be decoded: ") + GifErrorString(file.Error);
}

// Why image `count` (counted from 1), whose descriptor has just been read,
// may not be decoded; empty when it may. Checked before its raster is
// allocated, since the descriptor alone sizes it.
std::string refusal(const GifFileType& file, const GifImageDesc& desc, int count) {
    const std::string what = "frame " + std::to_string(count - 1);
    if (desc.Width <= 0 || desc.Height <= 0) return what + " is empty";
    // An image shifted partly off the screen is clipped when composed; one
    // larger than the screen could only be a raster bomb.
    if (desc.Width > file.SWidth || desc.Height > file.SHeight)
        return what + " of " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
               " is larger than the screen of " + std::to_string(file.SWidth) + " x " +
               std::to_string(file.SHeight);
    if (count > MAX_FRAMES) return "has more than " + std::to_string(MAX_FRAMES) + " frames";
    if (int64_t{file.SWidth} * file.SHeight * 4 * count > MAX_COMPOSED_BYTES)
        return "of " + std::to_string(count) + " or more frames of " + std::to_string(file.SWidth) + " x " +
               std::to_string(file.SHeight) + " is too large to be shown (at most " +
               std::to_string(MAX_COMPOSED_BYTES >> 20) + " MiB composed)";
    return {};
}

// Reads the raster of the image whose descriptor was read last.
bool readRaster(GifFileType& file, SavedImage& image) {
    const GifImageDesc& desc = image.ImageDesc;
    // giflib frees the raster with the file.
    image.RasterBits =
        static_cast<GifByteType*>(std::malloc(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height)));
    if (!image.RasterBits) return false;
    if (!desc.Interlace) return DGifGetLine(&file, image.RasterBits, desc.Width * desc.Height) == GIF_OK;
    // Interlaced rows come in four passes.
    constexpr int START[] = {0, 4, 2, 1};
    constexpr int STEP[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = START[pass]; row < desc.Height; row += STEP[pass]) {
            if (DGifGetLine(&file, image.RasterBits + static_cast<size_t>(row) * desc.Width, desc.Width) != GIF_OK)
                return false;
        }
    }
    return true;
}

// Keeps the extension blocks read since the last image for the image that
// follows them.
bool readExtension(GifFileType& file) {
    int code = 0;
    GifByteType* data = nullptr;
    if (DGifGetExtension(&file, &code, &data) != GIF_OK) return false;
    if (data && GifAddExtensionBlock(&file.ExtensionBlockCount, &file.ExtensionBlocks, code, data[0], &data[1]) !=
                    GIF_OK)
        return false;
    for (;;) {
        if (DGifGetExtensionNext(&file, &data) != GIF_OK) return false;
        if (!data) return true;
        if (GifAddExtensionBlock(&file.ExtensionBlockCount, &file.ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, data[0],
                                 &data[1]) != GIF_OK)
            return false;
    }
}

// Reads the file record by record, as giflib's DGifSlurp would, but checks
// each image against the screen and the budget before decoding it: every
// raster is at most the screen's size. The
// reason for refusing the file, empty when all went well.
std::string readImages(GifFileType& file) {
    if (file.SWidth <= 0 || file.SHeight <= 0) return "has an empty screen";
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(&file, &type) != GIF_OK) return decodeError(file);
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(&file) != GIF_OK) return decodeError(file);
            SavedImage& image = file.SavedImages[file.ImageCount - 1];
            if (std::string refused = refusal(file, image.ImageDesc, file.ImageCount); !refused.empty())
                return refused;
            if (!readRaster(file, image)) return decodeError(file);
            image.ExtensionBlocks = file.ExtensionBlocks;
            image.ExtensionBlockCount = file.ExtensionBlockCount;
            file.ExtensionBlocks = nullptr;
            file.ExtensionBlockCount = 0;
        } else if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(file)) return decodeError(file);
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return {};
}

}  // namespace

engine::RefPtr<GifAnimation> GifAnimation::create(const std::string& path) {
    engine::RefPtr<GifAnimation> animation(new GifAnimation());
    return animation->load(path) ? animation : nullptr;
}

bool GifAnimation::load(const std::string& path) {
    const std::vector<uint8_t> data = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        engine::Log::warning("GIF \"%s\" cannot be read", path.c_str());
        return false;
    }
    MemoryReader reader{data.data(), data.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpen(&reader, &readFromMemory, &error));
    if (!file) {
        engine::Log::warning("GIF \"%s\" cannot be opened: %s", path.c_str(), GifErrorString(error));
        return false;
    }
    std::string refused = readImages(*file);
    if (refused.empty()) refused = compose(*file);
    if (!refused.empty()) {
        engine::Log::warning("GIF \"%s\" %s", path.c_str(), refused.c_str());
        return false;
    }
    _filename = path;
    return true;
}

std::string GifAnimation::compose(const GifFileType& file) {
    // The images were checked against the screen and the budget as they
    // were read.
    if (file.ImageCount <= 0) return "has no images";
    FrameList frames;
    frames.reserve(static_cast<size_t>(file.ImageCount));
    int64_t time = 0;
    for (int i = 0; i < file.ImageCount; ++i) {
        engine::RefPtr<GifFrame> frame =
            i == 0 ? GifFrame::create(&file, 0) : GifFrame::create(&file, i, frames.back().get());
        if (!frame) return "frame " + std::to_string(i) + " has no usable colour map";
        time = std::min<int64_t>(time + frame->getDelay(), INT_MAX);
        frame->setTime(static_cast<int>(time));
        frames.push_back(std::move(frame));
    }
    _frameList = std::move(frames);
    _totalTime = static_cast<int>(time);
    _width = file.SWidth;
    _height = file.SHeight;
    return {};
}

GifFrame* GifAnimation::getGifFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(_frameList.size())) return nullptr;
    return _frameList[static_cast<size_t>(index)].get();
}

GifFrame::Bitmap* GifAnimation::getCurrentBitmap() const {
    const GifFrame* frame = getGifFrame(_frameIndex);
    return frame ? frame->getBitmap() : nullptr;
}

void GifAnimation::setFrame(int n) {
    _frameIndex = _frameList.empty() ? -1 : 0;
    for (const engine::RefPtr<GifFrame>& frame : _frameList) {
        if (frame->getTime() > n) {
            _frameIndex = frame->getIndex();
            break;
        }
    }
    _elapsedTime = static_cast<float>(n);
}

int GifAnimation::setFrameIndex(int index) {
    const int previous = _frameIndex;
    if (_frameList.empty()) return previous;
    _frameIndex = std::clamp(index, 0, static_cast<int>(_frameList.size()) - 1);
    // The clock goes to the start of the frame before the one shown.
    int64_t start = 0;
    for (int i = 0; i + 1 < _frameIndex; ++i) start += _frameList[static_cast<size_t>(i)]->getDelay();
    _elapsedTime = static_cast<float>(start) / 1000.0f;
    return previous;
}

bool GifAnimation::update(float dt) {
    if (_frameIndex < 0 || !std::isfinite(dt)) return false;
    const GifFrame* current = getGifFrame(_frameIndex);
    if (!current) return false;
    const float total = static_cast<float>(_totalTime) / 1000.0f;
    float t = _elapsedTime + dt;
    if (t > total) t -= total;

    const int previous = _frameIndex;
    int start = -1;
    if (t <= _elapsedTime)
        start = 0;
    else if (t > static_cast<float>(current->getTime()) / 1000.0f)
        start = _frameIndex + 1;
    if (start >= 0) {
        for (size_t i = static_cast<size_t>(start); i < _frameList.size(); ++i) {
            if (t < static_cast<float>(_frameList[i]->getTime()) / 1000.0f) {
                _frameIndex = _frameList[i]->getIndex();
                break;
            }
        }
    }
    _elapsedTime = t;
    return _frameIndex != previous;
}

}  // namespace zerv
