#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "data/OthersData.h"

namespace zerv::data {

// A camera placed in a scene: the rectangle it shows (its zoom is that size
// against the screen's), what it follows, and the switch by which the scene
// selects it.
class OthersCameraData : public OthersData {
public:
    enum class EnumFollowTargetType : int32_t {
        Player = 0,
        Object = 1,
        // Along courseScenePartId from point startPointId; as Fixed when
        // either is negative.
        Course = 2,
        Fixed = 3,
    };

    // Threshold of the camera's scrolling and scaling, in pixels.
    static constexpr int CAMERA_SCROLL_AND_SCALE_THREASHOLD = 16;

    // Always succeeds.
    static engine::RefPtr<OthersCameraData> create(const rapidjson::Value& json);

    // Starts centred on the player object, else on its rectangle's centre.
    bool getInitialPlayerPosition() const { return _initialPlayerPosition; }
    void setInitialPlayerPosition(bool value) { _initialPlayerPosition = value; }
    int getX() const { return _x; }
    void setX(int x) { _x = x; }
    int getY() const { return _y; }
    void setY(int y) { _y = y; }
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    EnumFollowTargetType getFollowTargetType() const { return _followTargetType; }
    void setFollowTargetType(EnumFollowTargetType type) { _followTargetType = type; }
    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    int getCourseScenePartId() const { return _courseScenePartId; }
    void setCourseScenePartId(int id) { _courseScenePartId = id; }
    int getStartPointId() const { return _startPointId; }
    void setStartPointId(int id) { _startPointId = id; }
    bool getScrollToShowAllPlayers() const { return _scrollToShowAllPlayers; }
    void setScrollToShowAllPlayers(bool value) { _scrollToShowAllPlayers = value; }
    bool getScaleToShowAllPlayers() const { return _scaleToShowAllPlayers; }
    void setScaleToShowAllPlayers(bool value) { _scaleToShowAllPlayers = value; }
    double getMaxScaling() const { return _maxScaling; }
    void setMaxScaling(double value) { _maxScaling = value; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int id) { _switchObjectId = id; }
    int getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(int id) { _switchQualifierId = id; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int id) { _switchId = id; }

private:
    OthersCameraData() = default;
    bool init(const rapidjson::Value& json);

    bool _initialPlayerPosition = false;
    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
    EnumFollowTargetType _followTargetType = EnumFollowTargetType::Player;
    int _objectId = 0;
    int _courseScenePartId = 0;
    int _startPointId = 0;
    bool _scrollToShowAllPlayers = false;
    bool _scaleToShowAllPlayers = false;
    double _maxScaling = 0.0;
    int _switchObjectId = 0;
    int _switchQualifierId = 0;
    int _switchId = 0;
};

}  // namespace zerv::data
