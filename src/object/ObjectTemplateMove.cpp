/*
 * Steers an object through a movement pattern with a small state machine that advances once per
 * update. start stores the command and enters Started; for most patterns the next update picks a
 * heading and enters Moving, where the object is turned as legs run out, walls are met or a player
 * moves. Ending releases the forced direction, drops the command and returns to Idle. The patterns
 * share one leg clock, one side flag and one update counter, and they turn the object through
 * playDirectionMove, which may refuse a turn.
 */
#include "object/ObjectTemplateMove.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "data/Helpers.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using MoveType = ObjectTemplateMove::MoveType;
using State = ObjectTemplateMove::EnumState;

// One frame at 60 frames per second, in 1/300 s.
constexpr float FRAME_300 = 5.0f;

// Tile wall bits.
constexpr int UP = 1;
// The values are separate bits and combine in one int: 5 means walls above and to the right.
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;

// One of the eight keypad angles, each equally likely.
float randomDegree() {
    // The remainder runs from 0 to 7, so the result runs from 0 to 315; a remainder of 3 gives
    // 135.
    return static_cast<float>((std::rand() % 8) * 45);
}

// A null list counts as empty, so callers can pass the object's wall lists unchecked.
bool hasEntries(const MtVector<Object*>* list) {
    return list && !list->empty();
}

}  // namespace

engine::RefPtr<ObjectTemplateMove> ObjectTemplateMove::create(Object* object) {
    engine::RefPtr<ObjectTemplateMove> move(new ObjectTemplateMove());
    return move->init(object) ? move : nullptr;
}

ObjectTemplateMove::~ObjectTemplateMove() = default;

bool ObjectTemplateMove::init(Object* object) {
    _object = object;
    return object != nullptr;
}

// --- queries ------------------------------------------------------------------------------------

int ObjectTemplateMove::getMoveType() const {
    return _objCommand ? static_cast<int>(_objCommand->getMoveType()) : NO_MOVE_TYPE;
}

bool ObjectTemplateMove::isIgnoredObjectWall() const {
    return _objCommand && _objCommand->getIgnoreOtherObjectWallArea();
}

bool ObjectTemplateMove::isIgnoredTileWall() const {
    return _objCommand && _objCommand->getIgnoreWall();
}

bool ObjectTemplateMove::isBoundMove() const {
    return _objCommand && _objCommand->getMoveType() == MoveType::Bound;
}

SceneLayer* ObjectTemplateMove::getSceneLayer() const {
    return _object->getSceneLayer();
}

float ObjectTemplateMove::getTimeScale(float) const {
    return _object->getTimeScale();
}

void ObjectTemplateMove::setMoveInfo(bool locked, const engine::Vec2& direction) {
    _locked = locked;
    _moveInfoDirection = direction;
}

void ObjectTemplateMove::resetMoveInfo() {
    _locked = false;
    _moveInfoDirection = engine::Vec2::ZERO;
}

float ObjectTemplateMove::setDegree(float degree) {
    _previousDegree = _degree;
    _degree = degree;
    return _previousDegree;
}

engine::Vec2 ObjectTemplateMove::setDirection(const engine::Vec2& direction) {
    _previousDirection = _direction;
    _direction = direction;
    return _previousDirection;
}

// --- life ----------------------------------------------------------------------------------------

void ObjectTemplateMove::start(data::ObjectCommandTemplateMoveData* command) {
    // Only prepares the state. The first heading is chosen by the next update, which sees Started,
    // so a command that replaces a running one begins afresh.
    _objCommand = command;
    _state = State::Started;
    resetMoveInfo();
    _boundColliedWallBit = 0;
    _updateCount = 0;
    _direction = engine::Vec2::ZERO;
    _previousDirection = engine::Vec2::ZERO;
    _frameCount = 0.0f;
    _frameCountMax = 0.0f;
    ObjectMovement* movement = _object->getObjectMovement();
    // Only the bound move takes its first angle from the movement's own direction, in
    // boundStartDegree, so only it needs that direction filled in here.
    if (!command || command->getMoveType() != MoveType::Bound || !movement) return;
    // A bullet without a direction of its own starts along its locus.
    if (movement->getDirection() == engine::Vec2::ZERO && movement->getDirectionOld() == engine::Vec2::ZERO &&
        _object->isBullet())
        movement->setDirection(bulletInitialDirection());
}

