#include "object/ObjectAction.h"

#include "app/GameManager.h"
#include "data/ScenePartObjectData.h"
#include "debug/DebugManager.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<ObjectAction> ObjectAction::create(data::ObjectActionData* data, Object* object, bool isCommon,
                                                  int commonActionSettingId) {
    engine::RefPtr<ObjectAction> action(new ObjectAction());
    return action->init(data, object, isCommon, commonActionSettingId) ? action : nullptr;
}

ObjectAction::~ObjectAction() = default;

bool ObjectAction::init(data::ObjectActionData* data, Object* object, bool isCommon,
                        int commonActionSettingId) {
    _object = object;
    setIsCommon(isCommon);
    setCommonActionSettingId(commonActionSettingId);
    setHasHoldCommandList(false);
    setObjectData(object ? object->getObjectData() : nullptr);
    setObjectActionData(data);
    setObjCommandList({});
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

int ObjectAction::getId() const {
    const data::ObjectActionData* data = getObjectActionData();
    return data ? static_cast<int>(data->getId()) : -1;
}

void ObjectAction::setup(bool reset) {
    if (!reset) return;
    _duration = 0.0f;
    _waitDuration300 = 0;
    _objCommandList.clear();
}

void ObjectAction::registActionLink(const LinkList&) {}

int ObjectAction::checkActionLinkCondition() {
    return -1;
}

void ObjectAction::update(float) {}

void ObjectAction::updateOtherExecAction() {}

void ObjectAction::logExecAction(const data::ObjectCommandData* command) const {
    DebugExecuteLogWindow* console = DebugManager::getInstance()->getDebugExecuteLogWindow();
    if (!console || !command) return;
    std::string objectName;
    std::string actionName;
    if (const Object* owner = getObject()) {
        if (const data::ScenePartObjectData* placement = owner->getScenePartObjectData())
            objectName = placement->getName();
        else if (const data::ObjectData* definition = owner->getObjectData())
            objectName = definition->getName();
        const ObjectAction* current = owner->getCurrentObjectAction();
        if (const data::ObjectActionData* data = current ? current->getObjectActionData() : nullptr)
            actionName = data->getName();
    }
    const char* commandName = GameManager::tr(data::ObjectCommandData::getCommandTypeName(command->getCommandType()), "");
    // Names come from the project: arguments, never the format.
    console->addLog("[%s->%s]:%s", objectName.c_str(), actionName.c_str(), commandName ? commandName : "");
}

}  // namespace zerv
