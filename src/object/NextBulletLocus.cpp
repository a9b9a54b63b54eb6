/*
 * Steers a bullet after it has been fired. create picks the kind from the setting, initial ties it
 * to firer and bullet, start begins its timing, and update then moves it through its states and
 * leaves a direction behind. The free kind copies the bullet's own movement; the following kinds
 * wait out a delay, choose one target and bend toward it; the boomerang flies out, turns on time
 * or on a wall, and bends back to its firer. Delays are in 1/300 s, and directions have y up while
 * scene positions have y down.
 */
#include "object/NextBulletLocus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

constexpr float UNITS_PER_SECOND = 300.0f;

// Rate in percent of the angle per frame: a performance of 50 turns a
// quarter of the way, 100 all the way.
float steeringRate(float performance) {
    return performance * performance * 100.0f / 10000.0f;
}

// The same fallback order as for other scene lookups: the layer's scene, then the current one. A
// null object goes straight to the current scene.
Scene* sceneOf(const Object* object) {
    SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    if (layer && layer->getScene()) return layer->getScene();
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

// Looks for the object in the list of the layer it names, since a layer pointer alone does not
// prove that it is still listed there. The cost is a linear search.
bool inLayer(const Object& object) {
    const SceneLayer* layer = object.getSceneLayer();
    if (!layer) return false;
    const auto& list = layer->getObjectList();
    return std::find(list.begin(), list.end(), &object) != list.end();
}

// The length of the current move vector; 0 without a movement, so such an object counts as
// standing still.
float speedOf(const Object& object) {
    const ObjectMovement* movement = object.getObjectMovement();
    return movement ? engine::Vec2(movement->getMoveX(), movement->getMoveY()).length() : 0.0f;
}

}  // namespace

// --- base ---------------------------------------------------------------------------------------

engine::RefPtr<NextBulletLocus> NextBulletLocus::create(data::ObjectFireBulletSettingData* setting) {
    // Null for a missing setting, an unknown kind or a failed init.
    if (!setting) return nullptr;
    engine::RefPtr<NextBulletLocus> locus;
    switch (static_cast<int>(setting->getNextBulletLocus())) {
        case 0: locus = engine::makeRef<NextBulletLocusFree>(); break;
        case 1: locus = engine::makeRef<NextBulletLocusFollowLockedObject>(); break;
        case 2: locus = engine::makeRef<NextBulletLocusFollowObjectInsideCamera>(); break;
        case 3: locus = engine::makeRef<NextBulletLocusBoomerang>(); break;
        default: return nullptr;
    }
    return locus->init(setting) ? locus : nullptr;
}

NextBulletLocus::NextBulletLocus() = default;
NextBulletLocus::~NextBulletLocus() = default;

bool NextBulletLocus::init(data::ObjectFireBulletSettingData* setting) {
    _setting = setting;
    return true;
}

// Has to come before start and update: without a bullet those have nothing to steer, and without a
// parent there is no firer to return to or compare locks with.
void NextBulletLocus::initial(Object* parent, Bullet* bullet) {
    _parent = parent;
    _bullet = bullet;
}

// With alsoOld the old direction is overwritten too, so the next steering step begins from the new
// one. Otherwise the direction being replaced becomes the old one.
void NextBulletLocus::setDirection(const engine::Vec2& direction, bool alsoOld) {
    _directionOld = alsoOld ? direction : _direction;
    _direction = direction;
}

Object* NextBulletLocus::getTargetObject() const {
    return _targetObject.get();
}

void NextBulletLocus::setTargetObject(Object* target) {
    _targetObject = target;
}

// Turns base toward target by rate percent of the angle between them, keeping its length. From up
// (0, 1) to right (1, 0) the angle is -90 degrees; a rate of 25 makes it -22.5, which is wrapped
// to 337.5, the same rotation.
engine::Vec2 NextBulletLocus::steer(const engine::Vec2& base, const engine::Vec2& target, float rate) {
    // The signed angle from base to target; the tiny term keeps atan2 off
    // (0, 0) for opposite vectors.
    const float angle = std::atan2(target.y * base.x - target.x * base.y + 1e-37f, base.dot(target));
    float degrees = angle * 57.29578f * rate * 0.01f;
    if (degrees < 0.0f) degrees += 360.0f;
    return base.rotateByAngle(engine::Vec2::ZERO, degrees * 0.017453292f);
}

