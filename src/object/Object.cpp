/*
 * Joins one game object's drawn player, play data, actions and collision state to the scene it
 * stands in. Positions are held in scene coordinates with y down and cross to the engine through
 * toEngine and toScene; once a player is attached, its node is the source for position, scale and
 * rotation. Visibility flows from the damaged states and the visible timer through updateVisible
 * into the player's visible flag, which visit applies while drawing. Removal goes through
 * removeSelf, which either starts the disappearing or unhooks the object from timers, layer,
 * instance counts and camera, in that order, before finalize.
 */
#include "object/Object.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/LimitTileSetList.h"
#include "data/DirectionData.h"
#include "data/Helpers.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "input/InputManager.h"
#include "object/Bullet.h"
#include "object/ObjectCourseMove.h"
#include "presentation/AudioManager.h"
#include "scene/Camera.h"
#include "scene/LayerPhysicsBitmask.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using data::EnumObjectSystemSwitch;
using data::EnumObjectSystemVariable;

constexpr int variableId(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

// A parent chain longer than this is taken for a loop that bad data made.
constexpr int MAX_PARENT_DEPTH = 64;

// Drawn only while every parent whose intensity it takes over is drawn: a
// parent's blink and hiding reach its children.
bool isShownWithParents(const Object& object) {
    // Climbs one parent per step and stops at the first object that has no parent, no definition
    // or does not take over intensity; nothing above it matters then. A chain that uses up the 64
    // steps counts as shown, so looped data cannot hang the drawing.
    const Object* child = &object;
    for (int depth = 0; depth < MAX_PARENT_DEPTH; ++depth) {
        const Object* parent = child->getOwnParentObject();
        const data::ObjectData* definition = child->getObjectData();
        if (!parent || !definition || !definition->getTakeoverIntensity()) return true;
        if (!parent->getPlayerVisible()) return false;
        child = parent;
    }
    return true;
}

// Keypad digits 1 to 9 fit a bit mask of an int.
int directionBit(int direction) {
    // Direction 6 gives 64. Anything outside 0 to 30 gives 0, which keeps the shift inside the
    // positive range of an int and lets "no direction" match no mask.
    return direction >= 0 && direction < 31 ? 1 << direction : 0;
}

// The nearest multiple of 1/10000, halves away from zero. The factor is a
// double so that the result is the float nearest to the multiple.
float roundToTenThousandth(float value) {
    // For example 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346.
    return static_cast<float>(std::roundf(value * 10000.0f) * 0.0001);
}

}  // namespace

// Raised by the constructor and lowered by the destructor, so it is the number of objects alive
// now.
int Object::_objectCount = 0;

// --- nested records --------------------------------------------------------------------------

engine::RefPtr<Object::CourseMoveLoadData> Object::CourseMoveLoadData::create() {
    return engine::makeRef<CourseMoveLoadData>();
}

engine::RefPtr<Object::ConnectObjectDispPriority> Object::ConnectObjectDispPriority::create(
    Object* object, bool lowerPriority) {
    return engine::RefPtr<ConnectObjectDispPriority>(new ConnectObjectDispPriority(object, lowerPriority));
}

engine::RefPtr<Object::HitPhysicsObjData> Object::HitPhysicsObjData::create() {
    return engine::RefPtr<HitPhysicsObjData>(new HitPhysicsObjData());
}

Object::HitPhysicsObjData::~HitPhysicsObjData() = default;

void Object::HitPhysicsObjData::setPhysicsBody(engine::PhysicsBody* body) {
    _physicsBody = body;
}

// --- construction and destruction --------------------------------------------------------------

Object::Object() {
    ++_objectCount;
}

// The base player holds a pointer back to this object. It is cleared here in the body, while the
// members still exist, because a player that someone else retains would otherwise keep pointing at
// a destroyed object.
Object::~Object() {
    releaseSoundLists();
    autoReleaseWallObjectList();
    if (_basePlayer) _basePlayer->setObjectNode(nullptr);
    --_objectCount;
}

// --- coordinates -----------------------------------------------------------------------------------

engine::Vec2 Object::toEngine(const engine::Vec2& scenePosition) const {
    return Scene::getPositionCocos2dFromScene(scenePosition, _sceneData.get());
}

engine::Vec2 Object::toScene(const engine::Vec2& enginePosition) const {
    return Scene::getPositionSceneFromCocos2d(enginePosition, _sceneData.get());
}