void ObjectTemplateMove::end(bool now) {
    // Without this check an idle object would enter Ending, and isMoving would report a move that
    // does not exist.
    if (_state == State::Idle) return;
    _state = State::Ending;
    // Runs the Ending branch right away. The zero step has no effect because update does not use
    // its argument.
    if (now) update(0.0f);
}

void ObjectTemplateMove::update(float) {
    if (!_objCommand) return;
    switch (_objCommand->getMoveType()) {
        case MoveType::HorizontalBackAndForth:
            updateMoveHorizontal();
            break;
        case MoveType::VerticalBackAndForth:
            updateMoveVertical();
            break;
        case MoveType::Bound:
            updateMoveBound();
            break;
        case MoveType::Random:
            updateMoveRandom();
            break;
        case MoveType::TowardsNearestPlayer:
            updateMoveNearPlayer(false);
            break;
        case MoveType::AwayFromNearestPlayer:
            updateMoveNearPlayer(true);
            break;
        case MoveType::Stop:
            updateMoveStop();
            break;
        default:
            break;
    }
    // The flag lasts for one update only; the probe has to set it again for a later ledge.
    _fallFromStepFlag = false;
    // Counted after the pattern has run, so a turn that sets the counter to 0 leaves it at 1 for
    // the next update, the one value at which playDirectionMove refuses another turn.
    ++_updateCount;
}

// --- steering ------------------------------------------------------------------------------------

bool ObjectTemplateMove::isTankOrCar() const {
    // An object without data gets type 0 and so counts as neither.
    const data::ObjectData* objectData = _object->getObjectData();
    const int type = objectData ? static_cast<int>(objectData->getMoveType()) : 0;
    return type == 1 || type == 2;
}

bool ObjectTemplateMove::playDirectionMove(double degree, bool clearActionMark) {
    // The vector keeps the exact angle for the movement, while the keypad value only decides the
    // facing. A small change of angle can therefore alter the heading without playing the action
    // again.
    const engine::Vec2 v = getVectorFromDegree(degree);
    const int keypad = getDirectionFromDegree(degree);
    // Only a change of facing can be refused; a heading within the same keypad direction is
    // applied on every call.
    if (keypad != _object->getMoveDirection()) {
        // A turn right after the previous one would let a leg shorter than
        // a frame turn the object twice in two updates.
        if (_updateCount == 1) return false;
        const ObjectAction* action = _object->getCurrentObjectAction();
        _object->playActionTemplateMove(action ? action->getId() : -1, keypad);
        // Only the bound move asks for this.
        if (clearActionMark) _object->setPlayActionTemplateMoveResult(0);
        _updateCount = 0;
    }
    ObjectMovement* movement = _object->getObjectMovement();
    // Without a movement the turn still counts as made, so callers go on to flip their side flag.
    if (!movement) return true;
    movement->setDirectionForce(v, false);
    // The forced input is the same for every angle; the heading itself comes from the forced
    // direction above.
    if (isTankOrCar()) movement->setInputDirectionForce(engine::Vec2(0.0f, 1.0f));
    return true;
}

void ObjectTemplateMove::resetDirection(bool clearDirection) {
    ObjectMovement* movement = _object->getObjectMovement();
    if (!movement) return;
    movement->resetDirectionForce();
    if (isTankOrCar()) movement->resetInputDirectionForce();
    // Only the stop pattern asks for this. The others leave the movement's own direction in place,
    // and a later bound move can start from it.
    if (clearDirection) movement->setDirection(engine::Vec2::ZERO);
}

void ObjectTemplateMove::finish(bool clearInputForce) {
    if (ObjectMovement* movement = _object->getObjectMovement()) {
        movement->resetDirectionForce();
        if (clearInputForce && isTankOrCar()) movement->resetInputDirectionForce();
    }
    // This may free the command. The patterns hold a reference to it taken from this pointer, so
    // they must not read it after calling finish.
    _objCommand = nullptr;
    _state = State::Idle;
    _frameCount = 0.0f;
    _frameCountMax = 0.0f;
}

void ObjectTemplateMove::countLeg(bool endless) {
    // At time scale 1 each update adds 5, so a leg of 300 lasts 60 updates; at scale 0.5 it lasts
    // 120. An endless leg stays at 0 against a maximum of 1, so only an outside call such as
    // endFrameCount can end it.
    if (!endless) _frameCount += FRAME_300 * getTimeScale(0.0f);
}

