#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

struct GifFileType;

namespace zerv {

// One picture of a decoded GIF, composed to the full logical screen so it
// can be shown on its own: the frames before it that it keeps (disposal
// "do not dispose") are already painted in.
class GifFrame : public engine::Ref {
public:
    // Width x height pixels, 4 bytes each in R, G, B, A order, rows from the
    // top; not premultiplied.
    class Bitmap : public engine::Ref {
    public:
        // Zero-filled (transparent black); null for a negative size.
        static engine::RefPtr<Bitmap> create(int width, int height);

        virtual bool init(int width, int height);
        virtual int getWidth() const { return _width; }
        virtual void setWidth(int width) { _width = width; }
        virtual int getHeight() const { return _height; }
        virtual void setHeight(int height) { _height = height; }
        // Bytes of pixel data: width x height x 4.
        virtual int getSize() const { return _size; }
        virtual void setSize(int size) { _size = size; }
        uint8_t* getData() { return _data.data(); }
        const uint8_t* getData() const { return _data.data(); }

    protected:
        Bitmap() = default;

    private:
        std::vector<uint8_t> _data;
        int _width = 0;
        int _height = 0;
        int _size = 0;
    };

    // Frame `index` of a file read whole by giflib; null when the image has
    // no usable colour map (the animation logs it). Frames after the first compose on
    // the one before them.
    static engine::RefPtr<GifFrame> create(const GifFileType* file, int index, const GifFrame* previous);
    static engine::RefPtr<GifFrame> create(const GifFileType* file, int index);

    // Milliseconds the frame is shown.
    virtual int getDelay() const { return _delay; }
    virtual void setDelay(int delay) { _delay = delay; }
    // Milliseconds from the start of the animation to the end of the frame.
    virtual int getTime() const { return _time; }
    virtual void setTime(int time) { _time = time; }
    virtual int getIndex() const { return _index; }
    virtual void setIndex(int index) { _index = index; }
    virtual Bitmap* getBitmap() const { return _bitmap.get(); }
    virtual void setBitmap(Bitmap* bitmap) { _bitmap = bitmap; }

protected:
    GifFrame() = default;
    virtual bool init(const GifFileType* file, int index, const GifFrame* previous);
    virtual bool init(const GifFileType* file, int index);

private:
    int _delay = 0;
    int _time = 0;
    int _index = -1;
    engine::RefPtr<Bitmap> _bitmap;
};

}  // namespace zerv