// The layer's own scene comes first; the game manager's current scene stands in for an object
// without a layer or whose layer has no scene. The result can be null, so callers test it before
// use.
Scene* Object::currentScene() const {
    if (_sceneLayer && _sceneLayer->getScene()) return _sceneLayer->getScene();
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

// The two queries below dereference the setting without a test of their own, so this check has to
// stay first in their conditions.
bool Object::hasPhysicsSetting() const {
    return _objectData && _objectData->getPhysicsSettingFlag() && _objectData->getPhysicsSetting();
}

bool Object::isFollowConnectedPhysics() const {
    return hasPhysicsSetting() && _objectData->getPhysicsSetting()->getFollowConnectedPhysics();
}

bool Object::isPhysicsAffected() const {
    return hasPhysicsSetting() && _objectData->getPhysicsSetting()->getPhysicsAffected();
}

bool Object::isOnMenuLayer() const {
    return _sceneLayer && _sceneLayer->getType() == SceneLayer::EnumType::Menu;
}

// --- engine node -----------------------------------------------------------------------------------

float Object::getScaleX() const {
    return _player ? _player->getScaleX() : _objectScale.x;
}

float Object::getScaleY() const {
    return _player ? _player->getScaleY() : _objectScale.y;
}

// The exact scene position is stored, but the player gets the rounded engine position. Since
// getPosition reads the player back, the value returned later can differ slightly from the one
// passed in.
void Object::setPosition(float x, float y) {
    _objectPosition = engine::Vec2(x, y);
    if (!_player) return;
    const engine::Vec2 position = toEngine(_objectPosition);
    _player->setPosition(roundToTenThousandth(position.x), roundToTenThousandth(position.y), false);
}

void Object::setPosition(const engine::Vec2& position) {
    setPosition(position.x, position.y);
}

// Refreshes the stored position from the player even though the method is const, because code that
// moves the player directly bypasses setPosition. The returned reference is to that member, so a
// later call can change what it shows; copy it to keep a value.
const engine::Vec2& Object::getPosition() const {
    if (_player) _objectPosition = toScene(_player->getPosition());
    return _objectPosition;
}

const engine::Size& Object::getContentSize() const {
    // Read straight from the drawn node: the wall pass asks other objects'
    // sizes from worker threads.
    static const engine::Size none;
    // The size is the node's own, without the object's scale, and is zero when nothing is drawn.
    // Callers that need the size on screen multiply it by the scale from centreTerms.
    const engine::Node* drawn = _player ? _player->getNodePlayer() : nullptr;
    return drawn ? drawn->getContentSize() : none;
}

void Object::setVisible(bool visible) {
    if (_objectVisible) {
        // Through the visible timer, so ending the visibility states brings
        // the value before back.
        ObjectVisible::VisibleTimer* timer = _objectVisible->getVisibleTimer();
        timer->start(0.0f);
        timer->setPrevValue(_objectVisible->getVisible());
        timer->setValue(visible);
    } else {
        _objectVisibleFlag = visible;
    }
    // A step of zero seconds applies the change at once, without waiting for the next frame and
    // without moving the damaged states or the timer forward in time.
    updateVisible(0.0f);
}

bool Object::isVisible() const {
    // With an ObjectVisible this is the result of the last updateVisible, damaged states included.
    // Without one it is the value last set, and a damaged state's blink shows in the player's
    // visibility alone.
    return _objectVisibleFlag;
}

void Object::setRotation(float rotation) {
    _objectRotation = rotation;
    if (_player) _player->setRotation(rotation);
}

float Object::getRotation() const {
    return _player ? _player->getRotation() : 0.0f;
}

void Object::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The player's node is switched on for this visit and off again after it, so another walk over
    // the nodes does not draw it. The qualified call goes straight to the engine's method and
    // bypasses any override in the player.
    if (_player) _player->engine::Node::setVisible(_playerVisible && isShownWithParents(*this));
    engine::Node::visit(renderer, parentTransform, parentFlags);
    if (_player) _player->engine::Node::setVisible(false);
}

// --- geometry ----------------------------------------------------------------------------------------

void Object::addPosition(const engine::Vec2& delta) {
    // The delta has y up while scene positions have y down, hence the minus: adding (2, 3) to (10,
    // 10) gives (12, 7).
    const engine::Vec2 position = getPosition();
    setPosition(position.x + delta.x, position.y - delta.y);
}