// Takes over both directions from the bullet's movement. Without a bullet or a movement the stored
// directions stay as they were.
void NextBulletLocus::followMovement() {
    const ObjectMovement* movement = _bullet ? _bullet->getObjectMovement() : nullptr;
    if (!movement) return;
    _directionOld = movement->getDirectionOld();
    _direction = movement->getDirection();
}

// The unit direction from the bullet's centre to a scene point, with y flipped to point up. The
// bullet must exist.
engine::Vec2 NextBulletLocus::toward(const engine::Vec2& scenePoint) const {
    engine::Vec2 v = scenePoint - _bullet->getCenterPosition();
    v.y = -v.y;
    return v.getNormalized();
}

// --- free ---------------------------------------------------------------------------------------

void NextBulletLocusFree::start(int, int) {
    setState(EnumState::Started);
}

void NextBulletLocusFree::update(float) {
    // The state moves on even for a child bullet that returns early below.
    if (getState() == EnumState::Started) setState(EnumState::Active);
    const data::ObjectFireBulletSettingData* setting = getObjectFireBulletSettingData();
    const data::ObjectData* definition = _bullet ? _bullet->getObjectData() : nullptr;
    // A bullet that follows its firer as a child is not steered by its own
    // movement.
    if (setting && setting->getBulletChild() && definition && static_cast<int>(definition->getFollowType()) != 0)
        return;
    followMovement();
}

// --- following an object -----------------------------------------------------------------------

void NextBulletLocusFollow::takeSettings(int delayStart, int delayEnd, int performance) {
    _startDelay300 = delayStart;
    const int q = std::rand() % 32768;
    // The random part is drawn once and stays fixed for this bullet. q / 32768 is below 1, so with
    // delays of 30 to 90 the extra is 0 to 59; q = 16384 gives 30, for a wait of 60 units or 0.2
    // s.
    _startDelayDispersion300 = static_cast<int>(static_cast<float>(q) / 32768.0f * static_cast<float>(delayEnd - delayStart));
    _performance = static_cast<float>(performance);
    _duration = 0.0f;
    setState(EnumState::Made);
}

void NextBulletLocusFollow::start(int count, int maxCount) {
    // Count and size of the shot are kept because the spread is applied later, when innerStart
    // aims at the target.
    _count = count;
    _maxCount = maxCount;
    // The delay counts from here, not from when the settings were taken.
    _duration = 0.0f;
    setState(EnumState::Started);
    if (_bullet) _oldPosition = _bullet->getCenterPosition();
}

void NextBulletLocusFollow::update(float dt) {
    if (!_bullet) return;
    // Taken before any steering, so it holds the bullet's centre as this update found it.
    _oldPosition = _bullet->getCenterPosition();
    _duration += dt;
    switch (getState()) {
        case EnumState::Made:
        case EnumState::Ended: followMovement(); break;
        case EnumState::Started:
            followMovement();
            // The target is looked for once, when the delay has passed. If none is found the state
            // becomes Ended, and the bullet goes on by its own movement without searching again.
            if (_duration * UNITS_PER_SECOND >= static_cast<float>(_startDelay300 + _startDelayDispersion300))
                setState(innerStart() ? EnumState::Active : EnumState::Ended);
            break;
        case EnumState::Active: {
            Object* target = getTargetObject();
            // A target that has left its layer ends the following. This update leaves the
            // direction alone; from the next one the bullet's movement supplies it.
            if (!target || !inLayer(*target)) {
                setState(EnumState::Ended);
                break;
            }
            const engine::Vec2 u = toward(target->getCenterPosition());
            engine::Vec2 next = steer(getDirectionOld(), u, steeringRate(_performance));
            // A catch replaces the steered direction with zero, because catchTarget has already
            // moved the bullet by the remaining gap.
            if (catchTarget(*target, u)) next = engine::Vec2::ZERO;
            setDirection(next, false);
            break;
        }
        default: break;
    }
}

