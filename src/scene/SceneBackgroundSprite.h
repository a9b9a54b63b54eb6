#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// A sprite of the background image that keeps its exact position while it
// is drawn at whole pixels: a slow scroll (a fraction of a pixel a frame)
// adds up without blurring the picture.
class SceneBackgroundSprite : public engine::Sprite {
public:
    static engine::RefPtr<SceneBackgroundSprite> createWithTexture(engine::Texture2D* texture);

    using engine::Sprite::setPosition;
    void setPosition(const engine::Vec2& position) override { setPosition(position.x, position.y); }
    void setPosition(float x, float y) override;
    const engine::Vec2& getPosition() const override { return _exactPosition; }

protected:
    SceneBackgroundSprite() = default;

private:
    engine::Vec2 _exactPosition;
};

}  // namespace zerv
