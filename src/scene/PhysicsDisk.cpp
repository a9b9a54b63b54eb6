/*
 * Turns a disk record into a drawn node with a physics body. init checks the record, draws the
 * outline and hands the same points to createBody, so the picture and a polygon body come from one
 * set of numbers. A record of the wrong kind makes create return null, while a bad value or a
 * refused shape still yields a disk, only with no body attached by init.
 */
#include "scene/PhysicsDisk.h"

#include <cmath>
#include <typeinfo>

#include "data/PhysicsPartData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

}  // namespace

engine::RefPtr<PhysicsDisk> PhysicsDisk::create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                int layerId, int parentScenePartId) {
    engine::RefPtr<PhysicsDisk> disk(new PhysicsDisk());
    return disk->init(part, sceneData, layerId, parentScenePartId) ? disk : nullptr;
}

// The finite test is made on the float, since that is what the body gets: 1e300 is finite as a
// double but infinite once narrowed. It has to come before the size test, because a NaN width
// compares false with 0 and would pass there.
const char* PhysicsDisk::findBadValue(const data::PhysicsDiskData& record) {
    for (double value :
         {record.getX(), record.getY(), record.getWidth(), record.getHeight(), record.getRotation(),
          record.getDensity(), record.getMass(), record.getFriction(), record.getRepulsion()}) {
        if (!std::isfinite(static_cast<float>(value))) return "a value that is not a finite number";
    }
    if (record.getWidth() <= 0.0 || record.getHeight() <= 0.0) return "a size of zero or less";
    return nullptr;
}

engine::PhysicsMaterial PhysicsDisk::materialOf(const data::PhysicsDiskData& record) {
    // Repulsion goes in before friction; both are floats, so a swap would compile unnoticed.
    return engine::PhysicsMaterial(static_cast<float>(record.getDensity()),
                                   static_cast<float>(record.getRepulsion()),
                                   static_cast<float>(record.getFriction()));
}

float PhysicsDisk::massOf(const data::PhysicsDiskData& record) {
    // Only zero and negative masses are replaced: 0.001 stays 0.001 although it is below
    // MINIMUM_MASS.
    return record.getMass() > 0.0 ? static_cast<float>(record.getMass()) : MINIMUM_MASS;
}

bool PhysicsDisk::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                       int parentScenePartId) {
    // A rectangle's record is a disk's with another meaning: only a disk
    // record itself makes a disk.
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsDiskData>() : nullptr;
    if (!record || typeid(*record) != typeid(data::PhysicsDiskData)) {
        engine::Log::warning("PhysicsDisk: physics part %d is not a disk", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    initCommon("Disk", part, sceneData, layerId, parentScenePartId);
    _physicsData = record;

    if (const char* bad = findBadValue(*record)) {
        refuseBody(bad);
        return true;
    }

    setPosition(Scene::getPositionCocos2dFromScene(
        engine::Vec2(static_cast<float>(record->getX()), static_cast<float>(record->getY())), sceneData));
    const float rx = static_cast<float>(record->getWidth()) * 0.5f;
    const float ry = static_cast<float>(record->getHeight()) * 0.5f;
    setContentSize(engine::Size(rx * 2.0f, ry * 2.0f));

    engine::Vec2 outline[CIRCLE_POINT_MAX];
    // Ten degrees a step, counter-clockwise from the x axis: at scale 1, i = 9 is the top point
    // (0, ry). i = 35 stops at 350 degrees, leaving the last edge to close back to the first
    // point.
    for (int i = 0; i < CIRCLE_POINT_MAX; ++i) {
        const float a = static_cast<float>(i * 10) * DEGREES_TO_RADIANS;
        outline[i] = engine::Vec2(std::cos(a) * getScaleX() * rx, std::sin(a) * getScaleY() * ry);
    }
    // The callback holds outline by reference, so it is valid only until init returns.
    drawPart(*record, engine::Vec2(rx, ry), nullptr,
             [&](engine::DrawNode* node, const engine::Color4F& color) {
                 node->drawSolidPoly(outline, CIRCLE_POINT_MAX, color);
             });

    engine::RefPtr<engine::PhysicsBody> body = createBody(*record, rx, ry, outline);
    if (!body) {
        refuseBody("a shape the physics world refused");
        return true;
    }
    attachBody(body.get(), *record);
    setRotation(static_cast<float>(record->getRotation()));
    return true;
}

engine::RefPtr<engine::PhysicsBody> PhysicsDisk::createBody(const data::PhysicsDiskData& record, float rx,
                                                            float ry, const engine::Vec2* outline) const {
    const engine::PhysicsMaterial material = materialOf(record);
    // Equal width and height give identical floats, so an exact comparison is enough to pick the
    // circle.
    engine::RefPtr<engine::PhysicsBody> body =
        rx == ry ? engine::PhysicsBody::createCircle(rx, material)
                 : engine::PhysicsBody::createPolygon(outline, CIRCLE_POINT_MAX, material);
    if (!body || body->getShapes().empty()) return nullptr;
    body->setMass(massOf(record));
    // Moment of a solid ellipse, mass * (rx * rx + ry * ry) / 4: radii 20 and 10 with mass 2 give
    // 500 * 2 * 0.25 = 250. It reads the mass back, so setMass must come first.
    body->setMoment((ry * ry + rx * rx) * body->getMass() * 0.25f);
    body->setLinearDamping(0.0f);
    body->setAngularDamping(0.0f);
    body->setGroup(BODY_GROUP);
    return body;
}

void PhysicsDisk::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
}

void PhysicsDisk::update(float) {
    updateFollowers();
}

}  // namespace zerv