bool NextBulletLocusFollow::innerStart() {
    Scene* scene = sceneOf(_bullet);
    const SceneLayer* layer = _bullet->getSceneLayer();
    if (!scene || !layer) return false;
    const engine::Vec2 from = _bullet->getCenterPosition();
    // The scene's diagonal is the search limit, and the strict test below leaves out anything at
    // or beyond it.
    float nearest = scene->getSceneSize().length();
    Object* target = nullptr;
    // Searches the objects the scene returns for the layer's type, leaving out the firer and the
    // bullet itself. What else qualifies is up to the kind's isCandidate.
    for (const engine::RefPtr<Object>& other : scene->getObjectAll(layer->getType())) {
        if (!other || other.get() == _parent || other.get() == _bullet || !isCandidate(*other)) continue;
        const float distance = other->getCenterPosition().distance(from);
        if (distance < nearest) {
            nearest = distance;
            target = other.get();
        }
    }
    if (!target) return false;
    engine::Vec2 v = target->getCenterPosition() - from;
    v.y = -v.y;
    const engine::Vec2 aim =
        BulletLocus::calcDirection(getObjectFireBulletSettingData(), getDegreeFromVector(v), _count, _maxCount);
    // Both directions are set, so the first steering step starts from this aim and not from the
    // flight before it.
    setDirection(aim, true);
    setTargetObject(target);
    return true;
}

bool NextBulletLocusFollowLockedObject::init(data::ObjectFireBulletSettingData* setting) {
    // The base init accepts a null setting, so it is tested here before its delays are read.
    if (!NextBulletLocus::init(setting) || !setting) return false;
    takeSettings(setting->getFollowLockedObjectStartDelayStart300(), setting->getFollowLockedObjectStartDelayEnd300(),
                 setting->getFollowLockedObjectPerformance());
    return true;
}

bool NextBulletLocusFollowLockedObject::isCandidate(const Object& other) const {
    const data::PlayObjectData* play = other.getPlayObjectData();
    // The lock is read from the candidate's side: its play data must be locked by the firer's
    // instance id. Without a firer nothing qualifies.
    return _parent && play && play->isLocked(_parent->getInstanceId());
}

bool NextBulletLocusFollowObjectInsideCamera::init(data::ObjectFireBulletSettingData* setting) {
    if (!NextBulletLocus::init(setting) || !setting) return false;
    takeSettings(setting->getFollowObjectInsideCameraStartDelayStart300(),
                 setting->getFollowObjectInsideCameraStartDelayEnd300(),
                 setting->getFollowObjectInsideCameraPerformance());
    return true;
}

bool NextBulletLocusFollowObjectInsideCamera::isCandidate(const Object& other) const {
    const data::ObjectFireBulletSettingData* setting = getObjectFireBulletSettingData();
    const data::ObjectData* definition = other.getObjectData();
    if (!setting || !definition) return false;
    const int bit = definition->getGroupBit();
    // One shared group bit is enough. This and the camera test apply when the target is chosen;
    // following goes on if it later leaves the screen.
    if ((setting->getFollowObjectInsideCameraTargetObjectGroupBit() & bit) == 0) return false;
    const Scene* scene = sceneOf(_bullet);
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return false;
    const engine::Vec2 at = other.getPosition();
    const engine::Size& size = other.getContentSize();
    return camera->isPositionScreenWithinCamera(engine::Rect(at.x, at.y, size.width, size.height));
}

bool NextBulletLocusFollowObjectInsideCamera::catchTarget(Object& target, const engine::Vec2& u) {
    const float gap = target.getCenterPosition().distance(_bullet->getCenterPosition());
    const float targetSpeed = speedOf(target);
    const float bulletSpeed = speedOf(*_bullet);
    // A still target is caught once the gap is within the bullet's speed: a gap of 3 at speed 4
    // counts. A moving target also requires the bullet to be faster, so at target speed 5 the same
    // bullet does not catch it. A bullet of speed 0 counts as catching a moving target whatever
    // the gap.
    const bool caught = (targetSpeed == 0.0f && gap <= bulletSpeed) || (targetSpeed != 0.0f && bulletSpeed == 0.0f) ||
                        (targetSpeed != 0.0f && bulletSpeed > targetSpeed && gap <= bulletSpeed);
    if (caught) _bullet->addPosition(u * gap);
    return caught;
}

// --- boomerang ---------------------------------------------------------------------------------

bool NextBulletLocusBoomerang::init(data::ObjectFireBulletSettingData* setting) {
    if (!NextBulletLocus::init(setting) || !setting) return false;
    // The turn time and performance are copied here, so later changes to the setting do not reach
    // this bullet.
    _turnDuration300 = setting->getBoomerangTurnDuration300();
    _performance = static_cast<float>(setting->getBoomerangComebackPerformance());
    _decelBeforeTurn = setting->getBoomerangDecelBeforeTurn();
    _turnWhenTouchingWall = setting->getBoomerangTurnWhenTouchingWall();
    return true;
}

