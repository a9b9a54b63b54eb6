/*
 * Declares a plain record that create fills from JSON and that callers then read through the
 * getters. Only the id and the name can be changed afterwards; the action ids and the box stay as
 * loaded.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A box the editor draws around several actions of an object.
class ObjectActionGroupData : public engine::Ref {
public:
    static engine::RefPtr<ObjectActionGroupData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The grouped actions' ids.
    const std::vector<int>& getActionIdList() const { return _actionIdList; }
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    // Being private, the constructor leaves create as the way for other code to make a group.
    ObjectActionGroupData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    // These are ids, not references, so a group does not keep its actions alive.
    std::vector<int> _actionIdList;
    float _x = 0.0f;
    float _y = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
};

}  // namespace zerv::data
