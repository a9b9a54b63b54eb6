#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/BaseSceneChangeEffectData.h"
#include "data/ConditionGroupList.h"
#include "data/FlowLinkInputConditionData.h"
#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "data/SwitchVariableConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A link of the transition flow: it leads from one screen to another and
// fires on its conditions, changing to the target screen's scene with its
// scene-change settings. The links leaving a screen are tried from the
// highest priority down.
class FlowLinkData : public BaseSceneChangeEffectData {
public:
    // How the condition kinds switched on combine.
    enum class EnumChangeConditionType : int32_t {
        // Every kind switched on must hold, and every switch/variable
        // condition.
        All = 0,
        // Any one kind suffices, and any one switch/variable condition.
        Any = 1,
    };

    // Null (logged) when a required member is missing, when the link has
    // neither "typeIdPair" nor "screenIdPair", or when a pair of
    // "typeIdPair" is not a [type, id] array.
    static engine::RefPtr<FlowLinkData> create(const rapidjson::Value& json);

    // The link id (also the id of its scene-change settings).
    int getPriority() const { return _priority; }
    void setPriority(int priority) { _priority = priority; }
    // The screen the link leaves, then the screen it leads to.
    const std::vector<int>& getscreenIdPair() const { return _screenIdPair; }
    void setscreenIdPair(std::vector<int> pair) { _screenIdPair = std::move(pair); }
    // Entry index of the pair; -1 (logged) when the pair has no such entry.
    int getScreenId(int index) const;
    int getFromScreenId() const { return getScreenId(0); }
    int getToScreenId() const { return getScreenId(1); }
    // The start points of this group place the players in the target scene.
    int getStartPointGroup() const { return _startPointGroup; }
    void setStartPointGroup(int group) { _startPointGroup = group; }
    EnumChangeConditionType getChangeConditionType() const { return _changeConditionType; }
    void setChangeConditionType(EnumChangeConditionType type) { _changeConditionType = type; }
    // Condition kind: no input is given.
    bool getNoInput() const { return _noInput; }
    void setNoInput(bool noInput) { _noInput = noInput; }
    // Condition kind: the input conditions hold.
    bool getUseInput() const { return _useInput; }
    void setUseInput(bool useInput) { _useInput = useInput; }
    // In file order; a later condition with an earlier one's id replaces it.
    const IdTable<FlowLinkInputConditionData>& getInputConditionList() const { return _inputConditionList; }
    // Condition kind: a scene-end command ended the current scene.
    bool getSceneTerminated() const { return _sceneTerminated; }
    void setSceneTerminated(bool terminated) { _sceneTerminated = terminated; }
    // Condition kind: the scene has run longer than timeElapsed300.
    bool getTimeElapsed() const { return _timeElapsed; }
    void setTimeElapsed(bool elapsed) { _timeElapsed = elapsed; }
    // 1/300 s.
    int getTimeElapsed300() const { return _timeElapsed300; }
    void setTimeElapsed300(int time) { _timeElapsed300 = time; }
    // Condition kind: the switch/variable conditions hold.
    bool getSwitchVariableChanged() const { return _switchVariableChanged; }
    void setSwitchVariableChanged(bool changed) { _switchVariableChanged = changed; }
    // A condition whose address covers several instances holds when it
    // holds for any of them.
    const std::vector<engine::RefPtr<SwitchVariableConditionData>>& getSwitchVariableConditionList() const {
        return _switchVariableConditionList;
    }
    void setSwitchVariableConditionList(std::vector<engine::RefPtr<SwitchVariableConditionData>> list) {
        _switchVariableConditionList = std::move(list);
    }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    // The input conditions in AND-groups; the input holds when one group
    // holds entirely.
    const ConditionGroupList<FlowLinkInputConditionData>& getInputConditionGroupList() const {
        return _inputConditionGroupList;
    }

private:
    FlowLinkData() = default;
    bool init(const rapidjson::Value& json);
    bool readScreenIdPair(const JsonReader& in);
    void initConditionGroupList();

    int _priority = 0;
    std::vector<int> _screenIdPair;
    int _startPointGroup = 0;
    EnumChangeConditionType _changeConditionType = EnumChangeConditionType::All;
    bool _noInput = false;
    bool _useInput = false;
    IdTable<FlowLinkInputConditionData> _inputConditionList;
    bool _sceneTerminated = false;
    bool _timeElapsed = false;
    int _timeElapsed300 = 0;
    bool _switchVariableChanged = false;
    std::vector<engine::RefPtr<SwitchVariableConditionData>> _switchVariableConditionList;
    std::string _memo;
    ConditionGroupList<FlowLinkInputConditionData> _inputConditionGroupList;
};

}  // namespace zerv::data
