#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One object connected to an object while its governing switch is on.
class ObjectConnectSettingData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumPositionType : int32_t {};

    static engine::RefPtr<ObjectConnectSettingData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The object connected.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }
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
    // Where the connected object is placed.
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
    // The connected object is a child of this object.
    bool getChildObject() const { return _childObject; }
    void setChildObject(bool childObject) { _childObject = childObject; }
    // The connected object takes this object's direction.
    bool getSetDirectionToConnectObjectDirection() const { return _setDirectionToConnectObjectDirection; }
    void setSetDirectionToConnectObjectDirection(bool setDirectionToConnectObjectDirection) {
        _setDirectionToConnectObjectDirection = setDirectionToConnectObjectDirection;
    }
    // The connected object gets a lower priority than this object.
    bool getLowerPriority() const { return _lowerPriority; }
    void setLowerPriority(bool lowerPriority) { _lowerPriority = lowerPriority; }

private:
    ObjectConnectSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    int _objectId = 0;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
    EnumPositionType _positionType{};
    int _connectionId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    bool _childObject = false;
    bool _setDirectionToConnectObjectDirection = false;
    bool _lowerPriority = false;
};

}  // namespace zerv::data
