#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Makes instances of an object switch to one of their actions.
class ObjectCommandActionExecData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ActionExec;

    static engine::RefPtr<ObjectCommandActionExecData> create(const rapidjson::Value& json);
    // From a script object: object, qualifier and action -1 unless given.
    static engine::RefPtr<ObjectCommandActionExecData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "actionExec" (absent keys read as 0).
    bool init(const rapidjson::Value& json) override;

    // Object definition whose instances execute the action.
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }
    // Which instances.
    EnumQualifierType getQualifierId() const { return _qualifierId; }
    void setQualifierId(EnumQualifierType value) { _qualifierId = value; }
    // The action they switch to.
    int getActionId() const { return _actionId; }
    void setActionId(int value) { _actionId = value; }

private:
    ObjectCommandActionExecData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
    EnumQualifierType _qualifierId = EnumQualifierType{0};
    int _actionId = 0;
};

}  // namespace zerv::data
