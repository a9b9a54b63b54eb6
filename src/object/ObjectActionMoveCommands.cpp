// ObjectAction: object move and push-pull commands, and the direction moves
// that steer the owner.

#include <algorithm>
#include <cmath>

#include "animation/Player.h"
#include "collision/PolygonShape.h"
#include "data/Helpers.h"
#include "data/ObjectCommandDirectionMoveData.h"
#include "data/ObjectCommandDisplayDirectionMoveData.h"
#include "data/ObjectCommandForthBackMoveTurnData.h"
#include "data/ObjectCommandObjectMoveData.h"
#include "data/ObjectCommandObjectPushPullData.h"
#include "data/Vertex4.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "object/ObjectVisible.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// The engine measures angles between vectors in radians, while the direction helpers used here
// take degrees.
constexpr float RADIANS_TO_DEGREES = 57.29578f;
// Move durations in the command data count 300 to the second, so a stored 150 lasts half a second.
constexpr float UNITS_PER_SECOND = 300.0f;
constexpr int FAN_SEGMENTS = 32;
// Connection points are the timelines of this kind.
constexpr int CONNECTION_POINT = 3;

// Object centres are held in scene coordinates, but the moves and range tests below work in
// cocos2d ones. Start points, bases and target centres all pass through here, so that differences
// between them make sense.
engine::Vec2 engineCentreOf(const Object& object) {
    return Scene::getPositionCocos2dFromScene(object.getCenterPosition(), object.getSceneData());
}

// The id of the action the object is in; -1 without one.
int currentActionId(const Object& object) {
    // Both the action and its data may be missing. Either case gives -1, which replayCurrentAction
    // takes as nothing to replay.
    const ObjectAction* action = object.getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    return actionData ? static_cast<int>(actionData->getId()) : -1;
}

// Replays the object's current action with the directions (nothing
// without a current action).
void replayCurrentAction(Object& object, int moveDirection, int displayDirection) {
    const int actionId = currentActionId(object);
    if (actionId >= 0) object.playAction(actionId, moveDirection, displayDirection);
}

// A command that steers the owner ends its running template move first.
void endTemplateMove(Object& object) {
    // A template move that is idle or has no command is left untouched, so the callers can run
    // this without checking first.
    ObjectTemplateMove* templateMove = object.getObjectTemplateMove();
    if (!templateMove || templateMove->getState() == ObjectTemplateMove::EnumState::Idle ||
        !templateMove->getObjCommand())
        return;
    // Setting the state only marks the move as ending. The update with no elapsed time lets it act
    // on that state at once, before the calling command sets a direction of its own.
    templateMove->setState(ObjectTemplateMove::EnumState::Ending);
    templateMove->update(0.0f);
}

// The clockwise angle from up (0 to 360) of a keypad direction.
float degreesOfDirection(int direction) {
    return getDegreeFromVector(getDirectionVector(direction));
}

// The share of a push at distance d of a range R long, in percent: near at
// the base, far at the end. A range of no length has only its base.
double pushRate(double nearValue, double farValue, float range, float distance) {
    // A straight line between the two values. The test on the range also keeps the division below
    // from dividing by zero. With near 100, far 50, range 200 and distance 50 the result is (100 *
    // 150 + 50 * 50) / 200 = 87.5.
    if (nearValue == farValue || range <= 0.0f) return nearValue;
    return (nearValue * (range - distance) + farValue * distance) / range;
}

}  // namespace

// --- object move ----------------------------------------------------------------------------------

