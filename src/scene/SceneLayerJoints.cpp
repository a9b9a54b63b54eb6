// The scene layer's builders of physics parts and joints: the parts of the
// scene's records on this layer and those an object brings, the pins,
// ropes, springs and axes that join them, and the explosion and attraction
// parts that push them.
#include <cmath>
#include <initializer_list>

#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/PhysicsAxisData.h"
#include "data/PhysicsDiskData.h"
#include "data/PhysicsExplosionData.h"
#include "data/PhysicsForceData.h"
#include "data/PhysicsPinData.h"
#include "data/PhysicsRopeData.h"
#include "data/PhysicsSpringData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsConstants.h"
#include "engine/physics/PhysicsJointGroove.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsJointSpring.h"
#include "engine/physics/PhysicsWorld.h"
#include "object/Object.h"
#include "object/ObjectPhysicsAnchors.h"
#include "scene/PhysicsAttraction.h"
#include "scene/PhysicsAxis.h"
#include "scene/PhysicsDisk.h"
#include "scene/PhysicsExprosion.h"
#include "scene/PhysicsPin.h"
#include "scene/PhysicsRectangle.h"
#include "scene/PhysicsRopeParts.h"
#include "scene/PhysicsSpring.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using Type = data::PhysicsPartData::EnumPhysicsType;

// A connection id of an object's part that names the object's own
// physics node.
constexpr int OBJECT_END_ID = 99999998;
// Rope lengths and a spring's natural length are multiplied by this before they reach the physics
// world, so a record length of 2.5 becomes 120 pixels. Positions and offsets in the records are
// not scaled by it.
constexpr float PIXELS_PER_METRE = 48.0f;
// A spring constant per metre becomes a stiffness per pixel (x 1000 / 48).
constexpr float SPRING_STIFFNESS_PER_CONSTANT = 1000.0f / PIXELS_PER_METRE;
// An axis's rpm becomes an angular velocity limit of rpm / 10.
constexpr float RPM_TO_ANGULAR_LIMIT = 0.1f;
// A groove reaches ten spring lengths from its anchor.
constexpr float GROOVE_LENGTH_FACTOR = 10.0f;
// Pivots around a pinned pair's upper end: several pins at spread points
// hold the two bodies at a fixed angle.
const engine::Vec2 WELD_OFFSETS[] = {{0.0f, 0.0f}, {29.0f, 0.0f}, {-23.0f, -5.0f}, {11.0f, 19.0f},
                                     {-13.0f, -17.0f}};
constexpr int DRAW_ORDER_PER_DISP_PRIORITY = 1000;

// Display priority weighs a thousand times more than the part's own priority: display priority 2
// with priority 15 gives 2015. Parts stay grouped by display priority as long as their own
// priorities lie between 0 and 999.
int drawOrder(const PhysicsBase* part) {
    return part->getDispPriority() * DRAW_ORDER_PER_DISP_PRIORITY + part->getPriority();
}

// A null node gives a null body, so the joint builders can pass an end that was not resolved and
// test the body alone.
engine::PhysicsBody* bodyOf(const engine::Node* node) {
    return node ? node->getPhysicsBody() : nullptr;
}

engine::PhysicsBody* bodyOf(const SceneLayer::ConnectTarget* end) {
    return end ? bodyOf(end->getTarget()) : nullptr;
}

// A missing body counts as not dynamic. The joint builders use this to skip pairs in which nothing
// could move.
bool isDynamic(const engine::PhysicsBody* body) {
    return body && body->isDynamic();
}

// Returns -1 for a null object and for an object without a placement, the same value
// createPhysicsObject passes for parts that belong to the scene itself.
int parentIdOf(const Object* object) {
    const data::ScenePartObjectData* placement = object ? object->getScenePartObjectData() : nullptr;
    return placement ? static_cast<int>(placement->getId()) : -1;
}

// Any missing link on the way to the setting reads as false, so scene parts, which come with a
// null object, get the default behaviour where the marker may follow an object.
bool followsConnectedPhysics(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    const data::ObjectPhysicsSettingData* setting = definition ? definition->getPhysicsSetting() : nullptr;
    return setting && setting->getFollowConnectedPhysics();
}

// Values from the records reach the physics library only when finite.
bool allFinite(std::initializer_list<double> values, const data::PhysicsPartData* part, const char* kind) {
    // NaN and both infinities are rejected. The first bad value logs and ends the check, so one
    // call warns at most once. Builders call this before they create a part or a joint, so a
    // rejected record leaves nothing half built in the layer.
    for (double value : values) {
        if (std::isfinite(value)) continue;
        engine::Log::warning("SceneLayer: %s %d has a value that is not finite; it is not built", kind,
                             part->getId());
        return false;
    }
    return true;
}

// A null part returns null without a warning, while a part whose data is not of the requested type
// is logged. Callers need only test the returned pointer.
template <class Record>
Record* recordOf(data::PhysicsPartData* part, const char* kind) {
    auto* record = part ? part->getPhysicsDataAs<Record>() : nullptr;
    if (!record && part)
        engine::Log::warning("SceneLayer: physics part %d has no %s record; it is not built", part->getId(), kind);
    return record;
}

// Accepts null, so the result of a construct call can be passed straight in. The temporary
// reference behind a caller's get() lasts until the whole call expression ends, which keeps the
// joint alive in here. When collide is false the two joined bodies stop colliding with each other,
// and this is set before the world receives the joint; when it is true the joint's own setting is
// left alone.
void addJoint(engine::PhysicsJoint* joint, bool collide) {
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    if (!joint || !world) return;
    if (!collide) joint->setCollisionEnable(false);
    world->addJoint(joint);
}

