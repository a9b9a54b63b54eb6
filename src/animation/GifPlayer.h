#pragma once

#include <string>

#include "animation/SpriteBasePlayer.h"
#include "animation/GifAnimation.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class AnimationData;
class ResourceInfoData;
}  // namespace data

// The player of a GIF animation resource. The motions of the animation
// decide the timing: the sprite shows the GIF picture whose number is the
// current frame number of the motion (the last picture when the motion has
// more frames).
class GifPlayer : public SpriteBasePlayer {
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

protected:
    GifPlayer();

private:
    // Shows the texture of the picture at the GIF's frame index.
    void showCurrentPicture();

    engine::RefPtr<GifAnimation> _gifAnimation;
    bool _refreshTexture = false;
};

}  // namespace zerv
