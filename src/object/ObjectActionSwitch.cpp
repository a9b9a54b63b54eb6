// Object: switching actions, and the rules that pick the animation
// direction of a motion from the move and display directions.

#include <bit>
#include <cmath>
#include <vector>

#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/ObjectCollision.h"
#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/Helpers.h"
#include "data/MotionData.h"
#include "data/ObjectActionInfoList.h"
#include "data/ObjectMoveDispDirectionSettingData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "object/Bullet.h"
#include "object/Object.h"

namespace zerv {

namespace {

using data::EnumObjectSystemVariable;

// The groups of keypad digits a shown direction falls back on, in order:
// bottom row, top row, left column, right column.
constexpr int kFallbackGroups[] = {0x00e, 0x380, 0x092, 0x248};
// Seconds over which the speeds of a new action take over, when the object
// has no variable for it.
constexpr double DEFAULT_INERTIA_SECONDS = 0.2;

// Turns a direction number into its mask bit, so direction 6 gives 0x040. Negative numbers, such
// as the -1 of an unset direction, and numbers from 31 up give 0, which makes every mask test on
// the result fail and keeps the shift off the sign bit.
int bitOf(int direction) {
    return direction >= 0 && direction < 31 ? 1 << direction : 0;
}

// The cast is needed because std::popcount accepts unsigned types alone.
int bitCount(int mask) {
    return std::popcount(static_cast<uint32_t>(mask));
}

data::DirectionData* shownDirection(const Player* player) {
    return player ? player->getCurrentDirectionData() : nullptr;
}

// Whether the definition's move-display-direction setting lists the action.
bool showsDisplayDirection(const data::ObjectData* objectData, const data::ObjectActionData* actionData) {
    if (!objectData || !actionData || !objectData->getMoveDispDirectionSettingFlag()) return false;
    const data::ObjectMoveDispDirectionSettingData* setting = objectData->getMoveDispDirectionSetting();
    if (!setting) return false;
    // The list is searched by action id, and null entries are skipped. An object whose setting
    // flag is off has already been turned away, whatever its list holds.
    for (const auto& entry : setting->getActionInfoList()) {
        if (entry.second && entry.second->getActionId() == static_cast<int>(actionData->getId())) return true;
    }
    return false;
}

}  // namespace

// Picks a direction record of the motion by trying ever looser matches: exact, unchanged,
// neighbouring, then the motion's own lookup. The first three stages need a currently shown
// direction; with none, the lookup decides alone. A null motion gives null, and callers must also
// expect null from the lookup.
data::DirectionData* Object::getDirectionData(int moveBits, int dispBits, data::MotionData* motion,
                                              data::DirectionData* current) const {
    if (!motion) return nullptr;
    if (current) {
        const auto& directions = motion->getDirectionList();
        // A record of exactly the move direction wins.
        for (const auto& entry : directions) {
            const data::DirectionData* direction = entry.second.get();
            // The bit count keeps out records that cover several directions. Those may still win
            // in the later stages.
            if (direction && bitCount(direction->getDirectionBit()) == 1 &&
                (direction->getDirectionBit() & moveBits) != 0)
                return entry.second.get();
        }
        // Then the shown direction stays when it covers the move.
        const int currentMask = current->getDirectionBit();
        if ((currentMask & moveBits) != 0) {
            for (const auto& entry : directions) {
                // Records are compared by mask, not by pointer or id, because the shown record may
                // belong to a different motion than the one searched.
                if (entry.second && entry.second->getDirectionBit() == currentMask) return entry.second.get();
            }
        }
        // Then, among several candidates, the first group of the fallback
        // table that the shown direction meets decides.
        std::vector<data::DirectionData*> candidates;
        for (const auto& entry : directions) {
            if (entry.second && (entry.second->getDirectionBit() & moveBits) != 0)
                candidates.push_back(entry.second.get());
        }
        // With no candidate or just one there is nothing to arbitrate, and the motion's lookup at
        // the end decides.
        if (candidates.size() >= 2) {
            for (const int group : kFallbackGroups) {
                // Example: direction 6 is shown (0x040), the move is 8 (0x100), and the candidates
                // are 0x180 and 0x300. The shown mask meets only the right column 0x248; 0x180
                // shares no bit with it while 0x300 shares 0x200, so 0x300 is returned. A shown
                // corner meets two groups, and the table order then makes rows win over columns.
                if ((group & currentMask) == 0) continue;
                for (data::DirectionData* candidate : candidates) {
                    if ((candidate->getDirectionBit() & group) != 0) return candidate;
                }
            }
        }
    }
    return motion->getDirectionDataByDirectionBit(moveBits, dispBits);
}

// Gives 0 when nothing is shown, so a mask test against the result simply fails.
int Object::getCurrentDirectionBit() const {
    const data::DirectionData* shown = _basePlayer ? shownDirection(_player.get()) : nullptr;
    return shown ? shown->getDirectionBit() : 0;
}

// Resolves the direction id to play for a motion, or -1 when the motion or a fitting record is
// lacking. It is not a pure query: on several paths it also changes the display direction, so
// callers that need the old value must read it beforehand.
int Object::getAnimDirectionId(data::ObjectData* objectData, data::ObjectActionData* actionData, int motionId,
                               bool useCurrentMotion) {
    data::AnimationData* animation = animationData();
    int motion = motionId;
    if (motion < 0) {
        motion = actionData ? actionData->getAnimMotionId() : -1;
        // The player's running motion replaces the action's own when asked for. Without a player
        // the action's motion stands.
        if (useCurrentMotion && _player) motion = _player->getCurrentActionNo();
    }
    data::MotionData* motionData = animation ? animation->getMotionData(motion) : nullptr;
    if (!motionData) return -1;

    if (actionData && actionData->getAnimDirectionId() >= 0) {
        // A direction named by the action beats the move and display directions. If the motion has
        // no such record, the normal search below takes over.
        if (const data::DirectionData* named = motionData->getDirectionData(actionData->getAnimDirectionId())) {
            if (!named->getAutoGeneration()) setDispDirection(getDirectionFromBits(named->getDirectionBit()));
            return static_cast<int>(named->getId());
        }
    }

    const int moveBits = getMoveDirectionBit();
    const int dispBits = getDispDirectionBit();
    // Both masks and the shown record are taken before any display direction change below, so
    // dispBits keeps the value from entry.
    data::DirectionData* current = shownDirection(_player.get());
    const data::DirectionData* found = getDirectionData(moveBits, dispBits, motionData, current);

    // Here the display direction stands in for the move direction in the search, and neither
    // direction is changed.
    if (showsDisplayDirection(objectData, actionData) ||
        (_ownParentObject && objectData && objectData->getTakeoverDispDirection())) {
        const data::DirectionData* shown = getDirectionData(dispBits, dispBits, motionData, current);
        return shown ? static_cast<int>(shown->getId()) : -1;
    }
    if (!found) return -1;
    const int mask = found->getDirectionBit();
    if ((_moveDirection >= 0 && (mask & moveBits) != 0) || (found->getAutoGeneration() && _moveDirection > 0)) {
        setDispDirection(_moveDirection);
    } else if (current && !found->getAutoGeneration() && (mask & dispBits) == 0) {
        setDispDirection(getDirectionFromBits(mask));
        const data::DirectionData* moved = getDirectionData(moveBits, moveBits, motionData, current);
        return moved ? static_cast<int>(moved->getId()) : -1;
    }
    return static_cast<int>(found->getId());
}

// The player's own animation wins over the project's, which is looked up by the object's animation
// id. The result is null without a project or with a negative id, so callers must test it.
data::AnimationData* Object::animationData() const {
    if (_player && _player->getAnimationData()) return _player->getAnimationData();
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const int animationId = _objectData ? _objectData->getAnimationId() : -1;
    return project && animationId >= 0 ? project->getAnimationData(static_cast<uint32_t>(animationId)) : nullptr;
}

// Plays a motion while carrying a fixed frame across the change. The frame number is read before
// the play, and the old base player pointer is afterwards only tested for null, not followed,
// because the object behind it may be gone.
void Object::playKeepingFixedFrame(int motionId, int directionId, bool keepTime) {
    if (!_player) return;
    const BasePlayer* before = _basePlayer;
    const int fixedFrame = before ? before->getFixedFrame() : -1;
    _player->play(motionId, directionId, keepTime, false);
    // The play may have replaced the concrete player.
    setBasePlayer(_player->getBasePlayer());
    if (before && _basePlayer && _basePlayer->getFixedFrame() != fixedFrame) _basePlayer->setFixedFrame(fixedFrame);
}

// Switches the object to an action and returns the current action. The order matters: old state is
// captured first, the animation is changed next, then the action becomes current, and wall
// correction, movement and filter effects follow. A negative action id sets up the current action
// again, and a move direction of -1 keeps the present one.
ObjectAction* Object::setup(int actionId, int moveDirection, int directionId, bool takeOverInertia) {
    // Commands and removals reached from here may drop the layer's reference.
    const engine::RefPtr<Object> self(this);
    const engine::RefPtr<ObjectAction> previous = _currentObjectAction;
    const int targetId = actionId >= 0 ? actionId : (previous ? previous->getId() : -1);
    const int moveDirectionBefore = _moveDirection;
    if (moveDirection != -1) setMoveDirection(moveDirection);
    // Read after the move direction is set but before the animation direction is resolved, which
    // may change it. The new action receives this value further down.
    const int dispDirectionBefore = _dispDirection;

    const engine::RefPtr<ObjectAction> next(getObjectAction(targetId));
    // An unknown action leaves the current one in place, though a move direction passed in has
    // already been applied.
    if (!next) return _currentObjectAction.get();
    data::ObjectActionData* nextData = next->getObjectActionData();
    data::ObjectActionData* previousData = previous ? previous->getObjectActionData() : nullptr;
    const bool takeOverMotion = nextData && nextData->getTakeOverMotion();
    const int motion = takeOverMotion ? _currentAnimMotionId : (nextData ? nextData->getAnimMotionId() : -1);

    engine::Vec2 remembered = _player ? _player->getPosition() : engine::Vec2::ZERO;
    // This must run while the old action and motion are still the current ones.
    if (motion != _currentAnimMotionId) updateExecActionObjectCreate();
    data::AnimationData* animation = animationData();
    const bool hasMotion = animation && animation->getMotionData(motion);

    if (takeOverMotion && _moveDirection == moveDirectionBefore) {
        // The shown motion goes on; only another direction restarts it.
        if (hasMotion && _player) {
            const int direction = directionId >= 0
                                      ? directionId
                                      : getAnimDirectionId(_objectData.get(), previousData, motion, true);
            // The time is kept, so a turn does not restart the motion from its beginning. The
            // position is then read again because the play may have moved it.
            if (direction != _player->getCurrentDirectionNo()) playKeepingFixedFrame(motion, direction, true);
            remembered = _player->getPosition();
        }
    } else if (hasMotion) {
        // The position is read before the player is created, then written back with the object's
        // scale and rotation so that the new player takes them on.
        if (!_player) {
            const engine::Vec2 position = getPosition();
            if (createPlayer(animation)) {
                setPosition(position);
                setScale(_objectScale);
                setRotation(_objectRotation);
            }
        }
        const int direction =
            directionId >= 0 ? directionId
                             : getAnimDirectionId(_objectData.get(), takeOverMotion ? previousData : nextData,
                                                  motion, takeOverMotion);
        // Time is kept when the action is set up again, or when an action that took over the
        // motion gives way to the last non-common one. Example: action 5, then common action 9
        // taking over its motion, then 5 again: the stored id is still 5, so the motion continues.
        const bool same =
            previous && (next->getId() == previous->getId() ||
                         (previousData && previousData->getTakeOverMotion() && next->getId() == _prevObjectActionId));
        playKeepingFixedFrame(motion, direction, same);
    } else if (_player) {
        // The animation lacks the motion: the object shows nothing until an
        // action with a motion it has.
        _player->setVisible(false);
        removeChild(_player.get(), true);
        setPlayer(nullptr);
        setBasePlayer(nullptr);
    }
    // Without a player the remembered position drops its fraction toward zero: 12.7 becomes 12 and
    // -3.6 becomes -3.
    if (!_player) remembered = engine::Vec2(std::trunc(remembered.x), std::trunc(remembered.y));

    const bool changed = next != previous;
    // Has to be worked out before the current motion id is overwritten below.
    const bool motionChanged = motion != _currentAnimMotionId;
    const bool jumpable = nextData && nextData->getJumpable();
    if (changed && jumpable && _objectData &&
        (_objectData->getMovableWhenJumping() || _objectData->getMovableWhenFalling()))
        _jumpMovable = true;
    _jumpStart = false;

    next->setup(changed);
    setCurrentObjectAction(next.get());
    _takeOverAnimMotionId = takeOverMotion ? motion : -1;
    _currentAnimMotionId = motion;
    // Common actions leave the stored id alone, which is what lets the test for a continuing
    // motion see through them.
    if (!next->getIsCommon()) _prevObjectActionId = targetId;
    next->setPreActionID(_prevObjectActionId);
    next->setDispDirection(dispDirectionBefore > 0 ? dispDirectionBefore : _dispDirection);
    // A running filter effect moves to the new action and is cleared on the old one, so that the
    // two do not both hold it. It is executed again at the end.
    if (changed && previous && previous->getObjectFilterEffectCommandData()) {
        next->setObjectFilterEffectCommandData(previous->getObjectFilterEffectCommandData());
        previous->setObjectFilterEffectCommandData(nullptr);
    }

    wallCollisionCorrection(remembered.x, remembered.y, changed ? EnumChangeAction::Setup : EnumChangeAction::None);
    if (_objectCollision) _objectCollision->lateUpdateWallHitInfoGroup();
    if (_objectWallCollision) _objectWallCollision->lateUpdateWallHitInfoGroup();

    // Must come after the new action has become current, because the inertia setup reads its
    // speeds from the current action.
    if (changed) switchMovementToAction(*nextData, takeOverMotion, motionChanged, takeOverInertia);

    // A bullet's actions steer it from here on: its locus lets go.
    if (auto* bullet = dynamic_cast<Bullet*>(this)) {
        bullet->setBulletIgnored(true);
        if (_objectMovement) {
            _objectMovement->setIgnoredGravity(false);
            _objectMovement->setIgnoredJump(false);
        }
    }
    if (!_physicsNode) setupPhysicsBody(true);
    setPosition(getPosition());
    if (_playObjectData) {
        const data::PlayVariableData* scaleX =
            _playObjectData->getVariableData(static_cast<int>(EnumObjectSystemVariable::ScalingX));
        const data::PlayVariableData* scaleY =
            _playObjectData->getVariableData(static_cast<int>(EnumObjectSystemVariable::ScalingY));
        // The variables hold percent, so 150 gives a scale of 1.5. Both must exist, or the scale
        // is left alone.
        if (scaleX && scaleY)
            setScale(engine::Vec2(static_cast<float>(scaleX->getValue() * 0.01),
                                  static_cast<float>(scaleY->getValue() * 0.01)));
    }
    if (data::ObjectCommandData* filter = next->getObjectFilterEffectCommandData())
        next->execActionObjectFilterEffect(filter);
    // Reads the member again instead of returning the action set above, as the calls before may
    // have switched it.
    return _currentObjectAction.get();
}

void Object::switchMovementToAction(const data::ObjectActionData& actionData, bool takeOverMotion,
                                    bool motionChanged, bool takeOverInertia) {
    ObjectMovement* movement = _objectMovement.get();
    const bool templateMoving = _objectTemplateMove && _objectTemplateMove->getObjCommand();
    // The direction force survives when the motion is taken over, a template move has a command, a
    // forced move is running or the direction is locked.
    if (movement && !takeOverMotion && !templateMoving && !movement->isForceMoving() &&
        !movement->getDirectionLock()) {
        const engine::Vec2 direction = movement->getDirection();
        movement->resetDirectionForce();
        // Tank and car steering of the player group keep their heading.
        const int moveType = _objectData ? static_cast<int>(_objectData->getMoveType()) : 0;
        if (_objectData && _objectData->getGroup() == data::ObjectData::EnumObjGroup::Player &&
            (moveType == 1 || moveType == 2))
            movement->setDirection(direction);
    }
    if (actionData.getJumpable()) setJumpAction(true);
    setupInertia(takeOverInertia);
    if (movement && (actionData.getJumpable() || (actionData.getIgnoreGravity() && actionData.getGravity() == 100.0))) {
        if (actionData.getJumpable() && _jumping) {
            // The next jump-top test still sees the velocity of the jump.
            movement->setKeepJumping(true);
            // The velocity has to be saved before it is zeroed just below.
            movement->setKeepVertVelocity(movement->getVertVelocity());
        }
        movement->setVertVelocity(engine::Vec2::ZERO);
    }
    if (motionChanged) _execActionObjectCreateList.clear();
}

void Object::setupInertia(bool takeOverInertia) {
    const ObjectAction* action = _currentObjectAction.get();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    ObjectMovement* movement = _objectMovement.get();
    if (!actionData || !movement) return;
    const data::PlayVariableData* variable =
        _playObjectData ? _playObjectData->getVariableData(
                              static_cast<int>(EnumObjectSystemVariable::DurationToTakeOverAccelerationMoveSpeed))
                        : nullptr;
    const double seconds = variable ? variable->getValue() : DEFAULT_INERTIA_SECONDS;
    // With inertia taken over, a time of 0 still sets the speeds without blending, but the falling
    // state and the old direction are kept.
    const bool atOnce = !takeOverInertia && !(seconds > 0.0);
    const float duration = atOnce ? 0.0f : static_cast<float>(std::max(seconds, 0.0));
    movement->getMoveSpeed()->setValue(static_cast<float>(actionData->getMoveSpeed()), duration);
    movement->getUpDownMoveSpeed()->setValue(static_cast<float>(actionData->getUpDownMoveSpeed()), duration);
    movement->getTurnSpeed()->setValue(static_cast<float>(actionData->getTurnSpeed()), duration);
    if (atOnce) {
        setFalling(false);
        movement->clearDirectionOldTaken();
    }
}

// Turns the object and its running motion toward a direction. For move types 1 and 2 the direction
// goes to the movement alone, and the move and display directions stay untouched.
void Object::setMoveAnimDispDirection(int direction) {
    const int moveType = _objectData ? static_cast<int>(_objectData->getMoveType()) : 0;
    if (moveType == 1 || moveType == 2) {
        if (_objectMovement) _objectMovement->setDirection(getDirectionVector(direction));
        return;
    }
    if (!_player) {
        setMoveDirection(direction);
        setDispDirection(direction);
        return;
    }
    data::DirectionData* shown = _basePlayer ? shownDirection(_player.get()) : nullptr;
    const data::AnimationData* animation = animationData();
    const int motion = _player->getCurrentActionNo();
    data::MotionData* motionData = animation && shown ? animation->getMotionData(motion) : nullptr;
    if (motionData) {
        data::DirectionData* found = getDirectionData(bitOf(direction), getDispDirectionBit(), motionData, shown);
        if (found && (found->getAutoGeneration() || (found->getDirectionBit() & bitOf(direction)) != 0)) {
            // Replaying is skipped when the record is already shown, so repeated calls with one
            // direction do not disturb the motion.
            if (found != shown) {
                engine::Log::info("%d", direction);
                _player->play(motion, static_cast<int>(found->getId()), false, false);
                // The play may have swapped the concrete player, so the cached pointer is
                // refreshed at once.
                setBasePlayer(_player->getBasePlayer());
            }
            setMoveDirection(direction);
        }
    }
    setDispDirection(direction);
}

}  // namespace zerv
