/*
 * Combines the parts of a player's position, scale and rotation into final values and controls the
 * freezing of its current motion. Setting a part recomputes the combined value and hands it to the
 * matching callback, if there is one. Releasing a frozen frame also prepares the motion so that
 * its next play goes on from that frame's end.
 */
#include "animation/BasePlayer.h"

#include <algorithm>

#include "animation/AnimationMotion.h"
#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/FrameData.h"
#include "data/MotionData.h"

namespace zerv {

namespace {

bool anyFrameTurns(const data::IdTable<data::FrameData>& frames) {
    return std::any_of(frames.begin(), frames.end(),
                       [](const auto& entry) { return entry.second->getRotation() != 0.0; });
}

// Looks at the animation's own frames first, then at those of every direction of every motion; one
// non-zero rotation settles it.
bool animationTurns(const data::AnimationData& animation) {
    if (anyFrameTurns(animation.getFrameList())) return true;
    for (const auto& [motionId, motion] : animation.getMotionList()) {
        for (const auto& [directionId, direction] : motion->getDirectionList()) {
            if (anyFrameTurns(direction->getFrameList())) return true;
        }
    }
    return false;
}

}  // namespace

BasePlayer::BasePlayer() = default;

BasePlayer::~BasePlayer() = default;

void BasePlayer::setOffset(float x, float y) {
    // An unchanged value returns before the callback, so the position is not pushed again; the
    // inner scale and rotation setters push every time.
    if (_offset == engine::Vec2(x, y)) return;
    _offset = engine::Vec2(x, y);
    updateRealPosition();
}

void BasePlayer::setOrigin(float x, float y) {
    if (_origin == engine::Vec2(x, y)) return;
    _origin = engine::Vec2(x, y);
    updateRealPosition();
}

void BasePlayer::setCenter(float x, float y) {
    if (_center == engine::Vec2(x, y)) return;
    _center = engine::Vec2(x, y);
    updateRealPosition();
}

void BasePlayer::setInnerScale(float x, float y) {
    _innerScale = engine::Vec2(x, y);
    updateRealScale();
}

void BasePlayer::setInnerRotation(float rotation) {
    _innerRotation = rotation;
    updateRealRotation();
}

void BasePlayer::setCurrentAnimationMotion(AnimationMotion* motion) {
    _currentAnimationMotion = motion;
}

void BasePlayer::setAnimationMotionList(AnimationMotionList list) {
    _animationMotionList = std::move(list);
}

void BasePlayer::setAnimationData(data::AnimationData* animationData) {
    _animationData = animationData;
    // Worked out once here, so frames changed later in the same data go unnoticed until the data
    // is set again. Null data counts as not turning.
    _hasRotation = animationData && animationTurns(*animationData);
}

// Offset and center count y downwards, against the direction of position and origin, hence the
// subtraction. With y values of 100 for position, 10 for origin, 5 for offset and 3 for center the
// result is 102.
engine::Vec2 BasePlayer::getRealPosition() const {
    return engine::Vec2(_position.x + _origin.x + _offset.x + _center.x,
                        _position.y + _origin.y - _offset.y - _center.y);
}

engine::Vec2 BasePlayer::getRealScale() const {
    return engine::Vec2(_innerScale.x * _scale.x, _innerScale.y * _scale.y);
}

void BasePlayer::updateRealPosition() const {
    if (!_positionCallback) return;
    const engine::Vec2 position = getRealPosition();
    _positionCallback(position.x, position.y);
}

void BasePlayer::updateRealScale() const {
    if (!_scaleCallback) return;
    const engine::Vec2 scale = getRealScale();
    _scaleCallback(scale.x, scale.y);
}

void BasePlayer::updateRealRotation() const {
    if (_rotationCallback) _rotationCallback(getRealRotation());
}

bool BasePlayer::isNowPlaying(int motionId, int directionId) const {
    const AnimationMotion* motion = _currentAnimationMotion.get();
    if (!motion || !motion->getMotionData()) return false;
    const AnimationDirection* direction = motion->getCurrentDirection();
    const data::DirectionData* directionData = direction ? direction->getDirectionData() : nullptr;
    return static_cast<int64_t>(motion->getMotionData()->getId()) == motionId && directionData &&
           static_cast<int64_t>(directionData->getId()) == directionId;
}

void BasePlayer::setObjectNode(engine::Node* node) {
    _objectNode = node;
    // Each motion keeps a plain pointer that does not own the node, so it has to be replaced or
    // cleared before the node is destroyed.
    for (const auto& [id, motion] : _animationMotionList) motion->setObjectNode(node);
}

// --- fixed frames ---------------------------------------------------------------------------------------

void BasePlayer::continueAfterFrozenFrame(AnimationMotion& motion, int frozenIndex) const {
    const AnimationDirection* direction = motion.getCurrentDirection();
    if (!direction) return;
    const int index = std::min(frozenIndex, direction->getAnimationFrameCount() - 1);
    const AnimationFrame* frame = direction->getAnimationFrame(index);
    if (!frame) return;
    const uint32_t end = frame->getEndFrameCount();
    // Keeping the position stops the next play from resetting the two values set below. Both hold
    // the frame's end in different units: an end of 60 gives a played count of 60 and a clock of
    // 0.2 s.
    motion.setKeepPlayPosition(true);
    motion.setPlayedFrameCount300(static_cast<float>(end));
    motion.setElapsedTime(static_cast<float>(end) / 300.0f);
}

void BasePlayer::setFixedFrame(int frame60) {
    AnimationMotion* motion = _currentAnimationMotion.get();
    if (!motion) return;
    // Read before the freeze is released, because this index tells which frame to continue after.
    const int frozen = motion->getFixedFrameNo();
    motion->setFixedFrame(frame60);
    if (frame60 < 0) continueAfterFrozenFrame(*motion, frozen);
}

int BasePlayer::getFixedFrame() const {
    return _currentAnimationMotion ? _currentAnimationMotion->getFixedFrame() : -1;
}

void BasePlayer::setFixedFrameNo(int index) {
    AnimationMotion* motion = _currentAnimationMotion.get();
    if (!motion) return;
    const int frozen = motion->getFixedFrameNo();
    motion->setFixedFrameNo(index);
    if (index < 0) continueAfterFrozenFrame(*motion, frozen);
}

int BasePlayer::getFixedFrameNo() const {
    // Reports the motion's index plus one: index 0 reads as 1, and a motion's initial -2 reads as
    // -1, the same answer as without a motion.
    return _currentAnimationMotion ? _currentAnimationMotion->getFixedFrameNo() + 1 : -1;
}

}  // namespace zerv
