// ObjectAction: targets by targetting type, and the commands that create an
// object and change the owner into another object.

#include <cstdlib>
#include <limits>

#include "app/GameManager.h"
#include "data/GroupBit.h"
#include "data/ObjectCommandObjectChangeData.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectConnectSettingData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "data/SceneData.h"
#include "engine/base/Log.h"
#include "object/ConnectObject.h"
#include "object/ConnectSettingSwitch.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

using data::EnumObjectSystemVariable;

// The play data looks its variables up by plain int, so the enum is converted in one place.
constexpr int variableId(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

// Asks for the instance first, so a game manager that does not exist gives null. Callers have to
// check the result.
data::PlayData* playData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

data::ObjectData* definitionOf(int objectId) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // Negative ids are refused before the cast, because -1 as an unsigned number would become
    // 4294967295 and be looked up as a real id.
    return project && objectId >= 0 ? project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
}

int sceneIdOf(const SceneLayer& layer) {
    const data::SceneData* sceneData = layer.getSceneData();
    return sceneData ? static_cast<int>(sceneData->getId()) : -1;
}

// The object's lights join the viewport light's record of the layer.
void addViewportLights(Object& object, Scene& scene, SceneLayer& layer) {
    ViewportLight* light = scene.getViewportLight();
    ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(layer.getLayerId()) : nullptr;
    const data::ObjectData* definition = object.getObjectData();
    // A scene without a viewport light, a layer without a record or an object without enabled
    // light settings simply adds nothing, so callers need not check beforehand.
    if (!holder || !definition || !definition->getViewportLightSettingFlag() ||
        definition->getViewportLightSettingList().empty())
        return;
    if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(&object, light, &layer))
        holder->getViewportLightObjectList().push_back(lights);
}

// Where a changed object appears for an object o: at the first corner of
// o's connection point connectId when the command uses it, else at o's
// centre; false when the connection point is missing.
bool changePositionAt(const Object& o, const data::ObjectCommandObjectChangeData& change, engine::Vec2* position) {
    if (change.getUseConnect() && change.getCreatePosition() == 0 && change.getConnectId() >= 0) {
        Vertex4 quad;
        // On failure the position is left unwritten, and the caller gives up the change instead of
        // using it.
        if (!o.getTimeline(3, change.getConnectId(), quad)) return false;
        *position = Scene::getPositionCocos2dFromScene(quad[0], o.getSceneData());
        return true;
    }
    *position = o.getCenterPosition();
    return true;
}

}  // namespace

// --- shared rules ----------------------------------------------------------------------------------------

bool ObjectAction::drawProbability(double percent) {
    // The draw runs on 15 bits, 0 to 32767, as the game's data assumes.
    const double r = static_cast<double>(std::rand() & 0x7fff) / 32767.0 * 100.0;
    // The draw scales to a value from 0 to 100, both ends included, so 100 percent always
    // succeeds. At 50 percent a draw of 16383 gives about 49.998 and passes, while 16384 gives
    // about 50.002 and fails.
    return r <= percent;
}

