#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/ObjectActionData.h"
#include "data/ObjectActionLinkConditionData.h"
#include "data/ObjectActionLinkData.h"
#include "data/ObjectCommandData.h"
#include "data/ObjectData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class ConnectObject;
class Object;
class Scene;
class SceneLayer;

namespace data {
class ObjectCommandObjectChangeData;
class ObjectInputConditionData;
class PlayObjectData;
}  // namespace data

// One action of one object at run time: its command queue, the links that
// lead out of it, the time spent in it and the values handed from one
// action to the next. Every object owns one per action of its definition
// and one per common action setting; one of them is current.
//
// Each frame the object asks the current action which link fires
// (checkActionLinkCondition), advances its clock and runs its queued
// commands through the dispatcher (updateOtherExecAction), which hands each
// command to the executor of its kind and writes it to the Action Log
// Console.
class ObjectAction : public engine::Ref {
public:
    using CommandList = std::vector<engine::RefPtr<data::ObjectCommandData>>;
    using CommandTable = data::IdTable<data::ObjectCommandData>;
    using LinkList = std::vector<engine::RefPtr<data::ObjectActionLinkData>>;
    // Priority to the links of that priority, highest first.
    using NextLinkList = engine::OrderedMap<int64_t, LinkList>;
    using ObjectArray = std::vector<engine::RefPtr<Object>>;
    using Condition = data::ObjectActionLinkConditionData;

    // What a command's executor tells the dispatcher.
    enum ResultCode : int {
        Finished = 0,
        Keep = 1,      // runs again in the next run
        KeepHold = 2,  // as Keep, and no later command runs in this run
        Stop = 3,      // finished, and no later command runs in this run
    };

    // Null when the action cannot be made.
    static engine::RefPtr<ObjectAction> create(data::ObjectActionData* data, Object* object, bool isCommon,
                                               int commonActionSettingId);
    ~ObjectAction() override;

