#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture (in pixels, origin at the texture's top-left)
// that a sprite shows. A trimmed frame also has the size of the untrimmed
// picture and the offset of the rectangle's centre from the picture's. A
// rotated frame was packed turned a quarter clockwise: its rectangle keeps
// the picture's upright size, and it covers rect.height x rect.width pixels
// of the texture from rect.origin.
class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(const std::string& filename, const Rect& rect);
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rect);
    static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                 const Vec2& offset, const Size& originalSize);

    RefPtr<SpriteFrame> clone() const;

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    Vec2 _offset;
    Size _originalSize;
    bool _rotated = false;
};

}  // namespace engine