// An invisible copy of the marker's frame inside the node it is pinned to;
// the node's update moves the marker to it.
void addCarrier(PhysicsBase* marker, engine::Node* target) {
    // The marker's frame is copied once, as it stands now. Callers must therefore first give the
    // marker its position in the target's own coordinates; a later change to the marker does not
    // reach the carrier.
    engine::RefPtr<engine::Node> carrier = engine::Node::create();
    carrier->setAnchorPoint(marker->getAnchorPoint());
    carrier->setScale(marker->getScaleX(), marker->getScaleY());
    carrier->setRotation(marker->getRotation());
    carrier->setContentSize(marker->getContentSize());
    carrier->setPosition(marker->getPosition());
    carrier->setVisible(false);
    target->addChild(carrier.get(), marker->getPriority());
    // A target that is a physics part also records the carrier together with its marker. The list
    // is copied, extended and put back, so markers pinned to the same part earlier stay in it.
    // Other targets get the child node alone.
    if (auto* base = dynamic_cast<PhysicsBase*>(target)) {
        PhysicsBase::ConnectToBaseList riders = base->getConnectToBaseList();
        riders.push_back({carrier, marker});
        base->setConnectToBaseList(std::move(riders));
    }
}

void addToObjectParts(Object* object, PhysicsBase* part) {
    if (object) object->getPhysicsPartsList().emplace_back(part);
}

}  // namespace

engine::RefPtr<SceneLayer::ConnectRope> SceneLayer::ConnectRope::create() {
    return engine::RefPtr<ConnectRope>(new ConnectRope());
}

// --- whole builds ------------------------------------------------------------------------------------

void SceneLayer::createPhysicsObject(data::SceneData* sceneData) {
    if (!sceneData) return;
    // Disks and rectangles are created during the walk, while pins and all other types are only
    // collected. Joints find their ends by id in parts, and a joint's record may come before the
    // record of a body it names, so the bodies must all exist first.
    PhysicsObjectList parts;
    std::vector<data::PhysicsPartData*> pins;
    std::vector<data::PhysicsPartData*> others;
    for (const auto& entry : sceneData->getScenePartPhysicsList()) {
        data::PhysicsPartData* record = entry.second.get();
        // Layer indices in the records count from 0 and _layerId is one higher: a record with
        // index 0 is built by the layer whose id is 1.
        if (!record || record->getLayerIndex() + 1 != _layerId) continue;
        engine::RefPtr<PhysicsBase> solid;
        switch (record->getType()) {
            case Type::Disk:
                solid = PhysicsDisk::create(record, sceneData, _layerId, -1);
                break;
            case Type::Rectangle:
                solid = PhysicsRectangle::create(record, sceneData, _layerId, -1);
                break;
            case Type::Pin:
                pins.push_back(record);
                // This continues the loop over the records, not the switch, so the code after the
                // switch runs for disks and rectangles alone.
                continue;
            default:
                others.push_back(record);
                continue;
        }
        if (!solid) continue;
        placePart(solid.get(), nullptr);
        parts.push_back(solid);
    }
    buildJointsAndWeld(pins, others, sceneData, parts, nullptr);
}

void SceneLayer::createPhysicsObjectWithObject(Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (!definition || !definition->getPhysicsSettingFlag()) return;
    const data::ScenePartObjectData* placement = object->getScenePartObjectData();
    const data::IdTable<data::PhysicsPartData>* list =
        placement ? placement->getPhysicsPartList() : nullptr;
    // A placement's own list replaces the definition's list as a whole when it has entries; the
    // two are not merged. An absent or empty placement list falls back to the definition.
    if (!list || list->size() == 0) list = &definition->getPhysicsPartList();
    if (list->size() == 0) return;

    data::SceneData* sceneData = getSceneData();
    const int parentId = parentIdOf(object);
    PhysicsObjectList parts;
    std::vector<data::PhysicsPartData*> pins;
    std::vector<data::PhysicsPartData*> others;
    // Object lists are keyed by priority from 1; every key up to the count
    // is tried.
    for (int64_t key = 0; key <= static_cast<int64_t>(list->size()); ++key) {
        // With three entries the keys 0, 1, 2 and 3 are tried, and a key without a record is
        // skipped. Going through the keys in rising order also fixes the order in which parts are
        // created and joints are built.
        const engine::RefPtr<data::PhysicsPartData>* found = list->find(key);
        data::PhysicsPartData* record = found ? found->get() : nullptr;
        if (!record) continue;
        engine::RefPtr<PhysicsBase> solid;
        const data::PhysicsDiskData* shape = nullptr;
        switch (record->getType()) {
            case Type::Disk:
                solid = PhysicsDisk::create(record, sceneData, _layerId, parentId);
                shape = record->getPhysicsDataAs<data::PhysicsDiskData>();
                break;
            case Type::Rectangle:
                solid = PhysicsRectangle::create(record, sceneData, _layerId, parentId);
                // The rectangle's record is read through the disk type because just its x and y
                // are needed below. If the conversion gives null, the part is dropped by the check
                // after the switch.
                shape = record->getPhysicsDataAs<data::PhysicsDiskData>();
                break;
            case Type::Pin:
                pins.push_back(record);
                continue;
            default:
                others.push_back(record);
                continue;
        }
        if (!solid || !shape) continue;
        // The record's point is relative to the object, so it is converted with the object's
        // position as base. Unlike in createPhysicsObject, the part is not added to _objectSetNode
        // here; it goes into the object's own part list and is registered for drawing with the
        // object.
        solid->setPosition(recordPoint(
            engine::Vec2(static_cast<float>(shape->getX()), static_cast<float>(shape->getY())), sceneData, object));
        parts.push_back(solid);
        addToObjectParts(object, solid.get());
        registDrawListForPhysicsPartsWithObjectByDrawPriority(object, solid.get());
    }
    buildJointsAndWeld(pins, others, sceneData, parts, object);
}

