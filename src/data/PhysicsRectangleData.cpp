/*
 * Builds a box record with the init inherited from the disk, null on failure.
 */
#include "data/PhysicsRectangleData.h"

namespace zerv::data {

engine::RefPtr<PhysicsRectangleData> PhysicsRectangleData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsRectangleData> record(new PhysicsRectangleData());
    return record->init(json) ? record : nullptr;
}

}  // namespace zerv::data
