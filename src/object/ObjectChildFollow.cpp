// Object: a child following its parent, and what it takes over from it
// (display direction, scale, angle, filter effects and action sprites).

#include "animation/BasePlayer.h"
#include "animation/PlayerSprite.h"
#include "data/Helpers.h"
#include "data/ObjectData.h"
#include "data/ObjectConnectSettingData.h"
#include "data/Vertex4.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/PlayerShaderCopy.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// Waits and clocks count in 1/300 s.
constexpr float UNITS_PER_SECOND = 300.0f;
// Connection area timelines.
constexpr int CONNECT_TIMELINE = 3;
// Where a connect setting places its object on the base.
enum ConnectPosition : int { CONNECT_CENTRE = 0, CONNECT_FOOT = 1, CONNECT_POINT = 2 };

// The parent's filter effects a child takes over, each by its value; the
// fill colour also takes its colour.
constexpr Shader::ShaderKind TAKEN_OVER_SHADERS[] = {
    Shader::Noisy,     Shader::Mosaic, Shader::ColorGray, Shader::ColorSepia, Shader::ColorNega,
    Shader::Blur,      Shader::ColorChromaticAberration,  Shader::ColorDark,  Shader::ColorRgba,
};

// The action sprites of to follow those of from: the same images at the
// same opacity; one from no longer shows fades out at once.
void takeOverActionSprites(const Player& from, Player& to) {
    for (const engine::RefPtr<PlayerSprite>& source : from.getExecActionSpriteList()) {
        const PlayerSprite::OpacityTimer* timer = source->getOpacityTimer();
        const int opacity = timer ? timer->getValue() : 255;
        bool present = false;
        for (const engine::RefPtr<PlayerSprite>& own : to.getExecActionSpriteList()) {
            if (own->getImageId() != source->getImageId()) continue;
            present = true;
            PlayerSprite::OpacityTimer* ownTimer = own->getOpacityTimer();
            if (ownTimer && ownTimer->getEndValue() != opacity) ownTimer->restart(opacity, 0.0f);
        }
        if (!present) to.setExecActionSprite(source->getImageId(), opacity, 0.0f);
    }
    for (const engine::RefPtr<PlayerSprite>& own : to.getExecActionSpriteList()) {
        bool shown = false;
        for (const engine::RefPtr<PlayerSprite>& source : from.getExecActionSpriteList())
            shown = shown || source->getImageId() == own->getImageId();
        PlayerSprite::OpacityTimer* timer = own->getOpacityTimer();
        if (!shown && timer && timer->getEndValue() != 0) timer->restart(0, 0.0f);
    }
}

void takeOverScaling(Object& child, const Object& parent) {
    child.setScale(engine::Vec2(parent.getScaleX(), parent.getScaleY()));
    const Player* parentPlayer = parent.getPlayer();
    const Player* player = child.getPlayer();
    engine::Node* inner = player ? player->getNodePlayer() : nullptr;
    const engine::Node* parentInner = parentPlayer ? parentPlayer->getNodePlayer() : nullptr;
    if (inner && parentInner) inner->setScale(parentInner->getScaleX(), parentInner->getScaleY());
}

void takeOverIntensity(const Player& from, Player& to) {
    for (const Shader::ShaderKind kind : TAKEN_OVER_SHADERS) copyPlayerShader(from, to, kind);
    takeOverActionSprites(from, to);
}

// The point on the parent a child follows before its offset, the one it
// was made at, so that creation and following measure the offset from the
// same place and a still parent keeps its child still: a connected object's
// point of its setting's position type; another child's connection point
// on the parent when it hangs at one, else the parent's centre.
engine::Vec2 followPoint(const Object& child, const Object& parent) {
    if (const auto* connected = dynamic_cast<const ConnectObject*>(&child)) {
        const data::ObjectConnectSettingData* setting = connected->getObjectConnectSettingData();
        switch (setting ? static_cast<int>(setting->getPositionType()) : -1) {
            case CONNECT_CENTRE: return parent.getCenterPosition();
            case CONNECT_FOOT: return parent.getFootPosition();
            case CONNECT_POINT:
                if (connected->getConnectionId() < 1) return parent.getCenterPosition();
                break;
            default: return parent.getPosition();
        }
    }
    const int connectId = child.getParentFollowConnectId();
    if (connectId >= 0 && parent.getBasePlayer() && !parent.getDisabled()) {
        Vertex4 quad;
        if (parent.getTimeline(CONNECT_TIMELINE, connectId, quad))
            return Scene::getPositionSceneFromCocos2d(quad[0], parent.getSceneData());
    }
    return parent.getCenterPosition();
}

}  // namespace