bool ObjectTemplateMove::isLegOver() const {
    // Scaled steps can add up to slightly less than the maximum. The tolerance grows with the
    // count: near 300 it is about 0.00004, so a sum one rounding step short of 300 still ends the
    // leg.
    return _frameCount >= _frameCountMax ||
           std::fabs(_frameCount - _frameCountMax) <= std::fabs(_frameCount) * FLT_EPSILON;
}

// --- the patterns --------------------------------------------------------------------------------

void ObjectTemplateMove::updateMoveHorizontal() {
    const data::ObjectCommandTemplateMoveData& command = *_objCommand;
    const bool endless = command.getHorizontalInfinite();
    switch (_state) {
        case State::Started:
            // The starting update already belongs to the first leg, so its time is counted too.
            countLeg(endless);
            _sideFlag = command.getHorizontalMoveStartRight();
            // Angles run clockwise from up, so 90 is right and 270 is left.
            playDirectionMove(_sideFlag ? 90.0 : 270.0, false);
            _state = State::Moving;
            _frameCountMax = endless ? 1.0f : static_cast<float>(command.getHorizontalMoveDuration300());
            break;
        case State::Moving:
            countLeg(endless);
            if (!isLegOver()) break;
            // The side changes only if the turn was accepted. The clock restarts either way, so
            // after a refusal the object keeps its heading until the leg is over again or the
            // probe ends it.
            if (playDirectionMove(_sideFlag ? 270.0 : 90.0, false)) _sideFlag = !_sideFlag;
            _frameCount = 0.0f;
            break;
        case State::Ending:
            finish(false);
            break;
        case State::Idle:
            break;
    }
}

void ObjectTemplateMove::updateMoveVertical() {
    const data::ObjectCommandTemplateMoveData& command = *_objCommand;
    const bool endless = command.getVerticalInfinite();
    const int bits = _object->getTileWallBit();
    switch (_state) {
        case State::Started:
            countLeg(endless);
            _sideFlag = command.getVerticalMoveStartDown();
            playDirectionMove(_sideFlag ? 180.0 : 0.0, false);
            _state = State::Moving;
            _frameCountMax = endless ? 1.0f : static_cast<float>(command.getVerticalMoveDuration300());
            // Walls touched at the start are remembered, so that they do not count as new in the
            // first Moving update.
            _upWallBefore = (bits & UP) != 0;
            _downWallBefore = (bits & DOWN) != 0;
            break;
        case State::Moving: {
            countLeg(endless);
            const bool up = (bits & UP) != 0;
            const bool down = (bits & DOWN) != 0;
            const ObjectMovement* movement = _object->getObjectMovement();
            const data::ObjectData* objectData = _object->getObjectData();
            bool above = false;
            bool below = false;
            // Objects above and below matter only under these conditions; otherwise both flags
            // stay false and tile walls and the clock alone decide.
            if (objectData && objectData->getPushedbackByObject() && movement &&
                movement->isMoveLift(nullptr)) {
                above = hasEntries(_object->getUpWallObjectList());
                below = hasEntries(_object->getDownWallObjectList());
            }
            // The cases go by priority: a new ceiling sends the object down, then pressure from
            // above does, and only then does it simply reverse.
            if (isLegOver()) {
                bool goDown;
                if (up && !_upWallBefore) {
                    goDown = true;  // a new ceiling
                } else if (above && !(movement && movement->isMoveLift(_object->getUpWallObjectList()))) {
                    goDown = true;  // pressed from above by objects it does not ride on
                } else {
                    // Normally the reverse of the current side: going up without a floor gives
                    // down, going down gives up. A floor that has just appeared, or an object
                    // below, forces up even when the object was already going up.
                    goDown = !_sideFlag && !(down && !_downWallBefore) && !below;
                }
                if (playDirectionMove(goDown ? 180.0 : 0.0, false)) _sideFlag = goDown;
                _frameCount = 0.0f;
            }
            // Stored on every Moving update and not just at turns, so a wall counts as new only if
            // it was absent one update earlier.
            _upWallBefore = up;
            _downWallBefore = down;
            break;
        }
        case State::Ending:
            finish(false);
            break;
        case State::Idle:
            break;
    }
}

