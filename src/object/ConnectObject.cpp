/*
 * Creates an object attached to a base object by a connect setting and keeps it in place until the
 * tie is cut. A child object is tied into the base through addChildObject and only has its offset
 * refreshed; any other is put back at the computed connect position after each update.
 * _isConnecting, _connectBaseObject and _connectionId decide which way the three update phases go.
 * When an unparented object finds its base gone, objectUpdateAfter calls unconnect, and from then
 * on it updates as an ordinary object.
 */
#include "object/ConnectObject.h"

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

// Compared with the setting's position type as plain numbers, so the values must match the data.
// In basePosition an unlisted type falls back to the base's own position.
enum PositionType : int { CENTRE = 0, FOOT = 1, CONNECTION_POINT = 2 };

data::ObjectConnectSettingData* connectSettingOf(const Object& base, int settingId) {
    const data::ObjectData* definition = base.getObjectData();
    if (!definition) return nullptr;
    for (const auto& entry : definition->getConnectSettingList()) {
        // The match is on the id stored in the setting, not on the key of the list entry, and
        // empty entries are skipped.
        if (entry.second && static_cast<int>(entry.second->getId()) == settingId) return entry.second.get();
    }
    return nullptr;
}

// The scene of the object's layer wins, and the game's current scene is the fallback. The result
// can be null, so callers must check it.
Scene* sceneOf(const Object& object) {
    SceneLayer* layer = object.getSceneLayer();
    if (layer && layer->getScene()) return layer->getScene();
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

void reorder(Object& object, int zOrder) {
    // Returning early avoids reordering the parent's children every frame. An object without a
    // parent node keeps its order.
    if (object.getLocalZOrder() == zOrder) return;
    if (engine::Node* parent = object.getParent()) parent->reorderChild(&object, zOrder);
}

}  // namespace

ConnectObject::CreateFunc ConnectObject::create = &ConnectObject::_create;

engine::RefPtr<ConnectObject> ConnectObject::_create(Object* base, int connectSettingId) {
    engine::RefPtr<ConnectObject> object(new ConnectObject());
    return object->init(base, connectSettingId) ? object : nullptr;
}

bool ConnectObject::init(Object* base, int connectSettingId) {
    SceneLayer* layer = base ? base->getSceneLayer() : nullptr;
    data::ObjectConnectSettingData* setting = base ? connectSettingOf(*base, connectSettingId) : nullptr;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign of the object id has to be checked before the cast to unsigned below, which would
    // turn a negative id into a huge one.
    if (!layer || !setting || !project || setting->getObjectId() < 0) return false;
    const data::ObjectData* definition = project->getObjectData(static_cast<uint32_t>(setting->getObjectId()));
    if (!definition) return false;
    // This must be stored before the next step, because basePosition and adjustment both read the
    // setting from the member.
    _objectConnectSettingData = setting;

    const engine::Vec2 start = basePosition(*base) + adjustment();
    // Either the connect setting or the object's own definition can ask for the base's facing.
    // Otherwise the direction stays -1 and Object::init gets no facing from the base.
    const bool takeOver = setting->getSetDirectionToConnectObjectDirection() || definition->getTakeoverDispDirection();
    int direction = -1;
    if (takeOver) {
        direction = base->getDispDirection();
        if (direction < 1) direction = base->calcDispDirection(nullptr);
    }
    if (!Object::init(layer, setting->getObjectId(), -1, start, engine::Vec2(1, 1), 0.0f, direction, -1, -1, -1))
        return false;
    // The facing is taken over for display only: the movement direction is cleared so that it does
    // not carry the object off. Follow type 1 is left out and keeps its movement direction.
    if (takeOver && static_cast<int>(definition->getFollowType()) != 1) {
        if (ObjectMovement* movement = getObjectMovement()) movement->setDirection(engine::Vec2::ZERO);
    }

    Scene* scene = sceneOf(*base);
    // Collision node, object id, instance id and count, layer id.
    initialize(scene, layer);
    _connectBaseObject = base;
    if (layer->getType() == SceneLayer::EnumType::Scene && scene && definition->getViewportLightSettingFlag() &&
        !definition->getViewportLightSettingList().empty()) {
        ViewportLight* light = scene->getViewportLight();
        ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(getLayerId()) : nullptr;
        if (holder) {
            if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(this, light, layer))
                holder->getViewportLightObjectList().push_back(lights);
        }
    }
    layer->addObject(this);

    _baseLocalZOrder = base->getLocalZOrder();
    const bool atPoint = static_cast<int>(setting->getPositionType()) == CONNECTION_POINT;
    // The id is kept only for the connection point type. With -1 the later lookups by
    // _connectionId refer to no particular point.
    _connectionId = atPoint ? setting->getConnectionId() : -1;
    if (setting->getChildObject()) {
        if (data::PlayObjectData* play = getPlayObjectData()) play->setParentObjectInstanceId(base->getInstanceId());
        base->addChildObject(this, adjustment(), _connectionId);
    }
    // Lower priority puts the object one step behind the base: with the base at 10 it gets 9. This
    // follows addObject and addChildObject, as reorder needs a parent node to work on.
    if (setting->getLowerPriority()) reorder(*this, _baseLocalZOrder - 1);
    base->addConnectObjectDispPriority(this, setting->getLowerPriority());
    // Set only near the end, so the update phases treat the object as connected only once base,
    // connection id and draw order are in place.
    _isConnecting = true;
    if (atPoint) applyConnectionVisibility(*base);
    return true;
}