// Each parameter serves one targetting type: the group is read for type 0, the object id and
// qualifier for type 1, the excluded groups for type 2. Type 3 uses none of them and returns the
// locked objects. An unknown type gives an empty list, so a command with one does nothing.
ObjectAction::ObjectArray ObjectAction::getTargetObjectByTargettingType(int targettingType, int group,
                                                                        int objectId, int qualifierId,
                                                                        int excludeGroupBit) const {
    using Qualifier = data::ObjectCommandData::EnumQualifierType;
    switch (targettingType) {
        case 0:
            return getTargetObjectByGroup(group, -1);
        case 1: {
            if (qualifierId == static_cast<int>(Qualifier::All)) return getTargetObjectById(objectId, -1);
            if (qualifierId == static_cast<int>(Qualifier::Single)) {
                Object* found = nullptr;
                // The object id -2 means the owner of this action. For other ids the object kind
                // keeps the instance id of its single object in a system variable, which is read
                // here and then looked up.
                if (objectId == -2) {
                    if (_object) found = getTargetObjectInstanceId(_object->getInstanceId(), -1);
                } else if (const data::PlayData* play = playData()) {
                    const data::PlayVariableData* single =
                        play->getVariableData(objectId, variableId(EnumObjectSystemVariable::SingleInstanceID));
                    if (single) found = getTargetObjectInstanceId(data::saturatedInt(single->getValue()), -1);
                }
                // An object that was not found gives an empty list, not a list with a null entry.
                return found ? ObjectArray{engine::RefPtr<Object>(found)} : ObjectArray{};
            }
            // All and Single are dealt with above, so a qualifier that is still negative matches
            // nothing. From 0 up it is an instance id, and the object must have both this id and
            // the right object id.
            if (qualifierId < 0) return {};
            ObjectArray found;
            for (const engine::RefPtr<Object>& object : getTargetObjectById(objectId, -1)) {
                if (object->getInstanceId() == qualifierId) found.push_back(object);
            }
            return found;
        }
        case 2: {
            if (!_object) return {};
            // The list of touched walls is brought up to date on demand. Without this call the
            // loop could read contacts from before the last check.
            if (!_object->getCollisionWallWallChecked()) _object->updateCollisionWallWallList();
            ObjectArray found;
            for (const engine::RefPtr<Object>& object : _object->getCollisionWallWallList()) {
                const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
                // Without a definition the group is unknown and the exclusion cannot be tested, so
                // the object is left out.
                if (!definition) continue;
                const int objectGroup = static_cast<int>(definition->getGroup());
                if (data::namesGroup(excludeGroupBit, objectGroup)) continue;
                found.push_back(object);
            }
            return found;
        }
        case 3:
            return getTargetObjectLocked(-1);
        default:
            return {};
    }
}

// --- object create ---------------------------------------------------------------------------------------

void ObjectAction::execActionObjectCreate(data::ObjectCommandData* command) {
    auto* create = dynamic_cast<data::ObjectCommandObjectCreateData*>(command);
    if (!create || !_object) return;
    // The chance is drawn before the command is queued or run, so a failed draw leaves nothing
    // waiting.
    if (!drawProbability(create->getProbability())) return;
    if (create->getObjectId() < 0) return;
    // Only a create at a connection point has to wait. With another create position or a negative
    // connection id the owner carries the command out right away.
    if (create->getUseConnect() && static_cast<int>(create->getCreatePosition()) == 0 &&
        create->getConnectId() >= 0) {
        // Made by the owner's update once its animation shows the point.
        Object::CommandList waiting = _object->getExecActionObjectCreateList();
        // The command is added at the end, so waiting creates keep the order in which they were
        // given. The extended copy then replaces the owner's list.
        waiting.emplace_back(command);
        _object->setExecActionObjectCreateList(std::move(waiting));
        return;
    }
    _object->execActionObjectCreate(command);
}

// Works without an owner: scene and layer come from the game manager. The result is the instance
// id of the new object, or -1 when nothing was made, so a script can tell the two apart.
int ObjectAction::execActionObjectCreateForScript(int objectId, int x, int y, int layerId) {
    Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    SceneLayer* layer = scene ? scene->getSceneLayer(layerId) : nullptr;
    if (!layer) {
        engine::Log::warning("object %d cannot be made on layer %d: the scene has no such layer", objectId,
                             layerId);
        return -1;
    }
    const data::ObjectData* definition = definitionOf(objectId);
    // Objects meant only for test play are refused here. A missing definition is not stopped at
    // this point; the null check after the creation covers a create that fails.
    if (definition && definition->getTestplayOnly()) return -1;
    const engine::RefPtr<Object> object =
        Object::create(layer, objectId, -1, engine::Vec2(static_cast<float>(x), static_cast<float>(y)),
                       engine::Vec2(1.0f, 1.0f), 0.0f, -1, -1, -1, -1);
    if (!object) return -1;
    // The order matters: the object is initialized before its lights are made from it, and it
    // joins the layer before the layer creates its physics.
    object->initialize(scene, layer);
    addViewportLights(*object, *scene, *layer);
    layer->addObject(object.get());
    layer->createPhysicsObjectWithObject(object.get());
    return object->getInstanceId();
}

