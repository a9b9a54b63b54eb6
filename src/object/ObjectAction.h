#pragma once

#include <vector>

#include "data/ObjectActionData.h"
#include "data/ObjectActionLinkData.h"
#include "data/ObjectCommandData.h"
#include "data/ObjectData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// One action of one object at run time: its command queue, the links that
// lead out of it, the time spent in it and the values handed from one
// action to the next. Every object owns one per action of its definition
// and one per common action setting; one of them is current.
//
// Not built yet: the action keeps its fields (set up by create and setup),
// but the command queue is never filled, no link is registered, no link
// condition is checked (checkActionLinkCondition answers -1) and the
// dispatcher runs no command. logExecAction, the line the dispatcher writes
// for every command it takes, is in place.
class ObjectAction : public engine::Ref {
public:
    using CommandList = std::vector<engine::RefPtr<data::ObjectCommandData>>;
    using LinkList = std::vector<engine::RefPtr<data::ObjectActionLinkData>>;
    // Priority to the links of that priority, highest first.
    using NextLinkList = engine::OrderedMap<int64_t, LinkList>;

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
    virtual bool getDisableChangingFileSaveSwitchNextExecOtherAction() const {
        return _disableChangingFileSaveSwitch;
    }
    virtual void setDisableChangingFileSaveSwitchNextExecOtherAction(bool disable) {
        _disableChangingFileSaveSwitch = disable;
    }
    virtual int getDispDirection() const { return _dispDirection; }
    virtual void setDispDirection(int direction) { _dispDirection = direction; }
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

    // With reset, a fresh start: no time, no wait, the queue refilled.
    virtual void setup(bool reset);
    // Builds the links out of the action, given the entry links of the
    // object's common actions.
    virtual void registActionLink(const LinkList& commonLinks);
    // The action id the first link that holds leads to; -1 for none.
    virtual int checkActionLinkCondition();
    // Unless ignored: the clock advances by dt, then the commands run.
    virtual void update(float dt);
    // Runs the queued commands.
    virtual void updateOtherExecAction();
    // Writes "[object->action]:command" to the Action Log Console: the
    // owner's placement or definition name, the name of the owner's current
    // action and the command's kind name (translated).
    void logExecAction(const data::ObjectCommandData* command) const;

protected:
    ObjectAction() = default;

private:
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
