/*
 * Makes the pixel buffers of GIF pictures and the frame records that fetch them: a frame gives its
 * own bitmap if it has one, else asks the frame set of its file, which may compose the picture on
 * the spot.
 */
#include "animation/GifFrame.h"

#include <cstdint>
#include <utility>

#include "animation/GifFrameSet.h"

namespace zerv {

engine::RefPtr<GifFrame::Bitmap> GifFrame::Bitmap::create(int width, int height) {
    engine::RefPtr<Bitmap> bitmap(new Bitmap());
    return bitmap->init(width, height) ? bitmap : nullptr;
}

engine::RefPtr<GifFrame::Bitmap> GifFrame::Bitmap::create(int width, int height,
                                                          std::shared_ptr<Pixels> pixels) {
    // Counted in 64 bits: 30000 x 30000 needs 3,600,000,000 bytes, more than an int holds, and is
    // refused.
    const int64_t size = int64_t{width} * height * 4;
    if (width < 0 || height < 0 || size > INT32_MAX || !pixels ||
        static_cast<int64_t>(pixels->size()) != size)
        return nullptr;
    engine::RefPtr<Bitmap> bitmap(new Bitmap());
    bitmap->_width = width;
    bitmap->_height = height;
    bitmap->_size = static_cast<int>(size);
    // Taken over without a copy, so the buffer may have other owners.
    bitmap->_pixels = std::move(pixels);
    return bitmap;
}

bool GifFrame::Bitmap::init(int width, int height) {
    const int64_t size = int64_t{width} * height * 4;
    if (width < 0 || height < 0 || size > INT32_MAX) return false;
    _width = width;
    _height = height;
    _size = static_cast<int>(size);
    _pixels = std::make_shared<Pixels>(static_cast<size_t>(_size), 0);
    return true;
}

engine::RefPtr<GifFrame> GifFrame::create(const std::weak_ptr<GifFrameSet>& frames, int index, int delay,
                                          int time) {
    engine::RefPtr<GifFrame> frame(new GifFrame());
    // Weak, because the set owns its frames: a strong pointer would close a cycle that keeps both
    // alive.
    frame->_frames = frames;
    frame->_index = index;
    frame->_delay = delay;
    frame->_time = time;
    return frame;
}

engine::RefPtr<GifFrame::Bitmap> GifFrame::getBitmap() const {
    if (_bitmap) return _bitmap;
    // The lock lasts for the call, so the set cannot go while it composes.
    const std::shared_ptr<GifFrameSet> frames = _frames.lock();
    return frames ? frames->getBitmap(_index) : nullptr;
}

}  // namespace zerv
