/*
 * Gives scripts the `objectInstances` object and, from its `get`, instance objects carrying
 * command and condition functions plus `switches` and `variables`. The script objects hold only
 * numbers, not pointers to the host's objects: each call reads the numbers from its receiver and
 * looks the instance up again in the current scene. An instance that is gone therefore gives null,
 * or -1 from the name lookups, while a bad argument or receiver fails the call. Commands and
 * conditions go through one table, whose rows pair a script name with a record builder and a step
 * of ObjectAction. The numbers pass from the instance object to its lists and on to the value
 * objects, so each must have them before the next is made.
 */
#include "script/ScriptInstanceObjects.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "app/GameManager.h"
#include "data/ObjectActionLinkConditionAnimationFinishedData.h"
#include "data/ObjectActionLinkConditionAttackAreaNearData.h"
#include "data/ObjectActionLinkConditionAttackAreaTouchedData.h"
#include "data/ObjectActionLinkConditionBuriedInWallData.h"
#include "data/ObjectActionLinkConditionCameraOutOfRangeData.h"
#include "data/ObjectActionLinkConditionData.h"
#include "data/ObjectActionLinkConditionHpZeroData.h"
#include "data/ObjectActionLinkConditionJumpTopData.h"
#include "data/ObjectActionLinkConditionLockedData.h"
#include "data/ObjectActionLinkConditionObjectActionChangedData.h"
#include "data/ObjectActionLinkConditionObjectFacingData.h"
#include "data/ObjectActionLinkConditionObjectFacingDirectionData.h"
#include "data/ObjectActionLinkConditionObjectFacingEachOtherData.h"
#include "data/ObjectActionLinkConditionObjectFoundData.h"
#include "data/ObjectActionLinkConditionObjectHitData.h"
#include "data/ObjectActionLinkConditionObjectNearData.h"
#include "data/ObjectActionLinkConditionObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionProbabilityData.h"
#include "data/ObjectActionLinkConditionSlopeTouchedData.h"
#include "data/ObjectActionLinkConditionSwitchVariableChangedData.h"
#include "data/ObjectActionLinkConditionWallAheadData.h"
#include "data/ObjectActionLinkConditionWallTouchedData.h"
#include "data/ObjectCommandActionExecData.h"
#include "data/ObjectCommandAttackSettingData.h"
#include "data/ObjectCommandBulletFireData.h"
#include "data/ObjectCommandCameraAreaChangeData.h"
#include "data/ObjectCommandData.h"
#include "data/ObjectCommandDirectionMoveData.h"
#include "data/ObjectCommandDisableData.h"
#include "data/ObjectCommandDisableObjectEnableData.h"
#include "data/ObjectCommandDisappearData.h"
#include "data/ObjectCommandDisappearObjectRecoverData.h"
#include "data/ObjectCommandDisplayDirectionMoveData.h"
#include "data/ObjectCommandEffectRemoveData.h"
#include "data/ObjectCommandEffectShowData.h"
#include "data/ObjectCommandFileLoadData.h"
#include "data/ObjectCommandForthBackMoveTurnData.h"
#include "data/ObjectCommandGameSpeedChangeData.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandLayerDisable.h"
#include "data/ObjectCommandLayerEnable.h"
#include "data/ObjectCommandLayerHide.h"
#include "data/ObjectCommandLayerMoveData.h"
#include "data/ObjectCommandLayerShow.h"
#include "data/ObjectCommandMenuHideData.h"
#include "data/ObjectCommandMenuShowData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "data/ObjectCommandObjectChangeData.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectCommandObjectFilterEffectData.h"
#include "data/ObjectCommandObjectFilterEffectRemoveData.h"
#include "data/ObjectCommandObjectLockData.h"
#include "data/ObjectCommandObjectMoveData.h"
#include "data/ObjectCommandObjectPushPullData.h"
#include "data/ObjectCommandParticleRemoveData.h"
#include "data/ObjectCommandParticleShowData.h"
#include "data/ObjectCommandSceneEffectData.h"
#include "data/ObjectCommandSceneEffectRemoveData.h"
#include "data/ObjectCommandSceneGravityChangeData.h"
#include "data/ObjectCommandSceneRotateFlipData.h"
#include "data/ObjectCommandSceneShakeData.h"
#include "data/ObjectCommandSceneTerminateData.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectCommandSoundPositionRememberData.h"
#include "data/ObjectCommandSoundStopData.h"
#include "data/ObjectCommandSwitchVariableChangeData.h"
#include "data/ObjectCommandSwitchVariableResetData.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectCommandTimerData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptNativeCall.h"
#include "script/ScriptSubObject.h"

