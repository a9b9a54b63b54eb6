#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One viewport light of an object: its field of view, a lit (or coloured) area placed at the object.
class ObjectViewportLightSettingData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumPositionType : int32_t {};

    static engine::RefPtr<ObjectViewportLightSettingData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The setting is a viewport (field of view).
    bool getViewport() const { return _viewport; }
    void setViewport(bool viewport) { _viewport = viewport; }
    // The setting is governed by the object's own switch objectSwitchId (true) or by the common switch
    // systemSwitchId (false).
    bool getObjectSwitch() const { return _objectSwitch; }
    void setObjectSwitch(bool objectSwitch) { _objectSwitch = objectSwitch; }
    // The object switch.
    int getObjectSwitchId() const { return _objectSwitchId; }
    void setObjectSwitchId(int objectSwitchId) { _objectSwitchId = objectSwitchId; }
    // The common switch.
    int getSystemSwitchId() const { return _systemSwitchId; }
    void setSystemSwitchId(int systemSwitchId) { _systemSwitchId = systemSwitchId; }
    // Opening angle.
    int getAngleRange() const { return _angleRange; }
    void setAngleRange(int angleRange) { _angleRange = angleRange; }
    // Radius.
    int getRadius() const { return _radius; }
    void setRadius(int radius) { _radius = radius; }
    // Scale.
    int getScaleX() const { return _scaleX; }
    void setScaleX(int scaleX) { _scaleX = scaleX; }
    int getScaleY() const { return _scaleY; }
    void setScaleY(int scaleY) { _scaleY = scaleY; }
    // Rotation.
    double getRotation() const { return _rotation; }
    void setRotation(double rotation) { _rotation = rotation; }
    // The area is coloured.
    bool getColoring() const { return _coloring; }
    void setColoring(bool coloring) { _coloring = coloring; }
    // That colour.
    int getA() const { return _a; }
    void setA(int a) { _a = a; }
    int getR() const { return _r; }
    void setR(int r) { _r = r; }
    int getG() const { return _g; }
    void setG(int g) { _g = g; }
    int getB() const { return _b; }
    void setB(int b) { _b = b; }
    // Not read from the file: always false.
    bool getIntensityFlag() const { return _intensityFlag; }
    void setIntensityFlag(bool intensityFlag) { _intensityFlag = intensityFlag; }
    // Not read from the file: always 0.
    int getIntensityOffset() const { return _intensityOffset; }
    void setIntensityOffset(int intensityOffset) { _intensityOffset = intensityOffset; }
    // The rim is blurred.
    bool getDefocusCircumferenceFlag() const { return _defocusCircumferenceFlag; }
    void setDefocusCircumferenceFlag(bool defocusCircumferenceFlag) {
        _defocusCircumferenceFlag = defocusCircumferenceFlag;
    }
    // Strength of that blur.
    int getDefocusCircumference() const { return _defocusCircumference; }
    void setDefocusCircumference(int defocusCircumference) { _defocusCircumference = defocusCircumference; }
    // Not read from the file: always false.
    bool getDefocusSideFlag() const { return _defocusSideFlag; }
    void setDefocusSideFlag(bool defocusSideFlag) { _defocusSideFlag = defocusSideFlag; }
    // Not read from the file: always 0.
    int getDefocusSide() const { return _defocusSide; }
    void setDefocusSide(int defocusSide) { _defocusSide = defocusSide; }
    // Where the light is placed.
    EnumPositionType getPositionType() const { return _positionType; }
    void setPositionType(EnumPositionType positionType) { _positionType = positionType; }
    // Connection point used by that placement.
    int getConnectionId() const { return _connectionId; }
    void setConnectionId(int connectionId) { _connectionId = connectionId; }
    // Offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }

private:
    ObjectViewportLightSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    bool _viewport = false;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
    int _angleRange = 0;
    int _radius = 0;
    int _scaleX = 0;
    int _scaleY = 0;
    double _rotation = 0.0;
    bool _coloring = false;
    int _a = 0;
    int _r = 0;
    int _g = 0;
    int _b = 0;
    bool _intensityFlag = false;
    int _intensityOffset = 0;
    bool _defocusCircumferenceFlag = false;
    int _defocusCircumference = 0;
    bool _defocusSideFlag = false;
    int _defocusSide = 0;
    EnumPositionType _positionType{};
    int _connectionId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
};

}  // namespace zerv::data