// No owner is handed over. The create for scripts above needs none, since it does not read the
// owner.
engine::RefPtr<ObjectAction> ObjectAction::createForScript() {
    return engine::RefPtr<ObjectAction>(new ObjectAction());
}

// --- object change ---------------------------------------------------------------------------------------

void ObjectAction::execActionObjectChange(data::ObjectCommandData* command) {
    auto* change = dynamic_cast<data::ObjectCommandObjectChangeData*>(command);
    if (!change || !_object) return;
    // The owner leaves the scene below while this action may still be
    // running its commands: both stay alive until the change is done.
    const engine::RefPtr<ObjectAction> self(this);
    const engine::RefPtr<Object> owner(_object);
    // The id -1 means there is no successor: the owner is only marked for removal. This is tested
    // ahead of the draw, so the probability has no influence on it.
    if (change->getObjectId() == -1) {
        owner->setLateRemove(true);
        return;
    }
    if (!drawProbability(change->getProbability())) return;
    SceneLayer* layer = owner->getSceneLayer();
    Scene* scene = layer ? layer->getScene() : nullptr;
    // From here to the creation every early return leaves the owner in place and unchanged, so a
    // change that cannot be carried out has no effect.
    if (!layer || !scene) return;

    engine::Vec2 position;
    switch (change->getCreatePosition()) {
        case 0:
            if (!changePositionAt(*owner, *change, &position)) return;
            break;
        case 1: {
            const Object* locked = scene->getObjectLocked(owner->getInstanceId());
            // Without a locked object the new one appears at the owner's own centre.
            position = (locked ? locked : owner.get())->getCenterPosition();
            break;
        }
        // The position stays at zero, so the adjustment added below is itself the place where the
        // object appears.
        default:
            break;
    }
    position += engine::Vec2(static_cast<float>(change->getAdjustX()), static_cast<float>(change->getAdjustY()));

    const data::ObjectData* definition = definitionOf(change->getObjectId());
    if (definition && definition->getTestplayOnly()) return;
    const engine::RefPtr<Object> made = Object::create(layer, change->getObjectId(), -1, position,
                                                       engine::Vec2(1.0f, 1.0f), 0.0f, _dispDirection, -1, -1, -1);
    if (!made) return;
    // When the owner's display direction is handed on, the new object takes over the facing alone
    // and its movement starts without a direction.
    if (_dispDirection > 0) {
        if (ObjectMovement* movement = made->getObjectMovement()) movement->setDirection(engine::Vec2::ZERO);
    }
    layer->addCollisionDetaction(made.get());
    made->setId(layer->publishObjectId());
    const data::ObjectData* ownDefinition = owner->getObjectData();
    if (data::PlayObjectData* play = made->getPlayObjectData()) {
        // An object changed into its own kind keeps the instance id, so whatever refers to it by
        // that id still finds it; another kind gets an id from the scene. This has to be settled
        // before the take-over below, which writes the new id into the children.
        const bool sameKind = ownDefinition && static_cast<int>(ownDefinition->getId()) == change->getObjectId();
        play->setInstanceId(sameKind ? owner->getInstanceId() : scene->getObjectInstanceId(made.get()));
    }
    made->setLayerId(owner->getLayerId());
    made->setPhysicsBitMask(owner->getLayerId(), sceneIdOf(*layer));
    addViewportLights(*made, *scene, *layer);
    layer->addObject(made.get());
    layer->createPhysicsObjectWithObject(made.get());

    // Needs both objects intact: the new one already has its instance id, and the owner, whose
    // data is read, has not been removed yet.
    takeOverFromOwner(*change, *made, position);
    // A hit stop in progress carries on in the new object with its remaining state. Otherwise
    // changing the object in the middle of one would cut it short.
    if (owner->getHitStopExecuting()) {
        made->setHitStopExecuting(true);
        made->setHitStopFrame(owner->getHitStopFrame());
        made->setHitStopGameSpeed(owner->getHitStopGameSpeed());
        made->setHitStopEffectDuration(owner->getHitStopEffectDuration());
        made->setHitStopParent(owner->getHitStopParent());
        made->setHitStopChild(owner->getHitStopChild());
    }
    // Done after the take-over, because copying the owner's variables may have replaced the new
    // object's display direction.
    made->updateDisplayDirectionVariable();

    // The owner ends here: its queued commands are dropped and it leaves.
    if (ObjectAction* current = owner->getCurrentObjectAction()) current->setObjCommandList({});
    // This action need not be the owner's current one, so its own queue is emptied as well.
    _objCommandList.clear();
    // The list is copied before the owner leaves, so that the loop below sees the children as they
    // were adopted.
    const ObjectArray adopted = made->getChildrenObjectList();
    owner->removeSelf(false, true);
    // Leaving clears the parent id of the owner's children; those the new
    // object adopted under the same instance id keep it.
    if (change->getTakeOverParentChild()) {
        for (const engine::RefPtr<Object>& child : adopted) {
            data::PlayObjectData* play = child ? child->getPlayObjectData() : nullptr;
            // Only children that still have the new object as their parent get the id back; one
            // that has been attached elsewhere is left alone.
            if (play && child->getOwnParentObject() == made.get()) play->setParentObjectInstanceId(made->getInstanceId());
        }
    }
}