void ObjectAction::execActionObjectMove(data::ObjectCommandData* command) {
    using MoveData = data::ObjectCommandObjectMoveData;
    const auto* move = dynamic_cast<const MoveData*>(command);
    if (!move || !_object) return;
    // The reference keeps the owner alive to the end of the method, even if a call on one of the
    // targets drops the others held on it.
    const engine::RefPtr<Object> owner(_object);
    // The targets are picked once, before any of them moves, so a move started in the loop cannot
    // change who else is moved.
    const ObjectArray targets = getTargetObjectByTargettingType(
        static_cast<int>(move->getTargettingType()), move->getTargetObjectGroup(), move->getTargetObjectId(),
        static_cast<int>(move->getTargetQualifierId()), move->getExcludeObjectGroupBit());

    for (const engine::RefPtr<Object>& target : targets) {
        ObjectMovement* movement = target ? target->getObjectMovement() : nullptr;
        // An object without movement is passed over completely: it is not hidden, turned or paused
        // either.
        if (!movement) continue;
        const engine::Vec2 start = engineCentreOf(*target);
        // The end begins at the start, so a case that finds no destination leaves a move of zero
        // length and a zero direction.
        engine::Vec2 end = start;
        engine::Vec2 direction;
        switch (move->getMoveType()) {
            case MoveData::EnumMoveType::Direction: {
                const engine::Vec2 v = getVectorFromDegree(move->getAngle());
                end = start + v * static_cast<float>(move->getMoveDistance());
                // Only the direction goes through the owner's correction; the end point is built
                // from the uncorrected vector.
                direction = owner->directionCorrection(v);
                break;
            }
            case MoveData::EnumMoveType::Position:
                // The command gives the position in scene coordinates. It is converted with the
                // target's scene data, as the start was, so that the two can be subtracted.
                end = Scene::getPositionCocos2dFromScene(
                    engine::Vec2(static_cast<float>(move->getPosX()), static_cast<float>(move->getPosY())),
                    target->getSceneData());
                direction = owner->directionCorrection((end - start).getNormalized());
                break;
            case MoveData::EnumMoveType::ObjectPosition: {
                const int centreId = move->getCenterObjectId();
                // The centre id is the same for all targets, so the first one that can move ends
                // the command before anything has been started.
                if (centreId == -1) return;
                Object* centre = nullptr;
                // The id -2 stands for the owner, found by its instance id. Other ids are looked
                // up as object ids, and the first match becomes the centre. With the qualifier All
                // no lookup is made and the centre stays null.
                if (centreId == -2) {
                    centre = getTargetObjectInstanceId(owner->getInstanceId(), -1);
                } else if (move->getCenterQualifierId() != data::ObjectCommandData::EnumQualifierType::All) {
                    // Targetting type 1 searches by object id and reads neither the group nor the
                    // excluded groups, so both are passed as 0.
                    const ObjectArray found = getTargetObjectByTargettingType(
                        1, 0, centreId, static_cast<int>(move->getCenterQualifierId()), 0);
                    if (!found.empty()) centre = found.front().get();
                }
                // Without a centre object the move has no length.
                if (centre) {
                    // The adjustment is in scene units and has to be added before the conversion,
                    // not after it.
                    const engine::Vec2 adjust(static_cast<float>(move->getCenterAdjustX()),
                                              static_cast<float>(move->getCenterAdjustY()));
                    end = Scene::getPositionCocos2dFromScene(centre->getCenterPosition() + adjust,
                                                            target->getSceneData());
                    direction = owner->directionCorrection((end - start).getNormalized());
                }
                break;
            }
        }

        float seconds = 0.0f;
        // Both branches must leave the length of the move in seconds, because the hiding and the
        // pauses further down last just as long.
        if (move->getUseObjectParameter()) {
            movement->startForceMoveParam(start, end, static_cast<float>(move->getChangeMoveSpeed()),
                                          move->getFinalGridMagnet(),
                                          move->getMoveType() != MoveData::EnumMoveType::Direction, direction);
            // The object's own parameters set the pace here, so the time is not known beforehand.
            // It can only be read back once the force move has been started.
            seconds = movement->getForceMove()->getExpectedDuration();
        } else {
            // The step is the length per 1/60 s; a move of no time lands in
            // one update.
            seconds = static_cast<float>(move->getMoveDuration300()) / UNITS_PER_SECOND;
            const float length = (end - start).length();
            // A length of 60 in 0.5 s gives 60 / 0.5 / 60 = 2 for each 1/60 s, so the move takes
            // 30 steps. The test for zero seconds avoids a division by zero and makes the whole
            // length one step.
            const float step = seconds > 0.0f ? length / seconds / 60.0f : length;
            movement->startForceMoveTime(start, end, step, move->getFinalGridMagnet());
        }

        if (move->getFitDispDirToMoveDir()) {
            // The engine's angle grows counter-clockwise from up, while keypad directions are
            // found from clockwise degrees, hence the minus sign. A direction to the right
            // measures -90 and becomes 90; one to the left measures 90, becomes -90 and is wrapped
            // to 270.
            float degrees = -(engine::Vec2(0.0f, 1.0f).getAngle(direction) * RADIANS_TO_DEGREES);
            if (degrees < 0.0f) degrees += 360.0f;
            replayCurrentAction(*target, getDirectionFromDegree(degrees), -1);
        }
        if (!move->getDispWhileMoving()) {
            if (ObjectVisible* visible = target->getObjectVisible()) {
                // The target is hidden for the time worked out above, so the hiding and the move
                // cover the same span.
                visible->start(false, seconds);
                if (ObjectDamageInvincible* invincible = visible->getObjectDamageInvincible())
                    invincible->start(false);
            }
        }
        // The pause has to follow the replay above, so that it holds the action just started and
        // not the one it replaced. Fitting the direction brings this pause along even when the
        // command does not ask for a stop.
        if (move->getFitDispDirToMoveDir() || move->getStopActionWhileMoving()) target->pauseAction(seconds);
        // An object without a base player has no motion to pause.
        if (move->getStopAnimWhileMoving() && target->getBasePlayer()) target->pauseAnimation(seconds);
    }
}

