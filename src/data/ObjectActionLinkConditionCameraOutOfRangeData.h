#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the chosen object lies outside the camera's view.
class ObjectActionLinkConditionCameraOutOfRangeData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::CameraOutOfRange;

    static engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData> create(JSContext* cx,
                                                                                JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The object tested: -1 none, -2 this object itself, -3 every object but this one, a positive id every
    // instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }
    // Widen the view by distance pixels for the test.
    bool getDistanceFlag() const { return _distanceFlag; }
    void setDistanceFlag(bool distanceFlag) { _distanceFlag = distanceFlag; }
    // That widening in pixels.
    int getDistance() const { return _distance; }
    void setDistance(int distance) { _distance = distance; }

private:
    ObjectActionLinkConditionCameraOutOfRangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
    bool _distanceFlag = false;
    int _distance = 0;
};

}  // namespace zerv::data