void SceneLayer::buildJointsAndWeld(const std::vector<data::PhysicsPartData*>& pins,
                                    const std::vector<data::PhysicsPartData*>& others,
                                    data::SceneData* sceneData, PhysicsObjectList& parts, Object* object) {
    // Pins run first and merely note which pairs they hold together; the welding waits until the
    // end. A pin without a lower end turns its upper body static, and the test for a dynamic body
    // before welding has to see the result of all pins, whatever their order.
    PinnedPhysicsList pinned;
    for (data::PhysicsPartData* pin : pins) createPinJoint(pin, sceneData, _layerId, parts, object, pinned);
    // These records are built in the order they were collected, and each looks its ends up in
    // parts as it stands at that moment. Rope segments, springs and axes are appended while they
    // are built, so a later record can find them there and an earlier one cannot.
    for (data::PhysicsPartData* record : others) {
        switch (record->getType()) {
            case Type::Rope:
                createRopeJoint(record, sceneData, _layerId, parts, object);
                break;
            case Type::Spring:
                createSpringJoint(record, sceneData, _layerId, parts, object);
                break;
            case Type::Axis:
                createAxisJoint(record, sceneData, _layerId, parts, object);
                break;
            case Type::Explosion:
                createExplode(record, sceneData, _layerId, parts, object);
                break;
            case Type::Force:
                createForce(record, sceneData, _layerId, parts, object);
                break;
            default:
                break;
        }
    }
    // Markers and segments made by the joint builders are in parts by now as well, so the layer
    // takes them over together with the solids. The list is extended, not replaced, because each
    // object brought to the layer adds its own parts.
    _physicsObjectList.insert(_physicsObjectList.end(), parts.begin(), parts.end());
    for (const PinnedPhysicsInfo& pair : pinned) {
        // One dynamic body is enough for a weld to matter. A pair in which neither end is dynamic
        // is passed over without a warning, and that includes pairs where both bodies are missing.
        if (isDynamic(bodyOf(pair.second.get())) || isDynamic(bodyOf(pair.first.get())))
            createPhysicsJointPin(pair.first.get(), pair.second.get());
    }
}

// --- shared steps -------------------------------------------------------------------------------------

engine::Vec2 SceneLayer::recordPoint(const engine::Vec2& point, data::SceneData* sceneData,
                                     Object* object) const {
    // Without an object the point is a scene coordinate and is converted directly. With an object
    // it is an offset from the object whose y grows downwards, so y is subtracted after
    // conversion: a base of (200, 300) and a point of (10, 40) give (210, 260).
    if (!object) return Scene::getPositionCocos2dFromScene(point, sceneData);
    const engine::Vec2 base = Scene::getPositionCocos2dFromScene(object->getPosition(), sceneData);
    return engine::Vec2(base.x + point.x, base.y - point.y);
}

SceneLayer::ResolvedEnd SceneLayer::resolveConnection(int id, int subId, int x, int y,
                                                      const PhysicsObjectList& parts, Object* object) const {
    // A default end, with a null target, is the answer for both an unconnected id and an id that
    // is not found; callers test target to tell. Otherwise the target comes with its position and
    // with an offset that is not yet turned by the target's rotation.
    ResolvedEnd end;
    // A negative id leaves the end unconnected (and names no part).
    if (id < 0) return end;
    engine::Node* target = nullptr;
    if (object) {
        // Inside an object, ids are looked up among that object's parts, apart from the one id
        // reserved for the object's own node, and subId plays no role. Without an object the
        // layer's lookup uses both ids and reports itself whether it found an object's node.
        if (id == OBJECT_END_ID) {
            target = object->getphysicsNode();
            end.isObject = target != nullptr;
        } else {
            target = getConnectedPhysicsPartsFromList(&parts, id);
        }
    } else {
        target = getConnectedTarget(id, subId, &parts, end.isObject);
    }
    if (!target) return end;
    // The record's y points down and the engine's y points up, hence the sign change: a record
    // offset of (4, 12) becomes (4, -12).
    end.offset = engine::Vec2(static_cast<float>(x), static_cast<float>(-y));
    end.position = target->getPosition();
    if (end.isObject) {
        // Scene records pass no object, so the owner is then taken from the physics node's parent.
        // The call updates the offset, and its other output is not needed because the node's
        // position was stored above.
        Object* owner = object ? object : dynamic_cast<Object*>(target->getParent());
        engine::Vec2 unused;
        getObjectAnchorAndPos(owner, unused, end.offset);
    } else {
        // An end on a rope may be replaced by another node here, with offset and position changed
        // to match. That is why end.target is stored after this call and not before it.
        target = checkConnectToRope(target, id, x, end.offset, end.position, &parts, end.isRope);
    }
    end.target = target;
    return end;
}

engine::Node* SceneLayer::addStaticAnchor(const engine::Vec2& point, Object* object) {
    // The point is already in engine coordinates. An object's anchor leaves
    // the layer with the object's parts.
    engine::RefPtr<engine::Node> anchor = createStaticPhysicNode(point, false);
    // The layer's list of children keeps the anchor alive once the local reference is gone, so the
    // plain pointer returned below stays valid while the anchor remains a child.
    addChild(anchor.get());
    if (object) {
        if (ObjectPhysicsAnchors* anchors = ObjectPhysicsAnchors::attach(*object)) anchors->add(anchor.get());
    }
    return anchor.get();
}

void SceneLayer::placePart(PhysicsBase* part, Object* object) {
    if (_objectSetNode) _objectSetNode->addChild(part, drawOrder(part));
    if (object) registDrawListForPhysicsPartsWithObjectByDrawPriority(object, part);
}

// --- pins ---------------------------------------------------------------------------------------------

