#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Pushes or pulls the objects inside an area (a rectangle or a circular sector) around the executing object.
// Only holds the parameters; the object runtime applies them.
class ObjectCommandObjectPushPullData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectPushPull;

    enum class EnumDirection : int32_t {
        Angle = 0,
        DisplayDirection = 1,
        FromConnectionPoint = 2,  // from connectId towards the affected object
        FromCenter = 3,           // from this object's centre towards the affected object
    };
    enum class EnumEffectDirection : int32_t {
        Angle = 0,
        DisplayDirection = 1,
        FromConnectionPoint = 2,
    };
    // Which objects a command affects.
    enum class EnumTargettingType : int32_t {
        ObjectGroup = 0,      // the objects of targetObjectGroup
        Object = 1,           // the instances of targetObjectId chosen by targetQualifierId
        TouchingObjects = 2,  // the objects whose wall areas touch this object's
        LockedObjects = 3,    // the objects this object has locked on to
    };

    static engine::RefPtr<ObjectCommandObjectPushPullData> create(const rapidjson::Value& json);
    // From a script object: a 64 by 64 rectangle of strength 100 without connection points, changed by the
    // properties of the same names, with the target fallbacks of the object move.
    static engine::RefPtr<ObjectCommandObjectPushPullData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "objectPushPull" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // Direction used for each affected object; the effect area is turned to angle for the angle and to the
    // display direction otherwise.
    EnumDirection getDirectionType() const { return _directionType; }
    void setDirectionType(EnumDirection value) { _directionType = value; }
    // Direction in degrees for the angle direction.
    double getAngle() const { return _angle; }
    void setAngle(double value) { _angle = value; }
    // The effect area is a rectangle (false: a circular sector).
    bool getRectangle() const { return _rectangle; }
    void setRectangle(bool value) { _rectangle = value; }
    // Length of the rectangle in pixels.
    int getRectangleDistance() const { return _rectangleDistance; }
    void setRectangleDistance(int value) { _rectangleDistance = value; }
    // The rectangle's other side, in pixels.
    int getRectangleHeight() const { return _rectangleHeight; }
    void setRectangleHeight(int value) { _rectangleHeight = value; }
    // Radius of the sector in pixels.
    int getCircleDistance() const { return _circleDistance; }
    void setCircleDistance(int value) { _circleDistance = value; }
    // Opening angle of the sector in degrees.
    int getArcAngle() const { return _arcAngle; }
    void setArcAngle(int value) { _arcAngle = value; }
    // The area starts at a connection point of the object.
    bool getEffectRangeBaseConnect() const { return _effectRangeBaseConnect; }
    void setEffectRangeBaseConnect(bool value) { _effectRangeBaseConnect = value; }
    // That connection point.
    int getEffectRangeBaseConnectId() const { return _effectRangeBaseConnectId; }
    void setEffectRangeBaseConnectId(int value) { _effectRangeBaseConnectId = value; }
    // Second direction used for each affected object.
    EnumEffectDirection getEffectDirectionType() const { return _effectDirectionType; }
    void setEffectDirectionType(EnumEffectDirection value) { _effectDirectionType = value; }
    // Direction in degrees for the angle effect direction.
    double getEffectDirection() const { return _effectDirection; }
    void setEffectDirection(double value) { _effectDirection = value; }
    // The connection point the directions from a connection point use.
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }
    // Strength of the effect.
    int getEffectValue() const { return _effectValue; }
    void setEffectValue(int value) { _effectValue = value; }
    // The strength changes with the distance from the object.
    bool getDistanceEffect() const { return _distanceEffect; }
    void setDistanceEffect(bool value) { _distanceEffect = value; }
    // Strength in percent at the near end when distanceEffect is on.
    double getNearValue() const { return _nearValue; }
    void setNearValue(double value) { _nearValue = value; }
    // Strength in percent at the far end when distanceEffect is on.
    double getFarValue() const { return _farValue; }
    void setFarValue(double value) { _farValue = value; }
    // The effect acts once only.
    bool getOneTimeEffect() const { return _oneTimeEffect; }
    void setOneTimeEffect(bool value) { _oneTimeEffect = value; }
    // Which objects are affected.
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
    // Object groups left out when targetting touching objects: bit 0 the player group, bit 1 the enemy group.
    int getExcludeObjectGroupBit() const { return _excludeObjectGroupBit; }
    void setExcludeObjectGroupBit(int value) { _excludeObjectGroupBit = value; }

private:
    ObjectCommandObjectPushPullData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumDirection _directionType = EnumDirection{0};
    double _angle = 0.0;
    bool _rectangle = false;
    int _rectangleDistance = 0;
    int _rectangleHeight = 0;
    int _circleDistance = 0;
    int _arcAngle = 0;
    bool _effectRangeBaseConnect = false;
    int _effectRangeBaseConnectId = 0;
    EnumEffectDirection _effectDirectionType = EnumEffectDirection{0};
    double _effectDirection = 0.0;
    int _connectId = 0;
    int _effectValue = 0;
    bool _distanceEffect = false;
    double _nearValue = 0.0;
    double _farValue = 0.0;
    bool _oneTimeEffect = false;
    EnumTargettingType _targettingType = EnumTargettingType{0};
    int _targetObjectGroup = 0;
    int _targetObjectId = 0;
    EnumQualifierType _targetQualifierId = EnumQualifierType{0};
    int _excludeObjectGroupBit = 0;
};

}  // namespace zerv::data
