#pragma once

#include "animation/BasePlayer.h"
#include "engine/base/Vec2.h"
#include "engine/render/Sprite.h"

namespace zerv {

class AnimationMotion;

// A player that is itself the sprite it shows (image and GIF players).
// Position, scale and rotation are kept as BasePlayer values and reach the
// display node through the BasePlayer callbacks, so the sprite's own
// transform stays untouched; flips, opacity and colour of the frames go to
// the sprite.
class SpriteBasePlayer : public engine::Sprite, public BasePlayer {
public:
    void setPosition(float x, float y) override;
    void setPosition(const engine::Vec2& position) override { setPosition(position.x, position.y); }
    const engine::Vec2& getPosition() const override { return getBasePosition(); }
    void getPosition(float* x, float* y) const override;
    void setScale(float scaleX, float scaleY) override;
    virtual void setScale(const engine::Vec2& scale) { setScale(scale.x, scale.y); }
    using engine::Sprite::setScale;
    float getScaleX() const override { return getBaseScale().x; }
    float getScaleY() const override { return getBaseScale().y; }
    void setRotation(float rotation) override;
    float getRotation() const override { return getBaseRotation(); }

    ~SpriteBasePlayer() override;

protected:
    explicit SpriteBasePlayer(Type type);

    // Makes the motion of motionId current with this player's callbacks
    // (withCell: the frames' cells of the sheet are shown too). A paused
    // animation stays paused across the switch. Null, and nothing changed,
    // for an unknown motion id.
    AnimationMotion* switchMotion(int motionId, bool ignoredSound, bool withCell);
};

}  // namespace zerv
