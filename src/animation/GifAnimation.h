#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/GifFrame.h"
#include "animation/GifFrameSet.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// An animated GIF: its frames, each a full RGBA picture, and a clock over
// the frames' display times. Animated tilesets, the scene background and the
// GIF player show it. The frames are read once per file and shared, with
// their pictures and textures, by every animation of that file (GifCache);
// the clock is each animation's own.
class GifAnimation : public engine::Ref {
public:
    using FrameList = std::vector<engine::RefPtr<GifFrame>>;

    // Null when the file cannot be read or decoded (told once per file).
    static engine::RefPtr<GifAnimation> create(const std::string& path);

    // Takes the file's frames from the GIF cache, which reads the file
    // through the file layer (so an enciphered file is deciphered) the
    // first time; false (told once per file) when it cannot be shown.
    virtual bool load(const std::string& path);
    virtual const std::string& getFilename() const { return _filename; }
    virtual void setFilename(const std::string& filename) { _filename = filename; }
    // The logical screen size.
    virtual int getWidth() const { return _width; }
    virtual void setWidth(int width) { _width = width; }
    virtual int getHeight() const { return _height; }
    virtual void setHeight(int height) { _height = height; }
    // The file's frames, unless this animation was given its own.
    virtual const FrameList& getFrameList() const;
    virtual void setFrameList(FrameList frames) { _ownFrameList = std::move(frames); }
    // The frame shown; -1 until one is chosen.
    virtual int getFrameIndex() const { return _frameIndex; }
    // Seconds on the clock.
    virtual float getElapsedTime() const { return _elapsedTime; }
    virtual void setElapsedTime(float seconds) { _elapsedTime = seconds; }
    // Milliseconds: the sum of all delays.
    virtual int getTotalTime() const { return _totalTime; }
    virtual void setTotalTime(int milliseconds) { _totalTime = milliseconds; }

    // Null outside the list.
    GifFrame* getGifFrame(int index) const;
    // The picture of the frame shown; null before one is chosen.
    engine::RefPtr<GifFrame::Bitmap> getCurrentBitmap() const;
    // A texture of the frame shown (before one is chosen, an empty picture
    // of the screen's size) with this sampling, shared with every user of
    // the file that shows the same: it is not to be changed. The animation
    // is one user of the file's textures, which shows this one until it
    // asks again or goes: past the file's texture budget it is the texture
    // of the nearest frame shown (GifFrameSet::getTexture).
    engine::RefPtr<engine::Texture2D> getCurrentTexture(const engine::Texture2D::TexParams& params);
    // Shows the first frame that ends after n milliseconds (frame 0 when
    // none does); the clock reads n.
    void setFrame(int n);
    // Shows the frame (clamped to the list) and sets the clock to the start
    // of the frame before it; returns the frame shown before.
    int setFrameIndex(int index);
    // Advances the clock by dt seconds, wrapping once past the end; true
    // when another frame is now shown.
    bool update(float dt);

protected:
    GifAnimation() = default;
    ~GifAnimation() override;

private:
    // Keeps the shared frames alive for as long as the animation shows them.
    std::shared_ptr<GifFrameSet> _frames;
    // The texture given last, which the frames keep while it is shown: only
    // compared, to tell them which one this user shows no more.
    const engine::Texture2D* _texture = nullptr;
    std::string _filename;
    int _width = 0;
    int _height = 0;
    std::optional<FrameList> _ownFrameList;
    int _frameIndex = -1;
    float _elapsedTime = 0.0f;
    int _totalTime = 0;
};

}  // namespace zerv
