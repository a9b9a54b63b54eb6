/*
 * Finds the variable a display shows, trying the parent object first when asked and then the place
 * the object id names. A lookup that misses gives null, which callers must expect.
 */
#include "presentation/ObjectParameterUi.h"

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/SaturatedInt.h"
#include "object/Object.h"

namespace zerv {

data::PlayVariableData* ObjectParameterUi::getPlayVariableData(bool useParent, int objectId, int variableId) const {
    if (!_targetObject) return nullptr;
    if (useParent) {
        // A missing parent, or one without the variable, does not end the search: it goes on by
        // object id below.
        if (const Object* parent = _targetObject->getOwnParentObject()) {
            const data::PlayObjectData* play = parent->getPlayObjectData();
            if (data::PlayVariableData* variable = play ? play->getVariableData(variableId) : nullptr) return variable;
        }
    }
    if (objectId == 0) {
        const data::PlayData* play = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
        return play ? play->getCommonVariableData(variableId) : nullptr;
    }
    if (objectId == -2) {
        const data::PlayObjectData* own = _targetObject->getPlayObjectData();
        return own ? own->getVariableData(variableId) : nullptr;
    }
    // Negative ids other than -2, such as -1, name no object and end here.
    if (objectId < 1 || !GameManager::hasInstance()) return nullptr;
    GameManager* manager = GameManager::getInstance();
    const data::PlayData* play = manager->getPlayData();
    // The value read here is not the one shown: it is an instance id, which picks the object whose
    // own record then supplies the variable.
    const data::PlayVariableData* single =
        play ? play->getVariableData(objectId, static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID))
             : nullptr;
    if (!single) return nullptr;
    const Object* object = manager->getTargetObjectByInstanceId(data::saturatedInt(single->getValue()));
    const data::PlayObjectData* record = object ? object->getPlayObjectData() : nullptr;
    return record ? record->getVariableData(variableId) : nullptr;
}

}  // namespace zerv
