#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <utility>

#include "data/FolderTree.h"
#include "data/ObjectCommandData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// What happens when an object disappears: another object's hit points may
// drop, and the setting's own commands run.
class ObjectDisappearSettingData : public engine::Ref {
public:
    // How the other object is chosen, and the range of objects affected.
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumTargetObjectType : int32_t {};
    enum class EnumDamageRange : int32_t {};

    // Null (logged) when one of the seven settings before "objCommandList"
    // is missing: the object then has no disappear setting.
    static engine::RefPtr<ObjectDisappearSettingData> create(const rapidjson::Value& json);

    // Another object's HP drops by decrement when this object disappears.
    bool getOtherObjectDecrementHp() const { return _otherObjectDecrementHp; }
    void setOtherObjectDecrementHp(bool decrementHp) { _otherObjectDecrementHp = decrementHp; }
    int getDecrement() const { return _decrement; }
    void setDecrement(int decrement) { _decrement = decrement; }
    // The other object: how it is chosen, its group and its id.
    EnumTargetObjectType getTargetObjectType() const { return _targetObjectType; }
    void setTargetObjectType(EnumTargetObjectType type) { _targetObjectType = type; }
    int getTargetObjectGroup() const { return _targetObjectGroup; }
    void setTargetObjectGroup(int group) { _targetObjectGroup = group; }
    int getTargetObjectId() const { return _targetObjectId; }
    void setTargetObjectId(int id) { _targetObjectId = id; }
    EnumDamageRange getDamageRange() const { return _damageRange; }
    void setDamageRange(EnumDamageRange range) { _damageRange = range; }
    // Adjustment of the camera range.
    int getCameraRangeAdjust() const { return _cameraRangeAdjust; }
    void setCameraRangeAdjust(int adjust) { _cameraRangeAdjust = adjust; }
    // The commands run on disappearing, in order, by command id.
    const IdTable<ObjectCommandData>& getObjCommandList() const { return _objCommandList; }
    void setObjCommandList(IdTable<ObjectCommandData> list) { _objCommandList = std::move(list); }

private:
    ObjectDisappearSettingData() = default;
    bool init(const rapidjson::Value& json);

    bool _otherObjectDecrementHp = false;
    int _decrement = 0;
    EnumTargetObjectType _targetObjectType{};
    int _targetObjectGroup = 0;
    int _targetObjectId = 0;
    EnumDamageRange _damageRange{};
    int _cameraRangeAdjust = 0;
    IdTable<ObjectCommandData> _objCommandList;
};

}  // namespace zerv::data
