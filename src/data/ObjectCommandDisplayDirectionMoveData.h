#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that moves the executing object towards its display direction.
class ObjectCommandDisplayDirectionMoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::DisplayDirectionMove;

    static engine::RefPtr<ObjectCommandDisplayDirectionMoveData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandDisplayDirectionMoveData> create(JSContext* cx,
                                                                        JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // A command made from its values, with this kind's type; no file or script object.
    static engine::RefPtr<ObjectCommandDisplayDirectionMoveData> create(int moveDistance, bool reverse,
                                                                        bool distanceOverride);

    // Distance to move.
    int getMoveDistance() const { return _moveDistance; }
    void setMoveDistance(int moveDistance) { _moveDistance = moveDistance; }
    // Move away from the display direction instead.
    bool getReverse() const { return _reverse; }
    void setReverse(bool reverse) { _reverse = reverse; }
    // Use moveDistance.
    bool getDistanceOverride() const { return _distanceOverride; }
    void setDistanceOverride(bool distanceOverride) { _distanceOverride = distanceOverride; }

private:
    ObjectCommandDisplayDirectionMoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);
    bool init(int moveDistance, bool reverse, bool distanceOverride);

    int _moveDistance = 0;
    bool _reverse = false;
    bool _distanceOverride = false;
};

}  // namespace zerv::data
