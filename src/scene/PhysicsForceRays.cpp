/*
 * Stateless helpers that turn a force record into rays and a ray's hit into a push. At set-up
 * reach gives the length and checkRecord vets the numbers, which the later conversions to int rely
 * on. Each round goes from centralAngle and fanAngle or bandWidth to castFan or castBand, which
 * hand their rays to the caller's function. On a hit, ownerOf finds whose body it is, and
 * vectorInBody and pointInBody bring the push into that body's frame.
 */
#include "scene/PhysicsForceRays.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/PhysicsBandWidth.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsBody.h"
#include "object/Object.h"
#include "scene/PhysicsBase.h"

namespace zerv {

namespace {

// Bodies of objects; their node's parent is the object.
constexpr int OBJECT_GROUP = 1;
constexpr int OBJECT_GROUP_ALT = 4;
// The record's direction is clockwise from up; 450 - d is counter-clockwise
// from the x axis.
constexpr int UP_TO_X_AXIS = 450;

// Degrees outside 0 to 359 are fine here; centralAngle and castFan can produce negative ones.
engine::Vec2 unitAt(int degrees) {
    const float radians = static_cast<float>(degrees) * PhysicsForceRays::DEGREES_TO_RADIANS;
    return engine::Vec2(std::cos(radians), std::sin(radians));
}

}  // namespace

// Node rotation is clockwise while rotateByAngle turns counter-clockwise, hence the minus sign.
engine::Vec2 PhysicsForceRays::followedPosition(const engine::Node* target, const engine::Vec2& anchor) {
    return target->getPosition() +
           anchor.rotateByAngle(engine::Vec2::ZERO, -target->getRotation() * DEGREES_TO_RADIANS);
}

int PhysicsForceRays::centralAngle(const data::PhysicsForceBaseData& record, const engine::Node* target,
                                   float initAngle) {
    // Direction 0 gives 450 % 360 = 90, straight up; direction 90 gives 0, to the right.
    int angle = (UP_TO_X_AXIS - static_cast<int>(record.getDirection())) % FULL_CIRCLE;
    if (target && record.getRotateAccordingToConnectedObject()) {
        const float turned = target->getRotation() - initAngle;
        // A clockwise turn lowers the counter-clockwise angle: 90 with the target turned by 30
        // becomes 60. An unusable turn is left out, since converting it to int would be undefined.
        if (isUsable(turned)) angle = (angle - static_cast<int>(turned)) % FULL_CIRCLE;
    }
    return angle;
}

int PhysicsForceRays::fanAngle(const data::PhysicsForceBaseData& record) {
    if (!record.getLimitDirectionRange()) return FULL_CIRCLE;
    // The sign is dropped and the fraction cut: -45.7 opens 45 degrees.
    return static_cast<int>(std::min(std::fabs(record.getFanAngle()), static_cast<double>(FULL_CIRCLE)));
}

int PhysicsForceRays::bandWidth(const data::PhysicsForceBaseData& record) {
    return static_cast<int>(record.getBandWidth());
}

void PhysicsForceRays::castFan(int angle, int opening, const engine::Vec2& position, float distance,
                               const CastRay& cast) {
    // An odd opening leans one degree counter-clockwise: angle 0 and opening 45 cover -22 to 23.
    // Opening 0 casts the single middle ray.
    const int first = angle - opening / 2;
    for (int i = 0; i <= opening; ++i) {
        const engine::Vec2 d = unitAt(first + i);
        cast(position, position + d * distance, d);
    }
}

void PhysicsForceRays::castBand(int angle, int width, const engine::Vec2& position, float distance,
                                const CastRay& cast) {
    if (width < 0) return;
    const engine::Vec2 d = unitAt(angle);
    const engine::Vec2 across(-d.y, d.x);
    // Past the widest band only the middle rays are cast.
    constexpr int HALF = data::MAX_BAND_WIDTH / 2;
    // Width 5 runs from offset 2 down to -3, six rays. Both ends are clamped so that a huge width
    // does not flood the frame with rays.
    const int first = std::min(width / 2, HALF);
    const int last = std::max(width / 2 - width, -HALF);
    for (int k = first; k >= last; --k) {
        const engine::Vec2 start = position + across * static_cast<float>(k);
        cast(start, start + d * distance, d);
    }
}

double PhysicsForceRays::reach(double distance, bool infinite, const data::SceneData* sceneData) {
    if (!infinite) return distance;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const int across = sceneData ? sceneData->getHorzScreenCount() : 1;
    const int down = sceneData ? sceneData->getVertScreenCount() : 1;
    // 3 by 1 screens of 960 x 640 give max(2880, 640) = 2880.
    return std::max(visible.width * static_cast<float>(across), visible.height * static_cast<float>(down));
}

bool PhysicsForceRays::isUsable(double value) {
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<int>::max());
}

bool PhysicsForceRays::checkRecord(const data::PhysicsForceBaseData& record, double distance,
                                   const char* kind) {
    const double values[] = {record.getStrength(), record.getDirection(), record.getFanAngle(),
                             record.getBandWidth(), distance};
    if (std::all_of(std::begin(values), std::end(values), isUsable)) return true;
    engine::Log::warning("%s: a value is not finite or out of range", kind);
    return false;
}

// owner receives the body's own node in both cases; for the object groups the parent supplies
// object and the layer. On a false return owner and object may already be written, layerId is not.
bool PhysicsForceRays::ownerOf(const engine::PhysicsBody* body, int group, engine::Node** owner, int* layerId,
                               Object** object) {
    engine::Node* node = body ? body->getNode() : nullptr;
    if (!node) return false;
    *owner = node;
    *object = nullptr;
    if (group == OBJECT_GROUP || group == OBJECT_GROUP_ALT) {
        auto* parent = dynamic_cast<Object*>(node->getParent());
        if (!parent) return false;
        *object = parent;
        *layerId = parent->getLayerId();
        return true;
    }
    auto* part = dynamic_cast<PhysicsBase*>(node);
    if (!part) return false;
    *layerId = part->getLayerId();
    return true;
}

// Takes off the body's origin, then undoes its turn: for a body at (100, 50) with no offset,
// turned by 90, the point (100, 60) becomes (-10, 0).
engine::Vec2 PhysicsForceRays::pointInBody(const engine::PhysicsBody* body, const engine::Vec2& point) {
    const float rotation = body->getRotation() * DEGREES_TO_RADIANS;
    const engine::Vec2 origin =
        body->getPosition() + body->getPositionOffset().rotateByAngle(engine::Vec2::ZERO, -rotation);
    return (point - origin).rotateByAngle(engine::Vec2::ZERO, rotation);
}

engine::Vec2 PhysicsForceRays::vectorInBody(const engine::PhysicsBody* body, const engine::Vec2& vector) {
    return vector.rotateByAngle(engine::Vec2::ZERO, body->getRotation() * DEGREES_TO_RADIANS);
}

}  // namespace zerv
