#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that sets the move direction of the executing object and moves it.
class ObjectCommandDirectionMoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::DirectionMove;

    static engine::RefPtr<ObjectCommandDirectionMoveData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandDirectionMoveData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Move direction in degrees clockwise from up.
    double getDirection() const { return _direction; }
    void setDirection(double direction) { _direction = direction; }
    // Display direction to take: -2 follow the move direction, -3 keep the current one, otherwise that keypad
    // direction.
    int getDirectionId() const { return _directionId; }
    void setDirectionId(int directionId) { _directionId = directionId; }
    // Distance to move.
    int getMoveDistance() const { return _moveDistance; }
    void setMoveDistance(int moveDistance) { _moveDistance = moveDistance; }
    // Stop after moveDistance; otherwise the move has no limit.
    bool getMoveDistanceEnabled() const { return _moveDistanceEnabled; }
    void setMoveDistanceEnabled(bool moveDistanceEnabled) { _moveDistanceEnabled = moveDistanceEnabled; }

private:
    ObjectCommandDirectionMoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    double _direction = 0.0;
    int _directionId = 0;
    int _moveDistance = 0;
    bool _moveDistanceEnabled = false;
};

}  // namespace zerv::data