// Without a player the position is cut to whole engine units, toward zero, and converted back. The
// cut is made in engine coordinates, so that it falls on the engine's grid and not on the scene's:
// 10.7 becomes 10 and -3.2 becomes -3.
engine::Vec2 Object::getDispPosition() const {
    if (_player) return toScene(_player->getDispPosition());
    const engine::Vec2 position = toEngine(getPosition());
    return toScene(engine::Vec2(std::trunc(position.x), std::trunc(position.y)));
}

void Object::setScale(const engine::Vec2& scale) {
    _objectScale = scale;
    if (_player) _player->setScale(scale.x, scale.y);
}

// Gives the total scale and the scaled origin that the centre and rectangle methods share. With an
// object scale of 2, an inner scale of 0.5 and an origin of 8, the total scale is 1 and the origin
// stays 8. The origin has y up, so callers subtract its y in scene coordinates. Without a base
// player the origin is zero.
void Object::centreTerms(engine::Vec2* scale, engine::Vec2* origin) const {
    engine::Vec2 s(getScaleX(), getScaleY());
    engine::Vec2 o;
    if (_basePlayer) {
        const engine::Vec2 inner = _basePlayer->getInnerScale();
        s = engine::Vec2(s.x * inner.x, s.y * inner.y);
        const engine::Vec2 base = _basePlayer->getOrigin();
        o = engine::Vec2(base.x * s.x, base.y * s.y);
    }
    *scale = s;
    *origin = o;
}

engine::Vec2 Object::getCenterPosition() const {
    const engine::Vec2 position = getPosition();
    const engine::Size size = getContentSize();
    if (_player && _basePlayer) {
        // The middle of the content, measured from the node's offset, is sent through the player's
        // own conversion, so the result follows the player's transform. The scale arithmetic
        // further down serves objects that lack a base player.
        const engine::Vec2 local =
            engine::Vec2(size.width / 2.0f, size.height / 2.0f) - _basePlayer->getOffset();
        return toScene(_player->convertToLayerSpacePosition(local, false));
    }
    engine::Vec2 s;
    engine::Vec2 o;
    centreTerms(&s, &o);
    // For example a position of (100, 100), a content size of 32 by 32 and a scale of 2 give a
    // centre of (132, 132) when the origin is zero.
    return position + engine::Vec2(o.x, -o.y) +
           engine::Vec2(size.width * s.x / 2.0f, size.height * s.y / 2.0f);
}

// Starts from the displayed position and uses the scale terms in both cases, so unlike
// getCenterPosition it does not go through the player's conversion.
engine::Vec2 Object::getCenterDispPosition() const {
    const engine::Size size = getContentSize();
    engine::Vec2 s;
    engine::Vec2 o;
    centreTerms(&s, &o);
    return getDispPosition() + engine::Vec2(o.x, -o.y) +
           engine::Vec2(size.width * s.x / 2.0f, size.height * s.y / 2.0f);
}

engine::Vec2 Object::getLeftDownPosition() const {
    const engine::Vec2 origin = _basePlayer ? _basePlayer->getOrigin() : engine::Vec2::ZERO;
    return getPosition() + engine::Vec2(origin.x, -origin.y);
}

engine::Vec2 Object::getFootPosition() const {
    return getCenterPosition() + engine::Vec2(0.0f, getContentSize().height / 2.0f);
}

// The position is moved by the origin to the corner with the smallest x and y. With position (100,
// 200), origin (-16, 16), size 32 by 32 and scale 1, the rectangle starts at (84, 184) and so lies
// centred on the position.
engine::Rect Object::getRect() const {
    const engine::Vec2 position = getPosition();
    const engine::Size size = getContentSize();
    engine::Vec2 s;
    engine::Vec2 o;
    centreTerms(&s, &o);
    return engine::Rect(position.x + o.x, position.y - o.y, size.width * s.x, size.height * s.y);
}

// --- identity and state --------------------------------------------------------------------------------

int Object::getInstanceId() const {
    return _playObjectData ? _playObjectData->getInstanceId() : 0;
}

int Object::getPlayerId() const {
    return _playObjectData ? _playObjectData->getPlayerId() : 0;
}

int Object::getAttackAttribute() const {
    return _playObjectData ? _playObjectData->getAttackAttribute() : 0;
}

int Object::getControllerId() const {
    // A start point object answers with its player id directly; for other objects the id in the
    // play data is mapped through the input manager first.
    if (_scenePartObjectData && _scenePartObjectData->isStartPointObject()) return getPlayerId();
    const int controllerId = _playObjectData ? _playObjectData->getControllerId() : 0;
    return InputManager::getInstance()->getPlayControllerId(controllerId);
}

