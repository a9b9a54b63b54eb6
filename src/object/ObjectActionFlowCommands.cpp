// ObjectAction: object lock, action execution, layer switches, script, file
// load and plugin commands.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "app/GameManager.h"
#include "collision/PolygonShape.h"
#include "data/ObjectCommandActionExecData.h"
#include "data/ObjectCommandCustomData.h"
#include "data/ObjectCommandFileLoadData.h"
#include "data/ObjectCommandLayerData.h"
#include "data/ObjectCommandObjectLockData.h"
#include "data/ObjectCommandScriptEvaluate.h"
#include "data/ObjectViewportLightSettingData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SaturatedInt.h"
#include "debug/DebugExecuteLogWindow.h"
#include "debug/DebugManager.h"
#include "engine/core/Component.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "object/LinkConditionSupport.h"
#include "object/ObjectAction.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleManager.h"
#include "scene/Camera.h"
#include "scene/PhysicsBase.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptLinkConditions.h"

namespace zerv {

namespace {

using LockData = data::ObjectCommandObjectLockData;
using Qualifier = data::ObjectCommandData::EnumQualifierType;

// A view light's fan is built with this many arc points.
constexpr int LIGHT_FAN_SEGMENTS = 32;
// lightFan compares the light's position type with these three values; a type outside them leaves
// the base point default-constructed, moved by the adjust offset alone.
constexpr int LIGHT_AT_CENTRE = 0;
constexpr int LIGHT_AT_FOOT = 1;
constexpr int LIGHT_AT_CONNECTION = 2;

// Gives null when there is no GameManager, so a caller has to test the result before reading a
// switch or variable from it.
data::PlayData* playData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

// The returned window may be null; the caller tests it before adding a line.
DebugExecuteLogWindow* actionLog() {
    return DebugManager::getInstance()->getDebugExecuteLogWindow();
}

using linkcondition::definitionGroup;
using linkcondition::definitionId;

using ObjectArray = ObjectAction::ObjectArray;

// Compares addresses, not ids, so two instances of one definition count as different objects. The
// search is linear over the list.
bool picked(const ObjectArray& list, const Object* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const engine::RefPtr<Object>& entry) { return entry.get() == object; });
}

// A null wall list adds nothing and null entries are skipped, which the later steps rely on: they
// dereference list entries without a test. Duplicates are not looked for here.
void appendWallObjects(ObjectArray& list, const Object::ObjectPointerList* walls) {
    if (!walls) return;
    const int count = walls->getCount();
    for (int i = 0; i < count; ++i) {
        if (Object* object = walls->at(i)) list.emplace_back(object);
    }
}

// The light's switch: a negative object switch id is always on; else the
// owner's own switch or the project's.
bool lightOn(const Object& owner, const data::ObjectViewportLightSettingData& light) {
    // This test comes before the choice between own and project switch, so a negative object
    // switch id lights the fan without either switch being read.
    if (light.getObjectSwitchId() < 0) return true;
    const data::PlaySwitchData* entry = nullptr;
    // The two kinds use different ids: the object switch id is looked up in the owner's play data,
    // the system switch id among the project's data under COMMON_PLAY_DATA_ID.
    if (light.getObjectSwitch()) {
        const data::PlayObjectData* own = owner.getPlayObjectData();
        entry = own ? own->getSwitchData(light.getObjectSwitchId()) : nullptr;
    } else if (const data::PlayData* play = playData()) {
        entry = play->getSwitchData(data::PlayData::COMMON_PLAY_DATA_ID, light.getSystemSwitchId());
    }
    // A switch that cannot be found counts as off, whether the play data or the entry itself is
    // absent.
    return entry && entry->getValue();
}