void SceneLayer::createPinJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                PhysicsObjectList& parts, Object* object, PinnedPhysicsList& pinned) {
    // The upper end is required and the lower end is optional. With both, the pair is noted in
    // pinned and welded later; with the upper end alone, that body is fixed where it is; without
    // an upper end, the marker is placed and drawn but joins nothing.
    const auto* record = recordOf<data::PhysicsPinData>(part, "pin");
    if (!record || (record->getLowerId() < 0 && record->getUpperId() < 0)) return;
    if (!allFinite({record->getWidth(), record->getHeight()}, part, "pin")) return;
    engine::RefPtr<PhysicsPin> pin = PhysicsPin::create(part, sceneData, layerId, parentIdOf(object));
    if (!pin) return;
    engine::RefPtr<ConnectTarget> lower = ConnectTarget::create();
    engine::RefPtr<ConnectTarget> upper = ConnectTarget::create();

    if (record->getLowerId() > 0) {
        const ResolvedEnd end = resolveConnection(record->getLowerId(), record->getLowerSubId(),
                                                  record->getLowerX(), record->getLowerY(), parts, object);
        if (end.target) {
            if (end.isObject)
                pin->setFollowObject(dynamic_cast<Object*>(end.target->getParent()));
            else
                pin->setFollowerPhysicsBody(bodyOf(end.target));
            // The offset is turned by the target's rotation here, so that position plus anchor
            // gives a point in the layer. createPhysicsJointPin relies on that sum for its pivot.
            lower->setAnchor(rotateAnchor(end.offset, end.target->getRotation()));
            lower->setPosition(end.position);
            lower->setTarget(end.target);
        }
    }

    const ResolvedEnd end = resolveConnection(record->getUpperId(), record->getUpperSubId(), record->getUpperX(),
                                              record->getUpperY(), parts, object);
    if (!end.target) {
        engine::Log::warning("SceneLayer %d: pin %d has no upper end; it joins nothing", _layerId, part->getId());
        placePart(pin.get(), object);
        return;
    }
    // The marker's position is expressed inside the target, because addCarrier puts a copy of it
    // under that node. The lower end was handled first and has priority as the thing to follow;
    // the upper end fills in what is still unset.
    if (end.isObject) {
        pin->setPosition(end.offset);
        if (!pin->getFollowObject() && !followsConnectedPhysics(object))
            pin->setFollowObject(dynamic_cast<Object*>(end.target->getParent()));
    } else {
        // Offsets on a part count from its centre, while child coordinates start at its lower left
        // corner, so half the size is added. On a part of 100 by 40 an offset of (10, -5) becomes
        // (60, 15).
        const engine::Size& size = end.target->getContentSize();
        pin->setPosition(end.offset + engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        if (!pin->getFollowerPhysicsBody()) pin->setFollowerPhysicsBody(bodyOf(end.target));
    }
    addCarrier(pin.get(), end.target);
    if (_objectSetNode) _objectSetNode->addChild(pin.get(), drawOrder(pin.get()));
    upper->setAnchor(rotateAnchor(end.offset, end.target->getRotation()));
    upper->setPosition(end.position);
    upper->setTarget(end.target);

    if (lower->getTarget()) {
        // The upper end goes first. createPhysicsJointPin takes the pivot from the first of the
        // pair, so swapping them would move the weld to the lower end's point.
        pinned.push_back({upper, lower});
        // A pin that follows an object is kept in the layer's and the object's part lists. Other
        // pins stay out of both and are reached through the node tree and the carrier list.
        if (pin->getFollowObject()) {
            parts.push_back(pin);
            addToObjectParts(object, pin.get());
        }
    } else if (engine::PhysicsBody* body = bodyOf(end.target)) {
        // Pinned to nothing below: the upper part is fixed in place.
        body->setDynamic(false);
        body->setMass(engine::PHYSICS_INFINITY);
        body->setMoment(engine::PHYSICS_INFINITY);
    }
    if (object) registDrawListForPhysicsPartsWithObjectByDrawPriority(object, pin.get());
}

void SceneLayer::createPhysicsJointPin(const ConnectTarget* first, const ConnectTarget* second) {
    engine::PhysicsBody* a = bodyOf(second);
    engine::PhysicsBody* b = bodyOf(first);
    if (!a || !b) {
        engine::Log::warning("SceneLayer: a pinned pair without a body at both ends is not welded");
        return;
    }
    // One pin would still let the bodies turn around it, and the further pins at other points take
    // that freedom away. A pivot at (100, 200) also gets a pin at (129, 200), for example.
    // Collision between the two is switched off, since bodies pinned on top of each other would
    // otherwise push apart.
    const engine::Vec2 pivot = first->getPosition() + first->getAnchor();
    for (const engine::Vec2& offset : WELD_OFFSETS)
        addJoint(engine::PhysicsJointPin::construct(a, b, pivot + offset).get(), false);
}

// --- ropes --------------------------------------------------------------------------------------------

void SceneLayer::createRopeJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                 PhysicsObjectList& parts, Object* object) {
    const auto* record = recordOf<data::PhysicsRopeData>(part, "rope");
    if (!record) return;
    if (!allFinite({record->getLength(), record->getWidth()}, part, "rope")) return;
    // All points are checked before the first segment is made, so one bad point drops the whole
    // rope instead of leaving part of it in the world.
    for (const data::PhysicsRopeData::Point& point : record->getPointList()) {
        if (!allFinite({point[0], point[1]}, part, "rope")) return;
    }
    const int parentId = parentIdOf(object);
    // The count sets the longest a segment may be: a length of 5 with 4 points gives 5 x 48 / 4 =
    // 60 pixels. With no points the cap is infinite, which avoids a division by zero and lets the
    // distance between the ends decide.
    const int pointCount = static_cast<int>(record->getPointList().size());
    // Without points the one segment is as long as the ends are apart.
    const float lengthCap = pointCount > 0
                                ? static_cast<float>(record->getLength()) * PIXELS_PER_METRE /
                                      static_cast<float>(pointCount)
                                : INFINITY;
    // previous and next move along the rope and are overwritten with every segment. start and
    // endOfRope keep the two outer ends, which the limit joint needs after the last segment is
    // made.
    engine::RefPtr<ConnectTarget> start = ConnectTarget::create();
    engine::RefPtr<ConnectTarget> endOfRope = ConnectTarget::create();
    engine::RefPtr<ConnectTarget> previous = ConnectTarget::create();
    engine::RefPtr<ConnectTarget> next = ConnectTarget::create();
    ConnectedNodeList connected;
    ConnectRopeList ropes;
    const auto pointOf = [&](double x, double y) {
        return recordPoint(engine::Vec2(static_cast<float>(x), static_cast<float>(y)), sceneData, object);
    };
    // Resolves a connected end into target: its node, its anchor in the
    // node's frame and its world point.
    const auto connectEnd = [&](int id, int subId, int x, int y, ConnectTarget* target, const engine::Vec2& fallback) {
        const ResolvedEnd end = resolveConnection(id, subId, x, y, parts, object);
        // The record's own point is set first, so an id that cannot be resolved still leaves a
        // usable position with a null target. The rope is then drawn to that point without being
        // joined there.
        target->setPosition(fallback);
        if (!end.target) return;
        // Nodes that are not rope segments are remembered, so that checkIgnoreRopeCollision can
        // keep the rope from colliding with what it hangs on.
        if (!end.isRope || end.isObject) connected.emplace_back(end.target);
        // Unlike for pins, the anchor stays unrotated, because the joints built from it take
        // anchors in the body's own frame. The rotation is applied to the position alone, which is
        // a point in the layer.
        target->setAnchor(end.offset);
        target->setPosition(end.position + rotateAnchor(end.offset, end.target->getRotation()));
        target->setTarget(end.target);
    };

    // End 1: a fixed anchor, or what it is connected to.
    const engine::Vec2 first = pointOf(record->getConnectX1(), record->getConnectY1());
    if (record->getConnectId1() < 1) {
        previous->setTarget(addStaticAnchor(first, object));
        previous->setPosition(first);
    } else {
        connectEnd(record->getConnectId1(), record->getConnectSubId1(), record->getConnectX1(),
                   record->getConnectY1(), previous.get(), first);
    }
    // The values are copied now because closeSegment soon points previous at the first segment.
    start->setTarget(previous->getTarget());
    start->setAnchor(previous->getAnchor());
    start->setPosition(previous->getPosition());

    int index = 0;
    PhysicsRopeParts* last = nullptr;
    const auto closeSegment = [&]() {
        // Builds the piece from previous to next, joins it to what came before and makes its far
        // end the new previous. From (0, 100) to (0, 40) the length is 60 and the centre (0, 70);
        // the near end is anchored at (0, 30) and the far end at (0, -30). If creation fails,
        // previous keeps its place and the following piece starts from there.
        const engine::Vec2 a = previous->getPosition();
        const engine::Vec2 b = next->getPosition();
        engine::RefPtr<PhysicsRopeParts> segment =
            PhysicsRopeParts::create(part, sceneData, layerId, index++, parentId);
        if (!segment) return;
        parts.push_back(segment);
        if (_objectSetNode) _objectSetNode->addChild(segment.get(), drawOrder(segment.get()));
        addToObjectParts(object, segment.get());
        // Points further apart than the cap give a segment shorter than the gap, still centred
        // between the two points. Both anchors use this shortened length, so they lie on the ends
        // of the segment and not on the points.
        const float length = std::min(a.distance(b), lengthCap);
        segment->addContentSizeH(length);
        segment->setPosition((a + b) * 0.5f);
        segment->setOldPos(segment->getPosition());
        segment->setRotationFromTwoVec(a, b);
        next->setTarget(segment.get());
        next->setAnchor(engine::Vec2(0.0f, length * 0.5f));
        // The target is null for a first end that was not found, and the first segment then hangs
        // from nothing. From the second segment on it is the segment before.
        if (previous->getTarget()) jointTwoConnectTarget(previous.get(), next.get());
        previous->setTarget(segment.get());
        previous->setPosition(b);
        previous->setAnchor(engine::Vec2(0.0f, -length * 0.5f));
        next->setTarget(nullptr);
        engine::RefPtr<ConnectRope> rope = ConnectRope::create();
        rope->setTarget(segment.get());
        rope->setStart(a);
        rope->setEnd(b);
        ropes.push_back(rope);
        if (object) registDrawListForPhysicsPartsWithObjectByDrawPriority(object, segment.get());
        last = segment.get();
    };

    // Each point ends one segment and the closing call after the loop adds the one to end 2. Two
    // points thus give three segments: end 1 to the first point, first to second, and second to
    // end 2.
    for (const data::PhysicsRopeData::Point& point : record->getPointList()) {
        next->setPosition(pointOf(point[data::PhysicsRopeData::POINT_X], point[data::PhysicsRopeData::POINT_Y]));
        closeSegment();
    }
    // End 2 hangs free unless it is connected.
    const engine::Vec2 second = pointOf(record->getConnectX2(), record->getConnectY2());
    endOfRope->setPosition(second);
    if (record->getConnectId2() > 0)
        connectEnd(record->getConnectId2(), record->getConnectSubId2(), record->getConnectX2(),
                   record->getConnectY2(), endOfRope.get(), second);
    next->setPosition(endOfRope->getPosition());
    closeSegment();

    // last is null when no segment could be created, and there is then nothing to join to end 2.
    // Otherwise previous holds the far end of the final segment at this point.
    if (endOfRope->getTarget() && last) {
        jointTwoConnectTarget(previous.get(), endOfRope.get());
        engine::PhysicsBody* startBody = bodyOf(start.get());
        engine::PhysicsBody* endBody = bodyOf(endOfRope.get());
        if (!startBody) {
            engine::Log::warning("SceneLayer %d: rope %d has no first end; its ends are not held together",
                                 _layerId, part->getId());
        } else if (isDynamic(startBody) || isDynamic(endBody)) {
            // The limit joint keeps the two ends from drifting further apart than the rope is
            // long, while they may come as close as they like. Half of the last segment is added
            // as slack: length 5 and a last segment of 60 pixels give 240 + 30 = 270.
            const float reach = static_cast<float>(record->getLength()) * PIXELS_PER_METRE +
                                last->getContentSize().height * 0.5f;
            addJoint(engine::PhysicsJointLimit::construct(startBody, endBody, start->getAnchor(),
                                                          endOfRope->getAnchor(), 0.0f, reach)
                         .get(),
                     true);
        }
    }
    // This compares bounding boxes, so it has to wait until all segments have their final size,
    // position and rotation.
    checkIgnoreRopeCollision(ropes, connected);
}