bool Object::getDisabled() const {
    // The forced flag wins over the stored switch, so setDisabled(false) cannot enable an object
    // while it is set.
    if (_forceDisabled) return true;
    const data::PlaySwitchData* disabled =
        _playObjectData ? _playObjectData->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::Disabled))
                        : nullptr;
    return disabled && disabled->getValue();
}

bool Object::setDisabled(bool disabled) {
    return _playObjectData ? _playObjectData->setSystemSwitchData(EnumObjectSystemSwitch::Disabled, disabled)
                           : false;
}

bool Object::isBullet() const {
    return dynamic_cast<const Bullet*>(this) != nullptr;
}

bool Object::isInvincible() const {
    return _objectVisible && _objectVisible->isInvincible();
}

void Object::setInputDirectionId(int direction) {
    // Setting the same direction again changes nothing, so the old value stays the last different
    // direction and is not overwritten by repeated input.
    if (direction == _inputDirectionId) return;
    _inputDirectionIdOld = _inputDirectionId;
    _inputDirectionId = direction;
}

void Object::setBuriedInWallFlag(bool buried, int frames) {
    // A running flag can be neither extended nor cleared from here; later calls are ignored until
    // updateBurieInWall has let it run out.
    if (_timedBuriedInWallFlag) return;
    _timedBuriedInWallFlag = buried;
    _buriedInWallCounter = 0;
    _buriedInWallLimit = frames;
}

void Object::updateBurieInWall() {
    // With a limit of 3 the flag drops on the third update. A limit of 0 or less starts no
    // countdown, and the flag then stays set as far as this method goes.
    if (!_timedBuriedInWallFlag || _buriedInWallCounter >= _buriedInWallLimit) return;
    ++_buriedInWallCounter;
    if (_buriedInWallCounter >= _buriedInWallLimit) _timedBuriedInWallFlag = false;
}

void Object::setJumpAction(bool jumpAction) {
    setJumpActionFlag(jumpAction);
    // The jump duration restarts at zero whether the flag is switched on or off.
    if (_objectMovement) _objectMovement->setJumpDuration(0.0f);
}

namespace {

// The direction record the base player shows; null when it shows none.
data::DirectionData* shownDirectionData(const BasePlayer* basePlayer) {
    const AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    return direction ? direction->getDirectionData() : nullptr;
}

}  // namespace

int Object::getDispDirectionByCurrentDirectionData() const {
    if (!_player || !_basePlayer) return 0;
    return calcDispDirection(shownDirectionData(_basePlayer));
}

bool Object::isAutoGeneration() const {
    if (!_player || !_basePlayer) return false;
    const data::DirectionData* direction = shownDirectionData(_basePlayer);
    return direction && direction->getAutoGeneration();
}

void Object::addConnectObjectDispPriority(Object* object, bool lowerPriority) {
    _connectObjectDispPriorityList.push_back(ConnectObjectDispPriority::create(object, lowerPriority));
}

void Object::removeConnectObjectDispPriority(Object* object) {
    // Takes out the first record for the object and no more. An object added twice needs two
    // removals.
    const auto found =
        std::find_if(_connectObjectDispPriorityList.begin(), _connectObjectDispPriorityList.end(),
                     [&](const engine::RefPtr<ConnectObjectDispPriority>& record) {
                         return record && record->getObject() == object;
                     });
    if (found != _connectObjectDispPriorityList.end()) _connectObjectDispPriorityList.erase(found);
}

void Object::playAction(int actionId, int moveDirectionId, int c) {
    // Retained across setup so that the comparison below stays sound: if the old action were
    // freed, a new one could be created at the same address and pass for it.
    const engine::RefPtr<ObjectAction> before = _currentObjectAction;
    ObjectAction* action = setup(actionId, moveDirectionId, c, false);
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    if (actionData && actionData->getJumpable()) setJumpAction(true);
    // 1 means the same action is still current, also when there was none before and after; 2 means
    // setup changed it.
    _playActionResult = action == before.get() ? 1 : 2;
}

void Object::playActionTemplateMove(int actionId, int moveDirectionId) {
    const engine::RefPtr<ObjectAction> before = _currentObjectAction;
    if (_objectCollision) _objectCollision->lateUpdateWallHitInfoGroup();
    if (_objectWallCollision) _objectWallCollision->lateUpdateWallHitInfoGroup();
    ObjectAction* action = setup(actionId, moveDirectionId, -1, false);
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    // Unlike playAction, this leaves a jump in progress alone, since setJumpAction would put its
    // duration back to zero.
    if (actionData && actionData->getJumpable() && !_jumping && !_jumpedInAction) setJumpAction(true);
    _playActionTemplateMoveResult = action == before.get() ? 1 : 2;
}