namespace {

using zerv::Object;
using zerv::ObjectAction;
using zerv::ScriptNativeCall;
using LayerKind = zerv::SceneLayer::EnumType;
namespace data = zerv::data;

// --- instance lookup --------------------------------------------------------------------------------

// The instance of the current scene with these numbers, on the scene layers
// or else on the menu layers; null without a current scene.
Object* findInstance(int objectId, int instanceId) {
    // The scene layers are asked first, so an instance there wins over one on the menu layers with
    // the same numbers. objectInstancesGet passes -1 as the object number, because a script gives
    // it only the instance's number; the object number is then read from the instance that was
    // found.
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene) return nullptr;
    Object* instance = scene->getObjectInstance(objectId, instanceId, LayerKind::Scene);
    return instance ? instance : scene->getObjectInstance(objectId, instanceId, LayerKind::Menu);
}

// The play data of the instance that the receiver's `instanceId` and
// `objectId` name; false when either is not a number, true with null when
// there is no such instance.
bool findReceiverPlayData(ScriptNativeCall& call, data::PlayObjectData** out) {
    int instanceId = 0, objectId = 0;
    // The two outcomes stay apart for the callers: false makes them fail the call, while true with
    // null makes them answer null. The second is an ordinary case, as a script can keep a switch
    // or variable object longer than the instance stays in the scene.
    if (!call.readReceiverId("instanceId", &instanceId) || !call.readReceiverId("objectId", &objectId))
        return false;
    const Object* instance = findInstance(objectId, instanceId);
    *out = instance ? instance->getPlayObjectData() : nullptr;
    return true;
}

// --- command and condition functions ----------------------------------------------------------------
//
// One table entry per function of an instance object: its script name, the
// builder of its record (the record class's create(context, object)), the
// step of ObjectAction it runs and how the step's answer becomes the
// result. Commands answer 0 whatever their step did, except those whose
// step reports: codeWhenTrue then (1 for push-pull, 3 for action-exec).
// Conditions answer the check's boolean.

using Command = data::ObjectCommandData;
using Condition = data::ObjectActionLinkConditionData;
using CommandBuilder = engine::RefPtr<Command> (*)(JSContext*, JS::HandleObject);
using ConditionBuilder = engine::RefPtr<Condition> (*)(JSContext*, JS::HandleObject);
using CommandStep = void (ObjectAction::*)(Command*);
using ReportingCommandStep = bool (ObjectAction::*)(Command*);
using ConditionStep = bool (ObjectAction::*)(Condition*);

// The kinds that take no parameter object ignore their arguments.
constexpr bool PARAMETERLESS = true;

// One row of the table below. Either buildCommand or buildCondition is set, and
// runInstanceFunction chooses its branch by buildCondition. A condition row needs check; a command
// row needs exactly one of run and runReporting, and run is called without a test when
// runReporting is null. Rows should come from the three helpers below, which keep these pairs
// together.
struct InstanceFunction {
    const char* name;
    // When true, the argument check is skipped and the builder gets a null object, so the record's
    // create must be able to work without parameters.
    bool parameterless;
    CommandBuilder buildCommand;      // null for conditions
    ConditionBuilder buildCondition;  // null for commands
    CommandStep run;
    ReportingCommandStep runReporting;
    // Read only when runReporting is set. With 1, for example, a step that returns true gives the
    // script 1 and one that returns false gives 0.
    int codeWhenTrue;
    ConditionStep check;
};

// Wraps a record class's create in a function of one common type. The classes differ, but each
// instantiation returns a pointer to the base class, so its address fits the buildCommand field
// and the table needs no code per kind.
template <class Record>
engine::RefPtr<Command> buildCommand(JSContext* cx, JS::HandleObject parameters) {
    return Record::create(cx, parameters);
}

// The same wrapper for conditions. Commands and conditions have separate base classes and take
// separate step types, which is why the two cannot share a field.
template <class Record>
engine::RefPtr<Condition> buildCondition(JSContext* cx, JS::HandleObject parameters) {
    return Record::create(cx, parameters);
}

// Fills a row whose step returns nothing; the script then gets 0. The values are given by
// position, so a change to the order of InstanceFunction's fields must be repeated in all three
// helpers.
template <class Record>
constexpr InstanceFunction command(const char* name, CommandStep step, bool parameterless = false) {
    return {name, parameterless, &buildCommand<Record>, nullptr, step, nullptr, 0, nullptr};
}

// Fills a row whose step returns a bool. The lock command passes 0 as its code, so its answer is 0
// whether the step returns true or false; it is listed here because its step's type would not fit
// the run field.
template <class Record>
constexpr InstanceFunction reportingCommand(const char* name, ReportingCommandStep step, int codeWhenTrue,
                                            bool parameterless = false) {
    return {name, parameterless, &buildCommand<Record>, nullptr, nullptr, step, codeWhenTrue, nullptr};
}

// Fills a condition row. Setting buildCondition is what marks it as a condition; the command
// fields stay null and the code stays 0, as that branch does not read them.
template <class Record>
constexpr InstanceFunction condition(const char* name, ConditionStep step, bool parameterless = false) {
    return {name, parameterless, nullptr, &buildCondition<Record>, nullptr, nullptr, 0, step};
}