void NextBulletLocusBoomerang::start(int, int) {
    // The flight time out is measured from here; turn sets it back to 0 for the way home.
    _duration = 0.0f;
    if (_bullet) _oldPosition = _bullet->getPosition();
    setState(EnumState::Started);
}

void NextBulletLocusBoomerang::updateDecel() {
    if (!_decelBeforeTurn) return;
    const int total = _turnDuration300;
    // Without a flight time there is nothing to slow down over.
    if (total <= 0) {
        _decelMoveSpeed = 1.0f;
        return;
    }
    // The time is capped at the turn time, which keeps the factor between 0 and 1 during a long
    // return.
    const int t = std::min(static_cast<int>(_duration * UNITS_PER_SECOND), total);
    // Outgoing counts the time left, returning the time since the turn, so the factor falls to 0
    // and climbs back to 1. With a turn time of 60, 15 units out give 45 * 45 / 3600 = 0.5625, and
    // 15 units into the return give 0.0625.
    const int left = getState() == EnumState::Returning ? t : total - t;
    _decelMoveSpeed = static_cast<float>(left * left) / static_cast<float>(total * total);
}

// Wider than walls alone: an entry in the attack hit list or a slope counts as well, as does a
// tile wall ahead.
bool NextBulletLocusBoomerang::touchesWall() const {
    return !_bullet->getCollisionAttackHitList().empty() || _bullet->getTileWallBit() != 0 ||
           _bullet->getAheadTileWallBit() != 0 || _bullet->getObjectWallBit() != 0 || _bullet->getSlopeBit() != 0;
}

engine::Vec2 NextBulletLocusBoomerang::homePoint() const {
    if (!_parent) return _bullet->getCenterPosition();
    // Connection ids of 0 and below go home to the firer's centre, and so does a point that cannot
    // be found at the moment. Without a firer the bullet's own centre is returned.
    if (getConnectId() > 0) {
        engine::Vec2 point;
        if (BulletLocus::firingPosition(_parent, getConnectId(), &point)) return point;
    }
    return _parent->getCenterPosition();
}

void NextBulletLocusBoomerang::turn() {
    setState(EnumState::Returning);
    // updateDecel measures the return from this reset; without it the speed factor would start at
    // its full value.
    _duration = 0.0f;
    engine::Vec2 home = homePoint();
    const engine::Vec2 centre = _bullet->getCenterPosition();
    // When home and bullet coincide the difference has no direction to normalize, so the current
    // direction is added to get a distinct point.
    if (home == centre) home = centre + getDirection();
    setDirection(toward(home), true);
}

void NextBulletLocusBoomerang::update(float dt) {
    if (!_bullet) return;
    _oldPosition = _bullet->getCenterPosition();
    _duration += dt;
    switch (getState()) {
        case EnumState::Made:
        case EnumState::Ended: followMovement(); break;
        case EnumState::Started:
            // The first update takes the direction from the bullet's movement; outgoing flight
            // then keeps it unless a target is set. The turn is not tested before the following
            // update.
            followMovement();
            setState(EnumState::Outgoing);
            break;
        case EnumState::Outgoing: {
            // With a target set, the way out heads straight for it in each update, with no gradual
            // steering.
            if (Object* target = getTargetObject()) setDirection(toward(target->getCenterPosition()), true);
            // Runs before the turn test while the state is still Outgoing, so a turn on time
            // happens with the slowed speed at 0.
            updateDecel();
            const bool timeUp = _duration * UNITS_PER_SECOND >= static_cast<float>(_turnDuration300);
            if (timeUp || (_turnWhenTouchingWall && touchesWall())) turn();
            break;
        }
        case EnumState::Returning: {
            updateDecel();
            // Home is looked up again in each update, so the bullet follows a firer that moves. A
            // performance of 100 points it straight home at once; 50 closes a quarter of the angle
            // per update.
            const engine::Vec2 u = toward(homePoint());
            setDirection(steer(getDirectionOld(), u, steeringRate(_performance)), true);
            break;
        }
        default: break;
    }
}

}  // namespace zerv