// The light's fan in engine coordinates; null when it cannot be built.
engine::RefPtr<PolygonShape> lightFan(const Object& owner, const data::ObjectViewportLightSettingData& light,
                                      const Scene* scene) {
    // The base point is gathered in scene coordinates and converted once, after the offset has
    // been added.
    engine::Vec2 at;
    switch (static_cast<int>(light.getPositionType())) {
        case LIGHT_AT_CENTRE: at = owner.getCenterPosition(); break;
        case LIGHT_AT_FOOT: at = owner.getFootPosition(); break;
        // A connection point is taken from the origin of its area rectangle, not from the middle
        // of that area.
        case LIGHT_AT_CONNECTION: at = owner.getAreaRect(light.getConnectionId()).origin; break;
        default: break;
    }
    // The offset has to be added before getPositionCocos2dFromScene, because it is given in scene
    // axes. For the other values passed below: a rotation of 0 becomes 90, straight up, a rotation
    // of 90 becomes 0, along +x, and a scale of 50 becomes 0.5.
    at += engine::Vec2(static_cast<float>(light.getAdjustX()), static_cast<float>(light.getAdjustY()));
    // The setting's rotation turns clockwise from up; the fan's angle runs
    // counter-clockwise from +x.
    return PolygonShape::createFan(Scene::getPositionCocos2dFromScene(at, scene),
                                   static_cast<float>(light.getRadius()),
                                   90.0f - static_cast<float>(light.getRotation()),
                                   static_cast<float>(light.getAngleRange()),
                                   static_cast<float>(light.getScaleX()) * 0.01f,
                                   static_cast<float>(light.getScaleY()) * 0.01f, LIGHT_FAN_SEGMENTS);
}

// Adds the objects that the owner's lights reach. The fan is built once per light that is on and
// then tried against each candidate. The owner is left out by its id, and an object already in the
// list, from the wall pick or from an earlier light, is passed over before the costlier shape
// test, so overlapping fans add it once.
void appendLitObjects(ObjectArray& list, const Object& owner, const ObjectArray& all, const Scene* scene) {
    const data::ObjectData* definition = owner.getObjectData();
    if (!definition) return;
    for (const auto& entry : definition->getViewportLightSettingList()) {
        const engine::RefPtr<data::ObjectViewportLightSettingData>& light = entry.second;
        if (!light || !lightOn(owner, *light)) continue;
        const engine::RefPtr<PolygonShape> fan = lightFan(owner, *light, scene);
        if (!fan) continue;
        for (const engine::RefPtr<Object>& object : all) {
            if (!object || object->getId() == owner.getId() || picked(list, object.get())) continue;
            // The object's rectangle is brought into the same engine coordinates as the fan and
            // turned by the object's rotation, so a rotated object is tested by its turned outline
            // and not by an upright box.
            const engine::RefPtr<PolygonShape> rect = PolygonShape::createRectangle(
                Scene::getRectCocos2dFromScene(object->getRect(), scene), object->getRotation());
            if (rect && PolygonShape::intersectsFunPolygonShape(fan.get(), rect.get())) list.push_back(object);
        }
    }
}

// Whether a picked object passes the command's switch or variable test;
// the compare value is read once by the caller.
bool switchPasses(const data::PlayObjectData* play, const LockData& lock) {
    // A missing switch fails every condition, Off included: an object without the switch is not
    // treated as one whose switch is off.
    const data::PlaySwitchData* entry = play ? play->getSwitchData(lock.getSwitchId()) : nullptr;
    if (!entry) return false;
    switch (lock.getSwitchCondition()) {
        case LockData::EnumSwitchCondition::On: return entry->getValue();
        case LockData::EnumSwitchCondition::Off: return !entry->getValue();
        // The two edge conditions compare the switch's old value with its present one. Old false
        // and present true passes OffToOn; a switch that was already on passes On but not OffToOn.
        case LockData::EnumSwitchCondition::OffToOn: return !entry->getOldValue() && entry->getValue();
        case LockData::EnumSwitchCondition::OnToOff: return entry->getOldValue() && !entry->getValue();
        // An unlisted condition lets through any object that has the switch.
        default: return true;
    }
}

// Reads the variable from the picked object's own play data and puts it on the left of the
// comparison, with the command's value on the right. An object without that variable fails,
// whatever the operator.
bool variablePasses(const data::PlayObjectData* play, const LockData& lock, double compareValue) {
    const data::PlayVariableData* entry = play ? play->getVariableData(lock.getVariableId()) : nullptr;
    return entry && ObjectAction::compareValues(entry->getValue(), compareValue, lock.getCompareVariableOperator());
}

