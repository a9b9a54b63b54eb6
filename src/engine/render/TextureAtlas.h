#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The texture a sprite batch node draws its sprites with, and the number of
// quads it was sized for. The texture may be swapped at any time (an
// animated tileset gives it each new frame); the batch node hands the new
// texture to its sprites at its next draw. The capacity is a starting size
// only: the renderer has no fixed limit.
class TextureAtlas : public Ref {
public:
    static RefPtr<TextureAtlas> createWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    size_t getCapacity() const { return _capacity; }
    void setCapacity(size_t capacity) { _capacity = capacity; }
    // Grows by one each time the texture changes.
    uint32_t getTextureVersion() const { return _textureVersion; }

protected:
    TextureAtlas() = default;

private:
    RefPtr<Texture2D> _texture;
    size_t _capacity = 0;
    uint32_t _textureVersion = 0;
};

}  // namespace engine
