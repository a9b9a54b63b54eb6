#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Brings back the disabled instances of an object.
class ObjectCommandDisableObjectEnableData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::DisableObjectEnable;

    static engine::RefPtr<ObjectCommandDisableObjectEnableData> create(const rapidjson::Value& json);
    // From a script object: object -1 unless "objectId" is given.
    static engine::RefPtr<ObjectCommandDisableObjectEnableData> create(JSContext* cx,
                                                                       JS::HandleObject object);

    // Reads "objectId" of the member "disableObjectEnable"; when it is absent the object stays -1.
    bool init(const rapidjson::Value& json) override;

    // The object whose disabled instances come back.
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }

private:
    ObjectCommandDisableObjectEnableData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = -1;
};

}  // namespace zerv::data
