#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when every chosen object has its hit points at 0 or less (and when the choice
// finds no object; never with objectId -1).
class ObjectActionLinkConditionHpZeroData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::HpZero;

    static engine::RefPtr<ObjectActionLinkConditionHpZeroData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionHpZeroData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The object tested: -1 none, -2 this object itself, -3 every object but this one, a positive id every
    // instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }

private:
    ObjectActionLinkConditionHpZeroData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
};

}  // namespace zerv::data