// Copies up to three things, each with its own flag in the command: variables, switches and family
// ties. It needs play data on both sides and does nothing without it. The caller has already
// checked that there is an owner.
void ObjectAction::takeOverFromOwner(const data::ObjectCommandObjectChangeData& change, Object& made,
                                     const engine::Vec2& position) {
    Object& owner = *_object;
    data::PlayObjectData* madePlay = made.getPlayObjectData();
    const data::PlayObjectData* ownerPlay = owner.getPlayObjectData();
    if (!madePlay || !ownerPlay) return;
    if (change.getTakeOverVariables()) {
        madePlay->takeOverVariableList(ownerPlay);
        // The new object stands where it was made, whatever the owner's
        // position variables held: the copied values must not stay pending,
        // or the next write-back would move the object to them.
        if (data::PlayVariableData* x = madePlay->getVariableData(variableId(EnumObjectSystemVariable::X)))
            x->initValue(position.x);
        if (data::PlayVariableData* y = madePlay->getVariableData(variableId(EnumObjectSystemVariable::Y)))
            y->initValue(position.y);
    }
    if (change.getTakeOverSwitches()) {
        madePlay->takeOverSwitchList(ownerPlay);
        if (data::PlayData* play = playData()) play->adjustData();
    }
    if (change.getTakeOverParentChild()) takeOverRelations(made);
}

// Puts the new object in the owner's place, first under the owner's parent and then above its
// children. It relies on takeOverFromOwner having found play data for both objects and does not
// check again.
void ObjectAction::takeOverRelations(Object& made) {
    Object& owner = *_object;
    data::PlayObjectData* madePlay = made.getPlayObjectData();
    const int parentId = owner.getPlayObjectData()->getParentObjectInstanceId();
    madePlay->setParentObjectInstanceId(parentId);
    // The id -1 means no parent. A parent that is found gets the new object with the owner's
    // follow offset and connection id, so it hangs where the owner did.
    if (Object* parent = parentId != -1 ? getTargetObjectInstanceId(parentId, -1) : nullptr)
        parent->addChildObject(&made, owner.getParentFollowPosOffset(), owner.getParentFollowConnectId());

    const int ownerId = owner.getInstanceId();
    // A copy is walked, because adopting a child can change the owner's own list during the loop.
    const ObjectArray children = owner.getChildrenObjectList();
    for (const engine::RefPtr<Object>& child : children) {
        if (!child) continue;
        data::PlayObjectData* childPlay = child->getPlayObjectData();
        auto* connected = dynamic_cast<ConnectObject*>(child.get());
        // An ordinary child moves over with the offset and connection it already had. A connect
        // object depends on the settings of its base's definition and takes the longer way below.
        if (!connected) {
            made.addChildObject(child.get(), child->getParentFollowPosOffset(), child->getParentFollowConnectId());
            if (childPlay) childPlay->setParentObjectInstanceId(made.getInstanceId());
            continue;
        }
        // A connect object whose parent id names some other object does not belong to the owner
        // and stays as it is.
        if (!childPlay || childPlay->getParentObjectInstanceId() != ownerId) continue;
        childPlay->setParentObjectInstanceId(made.getInstanceId());
        takeOverConnectObject(*connected, made);
    }
}