// Narrows the pick list by the switch or variable test (walking it from
// its end).
void filterByTest(ObjectArray& list, const LockData& lock, Object* owner) {
    // Calling an empty std::function throws, so each branch of the switch below must either set
    // this or return. An early return means there is no test, and the list stays as it was.
    std::function<bool(const data::PlayObjectData*)> passes;
    switch (lock.getUseType()) {
        case LockData::EnumUseSwitchVariable::Variable: {
            // An id of -1 stands for no variable chosen; the pick is kept whole, not emptied.
            if (lock.getVariableId() == -1) return;
            double compareValue = 0.0;
            switch (lock.getCompareValueType()) {
                case LockData::EnumVariableCompareValueType::Constant: compareValue = lock.getCompareValue(); break;
                case LockData::EnumVariableCompareValueType::Variable:
                    // A compare variable that cannot be read drops the test.
                    if (!GameManager::hasInstance() ||
                        !GameManager::getInstance()->getVariableValue(
                            lock.getCompareVariableObjectId(), static_cast<int>(lock.getCompareVariableQualifierId()),
                            lock.getCompareVariableId(), compareValue, owner))
                        return;
                    break;
                // Ordinary comparisons with NaN are false, even NaN against NaN, so what this
                // choice selects rests on how compareValues handles a NaN operand.
                case LockData::EnumVariableCompareValueType::NotANumber:
                    compareValue = std::numeric_limits<double>::quiet_NaN();
                    break;
                // An unlisted compare type leaves the value at 0.0 and still runs the test.
                default: break;
            }
            // The lock is captured by reference, which holds because the predicate is used up
            // before this function returns. The compare value is copied in, so it is the same for
            // each object tested.
            passes = [&lock, compareValue](const data::PlayObjectData* play) {
                return variablePasses(play, lock, compareValue);
            };
            break;
        }
        case LockData::EnumUseSwitchVariable::Switch:
            if (lock.getSwitchId() == -1) return;
            passes = [&lock](const data::PlayObjectData* play) { return switchPasses(play, lock); };
            break;
        default: return;
    }
    // erase returns the position after the removed entry, and the next step back then lands on the
    // entry before it, so none is skipped. With A, B, C and C failing, erase gives the end and the
    // decrement gives B. An object without play data fails both predicates and is removed.
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (!passes((*it)->getPlayObjectData())) it = list.erase(it);
    }
}

// The layers a layer command chooses: without except the layer of that
// id, with except every other one.
bool layerChosen(const SceneLayer& layer, int layerIndex, bool except) {
    // Layer indexes count from 0 and layer ids from 1. Index 2 matches layer id 3; with except
    // set, layer 3 gives true != true, so it is left out, while layer 4 gives false != true and is
    // chosen.
    return (layer.getLayerId() == layerIndex + 1) != except;
}

// Shows or hides the chosen scene layers (menu layers are never chosen);
// the layer's particles go with it.
void setLayerVisible(const Scene& scene, int layerIndex, bool except, bool visible) {
    // Layers that are not chosen keep their present visibility: hiding one layer does not show the
    // rest.
    for (const auto& entry : scene.getSceneLayerList()) {
        if (entry.second && layerChosen(*entry.second, layerIndex, except)) entry.second->setIsVisible(visible);
    }
}

// Starts or stops the chosen scene layers and their physics bodies; the
// disabled-layer lists of the effect, particle and bullet managers are
// rebuilt from every layer's state.
void setLayerActive(const Scene& scene, int layerIndex, bool except, bool active) {
    // A negative index leaves the layers and the managers' lists untouched. Without this exit,
    // index -1 with except set would choose each layer whose id is not 0.
    if (layerIndex < 0) return;
    std::vector<int> disabled;
    for (const auto& entry : scene.getSceneLayerList()) {
        SceneLayer* layer = entry.second.get();
        if (!layer) continue;
        if (layerChosen(*layer, layerIndex, except)) {
            layer->setActiveFlg(active);
            // A part may be null or have no physics body; those are skipped, and the layer's flag
            // still changes.
            for (const engine::RefPtr<PhysicsBase>& part : layer->getPhysicsObjectList()) {
                if (engine::Component* body = part ? part->getPhysicsBody<engine::Component>() : nullptr)
                    body->setEnabled(active);
            }
        }
        // This is outside the chosen test and after the flag change, so layers stopped by earlier
        // commands stay in the list. If layer 2 is already stopped and the command stops layer 3,
        // the managers get both 2 and 3.
        if (!layer->getActiveFlg()) disabled.push_back(layer->getLayerId());
    }
    EffectManager::getInstance()->setDisabledLayerIdList(disabled);
    ParticleManager::getInstance()->setDisabledLayerIdList(disabled);
    BulletManager::getInstance()->setDisabledLayerIdList(disabled);
}

}  // namespace

