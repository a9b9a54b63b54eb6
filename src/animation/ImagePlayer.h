#pragma once

#include "animation/SpriteBasePlayer.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class AnimationData;
class ResourceInfoData;
}  // namespace data

// The player of animations whose frames are cells of one image cut into a
// grid: the sprite shows the current cell.
class ImagePlayer : public SpriteBasePlayer {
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

protected:
    ImagePlayer();
};

}  // namespace zerv