// Commands first, then conditions; this is the order of the functions on
// an instance object.
const InstanceFunction kInstanceFunctions[] = {
    command<data::ObjectCommandTemplateMoveData>("execCommandTemplateMove",
                                                 &ObjectAction::execActionTemplateMove),
    reportingCommand<data::ObjectCommandObjectLockData>("execCommandObjectLock",
                                                        &ObjectAction::execActionObjectLock, 0),
    command<data::ObjectCommandObjectCreateData>("execCommandObjectCreate",
                                                 &ObjectAction::execActionObjectCreate),
    command<data::ObjectCommandObjectChangeData>("execCommandObjectChange",
                                                 &ObjectAction::execActionObjectChange),
    command<data::ObjectCommandObjectMoveData>("execCommandObjectMove", &ObjectAction::execActionObjectMove),
    reportingCommand<data::ObjectCommandObjectPushPullData>("execCommandObjectPushPull",
                                                            &ObjectAction::execActionObjectPushPull, 1),
    command<data::ObjectCommandLayerMoveData>("execCommandLayerMove", &ObjectAction::execActionLayerMove),
    command<data::ObjectCommandAttackSettingData>("execCommandAttackSetting",
                                                  &ObjectAction::execActionAttackSetting),
    command<data::ObjectCommandBulletFireData>("execCommandBulletFire", &ObjectAction::execActionBulletFire),
    command<data::ObjectCommandDisappearData>("execCommandDisappear", &ObjectAction::execActionDisappear,
                                              PARAMETERLESS),
    command<data::ObjectCommandDisappearObjectRecoverData>("execCommandDisappearObjectRecover",
                                                           &ObjectAction::execActionDisappearObjectRecover),
    command<data::ObjectCommandDisableData>("execCommandDisable", &ObjectAction::execActionDisable,
                                            PARAMETERLESS),
    command<data::ObjectCommandDisableObjectEnableData>("execCommandDisableObjectEnable",
                                                        &ObjectAction::execActionDisableObjectEnable),
    command<data::ObjectCommandObjectFilterEffectData>("execCommandObjectFilterEffect",
                                                       &ObjectAction::execActionObjectFilterEffect),
    command<data::ObjectCommandObjectFilterEffectRemoveData>(
        "execCommandObjectFilterEffectRemove", &ObjectAction::execActionObjectFilterEffectRemove),
    command<data::ObjectCommandSceneEffectData>("execCommandSceneEffect",
                                                &ObjectAction::execActionSceneEffect),
    command<data::ObjectCommandSceneEffectRemoveData>("execCommandSceneEffectRemove",
                                                      &ObjectAction::execActionSceneEffectRemove),
    command<data::ObjectCommandSceneGravityChangeData>("execCommandSceneGravityChange",
                                                       &ObjectAction::execActionSceneGravityChange),
    command<data::ObjectCommandSceneRotateFlipData>("execCommandSceneRotateFlip",
                                                    &ObjectAction::execActionSceneRotateFlip),
    command<data::ObjectCommandCameraAreaChangeData>("execCommandCameraAreaChange",
                                                     &ObjectAction::execActionCameraAreaChange),
    command<data::ObjectCommandSoundPlayData>("execCommandSoundPlay", &ObjectAction::execActionSoundPlay),
    command<data::ObjectCommandSoundStopData>("execCommandSoundStop", &ObjectAction::execActionSoundStop),
    command<data::ObjectCommandSoundPositionRememberData>("execCommandSoundPositionRemember",
                                                          &ObjectAction::execActionSoundPositionRemember),
    command<data::ObjectCommandMessageShowData>("execCommandMessageShow",
                                                &ObjectAction::execActionMessageShow),
    command<data::ObjectCommandScrollMessageShowData>("execCommandScrollMessageShow",
                                                      &ObjectAction::execActionScrollMessageShow),
    command<data::ObjectCommandEffectShowData>("execCommandEffectShow", &ObjectAction::execActionEffectShow),
    command<data::ObjectCommandEffectRemoveData>("execCommandEffectRemove",
                                                 &ObjectAction::execActionEffectRemove),
    command<data::ObjectCommandParticleShowData>("execCommandParticleShow",
                                                 &ObjectAction::execActionParticleShow),
    command<data::ObjectCommandParticleRemoveData>("execCommandParticleRemove",
                                                   &ObjectAction::execActionParticleRemove),
    command<data::ObjectCommandMovieShowData>("execCommandMovieShow", &ObjectAction::execActionMovieShow),
    command<data::ObjectCommandImageShowData>("execCommandImageShow", &ObjectAction::execActionImageShow),
    command<data::ObjectCommandSwitchVariableChangeData>("execCommandSwitchVariableChange",
                                                         &ObjectAction::execActionSwitchVariableChange),
    command<data::ObjectCommandSwitchVariableResetData>("execCommandSwitchVariableReset",
                                                        &ObjectAction::execActionSwitchVariableReset),
    command<data::ObjectCommandGameSpeedChangeData>("execCommandGameSpeedChange",
                                                    &ObjectAction::execActionGameSpeedChange),
    command<data::ObjectCommandTimerData>("execCommandTimer", &ObjectAction::execActionTimer),
    command<data::ObjectCommandSceneTerminateData>("execCommandSceneTerminate",
                                                   &ObjectAction::execActionSceneTerminate, PARAMETERLESS),
    command<data::ObjectCommandDirectionMoveData>("execCommandDirectionMove",
                                                  &ObjectAction::execActionDirectionMove),
    command<data::ObjectCommandForthBackMoveTurnData>("execCommandForthBackMoveTurn",
                                                      &ObjectAction::execActionForthBackMoveTurn),
    reportingCommand<data::ObjectCommandActionExecData>("execCommandActionExec",
                                                        &ObjectAction::execActionActionExec, 3),
    command<data::ObjectCommandSceneShakeData>("execCommandSceneShake", &ObjectAction::execActionSceneShake),
    command<data::ObjectCommandLayerHide>("execCommandLayerHide", &ObjectAction::execActionLayerHide),
    command<data::ObjectCommandLayerShow>("execCommandLayerShow", &ObjectAction::execActionLayerShow),
    command<data::ObjectCommandLayerDisable>("execCommandLayerDisable",
                                             &ObjectAction::execActionLayerDisable),
    command<data::ObjectCommandLayerEnable>("execCommandLayerEnable", &ObjectAction::execActionLayerEnable),
    command<data::ObjectCommandMenuShowData>("execCommandMenuShow", &ObjectAction::execActionMenuShow),
    command<data::ObjectCommandMenuHideData>("execCommandMenuHide", &ObjectAction::execActionMenuHide),
    command<data::ObjectCommandDisplayDirectionMoveData>("execCommandDisplayDirectionMove",
                                                         &ObjectAction::execActionDisplayDirectionMove),
    command<data::ObjectCommandFileLoadData>("execCommandFileLoad", &ObjectAction::execActionFileLoad),
    condition<data::ObjectActionLinkConditionWallTouchedData>("isWallTouched",
                                                              &ObjectAction::checkLinkConditionWallTouched),
    condition<data::ObjectActionLinkConditionWallAheadData>("isWallAhead",
                                                            &ObjectAction::checkLinkConditionWallAhead),
    condition<data::ObjectActionLinkConditionObjectWallTouchedData>(
        "isObjectWallTouched", &ObjectAction::checkLinkConditionObjectWallTouched),
    condition<data::ObjectActionLinkConditionAttackAreaTouchedData>(
        "isAttackAreaTouched", &ObjectAction::checkLinkConditionAttackAreaTouched),
    condition<data::ObjectActionLinkConditionAttackAreaNearData>(
        "isAttackAreaNear", &ObjectAction::checkLinkConditionAttackAreaNear),
    condition<data::ObjectActionLinkConditionObjectNearData>("isObjectNear",
                                                             &ObjectAction::checkLinkConditionObjectNear),
    condition<data::ObjectActionLinkConditionObjectFacingEachOtherData>(
        "isObjectFacingEachOther", &ObjectAction::checkLinkConditionObjectFacingEachOther),
    condition<data::ObjectActionLinkConditionObjectFacingData>("isObjectFacing",
                                                               &ObjectAction::checkLinkConditionObjectFacing),
    condition<data::ObjectActionLinkConditionObjectFoundData>("isObjectFound",
                                                              &ObjectAction::checkLinkConditionObjectFound),
    condition<data::ObjectActionLinkConditionObjectFacingDirectionData>(
        "isObjectFacingDirection", &ObjectAction::checkLinkConditionObjectFacingDirection),
    condition<data::ObjectActionLinkConditionHpZeroData>("isHpZero", &ObjectAction::checkLinkConditionHpZero),
    condition<data::ObjectActionLinkConditionCameraOutOfRangeData>(
        "isCameraOutOfRange", &ObjectAction::checkLinkConditionCameraOutOfRange),
    condition<data::ObjectActionLinkConditionLockedData>("isLocked", &ObjectAction::checkLinkConditionLocked),
    condition<data::ObjectActionLinkConditionProbabilityData>("isProbability",
                                                              &ObjectAction::checkLinkConditionProbability),
    condition<data::ObjectActionLinkConditionSwitchVariableChangedData>(
        "isSwitchVariableChanged", &ObjectAction::checkLinkConditionSwitchVariableChanged),
    condition<data::ObjectActionLinkConditionAnimationFinishedData>(
        "isAnimationFinished", &ObjectAction::checkLinkConditionAnimationFinished, PARAMETERLESS),
    condition<data::ObjectActionLinkConditionJumpTopData>(
        "isJumpTop", &ObjectAction::checkLinkConditionJumpTop, PARAMETERLESS),
    condition<data::ObjectActionLinkConditionObjectActionChangedData>(
        "isObjectActionChanged", &ObjectAction::checkLinkConditionObjectActionChanged),
    condition<data::ObjectActionLinkConditionSlopeTouchedData>("isSlopeTouched",
                                                               &ObjectAction::checkLinkConditionSlopeTouched),
    condition<data::ObjectActionLinkConditionBuriedInWallData>(
        "isBuriedInWall", &ObjectAction::checkLinkConditionBuriedInWallData),
    condition<data::ObjectActionLinkConditionObjectHitData>("isObjectHit",
                                                            &ObjectAction::checkLinkConditionObjectHit),
};
// Taken from the table itself, so a new row gets its native function and its place in the script's
// function list without another edit.
constexpr size_t INSTANCE_FUNCTION_COUNT = std::size(kInstanceFunctions);