// Finds the setting the new object's definition holds for this kind of connect object and binds it
// to the new base. If the setting's switch allows it, the object is then placed and moved from the
// owner's list to the new object's.
void ObjectAction::takeOverConnectObject(ConnectObject& connected, Object& made) {
    Object& owner = *_object;
    const data::ObjectData* madeDefinition = made.getObjectData();
    if (!madeDefinition) return;
    const data::ObjectData* connectedDefinition = connected.getObjectData();
    const int connectedKind = connectedDefinition ? static_cast<int>(connectedDefinition->getId()) : -1;
    data::ObjectConnectSettingData* setting = nullptr;
    for (const auto& entry : madeDefinition->getConnectSettingList()) {
        // The first entry for this kind wins if the definition holds several.
        if (entry.second && entry.second->getObjectId() == connectedKind) {
            setting = entry.second.get();
            break;
        }
    }
    // The new object has no use for this kind, so base, setting and position remain unchanged.
    if (!setting) return;
    const data::ObjectConnectSettingData* previous = connected.getObjectConnectSettingData();
    if (connected.getConnectBaseObject() != &made) connected.setConnectBaseObject(&made);
    connected.setObjectConnectSettingData(setting);

    // The object exists, so its switch was on until now.
    bool on = true;
    bool none = false;
    const int switchId = setting->getObjectSwitch() ? setting->getObjectSwitchId() : setting->getSystemSwitchId();
    // Without a former setting, -2 stands in for its switch id. Otherwise the id of the same sort
    // of switch is taken, object or system, so that the two can be compared.
    const int previousId = !previous                   ? -2
                           : setting->getObjectSwitch() ? previous->getObjectSwitchId()
                                                        : previous->getSystemSwitchId();
    // The value is read only when the switch has changed. If the old and new settings both use
    // switch 5, the object stays on without a look at it; if the new one uses 7, the value of 7
    // decides. A setting without a switch counts as on.
    const data::PlaySwitchData* named = connectSettingSwitch(*setting, made, &none);
    if (none)
        on = true;
    else if (switchId != previousId && named)
        on = named->getValue();
    // With the switch off, the new base and setting are already in place, but the object is not
    // moved and the lists are not touched.
    if (!on) return;

    // The centre is the fallback: it also holds for type 2 when the connection id is not above 0
    // or the animation does not have the point.
    engine::Vec2 at = made.getCenterPosition();
    switch (static_cast<int>(setting->getPositionType())) {
        case 1:
            at = made.getFootPosition();
            break;
        case 2:
            if (Vertex4 quad; setting->getConnectionId() > 0 && made.getTimeline(3, setting->getConnectionId(), quad))
                at = Scene::getPositionCocos2dFromScene(quad[0], made.getSceneData());
            break;
        default:
            // Other position types: the centre, as for type 0.
            break;
    }
    connected.setPosition(at);

    ObjectArray ownerList = owner.getConnectObjectList();
    // The object leaves the owner's list before it enters the new one, so it is never kept by both
    // bases. It stays alive in between, since the copied child list in takeOverRelations holds a
    // reference to it.
    std::erase_if(ownerList, [&](const engine::RefPtr<Object>& entry) { return entry.get() == &connected; });
    owner.setConnectObjectList(std::move(ownerList));
    ObjectArray madeList = made.getConnectObjectList();
    madeList.emplace_back(&connected);
    made.setConnectObjectList(std::move(madeList));
    // The offset and connection come from the new setting, not from how the object followed the
    // owner, because the two definitions may place it differently.
    made.addChildObject(&connected,
                        engine::Vec2(static_cast<float>(setting->getAdjustX()), static_cast<float>(setting->getAdjustY())),
                        setting->getConnectionId());
}

}  // namespace zerv
