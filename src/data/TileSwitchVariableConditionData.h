#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A switch or variable test of a tile gimmick; all tests of a tile must hold
// for its gimmick to fire. Owners: 0 the common switches and variables, -6
// the objects touching the tile, above 0 an object id (other negative values
// address nothing and the test does not hold). Qualifiers: -1 the single
// instance, -2 every instance, above 0 one instance id. With owner -6 or
// qualifier -2 the test holds when it holds for one of the objects meant.
// The tile runtime resolves the addresses and asks testSwitch/testVariable.
class TileSwitchVariableConditionData : public engine::Ref {
public:
    static constexpr int OWNER_TOUCHING_OBJECTS = -6;

    enum class EnumQualifierType : int32_t {
        Single = -1,
        All = -2,
    };
    enum class EnumCompareValueType : int32_t {
        Constant = 0,
        Variable = 1,
        NotANumber = 2,
    };

    // Every member is read without a presence test: absent ones read as 0.
    static engine::RefPtr<TileSwitchVariableConditionData> create(const rapidjson::Value& json);

    // Whether a switch holding value, and turned to it in this frame when
    // changedThisFrame, meets switchValue (0 on, 1 off, 2 turned on, 3
    // turned off).
    bool testSwitch(bool value, bool changedThisFrame) const;
    // Whether `v compareOperator c` holds, c being the compared value, the
    // other variable's value (otherVariable; the test fails when that
    // variable does not exist, null) or not-a-number, by compareValueType.
    bool testVariable(double v, const double* otherVariable = nullptr) const;

    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int id) { _switchObjectId = id; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int id) { _switchId = id; }
    EnumQualifierType getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(EnumQualifierType id) { _switchQualifierId = id; }
    int getSwitchValue() const { return _switchValue; }
    void setSwitchValue(int value) { _switchValue = value; }
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int id) { _variableObjectId = id; }
    int getVariableId() const { return _variableId; }
    void setVariableId(int id) { _variableId = id; }
    EnumQualifierType getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(EnumQualifierType id) { _variableQualifierId = id; }
    // 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 !=.
    int getCompareOperator() const { return _compareOperator; }
    void setCompareOperator(int op) { _compareOperator = op; }
    EnumCompareValueType getCompareValueType() const { return _compareValueType; }
    void setCompareValueType(EnumCompareValueType type) { _compareValueType = type; }
    double getComparedValue() const { return _comparedValue; }
    void setComparedValue(double value) { _comparedValue = value; }
    int getComparedVariableObjectId() const { return _comparedVariableObjectId; }
    void setComparedVariableObjectId(int id) { _comparedVariableObjectId = id; }
    int getComparedVariableId() const { return _comparedVariableId; }
    void setComparedVariableId(int id) { _comparedVariableId = id; }
    EnumQualifierType getComparedVariableQualifierId() const { return _comparedVariableQualifierId; }
    void setComparedVariableQualifierId(EnumQualifierType id) { _comparedVariableQualifierId = id; }

private:
    TileSwitchVariableConditionData() = default;
    bool init(const rapidjson::Value& json);

    bool _swtch = false;
    int _switchObjectId = 0;
    int _switchId = 0;
    EnumQualifierType _switchQualifierId{};
    int _switchValue = 0;
    int _variableObjectId = 0;
    int _variableId = 0;
    EnumQualifierType _variableQualifierId{};
    int _compareOperator = 0;
    EnumCompareValueType _compareValueType = EnumCompareValueType::Constant;
    double _comparedValue = 0.0;
    int _comparedVariableObjectId = 0;
    int _comparedVariableId = 0;
    EnumQualifierType _comparedVariableQualifierId{};
};

}  // namespace zerv::data