void SceneLayer::checkIgnoreRopeCollision(const ConnectRopeList& ropes, const ConnectedNodeList& connected) const {
    for (const engine::RefPtr<ConnectRope>& rope : ropes) {
        auto* segment = rope ? dynamic_cast<PhysicsRopeParts*>(rope->getTarget()) : nullptr;
        if (!segment) continue;
        const engine::Rect area = segment->getBoundingBox();
        for (const engine::RefPtr<engine::Node>& node : connected) {
            if (!node) continue;
            // A node's box is given in its parent's coordinates. For an object's physics node it
            // is shifted by the player's origin and lowered by its own height before it is
            // compared: box y 0, origin y 300 and height 40 give 260. Physics parts need no shift.
            engine::Rect box = node->getBoundingBox();
            if (!dynamic_cast<PhysicsBase*>(node.get())) {
                const auto* owner = dynamic_cast<const Object*>(node->getParent());
                if (const BasePlayer* player = owner ? owner->getBasePlayer() : nullptr) {
                    box.origin.x += player->getOrigin().x;
                    box.origin.y += player->getOrigin().y - box.size.height;
                }
            }
            if (box.intersectsRect(area)) segment->setIgnoreBody(node->getPhysicsBody());
        }
        // The last wall tile under the segment decides; a tile merged into a
        // larger box stands for the tile that carries the box.
        for (Tile* tile : getCollisionTileList(engine::Vec2(area.getMinX(), area.getMinY()),
                                               engine::Vec2(area.getMaxX(), area.getMaxY()), engine::Vec2::ZERO)) {
            engine::PhysicsBody* body = tile ? tile->getPhysicsBody() : nullptr;
            // The tile names the coordinates of the tile it was merged into. The maps are asked in
            // order, and the first one with a tile at those coordinates ends the search, whether
            // or not that tile has a body.
            if (tile && !body) {
                for (const engine::RefPtr<TileMap>& map : _tileMapList) {
                    Tile* carrier =
                        map ? map->getTile(tile->getPhysicsMargedTileX(), tile->getPhysicsMargedTileY()) : nullptr;
                    if (!carrier) continue;
                    body = carrier->getPhysicsBody();
                    break;
                }
            }
            segment->setIgnoreBody(body);
        }
    }
}