// --- push and pull --------------------------------------------------------------------------------

bool ObjectAction::execActionObjectPushPull(data::ObjectCommandData* command) {
    using PushData = data::ObjectCommandObjectPushPullData;
    const auto* push = dynamic_cast<const PushData*>(command);
    if (!push || !_object) return false;
    const engine::RefPtr<Object> owner(_object);
    const ObjectArray targets = getTargetObjectByTargettingType(
        static_cast<int>(push->getTargettingType()), push->getTargetObjectGroup(), push->getTargetObjectId(),
        static_cast<int>(push->getTargetQualifierId()), push->getExcludeObjectGroupBit());

    // The range starts at the owner's centre unless the command names a connection point; the id
    // -1 names none.
    engine::Vec2 base = engineCentreOf(*owner);
    if (push->getEffectRangeBaseConnect() && push->getEffectRangeBaseConnectId() != -1) {
        Player* player = owner->getPlayer();
        Vertex4 quad;
        // A named base point that cannot be read from the animation ends the command. It does not
        // fall back to the centre, which would put the range in the wrong place.
        if (!owner->getBasePlayer() || owner->getDisabled() || !player ||
            !player->convertToLayerSpaceTimelineVertex4(push->getEffectRangeBaseConnectId(), quad, 0, 0))
            return false;
        base = quad[0];
    }

    // Type 0 takes the angle stored in the command; other types follow the direction the owner
    // faces. Stored angles run clockwise from up, so they are subtracted from 90: up (0) becomes
    // 90 and right (90) becomes 0.
    const int directionType = static_cast<int>(push->getDirectionType());
    // Counter-clockwise from +x, as the shapes take it.
    const float rangeAngle = 90.0f - (directionType == 0 ? static_cast<float>(push->getAngle())
                                                         : degreesOfDirection(owner->getDispDirection()));
    const bool rectangle = push->getRectangle();
    // This is how far the area reaches from its base, and also the length over which the strength
    // falls off. The height of a rectangle plays no part in it.
    const float range = static_cast<float>(rectangle ? push->getRectangleDistance() : push->getCircleDistance());
    // The rectangle is anchored at half its height on its near edge, so it reaches forward from
    // the base and equally far to both sides.
    const engine::RefPtr<PolygonShape> area =
        rectangle ? PolygonShape::createRectangleCenterPoint(
                        base,
                        engine::Size(static_cast<float>(push->getRectangleDistance()),
                                     static_cast<float>(push->getRectangleHeight())),
                        engine::Vec2(0.0f, static_cast<float>(push->getRectangleHeight()) * 0.5f), rangeAngle)
                  : PolygonShape::createFan(base, range, rangeAngle, static_cast<float>(push->getArcAngle()),
                                            FAN_SEGMENTS);
    if (!area) return false;

    for (const engine::RefPtr<Object>& target : targets) {
        // The owner may be among the targets found, but it never pushes itself.
        if (!target || target.get() == owner.get()) continue;
        Vertex4 connection;
        const bool hasConnection = owner->getTimeline(CONNECTION_POINT, push->getConnectId(), connection);
        // Whether the point exists depends on the owner and the command, not on the target, so its
        // absence ends the whole command. The result is false even for a push that would otherwise
        // repeat.
        if (directionType == 2 && !hasConnection) return false;

        const engine::Vec2 centre = engineCentreOf(*target);
        engine::Vec2 way;
        // A type not listed here leaves the way at zero, and the push then has no length.
        switch (static_cast<int>(push->getEffectDirectionType())) {
            case 0: way = getVectorFromDegree(push->getEffectDirection()); break;
            case 1: way = getDirectionVector(owner->getDispDirection()); break;
            case 2:
                if (!hasConnection) return false;
                way = (centre - connection[0]).getNormalized();
                break;
            default: break;
        }

        // The target is tested by its whole unrotated rectangle, so it can be hit while its centre
        // still lies outside the area.
        const engine::RefPtr<PolygonShape> shape =
            PolygonShape::createRectangle(Scene::getRectCocos2dFromScene(target->getRect()), 0.0f);
        if (!shape) continue;
        const bool hit = rectangle ? PolygonShape::intersectsPolygonShape(area.get(), shape.get())
                                   : PolygonShape::intersectsFunPolygonShape(area.get(), shape.get());
        if (!hit) continue;

        ObjectMovement* movement = target->getObjectMovement();
        if (!movement) continue;
        // A repeated push leaves a target alone in the first 1/60 s of the
        // move it started.
        const float elapsed = movement->getForceMove()->getElapsed();
        // With 0.01 s elapsed the target is skipped, with 0.02 s it is pushed anew. An elapsed
        // time of exactly zero does not block the push, otherwise a target that has not been moved
        // yet could never be reached.
        if (!push->getOneTimeEffect() && elapsed != 0.0f && elapsed < 1.0f / 60.0f) continue;

        // Because a hit needs only the target's edge, its centre can be farther away than the
        // range. Without the cap pushRate would run on past the far value.
        const float distance = std::min(range, (centre - base).length());
        // The sign decides between push and pull: a negative value turns the way round. With an
        // effect value of 80 and a rate of 87.5 percent the target moves 70.
        double amount = push->getEffectValue();
        if (push->getDistanceEffect())
            amount *= pushRate(push->getNearValue(), push->getFarValue(), range, distance) * 0.01;
        movement->startForceMovePushPull(centre, centre + way * static_cast<float>(amount));
    }
    // True marks a push that is to be repeated, whether or not anything was hit this time.
    return !push->getOneTimeEffect();
}

