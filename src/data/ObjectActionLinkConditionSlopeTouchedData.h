#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when a side of the object touches a slope of the given type.
class ObjectActionLinkConditionSlopeTouchedData : public ObjectActionLinkConditionData {
public:
    // The side of the object.
    enum class EnumDirectionType : int32_t {
        Lower = 0,
        Upper = 1,
        Either = 2,
    };
    // The slopes that count: those of slope type 0, of slope type 1, or any.
    enum class EnumDownwardType : int32_t {
        SlopeType0 = 0,
        SlopeType1 = 1,
        Any = 2,
    };

    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::SlopeTouched;

    static engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> create(JSContext* cx,
                                                                            JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Which side of the object touches the slope.
    EnumDirectionType getDirectionType() const { return _directionType; }
    void setDirectionType(EnumDirectionType directionType) { _directionType = directionType; }
    // Which slopes count, by slope type.
    EnumDownwardType getDownwardType() const { return _downwardType; }
    void setDownwardType(EnumDownwardType downwardType) { _downwardType = downwardType; }

private:
    ObjectActionLinkConditionSlopeTouchedData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumDirectionType _directionType{};
    EnumDownwardType _downwardType{};
};

}  // namespace zerv::data
