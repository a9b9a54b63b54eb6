#include "animation/BasePlayer.h"

#include "animation/AnimationMotion.h"

namespace zerv {

BasePlayer::BasePlayer() = default;

BasePlayer::~BasePlayer() = default;

void BasePlayer::setCurrentAnimationMotion(AnimationMotion* motion) {
    _currentAnimationMotion = motion;
}

}  // namespace zerv