// --- direction moves --------------------------------------------------------------------------------

void ObjectAction::execActionDirectionMove(data::ObjectCommandData* command) {
    const auto* directionMove = dynamic_cast<const data::ObjectCommandDirectionMoveData*>(command);
    if (!directionMove || !_object) return;
    const engine::RefPtr<Object> owner(_object);
    endTemplateMove(*owner);

    const engine::Vec2 v = owner->directionCorrection(getVectorFromDegree(directionMove->getDirection()));
    // The keypad direction comes from the angle in the command, before the owner's correction;
    // only the vector that drives the movement is corrected.
    const int moveDirection = getDirectionFromDegree(directionMove->getDirection());
    const int directionId = directionMove->getDirectionId();
    // With -2 the action is replayed only if the move direction really changes, so repeating the
    // same command does not restart the motion. With -3 the action and the display direction stay
    // as they are. Any other id is the display direction to show.
    if (directionId == -2) {
        if (moveDirection != owner->getMoveDirection()) replayCurrentAction(*owner, moveDirection, -1);
    } else if (directionId != -3) {
        replayCurrentAction(*owner, moveDirection, directionId);
        // Worked out after the replay, so that it reflects the directions the action was just
        // given.
        owner->setDispDirection(owner->calcDispDirection(nullptr));
    }

    ObjectMovement* movement = owner->getObjectMovement();
    if (!movement) return;
    if (directionMove->getMoveDistanceEnabled()) {
        // The distance covered is reset together with the limit, so that it counts from this
        // command and not from an earlier move. Without a limit the maximum is set to -1, which
        // also clears one left by an earlier command.
        movement->setDistanceMax(static_cast<float>(directionMove->getMoveDistance()));
        movement->setMovedDistance(0.0f);
    } else {
        movement->setDistanceMax(-1.0f);
    }
    movement->setDirectionForce(v, true);
    movement->setForceMoveChangeMoveSpeed(100.0f);
}

