#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One rectangle an object may not leave while its governing switch is on (and when that switch does not
// exist).
class ObjectMoveRestrictionSettingData : public engine::Ref {
public:
    static engine::RefPtr<ObjectMoveRestrictionSettingData> create(const rapidjson::Value& json);

    // The setting id.
    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Edges of the rectangle.
    int getLeft() const { return _left; }
    void setLeft(int left) { _left = left; }
    int getRight() const { return _right; }
    void setRight(int right) { _right = right; }
    int getTop() const { return _top; }
    void setTop(int top) { _top = top; }
    int getBottom() const { return _bottom; }
    void setBottom(int bottom) { _bottom = bottom; }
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

private:
    ObjectMoveRestrictionSettingData() = default;
    bool init(const rapidjson::Value& json);

    int _id = 0;
    std::string _name;
    int _left = 0;
    int _right = 0;
    int _top = 0;
    int _bottom = 0;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
};

}  // namespace zerv::data
