#pragma once

#include <string>

#include "animation/BasePlayer.h"
#include "animation/GifAnimation.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/Sprite.h"

namespace zerv {

namespace data {
class AnimationData;
class ResourceInfoData;
}  // namespace data

// The player of a GIF animation resource. The motions of the animation
// decide the timing: the sprite shows the GIF picture whose number is the
// current frame number of the motion (the last picture when the motion has
// more frames). Flips, opacity, colour and the layout values work as for
// the image player; position, scale and rotation are kept as BasePlayer
// values and reach the display node through its callbacks.
class GifPlayer : public engine::Sprite, public BasePlayer {
public:
    // Null when the GIF cannot be read or decoded (logged).
    static engine::RefPtr<GifPlayer> create(data::AnimationData* animationData, data::ResourceInfoData* resourceInfo);

    // Loads the GIF and shows an empty picture of its size.
    virtual bool initWithFile(const std::string& path);
    // Loads the GIF of the resource's animation-only record and makes one
    // motion state per motion of the animation.
    virtual bool initWithAnimationData(data::AnimationData* animationData, data::ResourceInfoData* resourceInfo);
    virtual GifAnimation* getGifAnimation() const { return _gifAnimation.get(); }
    virtual void setGifAnimation(GifAnimation* animation) { _gifAnimation = animation; }

    void play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) override;
    // Advances the motion; uploads a new picture only when the shown one
    // changes (or after play).
    void update(float dt) override;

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

    ~GifPlayer() override;

protected:
    GifPlayer();

private:
    // Puts the picture at the GIF's frame index into the texture.
    void showCurrentPicture();

    engine::RefPtr<GifAnimation> _gifAnimation;
    bool _refreshTexture = false;
};

}  // namespace zerv