// Runs a table entry on the instance that the receiver's `id` and
// `objectId` name, at once: nothing is queued and nothing is written to
// the action log console.
bool runInstanceFunction(const InstanceFunction& function, JSContext* cx, unsigned argc, JS::Value* vp) {
    // Null is set first and is what the script gets when the call succeeds without finding
    // anything to run on. Only a step that has run replaces it, with a boolean or an integer.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    JS::RootedObject parameters(cx);
    // The arguments are checked before the instance is looked up. execCommandObjectMove() without
    // an object thus fails even when the instance is already gone, whereas a parameterless
    // function goes straight on to the lookup.
    if (!function.parameterless) {
        if (!call.has(0) || !call.arg(0).isObject()) return call.fail();
        // Held in a root, because building the record can run the garbage collector, which may
        // move the object.
        parameters = &call.arg(0).toObject();
    }
    // The receiver here is the instance object itself, which keeps its instance number as `id`.
    // Its `switches` and `variables` keep the same number as `instanceId`, so the two names must
    // not be swapped between the functions.
    int instanceId = 0, objectId = 0;
    if (!call.readReceiverId("id", &instanceId) || !call.readReceiverId("objectId", &objectId))
        return call.fail();
    // The step may take the instance out of the scene or switch its action:
    // both stay alive until the call returns.
    const engine::RefPtr<Object> instance(findInstance(objectId, instanceId));
    // The action that is current now is the one the step runs on. If the step switches the
    // instance to another action, this call still finishes on the old one, which this reference
    // holds.
    const engine::RefPtr<ObjectAction> action(instance ? instance->getCurrentObjectAction() : nullptr);
    // One test covers both a missing instance and an instance without a current action, as the
    // pointer is null in either case. The script gets null, which a condition's caller can tell
    // from false by a strict comparison.
    if (!action) return true;

    // The record is built anew for each call from the script's object and is held here until the
    // step has returned. A builder that gives null fails the call before the step is reached, so
    // nothing in the scene has been changed by it.
    if (function.buildCondition) {
        const engine::RefPtr<Condition> record = function.buildCondition(cx, parameters);
        if (!record) return call.fail();
        call.setBool(((*action).*function.check)(record.get()));
        return true;
    }
    const engine::RefPtr<Command> record = function.buildCommand(cx, parameters);
    if (!record) return call.fail();
    // For the action-exec row the code is 3: a step that returns true answers 3, otherwise 0. For
    // a row with run there is nothing to report, and 0 is set once the step is through.
    if (function.runReporting) {
        call.setInt(((*action).*function.runReporting)(record.get()) ? function.codeWhenTrue : 0);
    } else {
        ((*action).*function.run)(record.get());
        call.setInt(0);
    }
    return true;
}

