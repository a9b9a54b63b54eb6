// The object-create command: new objects at this object, at one of its
// connection points or at the objects it has locked on to.
#include <algorithm>

#include "app/GameManager.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ProjectData.h"
#include "data/Vertex4.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

using CreatePosition = data::ObjectCommandObjectCreateData::EnumCreatePosition;

// All three conditions must hold before a connection point is used. With a connect id of -1, or
// with locked objects as the position, createPositionAt() takes the target's centre instead.
bool atConnectionPoint(const data::ObjectCommandObjectCreateData& command) {
    return command.getUseConnect() && command.getCreatePosition() == CreatePosition::ThisObject &&
           command.getConnectId() >= 0;
}

}  // namespace

// Gathers the targets first, then makes one object per target: createPositionAt() finds the spot,
// Object::create builds the object and setUpCreatedObject() registers it. A target that fails a
// step is skipped and the others still get their object.
void Object::execActionObjectCreate(data::ObjectCommandData* command) {
    const auto* create = dynamic_cast<const data::ObjectCommandObjectCreateData*>(command);
    if (!create || !_sceneLayer) return;
    // Made objects can run commands that remove this one.
    const engine::RefPtr<Object> self(this);
    Scene* scene = currentScene();

    Scene::ObjectArray targets;
    switch (create->getCreatePosition()) {
        case CreatePosition::ThisObject: targets.emplace_back(this); break;
        case CreatePosition::LockedObjects:
            if (scene) targets = scene->getObjectAllLocked(getInstanceId(), _sceneLayer->getType());
            break;
    }
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const data::ObjectData* definition =
        project && create->getObjectId() >= 0 ? project->getObjectData(static_cast<uint32_t>(create->getObjectId()))
                                              : nullptr;

    for (const engine::RefPtr<Object>& target : targets) {
        if (!target) continue;
        bool found = true;
        const engine::Vec2 position = createPositionAt(*create, *target, &found);
        if (!found) continue;
        if (definition && definition->getTestplayOnly()) continue;
        // With rotation on, the display direction goes in as the move direction id. With -1,
        // init() falls back to the initial directions in the definition.
        const int displayDirection = create->getUseRotation() ? getDispDirection() : -1;
        engine::RefPtr<Object> made = Object::create(_sceneLayer, create->getObjectId(), -1, position,
                                                     engine::Vec2(1.0f, 1.0f), 0.0f, displayDirection, -1, -1, -1);
        if (!made) continue;
        // init() has also turned that direction id into a movement direction. Zeroing it leaves
        // the new object facing the way its maker does without setting off that way.
        if (create->getUseRotation()) {
            if (ObjectMovement* movement = made->getObjectMovement()) movement->setDirection(engine::Vec2::ZERO);
        }
        setUpCreatedObject(*create, *made);
    }
}

engine::Vec2 Object::createPositionAt(const data::ObjectCommandObjectCreateData& command, Object& target,
                                      bool* found) const {
    *found = true;
    engine::Vec2 position;
    if (atConnectionPoint(command)) {
        Vertex4 quad;
        // A failed lookup clears found, and the caller then makes nothing for this target.
        if (!target.getTimeline(3, command.getConnectId(), quad)) {
            *found = false;
            return position;
        }
        position = target.toScene(quad[0]);
    } else {
        position = target.getCenterPosition();
    }
    // The adjustment applies to both kinds of position: a centre of (200, 120) with an adjustment
    // of (10, -5) gives (210, 115).
    return position + engine::Vec2(static_cast<float>(command.getAdjustX()),
                                   static_cast<float>(command.getAdjustY()));
}

void Object::setUpCreatedObject(const data::ObjectCommandObjectCreateData& command, Object& made) {
    SceneLayer* layer = _sceneLayer;
    Scene* scene = currentScene();
    // Collision node, object id, instance id and count, layer id and the
    // layer's physics masks.
    made.initialize(scene, layer);
    // initialize() has just set the layer id from the layer; this object's own id replaces it, so
    // maker and made object agree.
    made.setLayerId(_layerId);
    made.setSceneIdOfFirstCreated(_sceneIdOfFirstCreated);

    if (layer->getType() == SceneLayer::EnumType::Scene && scene) {
        ViewportLight* light = scene->getViewportLight();
        ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(_layerId) : nullptr;
        const data::ObjectData* definition = made.getObjectData();
        // Lights need a holder for this layer id as well as a definition with the flag set and at
        // least one setting.
        if (holder && definition && definition->getViewportLightSettingFlag() &&
            !definition->getViewportLightSettingList().empty()) {
            if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(&made, light, layer))
                holder->getViewportLightObjectList().push_back(lights);
        }
    }
    layer->addObject(&made);
    layer->createPhysicsObjectWithObject(&made);

    if (command.getChildObject()) {
        engine::Vec2 offset;
        int connectId = -1;
        // A child made at this object keeps the plain adjustment as its offset, along with the
        // connection point to follow, if one is used. For a locked target the offset is measured:
        // a centre of (100, 100) and a child at (160, 130) give (60, 30).
        if (command.getCreatePosition() == CreatePosition::ThisObject) {
            if (command.getUseConnect()) connectId = command.getConnectId();
            offset = engine::Vec2(static_cast<float>(command.getAdjustX()), static_cast<float>(command.getAdjustY()));
        } else {
            // Measured from the point the child follows, so it stays where
            // it was made.
            offset = made.getPosition() - getCenterPosition();
        }
        // finalize() looks for this id when the parent goes and sets it back to -1.
        if (data::PlayObjectData* play = made.getPlayObjectData()) play->setParentObjectInstanceId(getInstanceId());
        addChildObject(&made, offset, connectId);
        // A child born during a hit stop that extends to children takes over the parent's whole
        // hit stop state, so that both are held by the same settings.
        if (_hitStopExecuting && _hitStopChild) {
            made.setHitStopExecuting(_hitStopExecuting);
            made.setHitStopFrame(_hitStopFrame);
            made.setHitStopGameSpeed(_hitStopGameSpeed);
            made.setHitStopEffectDuration(_hitStopEffectDuration);
            made.setHitStopParent(_hitStopParent);
            made.setHitStopChild(_hitStopChild);
        }
    }
    if (command.getLowerPriority()) addConnectObjectDispPriority(&made, true);
    if (command.getGridMagnet()) made.setNeedAbsorbToTileCorners(true);
}

}  // namespace zerv