void Object::pauseAction(float seconds) {
    if (!_timerPauseAction) return;
    // When the time is up, whichever action is current then is resumed, which need not be the one
    // that was paused. The callback holds a bare pointer to this object, so the timer must not
    // fire after the object is gone.
    _timerPauseAction->start(seconds, [this] {
        if (ObjectAction* action = getCurrentObjectAction()) action->setIgnored(false);
    });
    if (_currentObjectAction) _currentObjectAction->setIgnored(true);
}

void Object::pauseAnimation(float seconds) {
    if (!_timerPauseAnimation) return;
    // The motion is looked up again when the timer ends because the base player or its motion may
    // have been replaced during the pause; a pointer kept from now could be stale.
    _timerPauseAnimation->start(seconds, [this] {
        if (AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr)
            motion->setIgnored(false);
    });
    if (AnimationMotion* motion = _basePlayer ? _basePlayer->getCurrentAnimationMotion() : nullptr)
        motion->setIgnored(true);
}

void Object::setUpdateOneshot(bool fromLoad) {
    // The course ids are read now and captured by value, so a later change of the reappear data
    // does not affect them. The scene and the course load data are looked up when the function
    // runs.
    const int courseId = _objectReappearData ? _objectReappearData->getInitialCourseId() : -1;
    const int coursePointId = _objectReappearData ? _objectReappearData->getInitialCoursePointId() : -1;
    _updateOneshot = [this, courseId, coursePointId, fromLoad] {
        if (!fromLoad) checkCreateConnectObject(true, false);
        changePositionInLimitArea(_sceneData.get());
        Scene* scene = currentScene();
        const Camera* camera = scene ? scene->getCamera() : nullptr;
        const engine::Vec2 cameraPosition = camera ? camera->getPosition() : engine::Vec2::ZERO;
        // Measured after changePositionInLimitArea, so that a position corrected there is the one
        // recorded relative to the camera.
        _objectPosInCamera = Scene::getPositionCocos2dFromScene(getPosition(), scene) - cameraPosition;
        // A negative id means there is no initial course, and the current course move is left as
        // it is.
        if (courseId < 0) return;
        engine::RefPtr<ObjectCourseMove> courseMove =
            ObjectCourseMove::create(this, courseId, coursePointId, scene);
        // The loaded progress is applied once and then dropped, so it cannot be applied to a later
        // course move.
        if (courseMove && _courseMoveLoadData) {
            courseMove->setup(*_courseMoveLoadData);
            setCourseMoveLoadData(nullptr);
        }
        setObjectCourseMove(courseMove.get());
    };
}

// --- directions ----------------------------------------------------------------------------------------

void Object::setMoveDirection(int direction) {
    // Only a real change moves the current direction into the old one: after 6, 6, 4 the current
    // is 4 and the old is 6.
    if (direction == _moveDirection) return;
    _moveDirectionOld = _moveDirection;
    _moveDirection = direction;
}

int Object::getMoveDirectionBit() const {
    return directionBit(_moveDirection);
}

void Object::setDispDirection(int direction) {
    if (direction == _dispDirection) return;
    _dispDirectionOld = _dispDirection;
    _dispDirection = direction;
    _dispDirectionChanged = true;
    // For move type 0 the right column of the keypad faces right and the left column faces left.
    // Directions 2, 5 and 8 have no side, so the object keeps facing as it did.
    if (_objectData && static_cast<int>(_objectData->getMoveType()) == 0) {
        if (direction == 3 || direction == 6 || direction == 9) _facingLeft = false;
        if (direction == 1 || direction == 4 || direction == 7) _facingLeft = true;
    }
}

int Object::getDispDirectionBit() const {
    return directionBit(_dispDirection);
}

int Object::calcDispDirection(data::DirectionData* direction) const {
    // A null argument stands for the direction being shown now; if there is none either, the
    // result is 0.
    if (!direction) direction = shownDirectionData(_basePlayer);
    if (!direction) return 0;
    int mask = direction->getDirectionBit();
    if (direction->getAutoGeneration()) {
        const data::ProjectData* project =
            GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
        const int gameType = project ? static_cast<int>(project->getGameType()) : 0;
        if (gameType == 0) mask = 1 << 6;
        if (gameType == 1) mask = 1 << 2;
    }
    return getDirectionFromBits(mask);
}