void ObjectAction::execActionForthBackMoveTurn(data::ObjectCommandData* command) {
    const auto* forthBack = dynamic_cast<const data::ObjectCommandForthBackMoveTurnData*>(command);
    if (!forthBack || !_object) return;
    const engine::RefPtr<Object> owner(_object);
    endTemplateMove(*owner);
    // Only tanks and cars move forth and back.
    const data::ObjectData* definition = owner->getObjectData();
    // An object that stops here has already had its template move ended, but its input direction
    // is unchanged.
    if (!definition || static_cast<int>(definition->getMoveType()) == 0) return;

    const int input = forthBack->getMoveDirectionId();
    owner->setInputDirectionId(input);
    int display = forthBack->getDirectionId();
    // With -2 the owner keeps facing as it does. A value below 1 is no keypad direction, so a
    // fresh one is calculated first; it is needed again below for the movement.
    if (display == -2) {
        display = owner->getDispDirection();
        if (display < 1) display = owner->calcDispDirection(nullptr);
        replayCurrentAction(*owner, display, -1);
    } else {
        replayCurrentAction(*owner, -1, display);
    }

    ObjectMovement* movement = owner->getObjectMovement();
    if (!movement) return;
    movement->setInputDirectionForce(getDirectionVector(input));
    // A movement that already has a direction keeps it. Only one standing at zero is given the
    // display direction as its heading.
    if (movement->getDirection() == engine::Vec2::ZERO)
        movement->setDirectionForce(getDirectionVector(display), false);
    ObjectMovement::ForceMove* forceMove = movement->getForceMove();
    // A force move already under way is kept going at 100 percent; one that is not active is not
    // started by this.
    if (forceMove->getActive()) {
        forceMove->setKeepMoving(true);
        forceMove->setMoveSpeedPercent(100.0f);
    }
}

void ObjectAction::execActionDisplayDirectionMove(data::ObjectCommandData* command) {
    const auto* displayMove = dynamic_cast<const data::ObjectCommandDisplayDirectionMoveData*>(command);
    if (!displayMove || !_object) return;
    const engine::RefPtr<Object> owner(_object);
    endTemplateMove(*owner);

    // As in the plain direction move, -1 stands for no limit.
    const float limit = displayMove->getDistanceOverride() ? static_cast<float>(displayMove->getMoveDistance()) : -1.0f;
    int display = owner->getDispDirection();
    // This must come before the reversal: 10 - 0 or 10 - (-1) would give 10 or 11, which are not
    // keypad directions.
    if (display == 0 || display == -1) display = owner->calcDispDirection(nullptr);
    // Opposite keys on a keypad add up to 10, so 6 turns into 4, 8 into 2 and 7 into 3.
    if (displayMove->getReverse()) display = 10 - display;
    const engine::Vec2 v = owner->directionCorrection(getDirectionVector(display));
    if (displayMove->getReverse()) owner->setInputDirectionId(-1);

    ObjectMovement* movement = owner->getObjectMovement();
    if (!movement) return;
    movement->setDisplayDistanceMove(v, limit);
    // In the air the jump is tied to the same direction, already reversed if the command asks for
    // that.
    if (owner->getJumping()) movement->setFixedJumpDirectionId(display);
    movement->setForceMoveChangeMoveSpeed(100.0f);
}

}  // namespace zerv
