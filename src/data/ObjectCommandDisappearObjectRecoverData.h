#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Brings back the destroyed instances of an object.
class ObjectCommandDisappearObjectRecoverData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::DisappearObjectRecover;

    static engine::RefPtr<ObjectCommandDisappearObjectRecoverData> create(const rapidjson::Value& json);
    // From a script object: object -1 unless "objectId" is given.
    static engine::RefPtr<ObjectCommandDisappearObjectRecoverData> create(JSContext* cx,
                                                                          JS::HandleObject object);

    // Reads "objectId" of the member "disappearObjectRecover"; when it is absent the object stays -1.
    bool init(const rapidjson::Value& json) override;

    // The object whose destroyed instances come back.
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }

private:
    ObjectCommandDisappearObjectRecoverData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = -1;
};

}  // namespace zerv::data
