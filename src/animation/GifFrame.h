#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class GifFrameSet;

// One picture of a GIF: its display times, and the picture composed to the
// full logical screen so it can be shown on its own (the frames before it
// that it keeps, disposal "do not dispose", are painted in). The picture is
// composed when asked for, by the frames of its file (GifFrameSet), which
// hold only a bounded window of pictures.
class GifFrame : public engine::Ref {
public:
    // Width x height pixels, 4 bytes each in R, G, B, A order, rows from the
    // top; not premultiplied. The pictures of a GIF are shared by all that
    // show it and are not written once composed.
    class Bitmap : public engine::Ref {
    public:
        using Pixels = std::vector<uint8_t>;

        // Zero-filled (transparent black); null for a negative size.
        static engine::RefPtr<Bitmap> create(int width, int height);
        // Over pixels already composed (width x height x 4 bytes); null when
        // they do not have that size.
        static engine::RefPtr<Bitmap> create(int width, int height, std::shared_ptr<Pixels> pixels);

        virtual bool init(int width, int height);
        virtual int getWidth() const { return _width; }
        virtual void setWidth(int width) { _width = width; }
        virtual int getHeight() const { return _height; }
        virtual void setHeight(int height) { _height = height; }
        // Bytes of pixel data: width x height x 4.
        virtual int getSize() const { return _size; }
        virtual void setSize(int size) { _size = size; }
        uint8_t* getData() { return _pixels ? _pixels->data() : nullptr; }
        const uint8_t* getData() const { return _pixels ? _pixels->data() : nullptr; }
        // The pixels, for a decoder on another thread to compose on: the
        // count of their owners is atomic, unlike the bitmap's.
        std::shared_ptr<const Pixels> getPixels() const { return _pixels; }

    protected:
        Bitmap() = default;

    private:
        // Takes back the pixels of a picture it lets go.
        friend class GifFrameSet;

        std::shared_ptr<Pixels> _pixels;
        int _width = 0;
        int _height = 0;
        int _size = 0;
    };

    // Frame `index` of `frames`, shown `delay` milliseconds and ending
    // `time` milliseconds from the start.
    static engine::RefPtr<GifFrame> create(const std::weak_ptr<GifFrameSet>& frames, int index, int delay,
                                           int time);

    // Milliseconds the frame is shown.
    virtual int getDelay() const { return _delay; }
    virtual void setDelay(int delay) { _delay = delay; }
    // Milliseconds from the start of the animation to the end of the frame.
    virtual int getTime() const { return _time; }
    virtual void setTime(int time) { _time = time; }
    virtual int getIndex() const { return _index; }
    virtual void setIndex(int index) { _index = index; }
    // The composed picture: the one given with setBitmap, else the file's
    // picture of this frame (composed now when it is not held); null once
    // the file's frames are gone.
    virtual engine::RefPtr<Bitmap> getBitmap() const;
    virtual void setBitmap(Bitmap* bitmap) { _bitmap = bitmap; }

protected:
    GifFrame() = default;

private:
    std::weak_ptr<GifFrameSet> _frames;
    int _delay = 0;
    int _time = 0;
    int _index = -1;
    engine::RefPtr<Bitmap> _bitmap;
};

}  // namespace zerv
