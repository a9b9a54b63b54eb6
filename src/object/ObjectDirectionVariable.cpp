// Object: the display-direction variable (37) that scripts and commands may
// write to turn the object, and the snap of a created object to the nearest
// tile corner.

#include <climits>
#include <cmath>
#include <cstdlib>

#include "animation/AnimationDirection.h"
#include "animation/AnimationFrame.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/DirectionData.h"
#include "data/FrameData.h"
#include "data/Helpers.h"
#include "data/MotionData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"

namespace zerv {

namespace {

using data::EnumObjectSystemVariable;

// The steps a turn request tries, one eighth of a turn each, before it has
// gone all the way round.
constexpr int TURN_STEPS = 7;
constexpr double STEP_DEGREES = 45.0;

// The clockwise angle from up of a keypad direction's step, in [0, 360);
// 0 for a digit without a step.
double angleOf(int direction) {
    // Adding 0 makes an angle of -0 read 0.
    return static_cast<double>(getDegreeFromVector(getDirectionVector(direction))) + 0.0;
}

int bitOf(int direction) {
    return direction >= 0 && direction < 31 ? 1 << direction : 0;
}

// What a turn request asks for: one step either way, or an angle.
enum class Turn { Clockwise, CounterClockwise, ToAngle };

Turn turnOf(double requested, double current) {
    if (requested == current + 1.0) return Turn::Clockwise;
    if (requested == current - 1.0) return Turn::CounterClockwise;
    return Turn::ToAngle;
}

// The angle a request turns to: one step on from the current angle, or the
// angle asked for.
double targetAngleOf(double requested, double current) {
    switch (turnOf(requested, current)) {
        case Turn::Clockwise:
            return current + STEP_DEGREES;
        case Turn::CounterClockwise:
            return current - STEP_DEGREES;
        case Turn::ToAngle:
            break;
    }
    return requested;
}

// The motion the base player shows, with its data, its direction and that
// direction's data; all null unless the whole chain is there.
struct ShownMotion {
    AnimationMotion* motion = nullptr;
    data::MotionData* motionData = nullptr;
    data::DirectionData* directionData = nullptr;
};

ShownMotion shownMotionOf(const BasePlayer* basePlayer) {
    AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    data::MotionData* motionData = motion ? motion->getMotionData() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    data::DirectionData* directionData = direction ? direction->getDirectionData() : nullptr;
    if (!motionData || !directionData) return {};
    return {motion, motionData, directionData};
}

// The offset of the frame the base player shows; zero without one.
engine::Vec2 shownFrameOffset(const BasePlayer* basePlayer) {
    const AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    const AnimationFrame* frame =
        direction ? direction->getAnimationFrame(motion->getFrameDataNo()) : nullptr;
    const data::FrameData* frameData = frame ? frame->getFrameData() : nullptr;
    return frameData ? frameData->getOffset() : engine::Vec2::ZERO;
}

bool isEmpty(const engine::Node* node) {
    return !node || node->getContentSize().equals(engine::Size::ZERO);
}

// The move to the nearest corner of the tile grid for one corner of an
// area (engine coordinates); the grid's rows count down from the screen
// height. Remainders keep the sign of the dividend, as the grid of the
// tool does.
engine::Vec2 snapOf(const engine::Vec2& corner, const engine::Size& tile, float screenHeight) {
    const float ys = screenHeight - corner.y;
    // A corner of a far-scaled area lies past what an int holds: the
    // remainders are those of the whole pixels, taken as floats.
    if (!std::isfinite(corner.x) || !std::isfinite(ys)) return engine::Vec2::ZERO;
    const float rx = std::fmod(std::trunc(corner.x), tile.width);
    const float ry = std::fmod(std::trunc(ys), tile.height);
    const float sx = std::fabs(rx) < tile.width / 2.0f ? 0.0f : std::copysign(tile.width, rx);
    const float sy = std::fabs(ry) < tile.height / 2.0f ? 0.0f : std::copysign(tile.height, ry);
    return {(corner.x - rx + sx) - corner.x, (ys - ry + sy) - ys};
}

// The display direction a request turns an object without tank or car
// steering to: one step either way to the next direction its motion can
// show, or the direction of the angle. Without a player, or with a direction
// its motion can show, that direction becomes the move direction too, and
// the player shows it.
int turnedDisplayDirection(Object& object, double requested, double current) {
    const Turn turn = turnOf(requested, current);
    const int asked = getDirectionFromDegree(requested);
    Player* player = object.getPlayer();
    if (!player) {
        const int direction = getDirectionFromDegree(targetAngleOf(requested, current));
        object.setMoveDirection(direction);
        return direction;
    }
    const ShownMotion shown = shownMotionOf(object.getBasePlayer());
    if (!shown.motion) return asked;
    // A direction is taken when the motion has a record for it that is
    // generated or covers it.
    const auto recordFor = [&](int direction) -> data::DirectionData* {
        data::DirectionData* record = object.getDirectionData(bitOf(direction), object.getDispDirectionBit(),
                                                              shown.motionData, shown.directionData);
        if (!record || !(record->getAutoGeneration() || (record->getDirectionBit() & bitOf(direction)) != 0))
            return nullptr;
        return record;
    };
    int taken = -1;
    data::DirectionData* record = nullptr;
    if (turn == Turn::ToAngle) {
        if ((record = recordFor(asked))) taken = asked;
    } else {
        const double step = turn == Turn::Clockwise ? STEP_DEGREES : -STEP_DEGREES;
        for (int k = 1; k <= TURN_STEPS && taken < 0; ++k) {
            const int direction = getDirectionFromDegree(current + step * k);
            if ((record = recordFor(direction))) taken = direction;
        }
    }
    if (taken < 0) return asked;
    if (record != shown.directionData) {
        player->play(static_cast<int>(shown.motionData->getId()), static_cast<int>(record->getId()), false,
                     false);
        // Playing may put another concrete player in place.
        object.setBasePlayer(player->getBasePlayer());
    }
    object.setMoveDirection(taken);
    return taken;
}

}  // namespace

void Object::updateDisplayDirectionVariable() {
    double written = 0.0;
    writeBackVariable(EnumObjectSystemVariable::DisplayDirection, angleOf(_dispDirection), &written);
}

void Object::retrieveDisplayDirectionVariable() {
    data::PlayVariableData* variable =
        _playObjectData
            ? _playObjectData->getVariableData(static_cast<int>(EnumObjectSystemVariable::DisplayDirection))
            : nullptr;
    if (!variable || variable->getType() != data::PlayVariableData::EnumType::External ||
        !variable->isExternalValue())
        return;
    const double requested = variable->getValue();
    double current = angleOf(_dispDirection);
    // A request that is not a number turns nothing.
    if (requested != current && !std::isnan(requested)) {
        const int moveType = _objectData ? static_cast<int>(_objectData->getMoveType()) : 0;
        if (moveType == 1 || moveType == 2) {
            // Tank and car steering turn the movement, not the display.
            const int direction = getDirectionFromDegree(targetAngleOf(requested, current));
            if (_objectMovement) _objectMovement->setDirection(getDirectionVector(direction));
        } else {
            setDispDirection(turnedDisplayDirection(*this, requested, current));
            current = angleOf(_dispDirection);
        }
    }
    // The request itself stays in the variable until the next write-back.
    double written = 0.0;
    writeBackVariable(EnumObjectSystemVariable::DisplayDirection, current, &written);
}

void Object::absorbToTileCorners() {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    if (!project) return;
    const engine::Size tile(static_cast<float>(project->getTileWidth()),
                            static_cast<float>(project->getTileHeight()));
    if (static_cast<int>(tile.width) <= 0 || static_cast<int>(tile.height) <= 0) {
        engine::Log::warning(
            "tile-corner snap: the project's tile size %d x %d has no corners; the object stays",
            project->getTileWidth(), project->getTileHeight());
        return;
    }
    const auto screenHeight = static_cast<float>(project->getScreenHeight());

    engine::RefPtr<engine::Node> area = getAreaNode(0);
    if (isEmpty(area.get())) area = getAreaNode(1);
    if (isEmpty(area.get())) return;
    if (_basePlayer) {
        const engine::Vec2 offset = shownFrameOffset(_basePlayer);
        area->setPosition(area->getPosition() + engine::Vec2(offset.x, -offset.y));
    }

    const engine::Size size = area->getContentSize();
    const engine::Mat4& transform = area->getNodeToParentTransform();
    const engine::Vec2 corners[] = {
        {0.0f, 0.0f}, {0.0f, size.height}, {size.width, size.height}, {size.width, 0.0f}};
    engine::Vec2 move;
    int best = INT_MAX;
    for (const engine::Vec2& corner : corners) {
        const engine::Vec2 snap = snapOf(transform.transformPoint(corner), tile, screenHeight);
        const float distance = snap.x * snap.x + snap.y * snap.y;
        // The best distance is kept as a whole number; the first corner
        // wins a tie.
        if (distance < static_cast<float>(best)) {
            best = static_cast<int>(distance);
            move = snap;
        }
    }

    const engine::Vec2 position = getPosition() + move;
    setPosition(position);
    setOldPosition(position);
    double written = 0.0;
    writeBackVariable(EnumObjectSystemVariable::X, position.x, &written);
    writeBackVariable(EnumObjectSystemVariable::Y, position.y, &written);
}

}  // namespace zerv
