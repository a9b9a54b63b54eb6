#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One input condition of an action link: an operation key (useKey) or a set
// of directions, tested with a trigger type for the object's controller.
// Also the base of the transition flow's input conditions.
class ObjectInputConditionData : public engine::Ref {
public:
    // 0 pressed, 1 triggered (pressed this frame), 2 released, 3 being
    // released; any other value never holds.
    enum class EnumTriggerType : int32_t {
        Pressed = 0,
        Triggered = 1,
        Released = 2,
        Releasing = 3,
        NOT_SET = 4,
    };
    // The operation keys that make up the directions: the Up, Down, Left,
    // Right keys (9 to 12), the left stick's (13 to 16), the right stick's
    // (17 to 20).
    enum class EnumDirectionInputType : int32_t {
        Keys = 0,
        LeftStick = 1,
        RightStick = 2,
    };

    // Null when a member is missing (logged): such a condition is left out
    // of its link.
    static engine::RefPtr<ObjectInputConditionData> create(const rapidjson::Value& json);

    ~ObjectInputConditionData() override = default;

    // Reads "id", "operationKeyId", "triggerType", "condAnd", "directionBit",
    // "directionInputType", "useKey", "acceptFrameCount"; false at the first
    // one missing.
    virtual bool init(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The operation key tested when useKey is true.
    int getOperationKeyId() const { return _operationKeyId; }
    void setOperationKeyId(int id) { _operationKeyId = id; }
    EnumTriggerType getTriggerType() const { return _triggerType; }
    void setTriggerType(EnumTriggerType type) { _triggerType = type; }
    // Joined by AND to the next condition of the link.
    bool getCondAnd() const { return _condAnd; }
    void setCondAnd(bool condAnd) { _condAnd = condAnd; }
    // Directions tested when useKey is false: bit d for keypad direction d.
    uint32_t getDirectionBit() const { return _directionBit; }
    void setDirectionBit(uint32_t bits) { _directionBit = bits; }
    EnumDirectionInputType getDirectionInputType() const { return _directionInputType; }
    void setDirectionInputType(EnumDirectionInputType type) { _directionInputType = type; }
    bool getUseKey() const { return _useKey; }
    void setUseKey(bool useKey) { _useKey = useKey; }
    // Input acceptance window in frames, handed to the key query.
    uint32_t getAcceptFrameCount() const { return _acceptFrameCount; }
    void setAcceptFrameCount(uint32_t count) { _acceptFrameCount = count; }

protected:
    ObjectInputConditionData() = default;

private:
    uint32_t _id = 0;
    int _operationKeyId = 0;
    EnumTriggerType _triggerType = EnumTriggerType::NOT_SET;
    bool _condAnd = false;
    uint32_t _directionBit = 0;
    EnumDirectionInputType _directionInputType = EnumDirectionInputType::Keys;
    bool _useKey = false;
    uint32_t _acceptFrameCount = 0;
};

}  // namespace zerv::data