    virtual data::ObjectData* getObjectData() const { return _objectData.get(); }
    virtual bool init(data::ObjectActionData* data, Object* object, bool isCommon, int commonActionSettingId);
    virtual void setObjectData(data::ObjectData* objectData);
    // The action's definition; its id is the action id.
    virtual data::ObjectActionData* getObjectActionData() const { return _objectActionData.get(); }
    virtual void setObjectActionData(data::ObjectActionData* data);
    // The link that fired last out of this action.
    virtual data::ObjectActionLinkData* getObjectActionLinkData() const {
        return _objectActionLinkData.get();
    }
    virtual void setObjectActionLinkData(data::ObjectActionLinkData* link);
    virtual const NextLinkList& getNextObjectActionLinkList() const { return _nextObjectActionLinkList; }
    virtual void setNextObjectActionLinkList(NextLinkList list) {
        _nextObjectActionLinkList = std::move(list);
    }
    // The commands still to run, front first.
    virtual const CommandList& getObjCommandList() const { return _objCommandList; }
    virtual void setObjCommandList(CommandList list) { _objCommandList = std::move(list); }
    // Seconds spent in the action since it was entered.
    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float duration) { _duration = duration; }
    // An ignored action runs no clock, no commands and no links.
    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }
    virtual bool getIsCommon() const { return _isCommon; }
    virtual void setIsCommon(bool isCommon) { _isCommon = isCommon; }
    virtual int getCommonActionSettingId() const { return _commonActionSettingId; }
    virtual void setCommonActionSettingId(int id) { _commonActionSettingId = id; }
    // The action a common action returns to.
    virtual int getPreActionID() const { return _preActionId; }
    virtual void setPreActionID(int id) { _preActionId = id; }
    // The command run of this frame ended in a hold.
    virtual bool getHasHoldCommandList() const { return _hasHoldCommandList; }
    virtual void setHasHoldCommandList(bool hold) { _hasHoldCommandList = hold; }
    // The next command run keeps the project's save switch read-only.
    virtual bool getDisableChangingFileSaveSwitchNextExecOtherAction() const {
        return _disableChangingFileSaveSwitch;
    }
    virtual void setDisableChangingFileSaveSwitchNextExecOtherAction(bool disable) {
        _disableChangingFileSaveSwitch = disable;
    }
    virtual int getDispDirection() const { return _dispDirection; }
    virtual void setDispDirection(int direction) { _dispDirection = direction; }
    // The filter-effect command in force; it goes with the object to its
    // next action.
    virtual data::ObjectCommandData* getObjectFilterEffectCommandData() const {
        return _objectFilterEffectCommandData.get();
    }
    virtual void setObjectFilterEffectCommandData(data::ObjectCommandData* command);

    // The wait counter in 1/300 s: commands run only while it is 0.
    int getWaitDuration300() const { return _waitDuration300; }
    void setWaitDuration300(int duration) { _waitDuration300 = duration; }
    Object* getObject() const { return _object; }
    // The id of the action's definition; -1 without one.
    int getId() const;
    // The owner's layer and that layer's scene; null without them.
    SceneLayer* getSceneLayer() const;
    Scene* getScene() const;

    // --- set-up -------------------------------------------------------------------------------
    // With reset, a fresh start: no time, no wait, the queue refilled from
    // the definition (or the placement's own commands).
    virtual void setup(bool reset);
    // Builds the links out of the action, given the entry links of the
    // object's common actions: highest priority first, links of one
    // priority in the order gathered.
    virtual void registActionLink(const LinkList& commonLinks);
    // The commands an action runs for one placed object: the definition's,
    // each instance-configurable one replaced by the placement's command of
    // the same id (a start point keeps the definition's). A configurable
    // command the placement lacks is left out, with a log line.
    static CommandTable getObjCommandListByInstanceConfigurable(const CommandTable* base,
                                                                const CommandTable* overrides,
                                                                const Object* object);
    CommandTable getObjCommandListByInstanceConfigurable(const CommandTable* base,
                                                         const CommandTable* overrides) const;

    // --- per frame ----------------------------------------------------------------------------
    // The action id the first firing link leads to; -1 to stay.
    virtual int checkActionLinkCondition();
    // Unless ignored: the clock advances by dt, then the commands run.
    virtual void update(float dt);
    // The clock and wait counter alone (the object's before-update advances
    // them itself before it runs the commands).
    void advanceClock(float dt);
    // Runs the queued commands front first until the queue is empty or a
    // command holds, waits or stops the run.
    virtual void updateOtherExecAction();
    // Writes "[object->action]:command" to the Action Log Console: the
    // owner's placement or definition name, the name of the owner's current
    // action and the command's kind name (translated).
    void logExecAction(const data::ObjectCommandData* command) const;

    // --- shared by executors and conditions --------------------------------------------------------
    // Objects of the owner's scene on one kind of layer (negative: the kind
    // of the owner's layer), in the scene's order.
    ObjectArray getTargetObjectByGroup(int group, int layerType) const;
    ObjectArray getTargetObjectById(int objectId, int layerType) const;
    ObjectArray getTargetObjectLocked(int layerType) const;
    Object* getTargetObjectInstanceId(int instanceId, int layerType) const;
    // The objects a command names by its targetting type: 0 the group
    // (-1 every group), 1 the object id with its qualifier (-2 every
    // instance, -1 the single instance, or the owner for object id -2, 0 or
    // more that instance id), 2 the objects whose walls touch the owner's
    // but those of the excluded groups (bit g for group g), 3 the objects
    // the owner locked; other types name none.
    ObjectArray getTargetObjectByTargettingType(int targettingType, int group, int objectId, int qualifierId,
                                                int excludeGroupBit) const;
    // The chance of create and change: rand() scaled to 0..100 is at most
    // the percent (100 always, 0 only when rand() gives 0).
    static bool drawProbability(double percent);
    // The six-way comparison of commands and conditions (0 <, 1 <=, 2 ==,
    // 3 >=, 4 >, 5 !=).
    static bool compareValues(double a, double b, int compareOperator);

    // --- command executors, one per kind ------------------------------------------------------------
    // Object create: after the probability draw, the owner makes the
    // object now, or, placed at a connection point, once its animation
    // shows that point.
    virtual void execActionObjectCreate(data::ObjectCommandData* command);
    // Object change: a new object of another (or the same) definition takes
    // the owner's place, with what the command takes over, and the owner
    // leaves the scene with its remaining commands. Object id -1 only marks
    // the owner for removal in its late update.
    virtual void execActionObjectChange(data::ObjectCommandData* command);
    // Makes an object for a script on a scene layer of the current scene at
    // a scene position; its instance id, or -1 for a test-play-only
    // definition, a definition that cannot be made or a layer id that names
    // no scene layer (logged).
    static int execActionObjectCreateForScript(int objectId, int x, int y, int layerId);
    // An action without owner, definition or commands, through which
    // scripts run executors outside any object.
    static engine::RefPtr<ObjectAction> createForScript();
    // Hands the command to the owner's template mover.
    virtual void execActionTemplateMove(data::ObjectCommandData* command);
    // The executors of the other kinds, one per kind; those answering bool
    // or int hand the dispatcher their result.
    virtual bool execActionObjectLock(data::ObjectCommandData* command);
    virtual void execActionObjectMove(data::ObjectCommandData* command);
    virtual bool execActionObjectPushPull(data::ObjectCommandData* command);
    virtual void execActionLayerMove(data::ObjectCommandData* command);
    virtual void execActionAttackSetting(data::ObjectCommandData* command);
    virtual void execActionBulletFire(data::ObjectCommandData* command);
    virtual void execActionDisappear(data::ObjectCommandData* command);
    virtual void execActionDisappearObjectRecover(data::ObjectCommandData* command);
    virtual void execActionDisable(data::ObjectCommandData* command);
    virtual void execActionDisableObjectEnable(data::ObjectCommandData* command);
    virtual void execActionObjectFilterEffect(data::ObjectCommandData* command);
    virtual void execActionObjectFilterEffectRemove(data::ObjectCommandData* command);
    virtual void execActionSceneEffect(data::ObjectCommandData* command);
    virtual void execActionSceneEffectRemove(data::ObjectCommandData* command);
    virtual void execActionSceneGravityChange(data::ObjectCommandData* command);
    virtual void execActionSceneRotateFlip(data::ObjectCommandData* command);
    virtual void execActionCameraAreaChange(data::ObjectCommandData* command);
    virtual void execActionSoundPlay(data::ObjectCommandData* command);
    virtual void execActionMessageShow(data::ObjectCommandData* command);
    virtual void execActionScrollMessageShow(data::ObjectCommandData* command);
    virtual void execActionEffectShow(data::ObjectCommandData* command);
    virtual void execActionMovieShow(data::ObjectCommandData* command);
    virtual void execActionImageShow(data::ObjectCommandData* command);
    virtual void execActionSwitchVariableChange(data::ObjectCommandData* command);
    virtual void execActionSwitchVariableReset(data::ObjectCommandData* command);
    virtual void execActionGameSpeedChange(data::ObjectCommandData* command);
    virtual void execActionSceneTerminate(data::ObjectCommandData* command);
    virtual void execActionDirectionMove(data::ObjectCommandData* command);
    virtual void execActionForthBackMoveTurn(data::ObjectCommandData* command);
    virtual bool execActionActionExec(data::ObjectCommandData* command);
    virtual void execActionParticleShow(data::ObjectCommandData* command);
    virtual void execActionTimer(data::ObjectCommandData* command);
    virtual void execActionSceneShake(data::ObjectCommandData* command);
    virtual void execActionEffectRemove(data::ObjectCommandData* command);
    virtual void execActionParticleRemove(data::ObjectCommandData* command);
    virtual void execActionLayerHide(data::ObjectCommandData* command);
    virtual void execActionLayerShow(data::ObjectCommandData* command);
    virtual void execActionLayerDisable(data::ObjectCommandData* command);
    virtual void execActionLayerEnable(data::ObjectCommandData* command);
    virtual int execActionScriptEvaluate(data::ObjectCommandData* command);
    virtual void execActionSoundStop(data::ObjectCommandData* command);
    virtual void execActionMenuShow(data::ObjectCommandData* command);
    virtual void execActionMenuHide(data::ObjectCommandData* command);
    virtual void execActionDisplayDirectionMove(data::ObjectCommandData* command);
    virtual void execActionFileLoad(data::ObjectCommandData* command);
    virtual void execActionSoundPositionRemember(data::ObjectCommandData* command);
    virtual int execActionCustom(data::ObjectCommandData* command);

    // --- link condition tests, one per kind -----------------------------------------------------------
    // Each reads the owner's state and answers whether the condition holds
    // (before its not-flag); the wait time is tested inline. A condition
    // record of the wrong kind does not hold.
    virtual bool checkLinkConditionWallTouched(Condition* condition);
    virtual bool checkLinkConditionNoWall(Condition* condition);
    virtual bool checkLinkConditionWallAhead(Condition* condition);
    virtual bool checkLinkConditionNoWallAhead(Condition* condition);
    virtual bool checkLinkConditionObjectWallTouched(Condition* condition);
    virtual bool checkLinkConditionAttackAreaTouched(Condition* condition);
    virtual bool checkLinkConditionAttackAreaNear(Condition* condition);
    virtual bool checkLinkConditionObjectNear(Condition* condition);
    virtual bool checkLinkConditionObjectFacingEachOther(Condition* condition);
    virtual bool checkLinkConditionObjectFacing(Condition* condition);
    virtual bool checkLinkConditionObjectFound(Condition* condition);
    virtual bool checkLinkConditionObjectFacingDirection(Condition* condition);
    virtual bool checkLinkConditionHpZero(Condition* condition);
    virtual bool checkLinkConditionCameraOutOfRange(Condition* condition);
    virtual bool checkLinkConditionLocked(Condition* condition);
    virtual bool checkLinkConditionProbability(Condition* condition);
    virtual bool checkLinkConditionSwitchVariableChanged(Condition* condition);
    virtual bool checkLinkConditionAnimationFinished(Condition* condition);
    virtual bool checkLinkConditionJumpTop(Condition* condition);
    virtual bool checkLinkConditionObjectActionChanged(Condition* condition);
    virtual bool checkLinkConditionSlopeTouched(Condition* condition);
    virtual bool checkLinkConditionBuriedInWallData(Condition* condition);
    virtual bool checkLinkConditionNoObjectWallTouched(Condition* condition);
    virtual bool checkLinkConditionScript(Condition* condition, int linkId);
    virtual bool checkLinkConditionObjectHit(Condition* condition);
    virtual bool checkLinkConditionCustom(Condition* condition, data::ObjectActionLinkData* link);

