#pragma once

#include <functional>

#include "data/PhysicsForceBaseData.h"
#include "data/SceneData.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsRayCastInfo.h"

namespace engine {
class Node;
class PhysicsBody;
}  // namespace engine

namespace zerv {

class Object;

// What explosions and attraction areas share: where they stand when fixed to
// a node, which way their rays point, the fan or band of rays they cast each
// frame, and how a ray's hit is turned into a push on the body.
class PhysicsForceRays {
public:
    // Degrees to radians as the parts compute it.
    static constexpr float DEGREES_TO_RADIANS = 0.017453292f;
    // A fan never needs more than one ray per degree of a full circle.
    static constexpr int FULL_CIRCLE = 360;

    // One ray: from start to end, pointing along direction (unit length).
    using CastRay =
        std::function<void(const engine::Vec2& start, const engine::Vec2& end, const engine::Vec2& direction)>;

    // The place of a part fixed to target at anchor (in the target's frame).
    static engine::Vec2 followedPosition(const engine::Node* target, const engine::Vec2& anchor);
    // The rays' central angle, counter-clockwise from the x axis in whole
    // degrees: the record's direction is clockwise from up, and a part that
    // turns with its target adds the target's turn since the part was fixed.
    static int centralAngle(const data::PhysicsForceBaseData& record, const engine::Node* target,
                            float initAngle);
    // The fan's opening: the record's angle (at most a full circle) when the
    // range is limited, else a full circle.
    static int fanAngle(const data::PhysicsForceBaseData& record);
    // The band's width in whole pixels.
    static int bandWidth(const data::PhysicsForceBaseData& record);
    // a + 1 rays, one per degree, from the centre outward, centred on angle.
    static void castFan(int angle, int opening, const engine::Vec2& position, float distance,
                        const CastRay& cast);
    // width + 1 parallel rays one pixel apart, across the direction at
    // offsets width / 2 down to width / 2 - width; none for a negative width.
    // Offsets beyond half the widest band on either side are not cast.
    static void castBand(int angle, int width, const engine::Vec2& position, float distance,
                         const CastRay& cast);

    // The rays' length: the record's distance, or for an infinite part the
    // longer side of the whole scene (its screens at the visible size).
    static double reach(double distance, bool infinite, const data::SceneData* sceneData);

    // Whether a record's value can reach the physics library: finite and
    // within the range of an int (the parts truncate some of them).
    static bool isUsable(double value);
    // Whether every value of the record is usable; logs the part otherwise.
    static bool checkRecord(const data::PhysicsForceBaseData& record, double distance, const char* kind);

    // The owner of a hit body with a positive group and the layer it lives
    // on: an object's body (groups 1 and 4) is owned by the node's parent
    // object, any other by the part it sits on. False when there is no such
    // owner. object receives the object for bodies of objects.
    static bool ownerOf(const engine::PhysicsBody* body, int group, engine::Node** owner, int* layerId,
                        Object** object);
    // A world point and a world vector in the body's own frame, the point
    // relative to the body's origin.
    static engine::Vec2 pointInBody(const engine::PhysicsBody* body, const engine::Vec2& point);
    static engine::Vec2 vectorInBody(const engine::PhysicsBody* body, const engine::Vec2& vector);
};

}  // namespace zerv