// --- lock ------------------------------------------------------------------------------------------------

bool ObjectAction::execActionObjectLock(data::ObjectCommandData* command) {
    // Builds a pick list from the sources the command turns on, narrows it by object type and then
    // by switch or variable, and marks what is left as lock targets of the owner. A command of
    // another type, or an action without object or scene, does nothing.
    const auto* lock = dynamic_cast<const LockData*>(command);
    Scene* scene = getScene();
    if (!lock || !_object || !scene) return false;
    const engine::RefPtr<Object> owner(_object);
    // One snapshot of the candidates serves the light, the screen and the default pick, so all
    // three work on the same set of objects.
    const ObjectArray all = targetObjects(-1);

    ObjectArray list;
    if (lock->getLockTouchedObject()) {
        // An object walling two sides is picked twice.
        appendWallObjects(list, owner->getLeftWallObjectList());
        appendWallObjects(list, owner->getRightWallObjectList());
        appendWallObjects(list, owner->getUpWallObjectList());
        appendWallObjects(list, owner->getDownWallObjectList());
    }
    // This pick and the screen pick check the list first, so an object found by the wall pick is
    // not added again.
    if (lock->getLockViewportLightObject()) appendLitObjects(list, *owner, all, scene);
    if (lock->getLockObjectOnScreen()) {
        // Without a camera no object counts as on screen, though the other sources still
        // contribute.
        const Camera* camera = scene->getCamera();
        for (const engine::RefPtr<Object>& object : all) {
            if (!object || picked(list, object.get())) continue;
            const engine::Rect rect(object->getPosition(), object->getContentSize());
            if (camera && camera->isPositionScreenWithinCamera(rect, engine::Vec2::ZERO)) list.push_back(object);
        }
    }
    // Attack targets are appended without a duplicate check, so one that was also picked above
    // goes through the marking loop twice.
    if (lock->getLockObjectTouchedByThisObjectAttack()) {
        for (const engine::RefPtr<Object>& object : owner->getAttackObjectList()) {
            if (object) list.push_back(object);
        }
    }
    // The whole candidate list is used when no source is turned on, not when the chosen sources
    // found nothing. A command that asks for touched objects while the owner touches none locks
    // none.
    if (!lock->getLockTouchedObject() && !lock->getLockViewportLightObject() && !lock->getLockObjectOnScreen() &&
        !lock->getLockObjectTouchedByThisObjectAttack()) {
        for (const engine::RefPtr<Object>& object : all) {
            if (object) list.push_back(object);
        }
    }

    // Type 1 keeps one object definition and type 0 keeps one group. Any other type leaves the
    // pick unnarrowed.
    switch (lock->getObjectType()) {
        case 1:
            // The value -1 differs between the two types: for a single definition it ends the
            // command with nothing locked, while for a group it means no narrowing.
            if (lock->getObjectId() == -1) return false;
            std::erase_if(list, [id = lock->getObjectId()](const engine::RefPtr<Object>& object) {
                return definitionId(object.get()) != id;
            });
            break;
        case 0:
            if (lock->getObjectGroup() == -1) break;
            std::erase_if(list, [group = lock->getObjectGroup()](const engine::RefPtr<Object>& object) {
                return definitionGroup(object.get()) != group;
            });
            break;
        default: break;
    }
    // Runs after the type filter, so the switch or variable id is looked up just on objects of the
    // wanted definition or group.
    filterByTest(list, *lock, owner.get());

    // The lock is recorded by the owner's instance id, which tells apart several owners that lock
    // the same object.
    const int ownerInstanceId = owner->getInstanceId();
    for (const engine::RefPtr<Object>& object : list) {
        data::PlayObjectData* play = object->getPlayObjectData();
        // An object without play data has nowhere to hold the lock and is passed over.
        if (!play) continue;
        play->setObjectId(static_cast<uint32_t>(definitionId(object.get())));
        play->setLockTarget(true);
        play->addLocking(ownerInstanceId);
    }
    // No action is played on the owner here, so the locked case gives the same false as the early
    // exits.
    return false;
}

