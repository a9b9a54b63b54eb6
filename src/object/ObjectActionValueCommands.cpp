// ObjectAction: switch, variable, game speed, wait, scene end and timer
// commands.

#include <array>
#include <limits>
#include <optional>

#include "app/GameManager.h"
#include "data/ObjectCommandGameSpeedChangeData.h"
#include "data/ObjectCommandSwitchVariableChangeData.h"
#include "data/ObjectCommandSwitchVariableResetData.h"
#include "data/ObjectCommandTimerData.h"
#include "data/ObjectCommandWaitData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SaturatedInt.h"
#include "data/ValueOperation.h"
#include "debug/DebugExecuteLogWindow.h"
#include "debug/DebugManager.h"
#include "object/Object.h"
#include "object/LinkConditionSupport.h"
#include "object/ObjectAction.h"
#include "object/ObjectReference.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"
#include "script/ScriptFunctions.h"

namespace zerv {

namespace {

using ObjectArray = ObjectAction::ObjectArray;
using data::EnumObjectSystemVariable;

// The result of a script assignment that failed. It is stored in the variable like any other
// result, so a failing script does overwrite the old value.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

using namespace objectref;
// -1 asks for the kind of the owner's layer.
constexpr int OWNER_LAYER_KIND = -1;

// Null before the game manager exists. The callers here test the result before using it, so the
// commands then skip the common records.
data::PlayData* playData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

// The single instance of a definition: the object whose instance id is the
// definition's SingleInstanceID in the play state.
Object* singleInstance(const ObjectAction& action, int objectId, int layerType) {
    const data::PlayData* play = playData();
    // The instance id is kept in an ordinary numeric variable of the definition, so it is read as
    // a number and turned into an int before the lookup. Without play data or without that
    // variable there is no single instance.
    const data::PlayVariableData* single =
        play ? play->getVariableData(objectId, static_cast<int>(EnumObjectSystemVariable::SingleInstanceID))
             : nullptr;
    return single ? action.getTargetObjectInstanceId(data::saturatedInt(single->getValue()), layerType) : nullptr;
}

// The owner's parent by its ParentObjectInstanceID; null without one.
Object* parentOf(const ObjectAction& action) {
    const Object* owner = action.getObject();
    const data::PlayObjectData* play = owner ? owner->getPlayObjectData() : nullptr;
    const data::PlayVariableData* parent =
        play ? play->getVariableData(static_cast<int>(EnumObjectSystemVariable::ParentObjectInstanceID))
             : nullptr;
    // A stored -1 stands for having no parent, so it is sorted out before it could be looked up as
    // an instance id.
    if (!parent || data::saturatedInt(parent->getValue()) == -1) return nullptr;
    return action.getTargetObjectInstanceId(data::saturatedInt(parent->getValue()), BOTH_LAYER_KINDS);
}

// Keeps the order of the input and skips null entries. The result is empty when no object has the
// id, so callers must test before they take the front element.
ObjectArray withInstanceId(const ObjectArray& objects, int instanceId) {
    ObjectArray found;
    for (const engine::RefPtr<Object>& object : objects) {
        if (object && object->getInstanceId() == instanceId) found.push_back(object);
    }
    return found;
}

// Whose switches or variables a change names.
struct Owners {
    // Set for the common records. They belong to no object, so the list below stays empty and the
    // caller takes the record from the play data itself.
    bool common = false;
    // The owner or the parent the reference names does not exist.
    bool missing = false;
    // An empty list with `missing` unset is a valid outcome, for example when nothing is locked.
    // The command then changes nothing but still runs its final update.
    ObjectArray objects;
};

// Turns an object reference into the objects to change. The special references are settled first
// and ignore the qualifier; only a definition id above 0 goes on to it. With object id 7 and
// qualifier 12, for example, the objects of definition 7 are fetched and narrowed to the one with
// instance id 12.
Owners ownersOf(const ObjectAction& action, int objectId, int qualifierId) {
    Owners owners;
    switch (objectId) {
        case REF_COMMON:
            owners.common = true;
            return owners;
        case REF_SELF:
            if (Object* owner = action.getObject())
                owners.objects.emplace_back(owner);
            else
                owners.missing = true;
            return owners;
        case REF_LOCKED:
            // An empty result is not reported as missing, unlike an absent owner or parent.
            owners.objects = action.getTargetObjectLocked(BOTH_LAYER_KINDS);
            return owners;
        case REF_PARENT:
            if (Object* parent = parentOf(action))
                owners.objects.emplace_back(parent);
            else
                owners.missing = true;
            return owners;
        default:
            break;
    }
    // Any other reference of 0 or below names nobody: the list stays empty and `missing` stays
    // false.
    if (objectId <= 0) return owners;
    if (qualifierId == QUALIFIER_EVERY) {
        owners.objects = action.getTargetObjectById(objectId, BOTH_LAYER_KINDS);
    } else if (qualifierId == QUALIFIER_SINGLE) {
        // A single instance that does not exist just leaves the list empty. `missing` is kept for
        // the owner and the parent, so a switch change still reaches its final update here.
        if (Object* single = singleInstance(action, objectId, BOTH_LAYER_KINDS))
            owners.objects.emplace_back(single);
    } else if (qualifierId >= 0) {
        // A qualifier of 0 or more is an instance id. Only this branch searches the layer kind of
        // the owner; the two above search both kinds.
        owners.objects = withInstanceId(action.getTargetObjectById(objectId, OWNER_LAYER_KIND), qualifierId);
    }
    return owners;
}

// Passes null along: no object, no play data and no such variable all give null, so callers can
// chain lookups into it without tests of their own.
data::PlayVariableData* variableOf(const Object* object, int variableId) {
    const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    return play ? play->getVariableData(variableId) : nullptr;
}

// The value of the variable an assignment reads; nothing when the
// reference names none or the variable is missing.
std::optional<double> sourceValue(const ObjectAction& action, int objectId, int qualifierId, int variableId) {
    // Stays null unless a branch below finds a variable, which makes null the one sign for every
    // kind of failed lookup.
    const data::PlayVariableData* source = nullptr;
    switch (objectId) {
        case REF_COMMON: {
            const data::PlayData* play = playData();
            source = play ? play->getCommonVariableData(variableId) : nullptr;
            break;
        }
        case REF_SELF:
            source = variableOf(action.getObject(), variableId);
            break;
        case REF_LOCKED: {
            // An assignment needs one value, so of several locked objects only the first in the
            // list is read. The local array also holds its references while the variable is looked
            // up.
            const ObjectArray locked = action.getTargetObjectLocked(BOTH_LAYER_KINDS);
            source = locked.empty() ? nullptr : variableOf(locked.front().get(), variableId);
            break;
        }
        case REF_PARENT:
            source = variableOf(parentOf(action), variableId);
            break;
        default:
            if (objectId <= 0) break;
            // A definition can be read through its single instance or through an instance id.
            // There is no branch for QUALIFIER_EVERY, as many objects would not give one value.
            if (qualifierId == QUALIFIER_SINGLE) {
                source = variableOf(singleInstance(action, objectId, BOTH_LAYER_KINDS), variableId);
            } else if (qualifierId >= 0) {
                const ObjectArray found =
                    withInstanceId(action.getTargetObjectById(objectId, OWNER_LAYER_KIND), qualifierId);
                source = found.empty() ? nullptr : variableOf(found.front().get(), variableId);
            }
            break;
    }
    // An empty result differs from the value 0: changeVariable leaves its variable untouched for
    // the first, but runs the operator with 0 for the second.
    if (!source) return std::nullopt;
    return source->getValue();
}

// The new value by the assignment operator; an operator the command does
// not know gives 0. Division by 0 and a remainder by a value whose integer
// part is 0 give not a number, without an integer division.
double applyOperator(int assignOperator, double current, double operand) {
    using Operator = data::ValueOperation::AssignOperator;
    // The test takes Set as the lowest and Remainder as the highest operator. One numbered above
    // Remainder would give 0 here until the upper bound is moved. Note that the 0 is assigned to
    // the variable, so an unknown operator does not leave the old value.
    if (assignOperator < static_cast<int>(Operator::Set) ||
        assignOperator > static_cast<int>(Operator::Remainder))
        return 0.0;
    return data::ValueOperation::assign(assignOperator, current, operand);
}

// The value the project's script snippet of the command gives; not a
// number, with a line on the Action Log Console, when it cannot be asked or
// fails. The snippet's text goes into the line only as an argument.
double scriptValue(const ObjectAction& action, const data::ObjectCommandSwitchVariableChangeData& change) {
    const Object* owner = action.getObject();
    const int objectId = linkcondition::definitionId(owner);
    // An action without an owner is still reported, with -1 as its instance id.
    const int instanceId = owner ? owner->getInstanceId() : -1;
    const int actionId = action.getId();
    const int commandId = static_cast<int>(change.getId());
    // The script function gets these four numbers in this order: definition, instance, action,
    // command. They tell it which command to run, as the script text is not passed along, so the
    // order has to match its parameters.
    const std::array<int, 4> args{objectId, instanceId, actionId, commandId};
    if (const std::optional<double> result =
            callScriptFunctionNumber("execObjectActionCommandSwitchVariableChange", args))
        return *result;
    // The log window is optional. Without it the failure leaves no line, but the caller still gets
    // not a number.
    if (DebugExecuteLogWindow* log = DebugManager::getInstance()->getDebugExecuteLogWindow()) {
        log->addLog(
            "Runtime error in switchVariableChange(objectId: %d, instanceId: %d, actionId: %d, "
            "commandId: %d, script: %s).",
            objectId, instanceId, actionId, commandId, change.getAssignScript().c_str());
    }
    return NOT_A_NUMBER;
}

// Changes one variable by the command: its operand, the operator, then the
// bounds of its owner (null: a common variable).
void changeVariable(const ObjectAction& action, const data::ObjectCommandSwitchVariableChangeData& change,
                    data::PlayVariableData& variable, data::PlayObjectData* owner) {
    using ValueType = data::ObjectCommandSwitchVariableChangeData::EnumVariableAssignValueType;
    // Constant, Variable and Random differ only in where the operand comes from and share the
    // operator step. Script skips the operator. Each path that assigns a value leaves by break, so
    // that the bounds below are applied; each path that assigns nothing returns at once.
    switch (change.getVariableAssignValueType()) {
        case ValueType::Constant:
        case ValueType::Variable:
        case ValueType::Random: {
            std::optional<double> operand;
            if (change.getVariableAssignValueType() == ValueType::Constant) {
                operand = change.getAssignValue();
            } else if (change.getVariableAssignValueType() == ValueType::Variable) {
                operand = sourceValue(action, change.getAssignVariableObjectId(),
                                      static_cast<int>(change.getAssignVariableQualifierId()),
                                      change.getAssignVariableId());
            } else {
                // Asked for anew on each call, and the command calls this function once for each
                // object, so objects changed by the same command do not share one stored operand.
                operand = static_cast<double>(change.getRandomOperand());
            }
            // Only a Variable operand can be absent. The variable then keeps its value and is not
            // put through its bounds either.
            if (!operand) return;
            // The present value is the left side and the operand the right side, which matters for
            // operators such as division and remainder.
            variable.setValue(applyOperator(static_cast<int>(change.getVariableAssignOperator()),
                                            variable.getValue(), *operand));
            break;
        }
        case ValueType::Script:
            // The script's value is assigned as it is; the operator is not
            // applied.
            if (change.getAssignScript().empty()) return;
            // When the script fails this stores not a number, which then goes through the bounds
            // step like a normal result.
            variable.setValue(scriptValue(action, change));
            break;
        default:
            return;
    }
    // The bounds come last because they have to apply to the finished result, not to the operand.
    // An object's variable is adjusted by that object's play data, a common one by the global play
    // data.
    if (owner) {
        owner->adjustVariableData(&variable);
    } else if (data::PlayData* play = playData()) {
        play->adjustCommonVariableData(&variable);
    }
}

// On, off or toggled; other values change nothing.
void changeSwitch(data::ObjectCommandSwitchVariableChangeData::EnumSwitchAssignValue value,
                  data::PlaySwitchData& entry) {
    using Value = data::ObjectCommandSwitchVariableChangeData::EnumSwitchAssignValue;
    // Toggle works from the entry's own state. If one command toggles two objects, one on and one
    // off, they end up off and on, not in the same state.
    switch (value) {
        case Value::On:
            entry.setValue(true);
            break;
        case Value::Off:
            entry.setValue(false);
            break;
        case Value::Toggle:
            entry.setValue(!entry.getValue());
            break;
        default:
            break;
    }
}

// Connected objects, disabled and invincible states and FileExists follow
// the changed switches and variables.
void updateAfterChange() {
    // Meant to run once per command, after the last object has been changed, so that the updates
    // see the finished state and not a half-changed set.
    if (!GameManager::hasInstance()) return;
    GameManager* manager = GameManager::getInstance();
    manager->updateObjectVariableAndSwitch();
    manager->updateFileExistSwitch();
}

// The objects on the scene layers that a game-speed change for objects
// names.
ObjectArray gameSpeedObjects(const ObjectAction& action, const data::ObjectCommandGameSpeedChangeData& change,
                             const Scene& scene) {
    // One list of the scene layers, without the menu layers, is fetched up front and serves each
    // test passed to `pick`.
    const ObjectArray all = scene.getObjectAll(SceneLayer::EnumType::Scene);
    ObjectArray chosen;
    // Adds the objects that pass the test to `chosen`, in list order. Null entries are dropped
    // first, so the tests can take a reference.
    const auto pick = [&](auto&& test) {
        for (const engine::RefPtr<Object>& object : all) {
            if (object && test(*object)) chosen.push_back(object);
        }
    };
    const int objectId = change.getTargetObjectId();
    const int qualifierId = static_cast<int>(change.getTargetQualifierId());
    // The targeting type decides the search: 0 goes by group, 1 by definition and qualifier, 2
    // takes objects by excluded groups, 3 takes the objects the owner has locked. Any other type
    // chooses nobody.
    switch (static_cast<int>(change.getTargettingType())) {
        case 0: {
            // Group 0 here means every object.
            const int group = change.getTargetObjectGroup();
            pick([&](const Object& object) {
                // An object without a definition belongs to no group, so it is chosen only when
                // the group is 0.
                const data::ObjectData* definition = object.getObjectData();
                return group == 0 || (definition && static_cast<int>(definition->getGroup()) == group);
            });
            break;
        }
        case 1:
            // An object id of -1 names no definition and leaves the choice empty, whatever the
            // qualifier says.
            if (objectId == -1) break;
            if (qualifierId == QUALIFIER_EVERY) {
                pick([&](const Object& object) { return linkcondition::definitionId(&object) == objectId; });
            } else if (qualifierId == QUALIFIER_SINGLE) {
                const data::PlayData* play = playData();
                const data::PlayVariableData* single =
                    play ? play->getVariableData(objectId,
                                                 static_cast<int>(EnumObjectSystemVariable::SingleInstanceID))
                         : nullptr;
                if (!single) break;
                // The instance id is read once and compared with the objects on the scene layers,
                // so a single instance that stands elsewhere is not chosen.
                const int instanceId = data::saturatedInt(single->getValue());
                pick([&](const Object& object) { return object.getInstanceId() == instanceId; });
            } else if (qualifierId >= 0) {
                // This branch does not filter `all`; its objects come from the layer kind of the
                // owner.
                chosen = withInstanceId(action.getTargetObjectById(objectId, OWNER_LAYER_KIND), qualifierId);
            }
            break;
        case 2:
            // The action's own search does the work here. Of the command it is given only the bits
            // of the excluded groups; group, object and qualifier are passed as 0.
            chosen = action.getTargetObjectByTargettingType(2, 0, 0, 0, change.getExcludeObjectGroupBit());
            break;
        case 3: {
            const Object* owner = action.getObject();
            if (!owner) break;
            const int ownerId = owner->getInstanceId();
            pick([&](const Object& object) {
                // The lock is looked up from the other side: each object's play data is asked
                // whether the owner's instance id has locked it.
                const data::PlayObjectData* play = object.getPlayObjectData();
                return play && play->isLocked(ownerId);
            });
            break;
        }
        default:
            break;
    }
    return chosen;
}

// A timer's variable: 0 the common one, -2 the owner's, above 0 the single
// instance's; null for any other reference or a missing one. `instanceMissing`
// tells that a single instance was asked for and does not exist.
data::PlayVariableData* timerVariable(const ObjectAction& action, int objectId, int variableId,
                                      bool* instanceMissing = nullptr) {
    if (objectId == REF_COMMON) {
        const data::PlayData* play = playData();
        return play ? play->getCommonVariableData(variableId) : nullptr;
    }
    if (objectId == REF_SELF) return variableOf(action.getObject(), variableId);
    if (objectId <= 0) return nullptr;
    // Looks in the layer kind of the owner, whereas the references of a switch or variable change
    // look for the single instance in both kinds.
    const Object* single = singleInstance(action, objectId, OWNER_LAYER_KIND);
    // The flag is raised only when the instance itself is absent. An instance that exists but
    // lacks the variable also gives null, with the flag left unset, and execActionTimer treats the
    // two cases differently.
    if (!single && instanceMissing) *instanceMissing = true;
    return variableOf(single, variableId);
}

}  // namespace

// Works in three stages: the connect records are taken first, then the reference is resolved and
// the values are changed, and one update for the whole command closes it. A command of another
// type, or a null one, does nothing.
void ObjectAction::execActionSwitchVariableChange(data::ObjectCommandData* command) {
    const auto* change = dynamic_cast<const data::ObjectCommandSwitchVariableChangeData*>(command);
    if (!change) return;
    // Connect settings compare their switches with these records in the
    // final update.
    if (Scene* scene = getScene()) {
        for (const engine::RefPtr<Object>& object : scene->getObjectAll(SceneLayer::EnumType::SceneAndMenu))
            object->getSwitchInfoCreateConnectObject();
    }
    data::PlayData* play = playData();

    // A command changes either a switch or a variable. The switch half returns on its own, so
    // everything after this block deals with variables only.
    if (change->getSwtch()) {
        const Owners owners =
            ownersOf(*this, change->getSwitchObjectId(), static_cast<int>(change->getSwitchQualifierId()));
        const int switchId = change->getSwitchId();
        // A missing switch (or owner) ends the command before the final
        // update.
        if (owners.missing) return;
        if (owners.common) {
            data::PlaySwitchData* entry = play ? play->getCommonSwitchData(switchId) : nullptr;
            if (!entry) return;
            changeSwitch(change->getSwitchValue(), *entry);
        }
        // The objects are changed one after another, and one without the switch ends the command
        // there. With three objects of which the second lacks it, the first keeps its new state
        // and the third is not touched.
        for (const engine::RefPtr<Object>& object : owners.objects) {
            const data::PlayObjectData* objectPlay = object ? object->getPlayObjectData() : nullptr;
            data::PlaySwitchData* entry = objectPlay ? objectPlay->getSwitchData(switchId) : nullptr;
            if (!entry) return;
            changeSwitch(change->getSwitchValue(), *entry);
        }
        updateAfterChange();
        return;
    }

    // `missing` needs no test in this half: an absent owner or parent gives an empty list, and the
    // command goes straight to its final update.
    const Owners owners =
        ownersOf(*this, change->getVariableObjectId(), static_cast<int>(change->getVariableQualifierId()));
    const int variableId = change->getVariableId();
    if (owners.common) {
        if (data::PlayVariableData* variable = play ? play->getCommonVariableData(variableId) : nullptr)
            changeVariable(*this, *change, *variable, nullptr);
    }
    // An object without the variable is skipped and the rest are still changed, unlike in the
    // switch half. The operand is read again for each object, so if the source variable is itself
    // among those changed, the objects after it are given its new value.
    for (const engine::RefPtr<Object>& object : owners.objects) {
        data::PlayObjectData* objectPlay = object ? object->getPlayObjectData() : nullptr;
        if (data::PlayVariableData* variable = objectPlay ? objectPlay->getVariableData(variableId) : nullptr)
            changeVariable(*this, *change, *variable, objectPlay);
    }
    updateAfterChange();
}

void ObjectAction::execActionSwitchVariableReset(data::ObjectCommandData* command) {
    const auto* reset = dynamic_cast<const data::ObjectCommandSwitchVariableResetData*>(command);
    if (!reset) return;
    const data::PlayData* play = playData();
    // Each entry of the list names its own target and is handled by itself, so one that finds
    // nothing does not stop those after it.
    for (const auto& entry : reset->getSwitchVariableResetList()) {
        const int objectId = entry->getObjectId();
        const int itemId = entry->getItemId();
        ObjectArray objects;
        if (objectId == REF_COMMON) {
            if (entry->getSwtch()) {
                if (data::PlaySwitchData* common = play ? play->getCommonSwitchData(itemId) : nullptr)
                    common->reset();
            } else if (data::PlayVariableData* common =
                           play ? play->getCommonVariableData(itemId) : nullptr) {
                common->reset();
            }
            // Common records have no objects to go through, so the entry is finished here.
            continue;
        }
        if (objectId > 0) {
            // Entries have no qualifier: an id above 0 resets all objects of the definition, in
            // both layer kinds. Apart from these, the common records and the owner, no reference
            // is resolved, and such an entry changes nothing.
            objects = getTargetObjectById(objectId, BOTH_LAYER_KINDS);
        } else if (objectId == REF_SELF && _object) {
            objects.emplace_back(_object);
        }
        for (const engine::RefPtr<Object>& object : objects) {
            const data::PlayObjectData* objectPlay = object ? object->getPlayObjectData() : nullptr;
            if (!objectPlay) continue;
            if (entry->getSwtch()) {
                if (data::PlaySwitchData* own = objectPlay->getSwitchData(itemId)) own->reset();
            } else if (data::PlayVariableData* own = objectPlay->getVariableData(itemId)) {
                own->reset();
            }
        }
    }
    // Runs once after the whole list, so that the update sees all resets together.
    if (GameManager::hasInstance()) GameManager::getInstance()->updateObjectVariableAndSwitch();
}

// One command can set up to four speeds, for objects, effects, tiles and menus. The four flags are
// independent, and the entries share the same speed and duration.
void ObjectAction::execActionGameSpeedChange(data::ObjectCommandData* command) {
    const auto* change = dynamic_cast<const data::ObjectCommandGameSpeedChangeData*>(command);
    Scene* scene = getScene();
    SceneGameSpeed* gameSpeed = scene ? scene->getGameSpeed() : nullptr;
    if (!change || !gameSpeed) return;
    using Type = SceneGameSpeed::Type;
    const auto speed = static_cast<float>(change->getGameSpeed());
    // An unlimited duration is passed on as -1; a limited one goes through unchanged, so 600 stays
    // 600.
    const float duration300 =
        change->getDurationUnlimited() ? -1.0f : static_cast<float>(change->getDuration300());
    if (change->getTargetObject()) {
        // An entry is made even when no object was chosen.
        gameSpeed->set(Type::Object, static_cast<SceneGameSpeed::TargetingType>(change->getTargettingType()),
                       change->getTargetObjectGroup(), change->getTargetObjectId(),
                       gameSpeedObjects(*this, *change, *scene), speed, duration300);
    }
    // Effects, tiles and menus are not chosen: targeting type, group and
    // object id are all -1.
    const auto others = [&](bool on, Type type) {
        // Passing std::nullopt says that no list applies, which is not the same as the empty list
        // an object entry may carry when nobody was chosen.
        if (on)
            gameSpeed->set(type, static_cast<SceneGameSpeed::TargetingType>(-1), -1, -1, std::nullopt, speed,
                           duration300);
    };
    others(change->getTargetEffect(), Type::Effect);
    others(change->getTargetTile(), Type::Tile);
    others(change->getTargetMenu(), Type::Menu);
}

// Only sets a flag and reads nothing from the command, so the rest of the current step still runs
// in the present scene.
void ObjectAction::execActionSceneTerminate(data::ObjectCommandData*) {
    // The game loop changes the scene.
    GameManager::getInstance()->setNeedTerminateScene(true);
}

void ObjectAction::execActionTimer(data::ObjectCommandData* command) {
    const auto* timer = dynamic_cast<const data::ObjectCommandTimerData*>(command);
    Scene* scene = getScene();
    if (!timer || !scene) return;
    // Here a null result is enough to give up, whatever its cause, so the flag for a missing
    // instance is not asked for.
    data::PlayVariableData* variable =
        timerVariable(*this, timer->getTimerVariableObjectId(), timer->getTimerVariableId());
    if (!variable) return;
    // The scene finds a running timer by its variable, so stopping needs neither seconds nor a
    // direction and returns before they are worked out.
    if (!timer->getStart()) {
        scene->endVariableTimer(variable);
        return;
    }
    // Also the result for a second type other than 0 and 1: the timer is then started with 0
    // seconds.
    double seconds = 0.0;
    if (timer->getSecondType() == 0) {
        // The constant is stored in 1/300 seconds while the timer takes seconds: 450 becomes 1.5.
        seconds = static_cast<double>(timer->getSecond300()) / 300.0;
    } else if (timer->getSecondType() == 1) {
        bool instanceMissing = false;
        const data::PlayVariableData* source = timerVariable(*this, timer->getSecondVariableObjectId(),
                                                             timer->getSecondVariableId(), &instanceMissing);
        // A named instance that does not exist starts nothing.
        if (instanceMissing) return;
        // If the reference finds no variable for another reason, such as an owner without it, the
        // timer is started with 0 seconds. A variable's value is taken as whole seconds with
        // fractions, without the division by 300.
        seconds = source ? source->getValue() : 0.0;
    }
    scene->startVariableTimer(variable, timer->getCountUp(), seconds);
}

}  // namespace zerv
