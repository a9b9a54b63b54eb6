/*
 * Turns a rectangle record into a drawn part with a box body that the physics world moves. create
 * runs init, which checks the record, places and draws the part, then gives the body its mass,
 * moment, damping and group before attaching it; from then on update only carries the followers
 * along. The value check, material, mass and collision group all come from PhysicsDisk, so a
 * change there reaches rectangles as well.
 */
#include "scene/PhysicsRectangle.h"

#include "data/PhysicsPartData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"
#include "scene/PhysicsDisk.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<PhysicsRectangle> PhysicsRectangle::create(data::PhysicsPartData* part,
                                                          data::SceneData* sceneData, int layerId,
                                                          int parentScenePartId) {
    engine::RefPtr<PhysicsRectangle> rectangle(new PhysicsRectangle());
    return rectangle->init(part, sceneData, layerId, parentScenePartId) ? rectangle : nullptr;
}

bool PhysicsRectangle::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                            int parentScenePartId) {
    // A null part and a part of another kind both end up as a null record; the warning shows id -1
    // for the null part.
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsRectangleData>() : nullptr;
    if (!record) {
        engine::Log::warning("PhysicsRectangle: physics part %d is not a rectangle",
                             part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    initCommon("Rectangle", part, sceneData, layerId, parentScenePartId);
    _physicsData = record;

    // The values are checked before position, size and body are computed from them. A refused
    // record still returns true, so create hands back a part without a body rather than null.
    if (const char* bad = PhysicsDisk::findBadValue(*record)) {
        refuseBody(bad);
        return true;
    }

    setPosition(Scene::getPositionCocos2dFromScene(
        engine::Vec2(static_cast<float>(record->getX()), static_cast<float>(record->getY())), sceneData));
    const engine::Size size(static_cast<float>(record->getWidth()), static_cast<float>(record->getHeight()));
    setContentSize(size);
    drawPart(*record, engine::Vec2::ZERO, nullptr, [&](engine::DrawNode* node, const engine::Color4F& color) {
        node->drawSolidRect(engine::Vec2::ZERO, engine::Vec2(size.width, size.height), color);
    });

    engine::RefPtr<engine::PhysicsBody> body =
        engine::PhysicsBody::createBox(size, PhysicsDisk::materialOf(*record));
    // A body that came back without a shape is refused just like a null one, before mass or moment
    // is set on it.
    if (!body || body->getShapes().empty()) {
        refuseBody("a shape the physics world refused");
        return true;
    }
    body->setMass(PhysicsDisk::massOf(*record));
    // The mass is read back from the body, so setMass has to come first.
    body->setMoment(body->getMass() * (size.width * size.width + size.height * size.height) / 3.0f);
    body->setLinearDamping(0.0f);
    body->setAngularDamping(0.0f);
    body->setGroup(PhysicsDisk::BODY_GROUP);
    attachBody(body.get(), *record);
    setRotation(static_cast<float>(record->getRotation()));
    return true;
}

void PhysicsRectangle::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
}

void PhysicsRectangle::update(float) {
    updateFollowers();
}

}  // namespace zerv