// --- action execution ------------------------------------------------------------------------------------

bool ObjectAction::execActionActionExec(data::ObjectCommandData* command) {
    // Makes one or more objects play an action. The result is true when the owner is among those
    // that were told to play, in which case this action may no longer be the current one.
    const auto* exec = dynamic_cast<const data::ObjectCommandActionExecData*>(command);
    if (!exec || !_object) return false;
    // playAction can replace the running action, so these references keep this action and its
    // object alive until the function returns.
    const engine::RefPtr<ObjectAction> self(this);
    const engine::RefPtr<Object> owner(_object);
    const int actionId = exec->getActionId();
    // Object id -2 addresses the owner directly, without a search. It keeps the direction held by
    // this action, while the targets further down use their own displayed direction.
    if (exec->getObjectId() == -2) {
        owner->playAction(actionId, _dispDirection, -1);
        return true;
    }
    if (exec->getObjectId() == -1) return false;

    const int ownerInstanceId = owner->getInstanceId();
    // Each target runs the action facing the way it shows; the run ends
    // when the owner was one of them.
    const auto run = [&](Object& target) {
        const engine::RefPtr<Object> keep(&target);
        // Decided before playAction runs, so nothing the new action does to the target can alter
        // the answer.
        const bool isOwner = target.getInstanceId() == ownerInstanceId;
        target.playAction(actionId, target.getDispDirection(), -1);
        return isOwner;
    };
    const int qualifier = static_cast<int>(exec->getQualifierId());
    if (qualifier == static_cast<int>(Qualifier::All)) {
        // The loop goes on after the owner has played, so targets later in the list still get the
        // action.
        bool ownerRan = false;
        for (const engine::RefPtr<Object>& target : getTargetObjectById(exec->getObjectId(), -1)) {
            if (target && run(*target)) ownerRan = true;
        }
        return ownerRan;
    }
    // The target's instance id is read from the SingleInstanceID system variable kept for that
    // object id. Variable values are numbers of wider range, hence the saturating conversion to
    // int. A missing variable or instance gives false.
    if (qualifier == static_cast<int>(Qualifier::Single)) {
        const data::PlayData* play = playData();
        const data::PlayVariableData* single =
            play ? play->getVariableData(exec->getObjectId(),
                                         static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID))
                 : nullptr;
        Object* target = single ? getTargetObjectInstanceId(data::saturatedInt(single->getValue()), -1) : nullptr;
        return target && run(*target);
    }
    // With All and Single dealt with, a qualifier of 0 or more is taken as an instance id; other
    // negative values address no object.
    if (qualifier < 0) return false;
    // The instance must also belong to the command's object id: a matching instance id of another
    // object is not found here. The first match ends the search.
    for (const engine::RefPtr<Object>& target : getTargetObjectById(exec->getObjectId(), -1)) {
        if (target && target->getInstanceId() == qualifier) return run(*target);
    }
    return false;
}

// --- layer switches --------------------------------------------------------------------------------------

void ObjectAction::execActionLayerHide(data::ObjectCommandData* command) {
    // A failed cast or an absent scene leaves the layers as they are. The four layer handlers
    // share this rule and differ in the helper they call and the flag they pass.
    const auto* layer = dynamic_cast<const data::ObjectCommandLayerData*>(command);
    if (const Scene* scene = getScene(); layer && scene)
        setLayerVisible(*scene, layer->getLayerIndex(), layer->getExceptFlag(), false);
}

// Shows the chosen layers without starting them: a layer stopped by the disable command stays
// stopped.
void ObjectAction::execActionLayerShow(data::ObjectCommandData* command) {
    const auto* layer = dynamic_cast<const data::ObjectCommandLayerData*>(command);
    if (const Scene* scene = getScene(); layer && scene)
        setLayerVisible(*scene, layer->getLayerIndex(), layer->getExceptFlag(), true);
}