// --- springs and axes ---------------------------------------------------------------------------------

void SceneLayer::createSpringJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                   PhysicsObjectList& parts, Object* object) {
    const auto* record = recordOf<data::PhysicsSpringData>(part, "spring");
    // One connected end is enough, as the other can be a fixed anchor. With two negative ids the
    // spring would stretch between two fixed points, so it is not built.
    if (!record || (record->getConnectId1() < 0 && record->getConnectId2() < 0)) return;
    if (!allFinite({record->getSpringConstant(), record->getDampingCoefficient(), record->getNaturalLength(),
                    record->getWidth()},
                   part, "spring"))
        return;
    const auto endOf = [&](int id, int subId, int x, int y) {
        engine::RefPtr<ConnectTarget> end = ConnectTarget::create();
        // Just a negative id makes a fixed anchor here; 0 goes on to the lookup, whereas ropes and
        // axes treat 0 as unconnected. An id that is not found leaves the target null, and the
        // spring is then refused below for want of a body.
        if (id < 0) {
            const engine::Vec2 point =
                recordPoint(engine::Vec2(static_cast<float>(x), static_cast<float>(y)), sceneData, object);
            end->setTarget(addStaticAnchor(point, object));
            end->setPosition(point);
            return end;
        }
        const ResolvedEnd resolved = resolveConnection(id, subId, x, y, parts, object);
        if (resolved.target) {
            end->setAnchor(resolved.offset);
            end->setPosition(resolved.position + rotateAnchor(resolved.offset, resolved.target->getRotation()));
            end->setTarget(resolved.target);
        }
        return end;
    };
    const engine::RefPtr<ConnectTarget> one =
        endOf(record->getConnectId1(), record->getConnectSubId1(), record->getConnectX1(), record->getConnectY1());
    const engine::RefPtr<ConnectTarget> two =
        endOf(record->getConnectId2(), record->getConnectSubId2(), record->getConnectX2(), record->getConnectY2());
    engine::PhysicsBody* body1 = bodyOf(one.get());
    engine::PhysicsBody* body2 = bodyOf(two.get());
    // Both bodies are needed, so one missing body ends in the warning below. The record's constant
    // is rescaled from metres to pixels: 2.4 becomes 2.4 x 1000 / 48 = 50. The damping coefficient
    // is passed unchanged.
    const engine::RefPtr<engine::PhysicsJointSpring> joint =
        body1 && body2 ? engine::PhysicsJointSpring::construct(
                             body1, body2, one->getAnchor(), two->getAnchor(),
                             static_cast<float>(record->getSpringConstant()) * SPRING_STIFFNESS_PER_CONSTANT,
                             static_cast<float>(record->getDampingCoefficient()))
                       : nullptr;
    if (!joint) {
        engine::Log::warning("SceneLayer %d: spring %d cannot join its ends; it is not built", _layerId,
                             part->getId());
        return;
    }
    // The rest length comes from the record and not from the current distance, so a spring with
    // natural length 1.5 settles towards 72 pixels and starts out pulling or pushing if its ends
    // are placed otherwise.
    joint->setRestLength(static_cast<float>(record->getNaturalLength()) * PIXELS_PER_METRE);
    addJoint(joint.get(), true);

    engine::RefPtr<PhysicsSpring> spring =
        PhysicsSpring::create(part, sceneData, layerId, joint.get(), parentIdOf(object));
    if (!spring) return;
    // The visible spring is laid between the two layer points: as long as their distance, centred
    // on the midpoint and turned along the line. It is given the joint at creation, which is why
    // the joint is made first.
    const engine::Vec2 p1 = one->getPosition();
    const engine::Vec2 p2 = two->getPosition();
    const float length = p1.distance(p2);
    spring->setUp(length);
    spring->setPosition((p1 + p2) * 0.5f);
    spring->setRotationFromTwoVec(p1, p2);
    if (_objectSetNode) _objectSetNode->addChild(spring.get(), drawOrder(spring.get()));
    parts.push_back(spring);
    addToObjectParts(object, spring.get());

    // Fixing the angle at end 1 adds a groove on body 1 that runs from its anchor towards end 2,
    // and body 2's anchor slides along it. The spring can still change length but cannot swing
    // sideways. Ends 60 pixels apart get a groove of 600.
    if (record->getFixConnectAngle1()) {
        const engine::Vec2 along = (p2 - p1).getNormalized() * (length * GROOVE_LENGTH_FACTOR);
        addJoint(engine::PhysicsJointGroove::construct(body1, body2, one->getAnchor(), one->getAnchor() + along,
                                                       two->getAnchor())
                     .get(),
                 true);
    }
    // The same with the roles exchanged: the groove lies on body 2 and body 1's anchor slides in
    // it. The two settings are independent, and with both set each body holds the direction to the
    // other.
    if (record->getFixConnectAngle2()) {
        const engine::Vec2 along = (p1 - p2).getNormalized() * (length * GROOVE_LENGTH_FACTOR);
        addJoint(engine::PhysicsJointGroove::construct(body2, body1, two->getAnchor(), two->getAnchor() + along,
                                                       one->getAnchor())
                     .get(),
                 true);
    }
    if (object) registDrawListForPhysicsPartsWithObjectByDrawPriority(object, spring.get());
}