void Object::updateAsChildBefore(float) {
    Object* parent = _ownParentObject.get();
    if (!parent || !_objectData) return;
    if (_objectData->getTakeoverDispDirection()) {
        const int direction = parent->getDispDirection();
        const bool changed = direction != _dispDirection;
        if (changed) setDispDirection(direction);
        if (isAutoGeneration()) {
            if (_objectMovement) {
                const ObjectMovement* parentMovement = parent->getObjectMovement();
                _objectMovement->setDirection(parent->isAutoGeneration() && parentMovement
                                                  ? parentMovement->getDirection()
                                                  : getDirectionVector(direction));
            }
        } else if (changed && _currentObjectAction) {
            playAction(_currentObjectAction->getId(), direction, -1);
            setDispDirection(direction);
        }
    }
    if (static_cast<int>(_objectData->getFollowType()) != 0 && !isFollowConnectedPhysics()) {
        _oldPosition = getPosition();
        if (_player) _oldWallPosition = _player->getPosition();
    }
}

void Object::updateAsChild(float step) {
    Object* parent = _ownParentObject.get();
    if (!parent || !_objectData) return;
    if (_objectData->getTakeoverScaling()) takeOverScaling(*this, *parent);
    if (_objectData->getTakeoverAngle()) {
        Player* parentPlayer = parent->getPlayer();
        if (_player && parentPlayer) {
            _player->setCenterRotation(isAutoGeneration() && parent->isAutoGeneration()
                                           ? parentPlayer->getCenterRotation()
                                           : parentPlayer->getRotation() + parentPlayer->getCenterRotation());
        }
        setRotation(parent->getRotation());
    }
    if (_objectData->getTakeoverIntensity() && _player && parent->getPlayer())
        takeOverIntensity(*parent->getPlayer(), *_player);

    const int followType = static_cast<int>(_objectData->getFollowType());
    if (followType == 0 || isFollowConnectedPhysics()) return;
    const engine::Vec2 point = followPoint(*this, *parent) + _parentFollowPosOffset;
    if (followType == 1) {
        setPosition(point);
        return;
    }
    // By time the child heads for where the parent was at the last tick; by
    // length it stays the follow length behind. Either way a tenth of the
    // way is covered each frame.
    ObjectMovement* movement = _objectMovement.get();
    const engine::Vec2 here = Scene::getPositionCocos2dFromScene(getPosition(), _sceneData.get());
    if (followType == 2) {
        _followCounter300 -= static_cast<int>(step * UNITS_PER_SECOND);
        if (_followCounter300 < 1) {
            _followCounter300 = static_cast<int>(_objectData->getFollowIntervalByTime300());
            _followPoint = point;
        }
        const engine::Vec2 there = Scene::getPositionCocos2dFromScene(_followPoint, _sceneData.get());
        if (movement) movement->startForceMoveTime(here, there, 0.1f * here.distance(there), false);
    } else if (followType == 3) {
        const float length = static_cast<float>(_objectData->getFollowIntervalByLocusLength());
        const engine::Vec2 there = Scene::getPositionCocos2dFromScene(point, _sceneData.get());
        const float distance = here.distance(there);
        if (distance <= length || !movement) return;
        const engine::Vec2 end = there - (there - here) * (length / distance);
        movement->startForceMoveTime(here, end, 0.1f * here.distance(end), false);
    }
}

}  // namespace zerv