// The engine calls a native with only the context and the arguments, so the function cannot be
// told at run time which row it stands for. The row number is therefore a template argument,
// giving each row a native of its own: instanceFunction<0> runs the first row,
// execCommandTemplateMove.
template <size_t I>
bool instanceFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    return runInstanceFunction(kInstanceFunctions[I], cx, argc, vp);
}

// Expands the row numbers into one entry each, in table order. The array has one element more than
// there are rows, for JS_FS_END, the end mark by which the engine knows where the list stops.
template <size_t... I>
std::array<JSFunctionSpec, sizeof...(I) + 1> makeInstanceFunctionSpecs(std::index_sequence<I...>) {
    return {{ENGINE_FN(kInstanceFunctions[I].name, instanceFunction<I>, 0, 0)..., JS_FS_END}};
}

// The list is built at the first call and then kept for the life of the program. A local array
// would be gone on return, leaving the caller with a dangling pointer.
const JSFunctionSpec* instanceFunctionSpecs() {
    static const auto specs = makeInstanceFunctionSpecs(std::make_index_sequence<INSTANCE_FUNCTION_COUNT>());
    return specs.data();
}

// --- switch and variable objects --------------------------------------------------------------------

data::PlaySwitchData* findSwitch(const data::PlayObjectData* play, int id) {
    // Passes a null play data on as a null switch, so the callers need one test for both an
    // instance that is gone and a switch number it does not have.
    return play ? play->getSwitchData(id) : nullptr;
}

