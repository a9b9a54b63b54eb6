#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

#include "data/BaseSceneChangeEffectData.h"
#include "data/SwitchVariableAssignData.h"
#include "data/SwitchVariableConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The settings of a portal for one direction (area A to B, or B to A): the
// scene-change settings plus when the move starts, what a touch does, and
// how the moved players appear.
class MoveSettingData : public BaseSceneChangeEffectData {
public:
    // When the portal moves.
    enum class EnumConditionType : int32_t {
        // As soon as one player touches it.
        OneTouched = 0,
        // As soon as every player object in the scene has touched it.
        AllTouched = 1,
        // One player touched and preMoveConditionDuration300 has passed.
        OneTouchedWait = 2,
        // Every player touched and preMoveConditionDuration300 has passed.
        AllTouchedWait = 3,
    };

    // id is the portal's, abId the setting's index in the portal's list
    // (0 from A to B, 1 from B to A). Null (logged) when a required member
    // is missing.
    static engine::RefPtr<MoveSettingData> create(const rapidjson::Value& json, int id, int abId);

    EnumConditionType getPreMoveConditionType() const { return _preMoveConditionType; }
    void setPreMoveConditionType(EnumConditionType type) { _preMoveConditionType = type; }
    // Wait before the move, 1/300 s (condition types 2 and 3).
    int getPreMoveConditionDuration300() const { return _preMoveConditionDuration300; }
    void setPreMoveConditionDuration300(int duration) { _preMoveConditionDuration300 = duration; }
    // The move also needs preMoveSwitchVariableConditionList to hold.
    bool getPreMoveSwitchVariableCondition() const { return _preMoveSwitchVariableCondition; }
    void setPreMoveSwitchVariableCondition(bool use) { _preMoveSwitchVariableCondition = use; }
    const std::vector<engine::RefPtr<SwitchVariableConditionData>>& getPreMoveSwitchVariableConditionList()
        const {
        return _preMoveSwitchVariableConditionList;
    }
    void setPreMoveSwitchVariableConditionList(
        std::vector<engine::RefPtr<SwitchVariableConditionData>> list) {
        _preMoveSwitchVariableConditionList = std::move(list);
    }
    // A touching player is disabled at once (object switch 6).
    bool getPreMoveInvalidateTouchedPlayer() const { return _preMoveInvalidateTouchedPlayer; }
    void setPreMoveInvalidateTouchedPlayer(bool invalidate) { _preMoveInvalidateTouchedPlayer = invalidate; }
    // With preMoveInvalidateTouchedPlayer: the disabled player stays visible.
    bool getPreMoveKeepDisplay() const { return _preMoveKeepDisplay; }
    void setPreMoveKeepDisplay(bool keep) { _preMoveKeepDisplay = keep; }
    // Apply preMoveSwitchVariableAssignList when a player touches.
    bool getPreMoveChangeSwitchVariable() const { return _preMoveChangeSwitchVariable; }
    void setPreMoveChangeSwitchVariable(bool change) { _preMoveChangeSwitchVariable = change; }
    const std::vector<engine::RefPtr<SwitchVariableAssignData>>& getPreMoveSwitchVariableAssignList() const {
        return _preMoveSwitchVariableAssignList;
    }
    void setPreMoveSwitchVariableAssignList(std::vector<engine::RefPtr<SwitchVariableAssignData>> list) {
        _preMoveSwitchVariableAssignList = std::move(list);
    }
    // The touching player must hold preMoveOperationKeyId.
    bool getPreMoveKeyInput() const { return _preMoveKeyInput; }
    void setPreMoveKeyInput(bool keyInput) { _preMoveKeyInput = keyInput; }
    int getPreMoveOperationKeyId() const { return _preMoveOperationKeyId; }
    void setPreMoveOperationKeyId(int id) { _preMoveOperationKeyId = id; }
    // A touch counts only when preMoveTouchedSwitchVariableConditionList holds.
    bool getPreMoveTouchedSwitchVariableCondition() const { return _preMoveTouchedSwitchVariableCondition; }
    void setPreMoveTouchedSwitchVariableCondition(bool use) { _preMoveTouchedSwitchVariableCondition = use; }
    const std::vector<engine::RefPtr<SwitchVariableConditionData>>&
    getPreMoveTouchedSwitchVariableConditionList() const {
        return _preMoveTouchedSwitchVariableConditionList;
    }
    void setPreMoveTouchedSwitchVariableConditionList(
        std::vector<engine::RefPtr<SwitchVariableConditionData>> list) {
        _preMoveTouchedSwitchVariableConditionList = std::move(list);
    }
    // Only the players that touched are moved; otherwise the others come
    // along.
    bool getPostMoveOnlyTransportPlayersTouching() const { return _postMoveOnlyTransportPlayersTouching; }
    void setPostMoveOnlyTransportPlayersTouching(bool only) { _postMoveOnlyTransportPlayersTouching = only; }
    // Moved players keep their touching order; otherwise player number order.
    bool getPostMoveShowPlayersInTouchedOrder() const { return _postMoveShowPlayersInTouchedOrder; }
    void setPostMoveShowPlayersInTouchedOrder(bool ordered) { _postMoveShowPlayersInTouchedOrder = ordered; }
    // The appearance delay of each touching player, 1/300 s.
    int getPostMoveShowDuration300() const { return _postMoveShowDuration300; }
    void setPostMoveShowDuration300(int duration) { _postMoveShowDuration300 = duration; }
    // 0 from area A to B, 1 from B to A.
    int getAbId() const { return _abId; }
    void setAbId(int abId) { _abId = abId; }

private:
    MoveSettingData() = default;
    bool init(const rapidjson::Value& json, int id, int abId);

    EnumConditionType _preMoveConditionType = EnumConditionType::AllTouched;
    int _preMoveConditionDuration300 = 0;
    bool _preMoveSwitchVariableCondition = false;
    std::vector<engine::RefPtr<SwitchVariableConditionData>> _preMoveSwitchVariableConditionList;
    bool _preMoveInvalidateTouchedPlayer = false;
    bool _preMoveKeepDisplay = false;
    bool _preMoveChangeSwitchVariable = false;
    std::vector<engine::RefPtr<SwitchVariableAssignData>> _preMoveSwitchVariableAssignList;
    bool _preMoveKeyInput = false;
    int _preMoveOperationKeyId = 0;
    bool _preMoveTouchedSwitchVariableCondition = false;
    std::vector<engine::RefPtr<SwitchVariableConditionData>> _preMoveTouchedSwitchVariableConditionList;
    bool _postMoveOnlyTransportPlayersTouching = false;
    bool _postMoveShowPlayersInTouchedOrder = false;
    int _postMoveShowDuration300 = 0;
    int _abId = -1;
};

}  // namespace zerv::data
