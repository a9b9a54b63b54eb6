#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that moves the executing object forwards or backwards and turns it.
class ObjectCommandForthBackMoveTurnData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ForthBackMoveTurn;

    static engine::RefPtr<ObjectCommandForthBackMoveTurnData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandForthBackMoveTurnData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The movement and turn as one keypad direction relative to the object (8 forwards, 9
    // forwards right, 7 forwards left, 2 backwards, 1 and 3 backwards turning right and left,
    // 6 and 4 turning in place); 0 for no movement and no turn, and for values it does not know.
    int getMoveDirectionId() const;

    // 0 no movement, 1 forwards, 2 backwards.
    int getMoveType() const { return _moveType; }
    void setMoveType(int moveType) { _moveType = moveType; }
    // 0 no turn, 1 turn right, 2 turn left.
    int getTurnType() const { return _turnType; }
    void setTurnType(int turnType) { _turnType = turnType; }
    // Display direction to take: -2 keep the current one, otherwise that keypad direction.
    int getDirectionId() const { return _directionId; }
    void setDirectionId(int directionId) { _directionId = directionId; }

private:
    ObjectCommandForthBackMoveTurnData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _moveType = 0;
    int _turnType = 0;
    int _directionId = 0;
};

}  // namespace zerv::data