engine::Vec2 Object::directionCorrection(const engine::Vec2& v) const {
    const float wall = _objectMovement ? _objectMovement->getWallMoveSpeed()->getValue() : 0.0f;
    const auto speed = [&](data::EnumObjectSystemVariable id) {
        const data::PlayVariableData* variable =
            _playObjectData ? _playObjectData->getVariableData(static_cast<int>(id)) : nullptr;
        return (variable ? static_cast<float>(variable->getValue()) : 0.0f) + wall;
    };
    const float horizontal = speed(data::EnumObjectSystemVariable::HorizontalMove);
    const float vertical = speed(data::EnumObjectSystemVariable::VerticalMove);
    // With a speed of zero on one axis no direction can keep v's angle, so v is returned
    // unchanged.
    if (horizontal == 0.0f || vertical == 0.0f) return v;
    // Swapping the speeds in gives the direction whose components, once the
    // speeds multiply them, keep v's angle.
    const float angle = engine::Vec2(v.y * horizontal, v.x * vertical).getAngle() * 57.29578f;
    // The factor above turns radians into degrees. With v (1, 1), horizontal speed 4 and vertical
    // speed 2, the angle is that of (4, 2), about 26.57 degrees. The direction wanted lies along
    // (1, 2), because 1 times 4 equals 2 times 2 and the movement stays at 45 degrees.
    const engine::Vec2 u = getVectorFromDegree(angle);
    if (_objectData && _objectData->getDiagonalMoveWithPolar()) return u;
    const float longer = std::max(std::fabs(u.x), std::fabs(u.y));
    // Stretches the vector until its longer component is 1, so that axis moves at its full speed:
    // (0.447, 0.894) becomes about (0.5, 1). A zero vector is passed through to avoid dividing by
    // zero.
    return longer > 0.0f ? u / longer : u;
}

// --- flags -----------------------------------------------------------------------------------------

void Object::setFalling(bool falling) {
    // The old value moves on with every call, even without a change, unlike the direction setters.
    // A second call with the same value therefore wipes out the difference that marks the start or
    // end of a fall.
    _fallingOld = _falling;
    _falling = falling;
}

engine::Vec2 Object::getSceneGravity() const {
    const Scene* scene = currentScene();
    const SceneGravity* gravity = scene ? scene->getGravity() : nullptr;
    return gravity ? gravity->getGravity() : engine::Vec2::ZERO;
}

float Object::getSceneWater() const {
    const Scene* scene = currentScene();
    const SceneWater* water = scene ? scene->getWater() : nullptr;
    return water ? water->getWater() : 0.0f;
}

bool Object::getPortalTouched() const {
    const data::PlaySwitchData* touched =
        _playObjectData ? _playObjectData->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::PortalTouched))
                        : nullptr;
    return touched && touched->getValue();
}

void Object::setLimitTileSetList(std::unique_ptr<LimitTileSetList> list) {
    _limitTileSetList = std::move(list);
}

// The bit is a mask and not an index: switching 4 on in a flag of 1 gives 5, and switching it off
// gives 1 again.
void Object::setOverlapFlag(bool on, int bit) {
    if (on)
        _overlapFlag |= bit;
    else
        _overlapFlag &= ~bit;
}

void Object::lock() {
    // Waits when the mutex is taken, so the method returns holding it in either case and the
    // caller has to release it.
    if (!_mutex.try_lock()) _mutex.lock();
}

int Object::getTileWallBit(const TileWallList& list) {
    int bits = 0;
    for (const ObjectCollision::HitTileWall& entry : list) bits |= entry.wallBit;
    return bits;
}

// --- retaining accessors ----------------------------------------------------------------------------------

void Object::setConnectObjectDispPriorityList(ConnectObjectDispPriorityList list) {
    _connectObjectDispPriorityList = std::move(list);
}

void Object::setSceneData(data::SceneData* sceneData) {
    // Conversions use the new scene data from here on. An attached player keeps its engine
    // position, so the scene position read back from it may change.
    _sceneData = sceneData;
}

void Object::setScenePartObjectData(data::ScenePartObjectData* placement) {
    _scenePartObjectData = placement;
}

void Object::setObjectData(data::ObjectData* objectData) {
    _objectData = objectData;
}

void Object::setObjectReappearData(data::ObjectReappearData* reappearData) {
    _objectReappearData = reappearData;
}

