#include "animation/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace zerv {

namespace {

// Composed frames of one GIF may take at most this much memory: a broken or
// hostile file must not make the player allocate gigabytes.
constexpr int64_t MAX_COMPOSED_BYTES = int64_t{256} << 20;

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
    if (DGifSlurp(file.get()) != GIF_OK) {
        engine::Log::warning("GIF \"%s\" cannot be decoded: %s", path.c_str(),
                             GifErrorString(file->Error));
        return false;
    }
    if (const std::string refused = compose(*file); !refused.empty()) {
        engine::Log::warning("GIF \"%s\" %s", path.c_str(), refused.c_str());
        return false;
    }
    _filename = path;
    return true;
}

std::string GifAnimation::compose(const GifFileType& file) {
    if (file.ImageCount <= 0) return "has no images";
    if (file.SWidth <= 0 || file.SHeight <= 0) return "has an empty screen";
    const int64_t bytes = int64_t{file.SWidth} * file.SHeight * 4 * file.ImageCount;
    if (bytes > MAX_COMPOSED_BYTES)
        return "of " + std::to_string(file.ImageCount) + " frames of " + std::to_string(file.SWidth) + " x " +
               std::to_string(file.SHeight) + " is too large to be shown";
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
