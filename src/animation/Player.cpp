#include "animation/Player.h"

#include <cmath>

#include "data/AnimationData.h"

namespace zerv {

Player::Player() = default;

Player::~Player() = default;

engine::RefPtr<Player> Player::create(data::AnimationData* animationData) {
    engine::RefPtr<Player> player(new Player());
    return player->init(animationData) ? player : nullptr;
}

bool Player::init(data::AnimationData* animationData) {
    if (!engine::Node::init()) return false;
    _animationData = animationData;
    return true;
}

void Player::setAnimationData(data::AnimationData* animationData) {
    _animationData = animationData;
}

void Player::play(int, int, bool, bool) {}

void Player::setPosition(float x, float y, bool keepNode) {
    _realPosition = engine::Vec2(x, y);
    if (!keepNode) engine::Node::setPosition(std::trunc(x), std::trunc(y));
}

engine::Vec2 Player::convertToLayerSpacePosition(const engine::Vec2& point, bool) const {
    return _realPosition + point;
}

void Player::update(float) {}

}  // namespace zerv
