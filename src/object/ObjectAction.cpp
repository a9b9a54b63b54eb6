/*
 * Runs the bookkeeping of one action of an object: which commands it queues, which links can
 * follow it, and which scene objects it can target. init() stores the owner, the common flag and
 * the setting id before setup() builds the command queue, because the choice of command table
 * depends on all three. registActionLink() is a separate step that sorts the outgoing links into
 * groups by priority. The target queries reach the scene through the owner's layer, so without an
 * owner or a layer they find nothing.
 */
#include "object/ObjectAction.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "data/ObjectCommonActionSettingData.h"
#include "data/PlayObjectData.h"
#include "data/SaturatedInt.h"
#include "data/ValueOperation.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

// The new action is held by a RefPtr from the start, so it is released without extra code if
// init() reports failure and null is returned.
engine::RefPtr<ObjectAction> ObjectAction::create(data::ObjectActionData* data, Object* object, bool isCommon,
                                                  int commonActionSettingId) {
    engine::RefPtr<ObjectAction> action(new ObjectAction());
    return action->init(data, object, isCommon, commonActionSettingId) ? action : nullptr;
}

ObjectAction::~ObjectAction() = default;

// A null object is accepted: the object data is then null too, and commandSource() falls back to
// the definition's own command list.
bool ObjectAction::init(data::ObjectActionData* data, Object* object, bool isCommon,
                        int commonActionSettingId) {
    _object = object;
    setIsCommon(isCommon);
    setCommonActionSettingId(commonActionSettingId);
    setHasHoldCommandList(false);
    setObjectData(object ? object->getObjectData() : nullptr);
    setObjectActionData(data);
    setObjCommandList({});
    // Must come last, since setup() reads the object, the action data, the common flag and the
    // setting id stored above.
    setup(true);
    return true;
}

void ObjectAction::setObjectData(data::ObjectData* objectData) {
    _objectData = objectData;
}

void ObjectAction::setObjectActionData(data::ObjectActionData* data) {
    _objectActionData = data;
}

void ObjectAction::setObjectActionLinkData(data::ObjectActionLinkData* link) {
    _objectActionLinkData = link;
}

void ObjectAction::setObjectFilterEffectCommandData(data::ObjectCommandData* command) {
    _objectFilterEffectCommandData = command;
}

// Returns -1 when there is no action data.
int ObjectAction::getId() const {
    const data::ObjectActionData* data = getObjectActionData();
    return data ? static_cast<int>(data->getId()) : -1;
}

SceneLayer* ObjectAction::getSceneLayer() const {
    return _object ? _object->getSceneLayer() : nullptr;
}

Scene* ObjectAction::getScene() const {
    const SceneLayer* layer = getSceneLayer();
    return layer ? layer->getScene() : nullptr;
}

// --- set-up ---------------------------------------------------------------------------------------------

void ObjectAction::setup(bool reset) {
    if (!reset) return;
    _duration = 0.0f;
    _waitDuration300 = 0;
    _objCommandList.clear();
    for (const auto& entry : commandSource()) {
        // Null entries can come through from the base table, and they are dropped here so that the
        // queue holds real commands.
        if (entry.second) _objCommandList.push_back(entry.second);
    }
}

// Picks the table that setup() queues from. Without placement data the definition's list is used
// whole, including its instance-configurable commands. With placement data those commands are
// swapped for the placed ones.
ObjectAction::CommandTable ObjectAction::commandSource() const {
    const data::ObjectActionData* data = getObjectActionData();
    if (!data) return {};
    const data::ScenePartObjectData* placement = _object ? _object->getScenePartObjectData() : nullptr;
    if (!placement) return data->getObjCommandList();
    const data::ScenePartObjectData::ActionCommandLists& lists =
        _isCommon ? placement->getCommonActionCommandListObject() : placement->getActionCommandListObject();
    // Placed commands of common actions are filed under the setting id, those of other actions
    // under the action id.
    const int64_t key = _isCommon ? _commonActionSettingId : getId();
    const std::shared_ptr<const CommandTable>* entry = lists.find(key);
    // Both the entry and the table it points to may be null. The overrides are then null, which
    // drops the configurable commands unless the object is a start point.
    return getObjCommandListByInstanceConfigurable(&data->getObjCommandList(), entry ? entry->get() : nullptr);
}