void ObjectTemplateMove::updateMoveRandom() {
    const data::ObjectCommandTemplateMoveData& command = *_objCommand;
    switch (_state) {
        case State::Started:
            countLeg(false);
            playDirectionMove(randomDegree(), false);
            // False means that the next leg rests, since the first one moves.
            _sideFlag = false;
            _state = State::Moving;
            _frameCountMax = static_cast<float>(command.getRandomMoveDuration300());
            break;
        case State::Moving:
            countLeg(false);
            if (!isLegOver()) break;
            // Moving and resting legs alternate.
            if (_sideFlag) {
                playDirectionMove(randomDegree(), false);
                _frameCountMax = static_cast<float>(command.getRandomMoveDuration300());
            } else {
                // Resting only releases the forced direction; the movement keeps its own.
                resetDirection(false);
                _frameCountMax = static_cast<float>(command.getRandomMoveStop300());
            }
            // With 300 for moving and 150 for resting at time scale 1, the object moves for 60
            // updates, rests for 30, then draws a new angle, which may equal the last one.
            _sideFlag = !_sideFlag;
            _frameCount = 0.0f;
            break;
        case State::Ending:
            finish(true);
            break;
        case State::Idle:
            break;
    }
}

void ObjectTemplateMove::updateMoveNearPlayer(bool away) {
    switch (_state) {
        case State::Started:
            // Steering begins one update later, when the update counter is 1. If the player lies
            // in another keypad direction, that turn is refused and made on the third update.
            _state = State::Moving;
            break;
        case State::Moving: {
            const bool prior = away ? _objCommand->getApartNearPlayerLockedPlayerPrior()
                                    : _objCommand->getNearPlayerLockedPlayerPrior();
            const Object* player = getNearPlayer(prior);
            if (!player) {
                // The forced direction stays until the next update runs the Ending branch.
                _state = State::Ending;
                break;
            }
            const Scene* scene = _object->getSceneLayer() ? _object->getSceneLayer()->getScene() : nullptr;
            const engine::Vec2 own = Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), scene);
            const engine::Vec2 other = Scene::getPositionCocos2dFromScene(player->getCenterPosition(), scene);
            // There is no leg clock here: the angle is worked out anew on each update. With the
            // object at (100, 0) and the player at (300, 0), heading towards gives (200, 0), or 90
            // degrees, and away gives (-200, 0), or 270.
            playDirectionMove(getDegreeFromVector(away ? own - other : other - own), false);
            break;
        }
        case State::Ending:
            resetDirection(false);
            _objCommand = nullptr;
            _state = State::Idle;
            break;
        case State::Idle:
            break;
    }
}

void ObjectTemplateMove::updateMoveStop() {
    // The pattern completes in its first update, going from Started to Idle without passing
    // through Moving.
    if (_state != State::Started && _state != State::Ending) return;
    resetDirection(true);
    _objCommand = nullptr;
    _state = State::Idle;
}

float ObjectTemplateMove::boundStartDegree() const {
    if (const ObjectMovement* movement = _object->getObjectMovement()) {
        engine::Vec2 d = movement->getDirection();
        if (d == engine::Vec2::ZERO) d = movement->getDirectionOld();
        // A zero vector has no angle, so it falls through to the object's keypad direction; a
        // negative keypad value falls through to a random one.
        if (d != engine::Vec2::ZERO) return getDegreeFromVector(d);
    }
    const int keypad = _object->getMoveDirection();
    if (keypad < 0) return randomDegree();
    return getDegreeFromVector(getDirectionVector(keypad));
}