// Goes through setLayerActive, which changes the active flag, the bodies and the managers' lists
// but makes no visibility call.
void ObjectAction::execActionLayerDisable(data::ObjectCommandData* command) {
    const auto* layer = dynamic_cast<const data::ObjectCommandLayerData*>(command);
    if (const Scene* scene = getScene(); layer && scene)
        setLayerActive(*scene, layer->getLayerIndex(), layer->getExceptFlag(), false);
}

// Also rebuilds the managers' lists, which is what takes a restarted layer out of them.
void ObjectAction::execActionLayerEnable(data::ObjectCommandData* command) {
    const auto* layer = dynamic_cast<const data::ObjectCommandLayerData*>(command);
    if (const Scene* scene = getScene(); layer && scene)
        setLayerActive(*scene, layer->getLayerIndex(), layer->getExceptFlag(), true);
}

// --- scripts and plugins ---------------------------------------------------------------------------------

int ObjectAction::execActionScriptEvaluate(data::ObjectCommandData* command) {
    const auto* evaluate = dynamic_cast<const data::ObjectCommandScriptEvaluate*>(command);
    // An empty script ends the command without a call, so it is not logged as an error.
    if (!evaluate || evaluate->getScript().empty()) return Finished;
    const int objectId = definitionId(_object);
    // An action without an object reports instance id -1.
    const int instanceId = _object ? _object->getInstanceId() : -1;
    const int actionId = getId();
    const int commandId = static_cast<int>(command->getId());
    // The script text itself is not passed; the function gets these four ids, and their order is
    // the order of its arguments. A number it returns becomes this command's result, limited to
    // the int range.
    const int args[] = {objectId, instanceId, actionId, commandId};
    const std::optional<double> result = callScriptFunctionNumber("execObjectActionCommandScriptEvaluate", args);
    // A result that is not a number comes back as NaN, which gives 0.
    if (result) return data::saturatedInt(*result);
    // Reached when the call gave no value. The command still counts as finished, so a failing
    // script does not hold up the action.
    if (DebugExecuteLogWindow* log = actionLog()) {
        // The script text is the project's: an argument, never the format.
        log->addLog("Runtime error in scriptEvaluate(objectId: %d, instanceId: %d, actionId: %d, commandId: %d, "
                    "script: %s).",
                    objectId, instanceId, actionId, commandId, evaluate->getScript().c_str());
    }
    return Finished;
}

int ObjectAction::execActionCustom(data::ObjectCommandData* command) {
    const auto* custom = dynamic_cast<const data::ObjectCommandCustomData*>(command);
    if (!custom) return Finished;
    // Custom command types start at 1000 and come in blocks of 100. Type 1203 leaves 203, which is
    // passed on as 2 and 3.
    const int type = static_cast<int>(command->getCommandType()) - 1000;
    return callPluginActionCommand(type / 100, type % 100, custom->getValueJson(), definitionId(_object),
                                   _object ? _object->getInstanceId() : -1, getId(),
                                   static_cast<int>(command->getId()));
}

// --- file load -------------------------------------------------------------------------------------------

void ObjectAction::execActionFileLoad(data::ObjectCommandData* command) {
    const auto* load = dynamic_cast<const data::ObjectCommandFileLoadData*>(command);
    if (!load || !GameManager::hasInstance()) return;
    const int bits = load->getLoadMask();
    // An empty mask leaves the LoadFile switch untouched as well.
    if (bits == 0) return;
    GameManager* manager = GameManager::getInstance();
    // The switch is set before the bits are handed over. Absent play data or an absent switch
    // skips this step but not the load request.
    if (const data::PlayData* play = manager->getPlayData()) {
        // A read-only switch keeps its state.
        if (data::PlaySwitchData* loadFile =
                play->getCommonSwitchData(static_cast<int>(data::EnumProjectSystemSwitch::LoadFile)))
            loadFile->setValue(true);
    }
    manager->setLoadBit(bits);
}

}  // namespace zerv
