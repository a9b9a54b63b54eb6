/*
 * Runs one clock over a shared set of GIF frames and hands out the picture or texture of the frame
 * chosen. load leaves no frame chosen, and update does nothing until setFrame or setFrameIndex
 * picks one. Each texture request also names the texture given before, so that the frame set can
 * move this user's count; load and the destructor give that texture back.
 */
#include "animation/GifAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "animation/GifCache.h"

namespace zerv {

engine::RefPtr<GifAnimation> GifAnimation::create(const std::string& path) {
    engine::RefPtr<GifAnimation> animation(new GifAnimation());
    return animation->load(path) ? animation : nullptr;
}

GifAnimation::~GifAnimation() {
    if (_frames) _frames->letGo(_texture);
}

bool GifAnimation::load(const std::string& path) {
    std::shared_ptr<GifFrameSet> frames = GifCache::getInstance()->getFrames(path);
    if (!frames) return false;
    // The set that gave _texture has to be told before it is replaced. A failed load has already
    // returned and left the animation as it was.
    if (_frames) _frames->letGo(_texture);
    _texture = nullptr;
    _frames = frames;
    _ownFrameList.reset();
    _width = frames->getWidth();
    _height = frames->getHeight();
    _totalTime = frames->getTotalTime();
    _frameIndex = -1;
    _elapsedTime = 0.0f;
    _filename = path;
    return true;
}

const GifAnimation::FrameList& GifAnimation::getFrameList() const {
    static const FrameList none;
    if (_ownFrameList) return *_ownFrameList;
    return _frames ? _frames->getFrameList() : none;
}

GifFrame* GifAnimation::getGifFrame(int index) const {
    const FrameList& frames = getFrameList();
    if (index < 0 || index >= static_cast<int>(frames.size())) return nullptr;
    return frames[static_cast<size_t>(index)].get();
}

engine::RefPtr<GifFrame::Bitmap> GifAnimation::getCurrentBitmap() const {
    const GifFrame* frame = getGifFrame(_frameIndex);
    return frame ? frame->getBitmap() : nullptr;
}

engine::RefPtr<engine::Texture2D> GifAnimation::getCurrentTexture(const engine::Texture2D::TexParams& params) {
    if (!_frames) return nullptr;
    engine::RefPtr<engine::Texture2D> texture =
        _frames->getTexture(getGifFrame(_frameIndex) ? _frameIndex : -1, params, _texture);
    _texture = texture.get();
    return texture;
}

void GifAnimation::setFrame(int n) {
    const FrameList& frames = getFrameList();
    _frameIndex = frames.empty() ? -1 : 0;
    for (const engine::RefPtr<GifFrame>& frame : frames) {
        // Times are frame ends and the test is strict: with ends 100 and 200, n = 100 shows frame
        // 1.
        if (frame->getTime() > n) {
            _frameIndex = frame->getIndex();
            break;
        }
    }
    _elapsedTime = static_cast<float>(n);
}

int GifAnimation::setFrameIndex(int index) {
    const int previous = _frameIndex;
    const FrameList& frames = getFrameList();
    if (frames.empty()) return previous;
    _frameIndex = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
    // The clock goes to the start of the frame before the one shown.
    int64_t start = 0;
    if (_ownFrameList) {
        // With delays of 100 ms, index 2 adds just the first one and puts the clock at 0.1 s;
        // indexes 0 and 1 give 0.
        for (int i = 0; i + 1 < _frameIndex; ++i) start += frames[static_cast<size_t>(i)]->getDelay();
    } else {
        start = _frames->getStartTime(_frameIndex - 1);
    }
    _elapsedTime = static_cast<float>(start) / 1000.0f;
    return previous;
}

bool GifAnimation::update(float dt) {
    // A NaN or infinite step would stay in the clock through later updates.
    if (_frameIndex < 0 || !std::isfinite(dt)) return false;
    const GifFrame* current = getGifFrame(_frameIndex);
    if (!current) return false;
    const FrameList& frames = getFrameList();
    const float total = static_cast<float>(_totalTime) / 1000.0f;
    float t = _elapsedTime + dt;
    if (t > total) t -= total;

    const int previous = _frameIndex;
    int start = -1;
    // A clock that did not move forward, through wrapping or a dt of zero or less, is searched
    // from the first frame. With ends at 0.1, 0.2 and 0.3 s, 0.28 + 0.05 wraps to 0.03 and shows
    // frame 0. Where no later end lies past t, the current frame stays.
    if (t <= _elapsedTime)
        start = 0;
    else if (t > static_cast<float>(current->getTime()) / 1000.0f)
        start = _frameIndex + 1;
    if (start >= 0) {
        for (size_t i = static_cast<size_t>(start); i < frames.size(); ++i) {
            if (t < static_cast<float>(frames[i]->getTime()) / 1000.0f) {
                _frameIndex = frames[i]->getIndex();
                break;
            }
        }
    }
    _elapsedTime = t;
    return _frameIndex != previous;
}

}  // namespace zerv