// Merges by command id. For example, with base {1: A, 2: B, 3: C}, where B and C are configurable,
// and overrides {2: X}, the result is {1: A, 2: X}, and 3 is skipped with a warning. Overrides for
// commands that are not configurable, or for ids absent from the base, have no effect.
ObjectAction::CommandTable ObjectAction::getObjCommandListByInstanceConfigurable(const CommandTable* base,
                                                                                 const CommandTable* overrides,
                                                                                 const Object* object) {
    CommandTable list;
    if (!base) return list;
    const data::ScenePartObjectData* placement = object ? object->getScenePartObjectData() : nullptr;
    const bool startPoint = placement && placement->isStartPointObject();
    for (const auto& [id, command] : *base) {
        // A start point object keeps the base commands even when they are configurable, so its
        // overrides are never looked up.
        if (!command || !command->getInstanceConfigurable() || startPoint) {
            list.set(id, command);
            continue;
        }
        const engine::RefPtr<data::ObjectCommandData>* replacement = overrides ? overrides->find(id) : nullptr;
        if (replacement && *replacement) {
            list.set(id, *replacement);
            continue;
        }
        // The definition gives nothing to run in its place: skip it rather
        // than queue an empty command.
        engine::Log::warning("object \"%s\": no placed command %lld for an instance-configurable command; skipped",
                             placement ? placement->getName().c_str() : "", static_cast<long long>(id));
    }
    return list;
}

ObjectAction::CommandTable ObjectAction::getObjCommandListByInstanceConfigurable(
    const CommandTable* base, const CommandTable* overrides) const {
    return getObjCommandListByInstanceConfigurable(base, overrides, _object);
}

// Rebuilds the links that may follow this action. The commonLinks argument is used only when this
// action is not a common one.
void ObjectAction::registActionLink(const LinkList& commonLinks) {
    NextLinkList grouped;
    const data::ObjectData* objectData = _object ? _object->getObjectData() : getObjectData();
    if (!objectData) {
        // Storing the empty list clears the links of an earlier call.
        setNextObjectActionLinkList(std::move(grouped));
        return;
    }
    if (_isCommon) {
        // A common action has one way out: the return link of its setting.
        for (const auto& entry : objectData->getCommonActionSettingList()) {
            const data::ObjectCommonActionSettingData* setting = entry.second.get();
            const data::ObjectActionData* action = setting ? setting->getObjAction() : nullptr;
            if (!action || static_cast<int>(action->getId()) != getId()) continue;
            if (data::ObjectActionLinkData* link = setting->getObjActionLink2())
                grouped.set(link->getPriority(), LinkList{engine::RefPtr<data::ObjectActionLinkData>(link)});
            // The first setting that holds this action decides, even if it has no return link, in
            // which case the list ends up empty.
            break;
        }
        setNextObjectActionLinkList(std::move(grouped));
        return;
    }
    LinkList gathered;
    for (const auto& link : commonLinks) {
        // Null links must be left out here because the sort below dereferences each one.
        if (link) gathered.push_back(link);
    }
    // Added after the common links, so at equal priority the common ones come first.
    for (const auto& entry : objectData->getActionLinkList()) {
        if (entry.second && entry.second->getPrevActionId() == getId()) gathered.push_back(entry.second);
    }
    // Stable for any number of links: equal priorities keep their order.
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const auto& a, const auto& b) { return a->getPriority() > b->getPriority(); });
    // Groups are created from the highest priority down. For example, common link C at 5 and own
    // links A at 5 and B at 9 sort to B, C, A and give the groups 9: {B} and 5: {C, A}.
    for (const auto& link : gathered) {
        if (LinkList* list = grouped.find(link->getPriority()))
            list->push_back(link);
        else
            grouped.set(link->getPriority(), LinkList{link});
    }
    setNextObjectActionLinkList(std::move(grouped));
}

