#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/ConditionGroupList.h"
#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "data/ObjectActionLinkConditionData.h"
#include "data/ObjectInputConditionData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A link from one action of an object to another. It fires on its input
// conditions and link conditions, each list also kept in AND-groups (a group
// holds when all its conditions hold; the list holds when one group does),
// combined as changeConditionType says.
class ObjectActionLinkData : public engine::Ref {
public:
    // How the input conditions (I) and the link conditions decide:
    // 0 the link conditions decide (not taken when I fails and noInput or
    // useInput is set); without a link-condition result I decides;
    // 1 I or the link conditions; 2 when the current motion has finished;
    // 3 always; any other value, the preset NOT_SET included, never.
    enum class EnumChangeConditionType : int32_t {
        LinkCondition = 0,
        InputOrLinkCondition = 1,
        AnimationFinished = 2,
        Always = 3,
        NOT_SET = 4,
    };

    static engine::RefPtr<ObjectActionLinkData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The action the link leaves (index 0) and the one it enters (index 1):
    // "actionIdPair", else the ids of "typeIdPair"'s [kind, id] pairs. Empty
    // when the entry has neither.
    const std::vector<int>& getActionIdPair() const { return _actionIdPair; }
    void setActionIdPair(std::vector<int> pair) { _actionIdPair = std::move(pair); }
    // The id at index; -1 (logged) when the pair has no such index.
    int getActionIdPair(int index) const;
    int getPrevActionId() const { return getActionIdPair(0); }
    int getNextActionId() const { return getActionIdPair(1); }
    // Priority among the links leaving the same action.
    int getPriority() const { return _priority; }
    // Colour of the link in the editor's action program view.
    int getA() const { return _a; }
    int getR() const { return _r; }
    int getG() const { return _g; }
    int getB() const { return _b; }
    EnumChangeConditionType getChangeConditionType() const { return _changeConditionType; }
    void setChangeConditionType(EnumChangeConditionType type) { _changeConditionType = type; }
    bool getNoInput() const { return _noInput; }
    bool getUseInput() const { return _useInput; }
    const IdTable<ObjectInputConditionData>& getInputConditionList() const { return _inputConditionList; }
    const IdTable<ObjectActionLinkConditionData>& getLinkConditionList() const { return _linkConditionList; }
    const std::string& getMemo() const { return _memo; }
    // The points of the link's line in the action program view, as read.
    const std::vector<std::vector<int>>& getCoordList() const { return _coordList; }
    const ConditionGroupList<ObjectInputConditionData>& getInputConditionGroupList() const {
        return _inputConditionGroupList;
    }
    const ConditionGroupList<ObjectActionLinkConditionData>& getLinkConditionGroupList() const {
        return _linkConditionGroupList;
    }

private:
    ObjectActionLinkData() = default;
    bool init(const rapidjson::Value& json);
    void readActionIdPair(const JsonReader& in);
    void readInputConditions(std::span<const rapidjson::Value> elements);
    bool initConditionGroupList();

    uint32_t _id = 0;
    std::vector<int> _actionIdPair;
    int _priority = 0;
    int _a = 255;
    int _r = 255;
    int _g = 255;
    int _b = 255;
    EnumChangeConditionType _changeConditionType = EnumChangeConditionType::NOT_SET;
    bool _noInput = false;
    bool _useInput = false;
    IdTable<ObjectInputConditionData> _inputConditionList;
    IdTable<ObjectActionLinkConditionData> _linkConditionList;
    std::string _memo;
    std::vector<std::vector<int>> _coordList;
    ConditionGroupList<ObjectInputConditionData> _inputConditionGroupList;
    ConditionGroupList<ObjectActionLinkConditionData> _linkConditionGroupList;
};

}  // namespace zerv::data
