/*
 * Creates a sprite from a texture, or gives null without one, and stores its exact position beside
 * the whole-pixel one it is drawn at.
 */
#include "scene/SceneBackgroundSprite.h"

#include <cmath>

namespace zerv {

engine::RefPtr<SceneBackgroundSprite> SceneBackgroundSprite::createWithTexture(engine::Texture2D* texture) {
    engine::RefPtr<SceneBackgroundSprite> sprite(new SceneBackgroundSprite());
    return texture && sprite->initWithTexture(texture) ? sprite : nullptr;
}

void SceneBackgroundSprite::setPosition(float x, float y) {
    _exactPosition = engine::Vec2(x, y);
    // Truncation goes towards zero: 3.7 is drawn at 3 and -3.7 at -3.
    engine::Sprite::setPosition(std::trunc(x), std::trunc(y));
}

}  // namespace zerv
