/*
 * Keeps a sprite player's position, scale and rotation as base values, has the real ones updated
 * after each change, and switches between motions. A switch gives the new motion callbacks that
 * hold a reference to this player, which is why the destructor clears them on every listed motion.
 */
#include "animation/SpriteBasePlayer.h"

#include "animation/AnimationMotion.h"
#include "animation/SpritePlayerCallbacks.h"

namespace zerv {

SpriteBasePlayer::SpriteBasePlayer(Type type) {
    setType(type);
    setBaseAnchorPoint(engine::Vec2(0.0f, 1.0f));
}

SpriteBasePlayer::~SpriteBasePlayer() {
    // The motions' callbacks point at this player; a motion kept elsewhere
    // must not call them any more.
    for (const auto& [id, motion] : getAnimationMotionList()) motion->setCallbacks({});
}

AnimationMotion* SpriteBasePlayer::switchMotion(int motionId, bool ignoredSound, bool withCell) {
    const engine::RefPtr<AnimationMotion>* found = getAnimationMotionList().find(motionId);
    AnimationMotion* motion = found ? found->get() : nullptr;
    if (!motion) return nullptr;

    AnimationMotion* previous = getCurrentAnimationMotion();
    // Read before the flag is cleared below: when motionId names the motion already current,
    // previous and motion are the same object, and a later read would lose the pause.
    const bool wasIgnored = previous && previous->getIgnored();
    if (previous) previous->setIgnored(false);

    installSpritePlayerCallbacks(*this, *motion, withCell);
    motion->setIgnored(wasIgnored);
    motion->setIgnoredSound(ignoredSound);
    setCurrentAnimationMotion(motion);
    return motion;
}

void SpriteBasePlayer::setPosition(float x, float y) {
    setBasePosition(engine::Vec2(x, y));
    updateRealPosition();
}

void SpriteBasePlayer::getPosition(float* x, float* y) const {
    if (x) *x = getBasePosition().x;
    if (y) *y = getBasePosition().y;
}

void SpriteBasePlayer::setScale(float scaleX, float scaleY) {
    setBaseScale(engine::Vec2(scaleX, scaleY));
    updateRealScale();
}

void SpriteBasePlayer::setRotation(float rotation) {
    setBaseRotation(rotation);
    updateRealRotation();
}

}  // namespace zerv