// The counterpart for variables. A non-null result also proves that `play` is not null, which
// variableSetValue relies on.
data::PlayVariableData* findVariable(const data::PlayObjectData* play, int id) {
    return play ? play->getVariableData(id) : nullptr;
}

// Works from the numbers on the value object, not from a remembered switch, so it reads the value
// of the moment. With switchId 6, instanceId 7 and objectId 5 it finds instance 7 of object 5 and
// asks its play data for switch 6. Null means that the instance or the switch is no longer there,
// which differs from false, a switch that is off.
bool switchGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    data::PlayObjectData* play = nullptr;
    if (!call.readReceiverId("switchId", &id) || !findReceiverPlayData(call, &play)) return call.fail();
    if (const data::PlaySwitchData* entry = findSwitch(play, id)) call.setBool(entry->getValue());
    return true;
}

bool switchSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    bool value = false;
    // Takes a boolean or a number the engine holds as a 32-bit integer: 0 turns the switch off,
    // and 1, 2 or -1 turn it on. Strings, null and fractions such as 0.5 fail the call rather than
    // being converted by JavaScript's rules.
    if (call.has(0) && call.arg(0).isBoolean()) {
        value = call.arg(0).toBoolean();
    } else if (call.has(0) && call.arg(0).isInt32()) {
        value = call.arg(0).toInt32() != 0;
    } else {
        return call.fail();
    }
    int id = 0;
    data::PlayObjectData* play = nullptr;
    if (!call.readReceiverId("switchId", &id) || !findReceiverPlayData(call, &play)) return call.fail();
    data::PlaySwitchData* entry = findSwitch(play, id);
    // The script can tell the outcomes apart: null here when there was nothing to set, true
    // further down when the switch was found.
    if (!entry) return true;
    // A read-only switch keeps its value; the call still succeeds.
    entry->setValue(value);
    call.setBool(true);
    return true;
}

// The same path as switchGetValue, with `variableId` as the number read from the receiver. The
// result is set as a double, so fractions survive; null again stands for a missing instance or
// variable, not for 0.
bool variableGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    data::PlayObjectData* play = nullptr;
    if (!call.readReceiverId("variableId", &id) || !findReceiverPlayData(call, &play)) return call.fail();
    if (const data::PlayVariableData* entry = findVariable(play, id)) call.setDouble(entry->getValue());
    return true;
}

bool variableSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    double value = 0.0;
    int id = 0;
    data::PlayObjectData* play = nullptr;
    // The tests run from left to right and stop at the first that fails, so the new value is
    // checked before the receiver is read, and nothing has been written when the call fails.
    if (!call.readNumber(0, &value) || !call.readReceiverId("variableId", &id) ||
        !findReceiverPlayData(call, &play))
        return call.fail();
    // `play` may still be null at this point; findVariable then returns null and the call ends on
    // the next line, before `play` is used.
    data::PlayVariableData* entry = findVariable(play, id);
    if (!entry) return true;
    // The value is stored first because the adjustment is given the entry, not the number, and so
    // works on what the entry already holds. The true returned afterwards says that the variable
    // was found, not that it kept the exact number: a script that needs the final value has to
    // call getValue.
    entry->setValue(value);
    // The built-in variables' rules, such as HP within 0..MaxHP.
    play->adjustVariableData(entry);
    call.setBool(true);
    return true;
}

// A name and number that defineInstanceValues puts on a `switches` or `variables` object as a
// property.
struct Constant {
    const char* name;
    int value;
};

// The numbers are meant for `get` of the same list. A script that writes
// switches.get(switches.DisabledId) passes 6, and 6 is then the number asked of the instance's
// play data. A changed number here would make existing scripts reach a different switch.
constexpr Constant kSwitchConstants[] = {
    {"InvincibleId", 1},
    {"FreeMoveId", 2},
    {"LockTargetId", 3},
    {"PortalTouchedId", 4},
    {"CriticalDamagedId", 5},
    {"DisabledId", 6},
    {"SlipOnSlopeId", 7},
    {"AffectOtherObjectsId", 8},
    {"AffectedByOtherObjectsId", 9},
    {"FollowConnectedPhysicsId", 10},
    {"DisplayAfterimageId", 11},
};

