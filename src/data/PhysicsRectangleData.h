#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsDiskData.h"

namespace zerv::data {

// A box body, read with exactly the members of a disk.
class PhysicsRectangleData : public PhysicsDiskData {
public:
    static engine::RefPtr<PhysicsRectangleData> create(const rapidjson::Value& json);

private:
    PhysicsRectangleData() = default;
};

}  // namespace zerv::data