void SceneLayer::createAxisJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                                 PhysicsObjectList& parts, Object* object) {
    // An axis works like a pin with two differences: an unconnected lower end becomes a fixed
    // anchor instead of freezing the upper body, and the bodies are joined at one point, so they
    // can turn against each other.
    const auto* record = recordOf<data::PhysicsAxisData>(part, "axis");
    if (!record || (record->getLowerId() < 0 && record->getUpperId() < 0)) return;
    if (!allFinite({record->getWidth(), record->getHeight(), record->getRpm(), record->getTorque(),
                    record->getDampingRatio()},
                   part, "axis"))
        return;
    engine::RefPtr<PhysicsAxis> axis = PhysicsAxis::create(part, sceneData, layerId, parentIdOf(object));
    if (!axis) return;
    engine::RefPtr<ConnectTarget> lower = ConnectTarget::create();
    engine::RefPtr<ConnectTarget> upper = ConnectTarget::create();
    const bool followConnected = followsConnectedPhysics(object);
    // What the marker follows: the first object end (unless the object
    // follows its connections itself) or the first body.
    const auto follow = [&](const ResolvedEnd& end) {
        if (end.isObject) {
            if (!axis->getFollowObject() && !followConnected)
                axis->setFollowObject(dynamic_cast<Object*>(end.target->getParent()));
        } else if (!axis->getFollowerPhysicsBody()) {
            axis->setFollowerPhysicsBody(bodyOf(end.target));
        }
    };

    if (record->getLowerId() < 1) {
        const engine::Vec2 point = recordPoint(
            engine::Vec2(static_cast<float>(record->getLowerX()), static_cast<float>(record->getLowerY())),
            sceneData, object);
        // The anchor's own position already is the joint's point, so no offset is set for this
        // end. The static node gives the upper body something to turn around.
        lower->setTarget(addStaticAnchor(point, object));
        lower->setPosition(point);
    } else {
        const ResolvedEnd end = resolveConnection(record->getLowerId(), record->getLowerSubId(),
                                                  record->getLowerX(), record->getLowerY(), parts, object);
        if (end.target) {
            follow(end);
            lower->setAnchor(rotateAnchor(end.offset, end.target->getRotation()));
            lower->setPosition(end.position);
            lower->setTarget(end.target);
        }
    }
    const ResolvedEnd end = resolveConnection(record->getUpperId(), record->getUpperSubId(), record->getUpperX(),
                                              record->getUpperY(), parts, object);
    if (!end.target) {
        engine::Log::warning("SceneLayer %d: axis %d has no upper end; it joins nothing", _layerId, part->getId());
        placePart(axis.get(), object);
        return;
    }
    follow(end);
    upper->setAnchor(rotateAnchor(end.offset, end.target->getRotation()));
    upper->setPosition(end.position);
    upper->setTarget(end.target);

    engine::Vec2 place = end.offset;
    // As with pins, an offset from the centre of a part is changed to one from its lower left
    // corner, while an object's offset is used as it is. addCarrier copies the result, so the
    // position has to be set before that call.
    if (!end.isObject) {
        const engine::Size& size = end.target->getContentSize();
        place += engine::Vec2(size.width * 0.5f, size.height * 0.5f);
    }
    axis->setPosition(place);
    parts.push_back(axis);
    addCarrier(axis.get(), end.target);
    if (_objectSetNode) _objectSetNode->addChild(axis.get(), drawOrder(axis.get()));
    if (object) axis->setRootObject(object);

    engine::PhysicsBody* upperBody = bodyOf(upper.get());
    engine::PhysicsBody* lowerBody = bodyOf(lower.get());
    // A record of 30 rpm gives a limit of 3. The limit belongs to the whole body and not to the
    // joint, so it caps all spin of that body, and a second axis on the same body replaces it.
    const float limit = static_cast<float>(record->getRpm()) * RPM_TO_ANGULAR_LIMIT;
    if (upperBody) upperBody->setAngularVelocityLimit(limit);
    if (lowerBody) lowerBody->setAngularVelocityLimit(limit);
    axis->setAxisUpperTarget(upperBody);
    axis->setAxisLowerTarget(lowerBody);
    // Two bodies that cannot move get no joint and no warning. Otherwise a single pin at the lower
    // end's point leaves the rotation free, and the pair stops colliding so that overlapping
    // bodies do not block the turn.
    if (isDynamic(upperBody) || isDynamic(lowerBody)) {
        if (upperBody && lowerBody) {
            addJoint(engine::PhysicsJointPin::construct(upperBody, lowerBody,
                                                        lower->getAnchor() + lower->getPosition())
                         .get(),
                     false);
            // The axis enters the object's part list only once the joint exists, although it is in
            // the layer's parts in any case.
            addToObjectParts(object, axis.get());
        } else {
            engine::Log::warning("SceneLayer %d: axis %d has no lower end; it joins nothing", _layerId,
                                 part->getId());
        }
    }
    if (object) registDrawListForPhysicsPartsWithObjectByDrawPriority(object, axis.get());
}