// In the order of definition, not of value.
constexpr Constant kVariableConstants[] = {
    {"ObjectIDId", 1},
    {"HPId", 2},
    {"MaxHPId", 3},
    {"MinimumAttackId", 4},
    {"MaximumAttackId", 5},
    {"DamageRatioId", 6},
    {"DamageVariationValueId", 36},
    {"AttackAttributeId", 7},
    {"AreaAttributeId", 8},
    {"XId", 9},
    {"YId", 10},
    {"DisplayDirectionId", 37},
    {"ParentObjectInstanceIDId", 38},
    {"VelocityXId", 11},
    {"VelocityYId", 12},
    {"PlayerIDId", 13},
    {"DamageValueId", 14},
    {"CriticalRatioId", 15},
    {"CriticalIncidenceId", 16},
    {"InvincibleDurationId", 17},
    {"FixedAnimationFrameId", 18},
    {"InstanceIDId", 19},
    {"InstanceCountId", 20},
    {"SingleInstanceIDId", 21},
    {"ControllerIDId", 22},
    {"HorizontalMoveId", 23},
    {"VerticalMoveId", 24},
    {"HorizontalAccelId", 25},
    {"VerticalAccelId", 26},
    {"HorizontalMaxMoveId", 27},
    {"VerticalMaxMoveId", 28},
    {"HorizontalDecelId", 29},
    {"VerticalDecelId", 30},
    {"DurationToTakeOverAccelerationMoveSpeedId", 31},
    {"ScalingXId", 32},
    {"ScalingYId", 33},
    {"DispPriorityId", 34},
    {"InitialJumpSpeedId", 35},
};

// get and getIdByName of an instance's `switches` (Entry = PlaySwitchData)
// and `variables` (PlayVariableData).
template <class Entry>
struct InstanceKind;

// What the shared templates below need to know about switches: the classes and functions of the
// script objects, the property that holds the number, the constants and the two lookups. A further
// kind of entry would need its own specialisation with the same members.
template <>
struct InstanceKind<data::PlaySwitchData> {
    // The engine keeps a pointer to the class in the objects made from it, so it has static
    // storage and outlives them.
    static inline const JSClass valueClass = {"switch", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec valueFunctions[] = {
        ENGINE_FN("getValue", switchGetValue, 0, 0), ENGINE_FN("setValue", switchSetValue, 0, 0), JS_FS_END};
    // Must be the same name that switchGetValue and switchSetValue read from their receiver.
    // instanceValueGet writes the number under this name, and with another one both functions
    // would fail for lack of it.
    static constexpr const char* ID_PROPERTY = "switchId";
    static inline const JSClass listClass = {"switches", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr std::span<const Constant> constants = kSwitchConstants;
    static data::PlaySwitchData* find(const data::PlayObjectData* play, int id) {
        return findSwitch(play, id);
    }
    static data::PlaySwitchData* findByName(const data::PlayObjectData& play, const std::string& name) {
        return play.getSwitchDataByName(name);
    }
};

// The same members for variables. Here `variableId` has to agree with variableGetValue and
// variableSetValue.
template <>
struct InstanceKind<data::PlayVariableData> {
    static inline const JSClass valueClass = {"variable", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec valueFunctions[] = {
        ENGINE_FN("getValue", variableGetValue, 0, 0), ENGINE_FN("setValue", variableSetValue, 0, 0), JS_FS_END};
    // Differs from the switch's property, so a getValue taken from a variable object and called on
    // a switch object fails instead of reading a switch's number as a variable's.
    static constexpr const char* ID_PROPERTY = "variableId";
    static inline const JSClass listClass = {"variables", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr std::span<const Constant> constants = kVariableConstants;
    static data::PlayVariableData* find(const data::PlayObjectData* play, int id) {
        return findVariable(play, id);
    }
    static data::PlayVariableData* findByName(const data::PlayObjectData& play, const std::string& name) {
        return play.getVariableDataByName(name);
    }
};

// `get` of both lists. The result is an object with getValue and setValue that carries three
// numbers: the instance, its object and the entry. For instance 7 of object 5, variables.get(2)
// gives one with instanceId 7, objectId 5 and variableId 2, and its getValue later finds the
// variable from these alone.
template <class Entry>
bool instanceValueGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    using Kind = InstanceKind<Entry>;
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readId(0, &id)) return call.fail();
    // The value object replaces the receiver's before anything is looked
    // up, even when the call then gives null.
    JS::RootedObject object(cx, call.makeResultObject(&Kind::valueClass, Kind::valueFunctions));
    // The list that `get` was called on. It already has both numbers under the names the value
    // object uses, so the names in each pair are equal. Both objects are rooted, as adding
    // properties can run the garbage collector.
    JS::RootedObject receiver(cx, call.receiver());
    if (!object || !receiver ||
        !copyScriptOwnerIds(cx, receiver, object, {{"instanceId", "instanceId"}, {"objectId", "objectId"}}))
        return call.fail();
    data::PlayObjectData* play = nullptr;
    if (!findReceiverPlayData(call, &play)) return call.fail();
    // The lookup only tests that the entry exists now; its pointer is not kept. For an unknown
    // number the script gets the null set at the start, and the object made above is not handed
    // out.
    if (!Kind::find(play, id)) return true;
    if (!setScriptPlainProperty(cx, object, Kind::ID_PROPERTY, id)) return call.fail();
    call.setObject(object);
    return true;
}

// Turns a name into the number that `get` takes. The answer is -1 when there is no scene, no such
// instance, no play data or no entry of that name, so a script should test for -1 before using it.
template <class Entry>
bool instanceValueGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    std::string name;
    int instanceId = 0, objectId = 0;
    if (!call.readText(0, &name) || !call.readReceiverId("instanceId", &instanceId) ||
        !call.readReceiverId("objectId", &objectId))
        return call.fail();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    // One lookup over the scene and menu layers together, where findInstance asks for the two in
    // turn.
    const Object* instance =
        scene ? scene->getObjectInstance(objectId, instanceId, LayerKind::SceneAndMenu) : nullptr;
    const data::PlayObjectData* play = instance ? instance->getPlayObjectData() : nullptr;
    if (const Entry* entry = play ? InstanceKind<Entry>::findByName(*play, name) : nullptr)
        call.setInt(static_cast<int>(entry->getId()));
    return true;
}

// Builds `switches` or `variables` on the instance object: the sub-object
// with get and getIdByName, its id constants (plain properties a script
// may overwrite on its copy) and the instance object's numbers.
template <class Entry>
bool defineInstanceValues(JSContext* cx, JS::HandleObject instanceObject) {
    using Kind = InstanceKind<Entry>;
    // A static in a template exists once per Entry, so switches and variables each have a list
    // naming their own natives, and the list stays valid after the return.
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", instanceValueGet<Entry>, 0, 0),
                                                ENGINE_FN("getIdByName", instanceValueGetIdByName<Entry>, 0, 0),
                                                JS_FS_END};
    JS::RootedObject list(cx, defineScriptSubObject(cx, instanceObject, &Kind::listClass, kFunctions));
    if (!list) return false;
    for (const Constant& constant : Kind::constants)
        setScriptPlainProperty(cx, list, constant.name, constant.value);
    // In each pair the first name is the one written on the list and the second the one read from
    // the instance object: `id` becomes `instanceId`, and `objectId` keeps its name. The instance
    // object must therefore have both before this function is called.
    return copyScriptOwnerIds(cx, instanceObject, list, {{"instanceId", "id"}, {"objectId", "objectId"}});
}