void ObjectTemplateMove::updateMoveBound() {
    switch (_state) {
        case State::Started: {
            const float start = boundStartDegree();
            setDegree(start);
            setDirection(getVectorFromDegree(start));
            playDirectionMove(start, true);
            // Walls already touched at the start are marked like those of a bounce, so the next
            // update normally clears the mark instead of turning the object.
            _boundColliedWallBit = _object->getTileWallBit();
            _state = State::Moving;
            break;
        }
        case State::Moving: {
            const MtVector<Object*>* left = _object->getLeftWallObjectList();
            const MtVector<Object*>* right = _object->getRightWallObjectList();
            const MtVector<Object*>* up = _object->getUpWallObjectList();
            const MtVector<Object*>* down = _object->getDownWallObjectList();
            const int bits = _object->getTileWallBit();
            const bool touching =
                hasEntries(left) || hasEntries(right) || hasEntries(up) || hasEntries(down) || bits != 0;
            const ObjectMovement* movement = _object->getObjectMovement();
            // No movement along one axis while touching something means that the recorded heading
            // may no longer hold. It is then read again from the movement, and the mark is cleared
            // so that a bounce can follow in this same update.
            const bool blocked = movement && (movement->getMoveX() == 0.0f || movement->getMoveY() == 0.0f);
            if (touching && blocked) {
                const float start = boundStartDegree();
                setDegree(start);
                setDirection(getVectorFromDegree(start));
                _boundColliedWallBit = 0;
            } else if (bits > 0 && _boundColliedWallBit > 0 && bits != _boundColliedWallBit) {
                _boundColliedWallBit = 0;
            }
            // After a bounce the object may still touch the same wall. This update only clears the
            // mark, which gives it time to move off.
            if (!touching || _boundColliedWallBit != 0) {
                _boundColliedWallBit = 0;
                break;
            }
            engine::Vec2 v = _direction;
            // Tile walls flip an axis only when the heading points into them, while objects at the
            // side flip it regardless of heading. Contact on both sides still flips once.
            const bool flipX = hasEntries(left) || (v.x < 0.0f && (bits & LEFT)) || hasEntries(right) ||
                               (v.x > 0.0f && (bits & RIGHT));
            const bool flipY = hasEntries(up) || (v.y < 0.0f && (bits & DOWN)) || hasEntries(down) ||
                               (v.y > 0.0f && (bits & UP));
            // Going up and right with (0.7, 0.7) into a right wall gives (-0.7, 0.7), so 45
            // degrees becomes 315.
            if (flipX) v.x = -v.x;
            if (flipY) v.y = -v.y;
            // At a ledge nothing is in the way: turn back.
            if (_fallFromStepFlag && !flipX && !flipY) v = -v;
            const float degree = getDegreeFromVector(v);
            setDegree(degree);
            setDirection(v);
            playDirectionMove(degree, true);
            // Only tile walls are marked. After contact with objects alone this stores 0, so the
            // next update may bounce again.
            _boundColliedWallBit = bits;
            break;
        }
        case State::Ending:
            resetDirection(false);
            // Goes through the setters, so the last angle and direction remain readable as the
            // previous ones.
            setDegree(0.0f);
            setDirection(engine::Vec2::ZERO);
            _objCommand = nullptr;
            _state = State::Idle;
            break;
        case State::Idle:
            break;
    }
}

// --- the nearest player --------------------------------------------------------------------------

Object* ObjectTemplateMove::getNearPlayer(bool lockedPrior) const {
    const SceneLayer* layer = _object->getSceneLayer();
    const Scene* scene = layer ? layer->getScene() : nullptr;
    // A null result makes the caller end the pattern.
    if (!scene) return nullptr;
    // Layers other than a menu all search among the scene's objects.
    const SceneLayer::EnumType kind = layer->getType() == SceneLayer::EnumType::Menu
                                          ? SceneLayer::EnumType::Menu
                                          : SceneLayer::EnumType::Scene;
    const Scene::ObjectArray candidates = scene->getObjectAllObjGroup(0, false, kind);
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front().get();

    struct ObjectSortInfo {
        Object* object;
        bool locked;
        float distance;
    };
    const int instanceId = _object->getInstanceId();
    const engine::Vec2 centre = _object->getCenterPosition();
    std::vector<ObjectSortInfo> infos;
    for (const engine::RefPtr<Object>& candidate : candidates) {
        // The object itself would win with a distance of 0.
        if (!candidate || candidate.get() == _object) continue;
        const data::PlayObjectData* play = candidate->getPlayObjectData();
        infos.push_back({candidate.get(), play && play->isLocked(instanceId),
                         (candidate->getCenterPosition() - centre).length()});
    }
    std::stable_sort(infos.begin(), infos.end(),
                     [lockedPrior](const ObjectSortInfo& a, const ObjectSortInfo& b) {
                         // With a locked player at 200 and an unlocked one at 50, the locked one
                         // is chosen when lockedPrior is set, otherwise the nearer one. The stable
                         // sort keeps candidates at equal distance in their original order.
                         if (lockedPrior && a.locked != b.locked) return a.locked;
                         return a.distance < b.distance;
                     });
    return infos.empty() ? nullptr : infos.front().object;
}

engine::Vec2 ObjectTemplateMove::bulletInitialDirection() const {
    const auto* bullet = dynamic_cast<const Bullet*>(_object);
    // Each step may yield null, and the result is then zero. start then leaves the movement
    // without a direction, and boundStartDegree falls back to the keypad direction or a random
    // angle.
    const BulletLocus* locus = bullet ? bullet->getBulletLocus() : nullptr;
    const InitialBulletLocus* initial = locus ? locus->getInitialBulletLocus() : nullptr;
    return initial ? initial->getDirection() : engine::Vec2::ZERO;
}

}  // namespace zerv
