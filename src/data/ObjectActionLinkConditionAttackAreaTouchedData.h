#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when an attack area of the chosen other objects touches the object and the
// other object's attack attribute passes the test of attributeType.
class ObjectActionLinkConditionAttackAreaTouchedData : public ObjectActionLinkConditionData {
public:
    // How the attack attribute of the other object is tested.
    enum class EnumAttackAttribute : int32_t {
        None = 0,
        PresetVariable = 1,
        Value = 2,
    };

    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::AttackAreaTouched;

    static engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData> create(
        const rapidjson::Value& json);
    // From a script object; "objectGroup" falls back to "objectTypeByType:" minus 1 when it is undefined.
    static engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData> create(JSContext* cx,
                                                                                 JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The sides of the object that count: 1 up, 2 left, 4 right, 8 down.
    int getWallBit() const { return _wallBit; }
    void setWallBit(int wallBit) { _wallBit = wallBit; }
    // How the other objects are chosen: 0 by objectGroup, 1 by objectId.
    int getObjectType() const { return _objectType; }
    void setObjectType(int objectType) { _objectType = objectType; }
    // The group of the other objects when choosing by group; -1 any group.
    int getObjectGroup() const { return _objectGroup; }
    void setObjectGroup(int objectGroup) { _objectGroup = objectGroup; }
    // The other object when choosing by object: -1 none, -2 this object itself, -3 every object but this one,
    // a positive id every instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }
    // 0 no test; 1 the other object's attack-attribute variable equals attributePresetId; 2 its attack
    // attribute equals attributeValue (attributeEqual) or differs from it.
    EnumAttackAttribute getAttributeType() const { return _attributeType; }
    void setAttributeType(EnumAttackAttribute attributeType) { _attributeType = attributeType; }
    // The attribute preset of test 1.
    int getAttributePresetId() const { return _attributePresetId; }
    void setAttributePresetId(int attributePresetId) { _attributePresetId = attributePresetId; }
    // The attribute value of test 2.
    int getAttributeValue() const { return _attributeValue; }
    void setAttributeValue(int attributeValue) { _attributeValue = attributeValue; }
    // Test 2 asks for equality (true) or difference (false).
    bool getAttributeEqual() const { return _attributeEqual; }
    void setAttributeEqual(bool attributeEqual) { _attributeEqual = attributeEqual; }

private:
    ObjectActionLinkConditionAttackAreaTouchedData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _wallBit = 0;
    int _objectType = 0;
    int _objectGroup = 0;
    int _objectId = 0;
    EnumAttackAttribute _attributeType{};
    int _attributePresetId = 0;
    int _attributeValue = 0;
    bool _attributeEqual = false;
};

}  // namespace zerv::data