// --- objectInstances ---------------------------------------------------------------------------------

bool objectInstancesGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kInstanceClass = {"objectInstance", 0, nullptr, nullptr, nullptr, nullptr};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int instanceId = 0;
    if (!call.readId(0, &instanceId)) return call.fail();
    // Only the instance number is known here, so -1 stands in the place of the object number. An
    // unknown instance gives null, not an error.
    const Object* instance = findInstance(-1, instanceId);
    if (!instance) return true;
    const data::ObjectData* definition = instance->getObjectData();
    // An instance without a definition is given -1, the same number this lookup used, so later
    // calls on the object ask for it in the same way.
    const int objectId = definition ? static_cast<int>(definition->getId()) : -1;
    JS::RootedObject object(cx, call.makeResultObject(&kInstanceClass, instanceFunctionSpecs()));
    // The order matters: defineInstanceValues copies `id` and `objectId` from this object, so both
    // are defined before the two lists. The first step that fails ends the chain, and the script
    // does not get a half-built object because setObject comes last.
    if (!object || !defineScriptFixedProperty(cx, object, "id", instanceId) ||
        !defineScriptFixedProperty(cx, object, "objectId", objectId) ||
        !defineInstanceValues<data::PlaySwitchData>(cx, object) ||
        !defineInstanceValues<data::PlayVariableData>(cx, object))
        return call.fail();
    call.setObject(object);
    return true;
}

// Takes the object number and then the instance's name, and answers the instance number to be
// passed to `get`. Both arguments are required. Without a scene or a matching instance the answer
// is -1.
bool objectInstancesGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    int objectId = 0;
    std::string name;
    if (call.count() < 2 || !call.readId(0, &objectId) || !call.readText(1, &name)) return call.fail();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    // Scene layers only: a menu layer's instance is never found by name.
    if (const Object* instance = scene ? scene->getObjectInstanceByName(objectId, name) : nullptr)
        call.setInt(instance->getInstanceId());
    return true;
}

}  // namespace

// Puts `objectInstances` with its two functions on the object passed as `zerv`. No scene is needed
// at this point, since the current one is asked for at each call, and the functions of the
// instance objects are first listed when a script's `get` finds an instance.
bool registerObjectInstances(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"objectInstances", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", objectInstancesGet, 0, 0),
                                                ENGINE_FN("getIdByName", objectInstancesGetIdByName, 0, 0),
                                                JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}