// --- explosions and attraction areas ------------------------------------------------------------------

SceneLayer::ForcePlacement SceneLayer::placeForcePart(const data::PhysicsForceBaseData& record,
                                                      data::SceneData* sceneData, const PhysicsObjectList& parts,
                                                      Object* object) const {
    ForcePlacement placement;
    // Ids below 1 mean a free-standing part: its point is converted like any other record point,
    // and the null target tells createForcePart to set no connection.
    if (record.getConnectId() < 1) {
        placement.position = recordPoint(
            engine::Vec2(static_cast<float>(record.getConnectX()), static_cast<float>(record.getConnectY())),
            sceneData, object);
        return placement;
    }
    const ResolvedEnd end = resolveConnection(record.getConnectId(), record.getConnectSubId(), record.getConnectX(),
                                              record.getConnectY(), parts, object);
    // An end that is not found leaves the part where it was made.
    if (!end.target) return placement;
    // The position includes the target's rotation, but the anchor is handed over unrotated with
    // the present angle next to it, so the part has its starting place relative to the target.
    // With rotation 0, a target at (100, 100) and offset (10, 0) give (110, 100).
    placement.position = end.position + rotateAnchor(end.offset, end.target->getRotation());
    placement.target = end.target;
    placement.anchor = end.offset;
    placement.initAngle = end.target->getRotation();
    return placement;
}

void SceneLayer::addForcePart(PhysicsBase* part, PhysicsObjectList& parts, Object* object) {
    // Explosion and attraction parts become children of the layer itself and not of
    // _objectSetNode, and they get no draw order. Being in parts, they reach the layer's physics
    // list with the others.
    addChild(part);
    parts.emplace_back(part);
    if (!object) return;
    part->setRootObject(object);
    addToObjectParts(object, part);
}

// Shared by both kinds of pushing part. Record must be usable as PhysicsForceBaseData for the
// placement, and Part must offer a create that takes this record plus the three setters for a
// connection. key names the record in the warning about missing data, and name the part in the
// warning about a failed creation.
template <class Part, class Record>
void SceneLayer::createForcePart(data::PhysicsPartData* part, const char* key, const char* name,
                                 data::SceneData* sceneData, int layerId, PhysicsObjectList& parts, Object* object) {
    auto* record = recordOf<Record>(part, key);
    if (!record) return;
    engine::RefPtr<Part> force = Part::create(record, sceneData, layerId, parentIdOf(object));
    if (!force) {
        engine::Log::warning("SceneLayer %d: %s %d is not built", _layerId, name, part->getId());
        return;
    }
    const ForcePlacement placement = placeForcePart(*record, sceneData, parts, object);
    force->setPosition(placement.position);
    // An unconnected part keeps its connection members as create left them, so anchor, target and
    // angle are set together or not at all.
    if (placement.target) {
        force->setConnectedAnchor(placement.anchor);
        force->setConnectedTarget(placement.target);
        force->setConnectedInitAngle(placement.initAngle);
    }
    addForcePart(force.get(), parts, object);
}

void SceneLayer::createExplode(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                               PhysicsObjectList& parts, Object* object) {
    createForcePart<PhysicsExprosion, data::PhysicsExplosionData>(part, "explosion", "explosion", sceneData,
                                                                  layerId, parts, object);
}

void SceneLayer::createForce(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                             PhysicsObjectList& parts, Object* object) {
    // The two labels differ on purpose of use: a missing record is reported as "force", a part
    // that could not be created as "attraction".
    createForcePart<PhysicsAttraction, data::PhysicsForceData>(part, "force", "attraction", sceneData, layerId,
                                                               parts, object);
}

}  // namespace zerv
