#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Moves objects: in a direction by a distance, to a scene position or to another object. Only holds the
// parameters; the object runtime moves.
class ObjectCommandObjectMoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectMove;

    enum class EnumMoveType : int32_t {
        Direction = 0,       // in the direction angle by moveDistance
        Position = 1,        // to the scene position (posX, posY)
        ObjectPosition = 2,  // to another object's position, offset by the adjustment
    };
    // Which objects a command affects.
    enum class EnumTargettingType : int32_t {
        ObjectGroup = 0,      // the objects of targetObjectGroup
        Object = 1,           // the instances of targetObjectId chosen by targetQualifierId
        TouchingObjects = 2,  // the objects whose wall areas touch this object's
        LockedObjects = 3,    // the objects this object has locked on to
    };

    static engine::RefPtr<ObjectCommandObjectMoveData> create(const rapidjson::Value& json);
    // From a script object: defaults of the editor (128 pixels, own move parameters at 100 %, visible while
    // moving), changed by the properties of the same names. Without "targetObjectGroup", "targetObjectType"
    // (counted from 1) gives the group; without "excludeObjectGroupBit", "playerObject": false and
    // "enemyObject": false leave out the player and enemy groups.
    static engine::RefPtr<ObjectCommandObjectMoveData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "objectMove" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // Where the objects move to.
    EnumMoveType getMoveType() const { return _moveType; }
    void setMoveType(EnumMoveType value) { _moveType = value; }
    // Direction in degrees for the move by distance.
    double getAngle() const { return _angle; }
    void setAngle(double value) { _angle = value; }
    // Distance in pixels for the move by distance.
    int getMoveDistance() const { return _moveDistance; }
    void setMoveDistance(int value) { _moveDistance = value; }
    // Target x in scene coordinates for the move to a position.
    int getPosX() const { return _posX; }
    void setPosX(int value) { _posX = value; }
    // Target y in scene coordinates (y down) for the move to a position.
    int getPosY() const { return _posY; }
    void setPosY(int value) { _posY = value; }
    // Object whose position is the target for the move to an object.
    int getCenterObjectId() const { return _centerObjectId; }
    void setCenterObjectId(int value) { _centerObjectId = value; }
    // Which instance of that object.
    EnumQualifierType getCenterQualifierId() const { return _centerQualifierId; }
    void setCenterQualifierId(EnumQualifierType value) { _centerQualifierId = value; }
    // x offset added to that object's position.
    int getCenterAdjustX() const { return _centerAdjustX; }
    void setCenterAdjustX(int value) { _centerAdjustX = value; }
    // y offset added to that object's position.
    int getCenterAdjustY() const { return _centerAdjustY; }
    void setCenterAdjustY(int value) { _centerAdjustY = value; }
    // Move with the moved object's own move parameters (speed scaled by changeMoveSpeed) instead of a fixed
    // time.
    bool getUseObjectParameter() const { return _useObjectParameter; }
    void setUseObjectParameter(bool value) { _useObjectParameter = value; }
    // Percentage applied to the object's own move speed when useObjectParameter is on.
    double getChangeMoveSpeed() const { return _changeMoveSpeed; }
    void setChangeMoveSpeed(double value) { _changeMoveSpeed = value; }
    // Time the move takes when useObjectParameter is off, in 1/300 s.
    int getMoveDuration300() const { return _moveDuration300; }
    void setMoveDuration300(int value) { _moveDuration300 = value; }
    // Which objects move.
    EnumTargettingType getTargettingType() const { return _targettingType; }
    void setTargettingType(EnumTargettingType value) { _targettingType = value; }
    // Object group for targetting by group (-1 none).
    int getTargetObjectGroup() const { return _targetObjectGroup; }
    void setTargetObjectGroup(int value) { _targetObjectGroup = value; }
    // Object for targetting by object.
    int getTargetObjectId() const { return _targetObjectId; }
    void setTargetObjectId(int value) { _targetObjectId = value; }
    // Which instance of that object.
    EnumQualifierType getTargetQualifierId() const { return _targetQualifierId; }
    void setTargetQualifierId(EnumQualifierType value) { _targetQualifierId = value; }
    // Object groups left out when targetting touching objects: bit n for group n (bit 0 the player group, bit
    // 1 the enemy group).
    int getExcludeObjectGroupBit() const { return _excludeObjectGroupBit; }
    void setExcludeObjectGroupBit(int value) { _excludeObjectGroupBit = value; }
    // The display direction follows the move direction.
    bool getFitDispDirToMoveDir() const { return _fitDispDirToMoveDir; }
    void setFitDispDirToMoveDir(bool value) { _fitDispDirToMoveDir = value; }
    // The object stays visible while it moves.
    bool getDispWhileMoving() const { return _dispWhileMoving; }
    void setDispWhileMoving(bool value) { _dispWhileMoving = value; }
    // The object's action stops while it moves.
    bool getStopActionWhileMoving() const { return _stopActionWhileMoving; }
    void setStopActionWhileMoving(bool value) { _stopActionWhileMoving = value; }
    // The object's animation stops while it moves.
    bool getStopAnimWhileMoving() const { return _stopAnimWhileMoving; }
    void setStopAnimWhileMoving(bool value) { _stopAnimWhileMoving = value; }
    // The final position snaps to the grid.
    bool getFinalGridMagnet() const { return _finalGridMagnet; }
    void setFinalGridMagnet(bool value) { _finalGridMagnet = value; }

private:
    ObjectCommandObjectMoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumMoveType _moveType = EnumMoveType{0};
    double _angle = 0.0;
    int _moveDistance = 0;
    int _posX = 0;
    int _posY = 0;
    int _centerObjectId = 0;
    EnumQualifierType _centerQualifierId = EnumQualifierType{0};
    int _centerAdjustX = 0;
    int _centerAdjustY = 0;
    bool _useObjectParameter = false;
    double _changeMoveSpeed = 0.0;
    int _moveDuration300 = 0;
    EnumTargettingType _targettingType = EnumTargettingType{0};
    int _targetObjectGroup = 0;
    int _targetObjectId = 0;
    EnumQualifierType _targetQualifierId = EnumQualifierType{0};
    int _excludeObjectGroupBit = 0;
    bool _fitDispDirToMoveDir = false;
    bool _dispWhileMoving = false;
    bool _stopActionWhileMoving = false;
    bool _stopAnimWhileMoving = false;
    bool _finalGridMagnet = false;
};

}  // namespace zerv::data