protected:
    ObjectAction() = default;

private:
    // The input part of a link: true when one input condition group holds
    // entirely (or, with the no-input flag, when the controller is idle).
    bool checkInputCondition(const data::ObjectActionLinkData* link);
    bool checkInputConditionOne(const data::ObjectInputConditionData& condition, int controllerId,
                                int instanceId);
    // The condition part: -1 when no condition counts, else 0 or 1.
    int checkLinkCondition(data::ObjectActionLinkData* link);
    bool checkLinkConditionOne(Condition* condition, data::ObjectActionLinkData* link);
    // Whether the link fires, by its change condition type.
    bool linkFires(data::ObjectActionLinkData* link, bool input, int conditions) const;
    // Runs one command through its executor; the result code for the
    // dispatcher.
    int execCommand(data::ObjectCommandData* command);
    // The wait command: the object (or the whole scene) waits (the
    // dispatcher also holds the run).
    void execActionWait(data::ObjectCommandData* command);
    // What a changed object takes over from the owner by the command; its
    // parent and children; one connected child.
    void takeOverFromOwner(const data::ObjectCommandObjectChangeData& change, Object& made,
                           const engine::Vec2& position);
    void takeOverRelations(Object& made);
    void takeOverConnectObject(ConnectObject& connected, Object& made);
    // The source of setup's commands.
    CommandTable commandSource() const;
    ObjectArray targetObjects(int layerType) const;
    // The objects a link condition names, on the layers of the owner's
    // kind in the scene's order: by group (type 0, -1 any; never the owner)
    // or by object (type 1: -3 any but the owner, -2 the owner when
    // ownerByMinus2, else by definition id).
    ObjectArray getLinkConditionCandidates(int objectType, int objectGroup, int objectId,
                                           bool ownerByMinus2) const;
    // The switch or variable condition over the objects one reference
    // names (see checkLinkConditionSwitchVariableChanged).
    bool checkReferencedValues(int objectId, int qualifierId,
                               const std::function<bool(const data::PlayObjectData&)>& test) const;

    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<data::ObjectData> _objectData;
    engine::RefPtr<data::ObjectActionData> _objectActionData;
    engine::RefPtr<data::ObjectActionLinkData> _objectActionLinkData;
    NextLinkList _nextObjectActionLinkList;
    CommandList _objCommandList;
    float _duration = 0.0f;
    bool _ignored = false;
    bool _isCommon = false;
    int _commonActionSettingId = -1;
    int _preActionId = -1;
    bool _hasHoldCommandList = false;
    bool _disableChangingFileSaveSwitch = false;
    int _dispDirection = 0;
    engine::RefPtr<data::ObjectCommandData> _objectFilterEffectCommandData;
    int _waitDuration300 = 0;
};

}  // namespace zerv
