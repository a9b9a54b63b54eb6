#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <span>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A physics part placed in a scene or attached to an object: a body, joint
// or force field. The part carries id, layer, priority and kind; the kind's
// own record (PhysicsDiskData ... PhysicsForceData) is its physics data.
// Scene lists key parts by id, object lists by priority.
class PhysicsPartData : public engine::Ref {
public:
    enum class EnumPhysicsType : int32_t {
        Disk = 0,
        Rectangle = 1,
        Pin = 2,
        Rope = 3,
        Spring = 4,
        Axis = 5,
        Explosion = 6,
        Force = 7,
    };

    // Null (with a warning) when "id", "partType", "layerIndex", "name",
    // "priority" or "type" is missing. A kind record that lacks one of its
    // members leaves the physics data null; the part is still made.
    static engine::RefPtr<PhysicsPartData> create(const rapidjson::Value& json);
    // The physics part list of an object or of a placed object: each element
    // entered under its priority, so of two parts with one priority only the
    // later is kept. Elements that cannot be made are left out.
    static IdTable<PhysicsPartData> createTableByPriority(std::span<const rapidjson::Value> elements);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    // True for every physics part.
    bool getPartType() const { return _partType; }
    void setPartType(bool value) { _partType = value; }
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int index) { _layerIndex = index; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getPriority() const { return _priority; }
    void setPriority(int priority) { _priority = priority; }
    int getDispPriority() const { return _dispPriority; }
    void setDispPriority(int priority) { _dispPriority = priority; }
    EnumPhysicsType getType() const { return _type; }
    void setType(EnumPhysicsType type) { _type = type; }
    // The kind's record, or null.
    engine::Ref* getPhysicsData() const { return _physicsData.get(); }
    void setPhysicsData(engine::RefPtr<engine::Ref> data) { _physicsData = std::move(data); }
    // The kind's record as T, or null when it is absent or of another kind.
    template <class T>
    T* getPhysicsDataAs() const {
        return dynamic_cast<T*>(_physicsData.get());
    }

private:
    PhysicsPartData() = default;
    bool init(const rapidjson::Value& json);

    int _id = 0;
    bool _partType = false;
    int _layerIndex = 0;
    std::string _name;
    int _priority = 0;
    int _dispPriority = 0;
    EnumPhysicsType _type = EnumPhysicsType::Disk;
    engine::RefPtr<engine::Ref> _physicsData;
};

}  // namespace zerv::data