engine::Vec2 ConnectObject::adjustment() const {
    const data::ObjectConnectSettingData* setting = _objectConnectSettingData.get();
    if (!setting) return engine::Vec2::ZERO;
    return {static_cast<float>(setting->getAdjustX()), static_cast<float>(setting->getAdjustY())};
}

engine::Vec2 ConnectObject::basePosition(const Object& base) const {
    const data::ObjectConnectSettingData* setting = _objectConnectSettingData.get();
    switch (setting ? static_cast<int>(setting->getPositionType()) : -1) {
        case CENTRE: return base.getCenterPosition();
        case FOOT: return base.getFootPosition();
        case CONNECTION_POINT: {
            Vertex4 quad;
            const int id = setting->getConnectionId();
            // Ids below 1 and points that the animation does not show at the moment both fall back
            // to the centre, so a position always comes back.
            if (id < 1 || !base.getTimeline(3, id, quad)) return base.getCenterPosition();
            return Scene::getPositionSceneFromCocos2d(quad[0], base.getSceneData());
        }
        default: return base.getPosition();
    }
}

engine::Vec2 ConnectObject::getConnectPosition() const {
    const Object* base = _connectBaseObject.get();
    if (!base) return engine::Vec2::ZERO;
    const engine::Vec2 at = basePosition(*base);
    const engine::Vec2 facing = getDirectionVector(base->getDispDirection());
    const engine::Vec2 adjust = adjustment();
    // The adjustment is mirrored on each axis where the base faces the negative way. With the base
    // point at (100, 50), an adjustment of (10, 5) and a facing of (-1, 0), the result is (90,
    // 55). The start position in init uses the adjustment unmirrored.
    return {at.x + (facing.x < 0.0f ? -adjust.x : adjust.x), at.y + (facing.y < 0.0f ? -adjust.y : adjust.y)};
}

void ConnectObject::applyConnectionVisibility(const Object& base) {
    const Player* player = base.getPlayer();
    // A base without a player counts as showing the point, so the object stays visible.
    const bool present = !player || player->getTimelineValid(_connectionId);
    // The two are equal only when the disabled flag is out of step with the point, so the flag and
    // the node's visibility change just when the point appears or disappears. The object's own
    // player is set on every call.
    if (getForceDisabled() == present) {
        setForceDisabled(!present);
        setVisible(present);
    }
    if (Player* own = getPlayer()) own->setVisible(present);
}

void ConnectObject::objectUpdateBefore(float dt) {
    if (_isConnecting) {
        const data::ObjectConnectSettingData* setting = _objectConnectSettingData.get();
        if (Object* parent = getOwnParentObject()) {
            const Object* base = _connectBaseObject ? _connectBaseObject.get() : parent;
            // Without lower priority the order follows the connection area: one behind the base
            // while its back side shows, level with it otherwise. The base order is the one read
            // in init.
            if (setting && !setting->getLowerPriority())
                reorder(*this, base->getAreaBackSide(_connectionId) ? _baseLocalZOrder - 1 : _baseLocalZOrder);
            if (setting && static_cast<int>(setting->getPositionType()) == CONNECTION_POINT)
                applyConnectionVisibility(*parent);
        } else if (!_connectBaseObject) {
            // With neither parent nor base there is nothing to follow, so this phase is skipped;
            // objectUpdateAfter cuts the tie later.
            return;
        }
    }
    Object::objectUpdateBefore(dt);
}

void ConnectObject::objectUpdateWallCollision(float dt) {
    if (_isConnecting && !getOwnParentObject() && !_connectBaseObject) return;
    Object::objectUpdateWallCollision(dt);
}

void ConnectObject::objectUpdateAfter(float dt) {
    if (!_isConnecting) {
        Object::objectUpdateAfter(dt);
        return;
    }
    if (getOwnParentObject()) {
        Object::objectUpdateAfter(dt);
        // A child is moved along by its parent, so only the offset is renewed, in case the
        // setting's adjustment has changed.
        setParentFollowPosOffset(adjustment());
        return;
    }
    if (!_connectBaseObject) {
        unconnect();
        return;
    }
    // Read before the base class update, which may move the object. It becomes the old position
    // below, so old and new position together span the whole step of this frame.
    const engine::Vec2 before = getPosition();
    Object::objectUpdateAfter(dt);
    const data::ObjectConnectSettingData* setting = _objectConnectSettingData.get();
    if (setting && static_cast<int>(setting->getPositionType()) == CONNECTION_POINT)
        applyConnectionVisibility(*_connectBaseObject);
    setOldPosition(before);
    if (const Player* player = getPlayer()) setOldWallPosition(player->getPosition());
    // This overrides any movement the update has just made: a connected object without a parent
    // ends each frame at the base's connect position.
    setPosition(getConnectPosition());
}

void ConnectObject::unconnect() {
    // Holds the object alive for the whole method, as removing it from the base may release the
    // last other reference.
    const engine::RefPtr<Object> self(this);
    _isConnecting = false;
    // The base has to be told before the pointer is cleared at the end, or it would keep this
    // object among its children and in its display priorities.
    if (Object* base = _connectBaseObject.get()) {
        base->removeChildObject(this);
        base->removeConnectObjectDispPriority(this);
    }
    changeParentObject(nullptr, engine::Vec2::ZERO, -1);
    if (ObjectMovement* movement = getObjectMovement()) movement->reset();
    _connectBaseObject = nullptr;
}

}  // namespace zerv
