// ObjectAction: the link conditions on object state, the camera, locks,
// chance, switches and variables, animation and movement, and the ones that
// ask the game's scripts and plugins.

#include <cstdlib>
#include <limits>

#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/Slope.h"
#include "data/ObjectActionLinkConditionCameraOutOfRangeData.h"
#include "data/ObjectActionLinkConditionCustomData.h"
#include "data/ObjectActionLinkConditionHpZeroData.h"
#include "data/ObjectActionLinkConditionLockedData.h"
#include "data/ObjectActionLinkConditionObjectActionChangedData.h"
#include "data/ObjectActionLinkConditionProbabilityData.h"
#include "data/ObjectActionLinkConditionScriptData.h"
#include "data/ObjectActionLinkConditionSlopeTouchedData.h"
#include "data/ObjectActionLinkConditionSwitchVariableChangedData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/SaturatedInt.h"
#include "debug/DebugExecuteLogWindow.h"
#include "debug/DebugManager.h"
#include "object/LinkConditionSupport.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectReference.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "script/ScriptLinkConditions.h"

namespace zerv {

namespace {

using namespace objectref;


using namespace linkcondition;

// An object without play data or without an HP variable reads as 0.0, so the HP test below can't
// tell it from one whose HP ran out.
double hpOf(const Object& object) {
    const data::PlayObjectData* play = object.getPlayObjectData();
    const data::PlayVariableData* hp =
        play ? play->getVariableData(static_cast<int>(data::EnumObjectSystemVariable::HP)) : nullptr;
    return hp ? hp->getValue() : 0.0;
}

// The lock is recorded on the locked object, keyed by the locker's instance id, so the order of
// the arguments matters. An object without play data counts as unlocked.
bool isLockedBy(const Object& locked, const Object& locker) {
    const data::PlayObjectData* play = locked.getPlayObjectData();
    return play && play->isLocked(locker.getInstanceId());
}

// The window itself can be null, so both callers test the result before they write to it.
DebugExecuteLogWindow* actionLog() {
    return DebugManager::getInstance()->getDebugExecuteLogWindow();
}

}  // namespace

// --- objects' state ----------------------------------------------------------------------------

bool ObjectAction::checkLinkConditionHpZero(Condition* condition) {
    // The object choice uses negative codes: -2 is this object, -1 is no choice and fails, -3 is
    // every object but this one. Other values are compared with definition ids.
    const auto* c = as<data::ObjectActionLinkConditionHpZeroData>(condition);
    if (!c || !_object) return false;
    const int id = c->getObjectId();
    if (id == -2) return hpOf(*_object) <= 0.0;
    if (id == -1) return false;
    // True when no object of the choice has HP left, also when there is none.
    for (const engine::RefPtr<Object>& object : targetObjects(-1)) {
        if (!object) continue;
        // With a definition id this object is included when it has that definition; only -3 leaves
        // it out. One chosen object with HP above zero settles the answer: with HP values 0, 0 and
        // 5 the condition fails at the third.
        const bool chosen = id == -3 ? object.get() != _object : definitionId(object.get()) == id;
        if (chosen && hpOf(*object) > 0.0) return false;
    }
    return true;
}

// Holds when the chosen objects are all off screen. The object codes are those of the HP
// condition, but two things differ: this object is left out even when its own definition id is
// chosen, and an empty choice fails instead of passing.
bool ObjectAction::checkLinkConditionCameraOutOfRange(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionCameraOutOfRangeData>(condition);
    if (!c || !_object) return false;
    const int id = c->getObjectId();
    if (id == -1) return false;
    const Scene* scene = getScene();
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return false;
    // The margin counts only when the distance flag is set. Otherwise the camera is asked without
    // one, whatever distance is stored. The same number serves both axes.
    const auto margin = static_cast<float>(c->getDistance());
    auto onScreen = [&](const Object& object) {
        return c->getDistanceFlag()
                   ? camera->isPositionScreenWithinCamera(object.getRect(), engine::Vec2(margin, margin))
                   : camera->isPositionScreenWithinCamera(object.getRect());
    };
    if (id == -2) return !onScreen(*_object);
    bool any = false;
    for (const engine::RefPtr<Object>& object : targetObjects(-1)) {
        if (!object || object.get() == _object) continue;
        if (id != -3 && definitionId(object.get()) != id) continue;
        // Records that at least one object matched. Without it, a choice that matches nothing
        // would leave the loop just like one whose objects are all off screen.
        any = true;
        if (onScreen(*object)) return false;
    }
    return any;
}

// Looks for one object that passes the filter for the locked side and is also locked by the wanted
// locker. The two lambdas hold one half each, and the same object must satisfy both.
bool ObjectAction::checkLinkConditionLocked(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionLockedData>(condition);
    if (!c || !_object) return false;
    const int locking = c->getLockingObjectId();
    if (locking == -1) return false;
    // Fetched once because the list serves twice: as the candidates for being locked and, inside
    // lockedAsAsked, as the possible lockers of each candidate.
    const ObjectArray objects = targetObjects(-1);
    auto passesFilter = [&](const Object& x) {
        switch (c->getLockedObjectType()) {
            // Type 0 selects by group, with -1 accepting every group. Type 1 selects by object
            // with the usual negative codes, and other types match nothing.
            case 0: return c->getLockedObjectGroup() == -1 || definitionGroup(&x) == c->getLockedObjectGroup();
            case 1:
                switch (c->getLockedObjectId()) {
                    case -3: return &x != _object;
                    case -2: return &x == _object;
                    case -1: return false;
                    default: return definitionId(&x) == c->getLockedObjectId();
                }
            default: return false;
        }
    };
    auto lockedAsAsked = [&](const Object& x) {
        // When this object is the wanted locker one lookup is enough, and the list of lockers
        // isn't walked.
        if (locking == -2) return isLockedBy(x, *_object);
        bool byOther = false;
        for (const engine::RefPtr<Object>& locker : objects) {
            if (!locker || !isLockedBy(x, *locker)) continue;
            if (locking == -3) {
                // For -3 the candidate must be locked by another object and not by this one. That
                // is why another locker is only noted and the loop goes on: a candidate locked by
                // both A and this object fails, whichever comes first in the list, while one
                // locked by A alone passes.
                if (locker.get() == _object) return false;
                byOther = true;
            } else if (definitionId(locker.get()) == locking) {
                return true;
            }
        }
        // With a definition id, reaching this point means no locker matched, so the result is
        // false. Only -3 can still succeed here.
        return locking == -3 && byOther;
    };
    for (const engine::RefPtr<Object>& x : objects) {
        if (x && passesFilter(*x) && lockedAsAsked(*x)) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionProbability(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionProbabilityData>(condition);
    // The remainder runs from 0 to 9999 and the probability is a percentage, so the finest step is
    // 0.01 percent. For example, 25.5 becomes 2550, and the draws 0 to 2549 pass. At 0 no draw
    // passes, at 100 they all do. Each check makes a new draw, so asking twice can give two
    // answers.
    if (!c) return false;
    // The C library generator, seeded at start-up, as every chance of the game.
    return std::rand() % 10000 < static_cast<int>(c->getProbability() * 100.0);
}

bool ObjectAction::checkLinkConditionAnimationFinished(Condition*) {
    if (!_object) return false;
    const BasePlayer* basePlayer = _object->getBasePlayer();
    // Without a player there is nothing to wait for, so the animation counts as finished. A player
    // that has no current motion is treated the opposite way and fails.
    if (!basePlayer) return true;
    const AnimationMotion* motion = basePlayer->getCurrentAnimationMotion();
    return motion && motion->isAllAnimationFinished();
}

bool ObjectAction::checkLinkConditionJumpTop(Condition*) {
    return _object && _object->getJumpTop();
}

// One matching object is enough. The flag for other actions turns the comparison round, so the
// condition asks either for the given action or for anything else.
bool ObjectAction::checkLinkConditionObjectActionChanged(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectActionChangedData>(condition);
    if (!c || !_object) return false;
    for (const engine::RefPtr<Object>& object : getTargetObjectById(c->getObjectId(), -1)) {
        const ObjectAction* current = object->getCurrentObjectAction();
        const bool same = current && current->getId() == c->getActionId();
        // An object with no current action has same == false, so it passes when other actions are
        // asked for. With action 7 and the flag set, an object in action 3 gives false != true and
        // passes; one in action 7 gives true != true and doesn't.
        if (same != c->getOtherActions()) return true;
    }
    return false;
}

// Tests in two stages: first the sides on which a slope is touched, from the bit mask, then the
// slope's type, from the list of touched slopes. Both have to agree.
bool ObjectAction::checkLinkConditionSlopeTouched(Condition* condition) {
    using Direction = data::ObjectActionLinkConditionSlopeTouchedData::EnumDirectionType;
    using Downward = data::ObjectActionLinkConditionSlopeTouchedData::EnumDownwardType;
    const auto* c = as<data::ObjectActionLinkConditionSlopeTouchedData>(condition);
    if (!c || !_object) return false;
    const int bits = _object->getSlopeBit();
    switch (c->getDirectionType()) {
        case Direction::Lower:
            if ((bits & SIDE_DOWN) == 0) return false;
            break;
        case Direction::Upper:
            if ((bits & SIDE_UP) == 0) return false;
            break;
        case Direction::Either:
            if ((bits & (SIDE_UP | SIDE_DOWN)) == 0) return false;
            break;
        // A direction outside the three cases adds no restriction, and the decision is left to the
        // type stage.
        default: break;
    }
    int wanted = -1;
    switch (c->getDownwardType()) {
        case Downward::SlopeType0: wanted = 0; break;
        case Downward::SlopeType1: wanted = 1; break;
        // With no particular type wanted, the direction test has already decided, so the slope
        // list isn't needed.
        case Downward::Any: return true;
        default: return false;
    }
    const Object::SlopePointerList* slopes = _object->getSlopeTouchedList();
    if (!slopes) return false;
    const int count = slopes->getCount();
    for (int i = 0; i < count; ++i) {
        // A null entry is skipped, and one slope of the wanted type is enough.
        if (const Slope* slope = slopes->at(i); slope && static_cast<int>(slope->getType()) == wanted) return true;
    }
    return false;
}

// --- switches and variables ----------------------------------------------------------------------

bool ObjectAction::checkReferencedValues(int objectId, int qualifierId,
                                         const std::function<bool(const data::PlayObjectData&)>& test) const {
    // Finds the object or objects that a reference and its qualifier name, and runs the caller's
    // test on their play data. The switch and variable conditions share it, so the rules for
    // resolving a reference are the same for both.
    if (!_object) return false;
    // Takes a null object on purpose: the lookups below hand over their result unchecked, and a
    // missing object or missing play data becomes a plain failure here.
    auto passes = [&](const Object* object) {
        const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        return play && test(*play);
    };
    // May stay null when there is no game manager. Then no single instance can be found, but the
    // other kinds of reference still work.
    const data::PlayData* playData = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
    // The single instance of a definition, by the project's record of it.
    auto singleInstance = [&](int definition) -> Object* {
        const data::PlayVariableData* single =
            playData ? playData->getVariableData(
                           definition, static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID))
                     : nullptr;
        if (!single) return nullptr;
        // Variables hold doubles, so the instance id is converted before it is compared. The id is
        // then looked up among the definition's present objects, and a record that matches none of
        // them yields null.
        const int instanceId = data::saturatedInt(single->getValue());
        for (const engine::RefPtr<Object>& object : getTargetObjectById(definition, BOTH_LAYER_KINDS)) {
            if (object->getInstanceId() == instanceId) return object.get();
        }
        return nullptr;
    };
    switch (objectId) {
        // The qualifier plays no part for this object, nor for the parent below.
        case REF_SELF: return passes(_object);
        case REF_LOCKED: {
            if (qualifierId != QUALIFIER_SINGLE && qualifierId != QUALIFIER_EVERY) return false;
            for (const engine::RefPtr<Object>& locked : getTargetObjectLocked(-1)) {
                // For the locked objects one pass is enough, under either qualifier. The single
                // qualifier doesn't test the locked object as such, but the single instance
                // recorded for its definition. With nothing locked the result is false.
                const Object* target =
                    qualifierId == QUALIFIER_EVERY ? locked.get() : singleInstance(definitionId(locked.get()));
                if (passes(target)) return true;
            }
            return false;
        }
        case REF_PARENT: {
            const data::PlayObjectData* play = _object->getPlayObjectData();
            const int parentId = play ? play->getParentObjectInstanceId() : -1;
            // A negative id stands for no parent, which is also the value used when this object
            // has no play data.
            if (parentId < 0) return false;
            return passes(getTargetObjectInstanceId(parentId, BOTH_LAYER_KINDS));
        }
        default: break;
    }
    // Other references name no owner of switches or variables.
    if (objectId <= 0) return false;
    // Here every instance has to pass, unlike the locked objects above, where one is enough. A
    // definition without instances therefore passes.
    if (qualifierId == QUALIFIER_EVERY) {
        for (const engine::RefPtr<Object>& object : getTargetObjectById(objectId, BOTH_LAYER_KINDS)) {
            if (!passes(object.get())) return false;
        }
        return true;
    }
    if (qualifierId == QUALIFIER_SINGLE) return passes(singleInstance(objectId));
    // Both named qualifiers are dealt with by now, so what remains is an instance id and can't be
    // negative.
    if (qualifierId < 0) return false;
    for (const engine::RefPtr<Object>& object : getTargetObjectById(objectId, BOTH_LAYER_KINDS)) {
        // The instance must also belong to the definition: reference 12 with qualifier 40 finds
        // instance 40 only among the objects of definition 12.
        if (object->getInstanceId() == qualifierId) return passes(object.get());
    }
    return false;
}

// Handles two conditions in one: a switch test or a variable comparison, chosen by a flag. Each
// builds a small test on one entry, then applies it to the common play data or, through
// checkReferencedValues, to the referenced objects.
bool ObjectAction::checkLinkConditionSwitchVariableChanged(Condition* condition) {
    using SwitchCondition = data::ObjectActionLinkConditionSwitchVariableChangedData::EnumSwitchCondition;
    using CompareType = data::ObjectActionLinkConditionSwitchVariableChangedData::EnumVariableCompareValueType;
    const auto* c = as<data::ObjectActionLinkConditionSwitchVariableChangedData>(condition);
    if (!c || !_object || !GameManager::hasInstance()) return false;
    GameManager* manager = GameManager::getInstance();
    const data::PlayData* playData = manager->getPlayData();

    if (c->getSwtch()) {
        auto switchPasses = [&](const data::PlaySwitchData* entry) {
            // A switch that has no entry fails under every condition, including Off.
            if (!entry) return false;
            switch (c->getSwitchCondition()) {
                case SwitchCondition::On: return entry->getValue();
                case SwitchCondition::Off: return !entry->getValue();
                // On and Off read the present value, while the two turned conditions read the
                // entry's state, which records the change rather than the value.
                case SwitchCondition::TurnedOn: return entry->isState() == data::PlaySwitchData::EnumState::SwitchedOn;
                case SwitchCondition::TurnedOff:
                    return entry->isState() == data::PlaySwitchData::EnumState::SwitchedOff;
                default: return true;
            }
        };
        // Common switches are kept in the play data under their own id and not on an object, so
        // they are read here directly. Common variables are handled the same way below.
        if (c->getSwitchObjectId() == REF_COMMON) {
            return playData &&
                   switchPasses(playData->getSwitchData(data::PlayData::COMMON_PLAY_DATA_ID, c->getSwitchId()));
        }
        return checkReferencedValues(c->getSwitchObjectId(), static_cast<int>(c->getSwitchQualifierId()),
                                     [&](const data::PlayObjectData& play) {
                                         return switchPasses(play.getSwitchData(c->getSwitchId()));
                                     });
    }

    // The right-hand side is worked out once, before the objects are visited, so all of them are
    // compared with the same number. It stays 0.0 for a compare type outside the cases.
    double compareValue = 0.0;
    switch (c->getCompareValueType()) {
        case CompareType::Value: compareValue = c->getCompareValue(); break;
        case CompareType::Variable:
            // The value comes back through compareValue. When the other variable can't be read the
            // whole condition fails, rather than comparing with the 0.0 set above.
            if (!manager->getVariableValue(c->getCompareVariableObjectId(),
                                           static_cast<int>(c->getCompareVariableQualifierId()),
                                           c->getCompareVariableId(), compareValue, _object))
                return false;
            break;
        // NaN is unequal to every number and to itself in ordinary C++ comparison, so the outcome
        // here rests on how compareValues treats it.
        case CompareType::NaN: compareValue = std::numeric_limits<double>::quiet_NaN(); break;
        default: break;
    }
    auto variablePasses = [&](const data::PlayVariableData* entry) {
        // A missing variable fails for every operator and isn't taken as zero.
        return entry && compareValues(entry->getValue(), compareValue, c->getCompareVariableOperator());
    };
    if (c->getVariableObjectId() == REF_COMMON) {
        return playData &&
               variablePasses(playData->getVariableData(data::PlayData::COMMON_PLAY_DATA_ID, c->getVariableId()));
    }
    return checkReferencedValues(c->getVariableObjectId(), static_cast<int>(c->getVariableQualifierId()),
                                 [&](const data::PlayObjectData& play) {
                                     return variablePasses(play.getVariableData(c->getVariableId()));
                                 });
}

// --- scripts and plugins -------------------------------------------------------------------------

bool ObjectAction::checkLinkConditionScript(Condition* condition, int linkId) {
    const auto* c = as<data::ObjectActionLinkConditionScriptData>(condition);
    // An empty script fails quietly, before the call, and so leaves no error in the log.
    if (!c || !_object || c->getScript().empty()) return false;
    const int objectId = definitionId(_object);
    const int instanceId = _object->getInstanceId();
    // The result has three outcomes: true, false, or no value when the script gave no answer. Only
    // the last is logged as a runtime error, and it counts as not fulfilled. A script that answers
    // false logs nothing.
    const std::optional<bool> holds =
        callObjectLinkConditionScript(objectId, instanceId, linkId, static_cast<int>(c->getId()));
    if (holds) return *holds;
    if (DebugExecuteLogWindow* log = actionLog()) {
        // The script text is the project's: an argument, never the format.
        log->addLog("Runtime error in linkConditionScript(objectId: %d, instanceId: %d, script: %s).", objectId,
                    instanceId, c->getScript().c_str());
    }
    return false;
}

bool ObjectAction::checkLinkConditionCustom(Condition* condition, data::ObjectActionLinkData* link) {
    const auto* c = as<data::ObjectActionLinkConditionCustomData>(condition);
    if (!c || !_object) return false;
    // The type packs two numbers above a base of 1000: the hundreds give the plugin and the last
    // two digits the condition within it. Type 1203 becomes 203, which is plugin 2, index 3. This
    // leaves each plugin the indices 0 to 99.
    const int type = static_cast<int>(c->getType()) - 1000;
    const int pluginId = type / 100;
    const int index = type % 100;
    const data::ObjectData* definition = getObjectData();
    // Without a definition the plugin is still called, with -1 as the object id.
    const int objectId = definition ? static_cast<int>(definition->getId()) : -1;
    const int instanceId = _object->getInstanceId();
    // The plugin receives the ids of this action and of the condition. The link's own id isn't
    // passed and serves only the log message below.
    const std::optional<bool> holds = callPluginLinkCondition(pluginId, index, c->getValueJson(), objectId,
                                                              instanceId, getId(), static_cast<int>(c->getId()));
    if (holds) return *holds;
    if (DebugExecuteLogWindow* log = actionLog()) {
        log->addLog(
            "Runtime error in linkConditionCustom(pluginId: %d, index: %d, value: %s, objectId: %d, instanceId: %d, "
            "linkId: %d).",
            pluginId, index, c->getValueJson().c_str(), objectId, instanceId,
            link ? static_cast<int>(link->getId()) : -1);
    }
    return false;
}

}  // namespace zerv