void Object::setCurrentObjectAction(ObjectAction* action) {
    _currentObjectAction = action;
}

void Object::setObjectActionList(ObjectActionList list) {
    _objectActionList = std::move(list);
}

void Object::setObjectMovement(ObjectMovement* movement) {
    _objectMovement = movement;
}

void Object::setPlayer(Player* player) {
    // The concrete player belongs to the player: never keep the one of a
    // player that is gone.
    if (player != _player.get()) _basePlayer = player ? player->getBasePlayer() : nullptr;
    // Assigned last, because the comparison above needs the player held so far. Setting the same
    // player again keeps the base player already stored.
    _player = player;
}

void Object::setPlayObjectData(data::PlayObjectData* playObjectData) {
    _playObjectData = playObjectData;
}

void Object::setObjectCollision(ObjectCollision* collision) {
    _objectCollision = collision;
}

void Object::setObjectWallCollision(ObjectCollision* collision) {
    _objectWallCollision = collision;
}

void Object::setLeftWallObjectList(ObjectPointerList* list) {
    // The object owns the list and deletes the one it replaces, so pointers to the old list end
    // here. Without the comparison, passing the list already held would delete it and keep the
    // dead pointer. The same holds for the other wall and slope lists below.
    if (list != _leftWallObjectList.get()) _leftWallObjectList.reset(list);
}

void Object::setRightWallObjectList(ObjectPointerList* list) {
    if (list != _rightWallObjectList.get()) _rightWallObjectList.reset(list);
}

void Object::setUpWallObjectList(ObjectPointerList* list) {
    if (list != _upWallObjectList.get()) _upWallObjectList.reset(list);
}

void Object::setDownWallObjectList(ObjectPointerList* list) {
    if (list != _downWallObjectList.get()) _downWallObjectList.reset(list);
}

void Object::setSlopeTouchedList(SlopePointerList* list) {
    if (list != _slopeTouchedList.get()) _slopeTouchedList.reset(list);
}

void Object::setPassableSlopeTouchedList(SlopePointerList* list) {
    if (list != _passableSlopeTouchedList.get()) _passableSlopeTouchedList.reset(list);
}

void Object::setDamagedList(DamagedList list) {
    _damagedList = std::move(list);
}

void Object::setOwnParentObject(Object* parent) {
    _ownParentObject = parent;
}

void Object::setConnectObjectList(ObjectList list) {
    _connectObjectList = std::move(list);
}

void Object::setObjectVisible(ObjectVisible* visible) {
    // Setting null leaves the visible flag at what updateVisible last stored, and that flag then
    // decides by itself.
    _objectVisible = visible;
}

void Object::setTimerPauseAction(EventTimer* timer) {
    _timerPauseAction = timer;
}

void Object::setTimerPauseAnimation(EventTimer* timer) {
    _timerPauseAnimation = timer;
}

void Object::setObjectTemplateMove(ObjectTemplateMove* move) {
    _objectTemplateMove = move;
}

void Object::setObjectCourseMove(ObjectCourseMove* move) {
    _objectCourseMove = move;
}

void Object::setObjectLoopMove(ObjectLoopMove* move) {
    _objectLoopMove = move;
}

void Object::setObjectAfterImage(ObjectAfterImage* afterImage) {
    _objectAfterImage = afterImage;
}

void Object::setFrontPhysicsNode(engine::Node* node) {
    _frontPhysicsNode = node;
}

void Object::setBackPhysicsNode(engine::Node* node) {
    _backPhysicsNode = node;
}

void Object::setObjectEffectList(ObjectEffectList list) {
    _objectEffectList = std::move(list);
}

void Object::setObjectSceneLoop(ObjectSceneLoop* loop) {
    _objectSceneLoop = loop;
}

void Object::setCourseMoveLoadData(CourseMoveLoadData* loadData) {
    _courseMoveLoadData = loadData;
}

void Object::setphysicsNode(engine::Node* node) {
    _physicsNode = node;
}

void Object::setTransparentMaskNode(engine::DrawNode* node) {
    _transparentMaskNode = node;
}

void Object::setSilhouetteNode(ObjectSilhouetteImage* node) {
    _silhouetteNode = node;
}

// --- work of other parts ---------------------------------------------------------------------------------

