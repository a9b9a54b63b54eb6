#pragma once

#include "animation/BasePlayer.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/Sprite.h"

namespace zerv {

namespace data {
class AnimationData;
class ResourceInfoData;
}  // namespace data

// The player of animations whose frames are cells of one image cut into a
// grid. The sprite shows the current cell with the frame's flips, opacity
// and colour; position, scale and rotation are kept as BasePlayer values
// and reach the display node through the BasePlayer callbacks, so the
// sprite's own transform stays untouched.
class ImagePlayer : public engine::Sprite, public BasePlayer {
public:
    using CreateWithAnimationDataFunc = engine::RefPtr<ImagePlayer> (*)(data::AnimationData* animationData,
                                                                         data::ResourceInfoData* resourceInfo);

    // Every image player is made through this factory; null when the
    // sprite cannot be made.
    static CreateWithAnimationDataFunc createWithAnimationData;
    // Replaces the factory (null puts the built-in one back).
    static void setCreateWithAnimationData(CreateWithAnimationDataFunc func) {
        createWithAnimationData = func ? func : &_createWithAnimationData;
    }
    static engine::RefPtr<ImagePlayer> _createWithAnimationData(data::AnimationData* animationData,
                                                                data::ResourceInfoData* resourceInfo);

    // One motion state per motion of the animation, cut from the resource.
    virtual bool initWithAnimationData(data::AnimationData* animationData, data::ResourceInfoData* resourceInfo);

    // Installs this player's callbacks into the motion and plays the
    // direction; an unknown motion id changes nothing (the last frame
    // stays).
    void play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) override;
    // Advances the current motion.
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

    ~ImagePlayer() override;

protected:
    ImagePlayer();
};

}  // namespace zerv