// --- targets and comparison ---------------------------------------------------------------------------------

ObjectAction::ObjectArray ObjectAction::targetObjects(int layerType) const {
    Scene* scene = getScene();
    if (!scene) return {};
    SceneLayer::EnumType kind = static_cast<SceneLayer::EnumType>(layerType);
    if (layerType < 0 || layerType > 2) {
        const SceneLayer* layer = getSceneLayer();
        kind = layer ? layer->getType() : SceneLayer::EnumType::Scene;
    }
    return scene->getObjectAll(kind);
}

// Group -1 matches every group, but objects without a definition are still left out.
ObjectAction::ObjectArray ObjectAction::getTargetObjectByGroup(int group, int layerType) const {
    ObjectArray found;
    for (const engine::RefPtr<Object>& object : targetObjects(layerType)) {
        const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
        if (definition && (group == -1 || static_cast<int>(definition->getGroup()) == group))
            found.push_back(object);
    }
    return found;
}

ObjectAction::ObjectArray ObjectAction::getTargetObjectById(int objectId, int layerType) const {
    ObjectArray found;
    for (const engine::RefPtr<Object>& object : targetObjects(layerType)) {
        const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
        if (definition && static_cast<int>(definition->getId()) == objectId) found.push_back(object);
    }
    return found;
}

ObjectAction::ObjectArray ObjectAction::getTargetObjectLocked(int layerType) const {
    Scene* scene = getScene();
    if (!scene || !_object) return {};
    SceneLayer::EnumType kind = static_cast<SceneLayer::EnumType>(layerType);
    // The layer needs no null check, because getScene() found the scene through this same layer.
    if (layerType < 0 || layerType > 2) kind = getSceneLayer()->getType();
    return scene->getObjectAllLocked(_object->getInstanceId(), kind);
}

// Compares the id held in the InstanceID system variable and returns the first match, or null. The
// result is a plain pointer that holds no reference, so a caller that keeps it must take its own.
Object* ObjectAction::getTargetObjectInstanceId(int instanceId, int layerType) const {
    for (const engine::RefPtr<Object>& object : targetObjects(layerType)) {
        const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        const data::PlayVariableData* variable =
            play ? play->getVariableData(static_cast<int>(data::EnumObjectSystemVariable::InstanceID)) : nullptr;
        if (variable && data::saturatedInt(variable->getValue()) == instanceId) return object.get();
    }
    return nullptr;
}

bool ObjectAction::compareValues(double a, double b, int compareOperator) {
    return data::ValueOperation::compare(compareOperator, a, b);
}

// --- log ---------------------------------------------------------------------------------------------

void ObjectAction::logExecAction(const data::ObjectCommandData* command) const {
    DebugExecuteLogWindow* console = DebugManager::getInstance()->getDebugExecuteLogWindow();
    if (!console || !command) return;
    std::string objectName;
    std::string actionName;
    if (const Object* owner = getObject()) {
        // The placed name is preferred because it tells apart objects that share one definition.
        if (const data::ScenePartObjectData* placement = owner->getScenePartObjectData())
            objectName = placement->getName();
        else if (const data::ObjectData* definition = owner->getObjectData())
            objectName = definition->getName();
        const ObjectAction* current = owner->getCurrentObjectAction();
        if (const data::ObjectActionData* data = current ? current->getObjectActionData() : nullptr)
            actionName = data->getName();
    }
    const char* commandName =
        GameManager::tr(data::ObjectCommandData::getCommandTypeName(command->getCommandType()), "");
    // Names come from the project: arguments, never the format.
    console->addLog("[%s->%s]:%s", objectName.c_str(), actionName.c_str(), commandName ? commandName : "");
}

}  // namespace zerv