namespace {

// Hands the kind's SingleInstanceID on when the leaving object holds it.
void passSingleInstanceId(const Object& leaving, Scene& scene, int objectId, SceneLayer::EnumType kind) {
    const data::PlayData* play = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
    data::PlayVariableData* single =
        play ? play->getVariableData(objectId, static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID))
             : nullptr;
    // Nothing to do when the variable is missing or another instance holds it.
    if (!single || data::saturatedInt(single->getValue()) != leaving.getInstanceId()) return;
    // The lowest remaining instance id takes it over; none left gives 0.
    int next = 0;
    // Needed because 0 is no usable starting minimum: with ids 7 and 4, 7 is taken as the first
    // and 4 then replaces it, whereas neither is below 0.
    bool found = false;
    for (const auto& other : scene.getObjectAll(objectId, kind, -1)) {
        if (other.get() == &leaving) continue;
        const int id = other->getInstanceId();
        if (!found || id < next) {
            next = id;
            found = true;
        }
    }
    single->setValue(next);
}

}  // namespace

void Object::removeSelf(bool byDisappearSetting, bool noReappearRecord) {
    // The layer's removal may drop the last reference to the object.
    const engine::RefPtr<Object> self(this);
    // The first call may only start the disappearing; the object stays in its layer. Once the
    // disappear flag is set, a call goes on to the real removal.
    if (byDisappearSetting && !_disappearFlag && _objectData && _objectData->getDisappearSettingFlag()) {
        startDisappearing();
        return;
    }
    removeAllPhysicsParts();
    // Scene and layer type are read before the layer lets the object go, since both are needed
    // afterwards and the removal may cut the link to them.
    Scene* scene = currentScene();
    const SceneLayer::EnumType kind = _sceneLayer ? _sceneLayer->getType() : SceneLayer::EnumType::Scene;
    // Timers on the object's own variables stop counting with it.
    if (scene) scene->removeObjectVariableTimer(this);
    if (_sceneLayer) _sceneLayer->removeObject(this, noReappearRecord);
    if (scene && _objectData) {
        const int objectId = static_cast<int>(_objectData->getId());
        // Runs after the layer's removal, as does the recount below, so that the remaining objects
        // are the ones considered.
        passSingleInstanceId(*this, *scene, objectId, kind);
        scene->setObjectInstanceCount(objectId, static_cast<int>(scene->getObjectAll(objectId, kind, -1).size()));
        scene->updateObjectInstanceCount(objectId);
    }
    // A camera following this object must let go of it before finalize and before the last
    // reference may drop.
    if (Camera* camera = scene ? scene->getCamera() : nullptr; camera && camera->getTargetObject() == this)
        camera->resetTargetObject(this);
    // Comes last, since the steps above still use the object's definition, ids and layer. The
    // local reference keeps the object alive until this returns.
    finalize();
}


void Object::refreshHpChangeTrigger() {
    // Drops the triggers not touched since the previous call and clears the mark on the rest, so
    // an entry must be touched again before each call to survive. Erasing returns the next entry,
    // which is why the loop header does not advance.
    for (auto entry = _hpChangeTriggers.begin(); entry != _hpChangeTriggers.end();) {
        if (!entry->second.touched) {
            entry = _hpChangeTriggers.erase(entry);
        } else {
            entry->second.touched = false;
            ++entry;
        }
    }
}

void Object::updateVisible(float dt) {
    bool damagedShown = true;
    // A copy: a damaged state's update may not change the list under us.
    const DamagedList states = _damagedList;
    for (const auto& state : states) {
        // Updated before the visibility test, so a state's time runs on even when an earlier state
        // already hides the object.
        state->update(dt);
        damagedShown = damagedShown && state->getVisible();
    }
    bool shown = damagedShown && _objectVisibleFlag;
    if (_objectVisible) {
        // The visible timer holds the object's own visibility from here on.
        _objectVisible->update(dt);
        shown = damagedShown && _objectVisible->getVisible();
        // Storing the combined result is harmless here because the next update starts from the
        // ObjectVisible again. Without one the flag is the only record of the object's own
        // visibility, so a damaged blink must not be written into it.
        _objectVisibleFlag = shown;
    }
    // Menu objects hide their whole node; scene objects only stop drawing
    // their player, so what hangs on the node keeps its own visibility.
    if (_sceneLayer && _sceneLayer->getType() == SceneLayer::EnumType::Menu) engine::Node::setVisible(shown);
    setPlayerVisible(shown);
}

void Object::setPhysicsBitMask(int layerId, int sceneId) {
    setLayerPhysicsBitmask(getphysicsNode(), layerId, sceneId);
}

}  // namespace zerv
