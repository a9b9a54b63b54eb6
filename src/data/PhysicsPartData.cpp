/*
 * Turns the JSON of a physics part into a record with a kind-specific record inside it. The common
 * members are read first, because the type among them selects which named member is parsed and by
 * which class. A missing required member rejects the whole part, while a kind record that fails
 * leaves the part alive without physics data. The table builder runs the same path for each
 * element and drops the rejected ones.
 */
#include "data/PhysicsPartData.h"

#include <cmath>

#include "data/PhysicsAxisData.h"
#include "data/PhysicsBandWidth.h"
#include "data/PhysicsDiskData.h"
#include "data/PhysicsExplosionData.h"
#include "data/PhysicsForceData.h"
#include "data/PhysicsPinData.h"
#include "data/PhysicsRectangleData.h"
#include "data/PhysicsRopeData.h"
#include "data/PhysicsSpringData.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {
namespace {

// The kind's record from the member named after the kind; an absent member
// reads as an empty object, whose first required member is then missing.
engine::RefPtr<engine::Ref> createPhysicsData(PhysicsPartData::EnumPhysicsType type, const JsonReader& in) {
    using Type = PhysicsPartData::EnumPhysicsType;
    // There is no default case: the enum has a fixed underlying type and can hold a number outside
    // the listed kinds, which then ends at the null below.
    switch (type) {
        case Type::Disk:
            return PhysicsDiskData::create(in.get("disk"));
        case Type::Rectangle:
            return PhysicsRectangleData::create(in.get("rectangle"));
        case Type::Pin:
            return PhysicsPinData::create(in.get("pin"));
        case Type::Rope:
            return PhysicsRopeData::create(in.get("rope"));
        case Type::Spring:
            return PhysicsSpringData::create(in.get("spring"));
        case Type::Axis:
            return PhysicsAxisData::create(in.get("axis"));
        case Type::Explosion:
            return PhysicsExplosionData::create(in.get("explosion"));
        case Type::Force:
            return PhysicsForceData::create(in.get("force"));
    }
    return nullptr;
}

}  // namespace

engine::RefPtr<PhysicsPartData> PhysicsPartData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsPartData> record(new PhysicsPartData());
    return record->init(json) ? record : nullptr;
}

IdTable<PhysicsPartData> PhysicsPartData::createTableByPriority(std::span<const rapidjson::Value> elements) {
    IdTable<PhysicsPartData> table;
    for (const rapidjson::Value& element : elements) {
        if (engine::RefPtr<PhysicsPartData> part = create(element)) {
            // Read before the call, since the order in which arguments are set up is not fixed and
            // the move could empty part first.
            const int64_t priority = part->getPriority();
            table.set(priority, std::move(part));
        }
    }
    return table;
}

bool PhysicsPartData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics part");
    int partType = 0;
    if (!(in.read(NumberKind::Id, "id", _id) && in.read(NumberKind::Selector, "partType", partType) && in.read(NumberKind::Selector, "layerIndex", _layerIndex) &&
          in.read("name", _name) && in.read(NumberKind::Whole, "priority", _priority))) {
        return false;
    }
    // Any nonzero number counts as true.
    _partType = partType != 0;
    in.readOptional(NumberKind::Whole, "dispPriority", _dispPriority);
    if (!in.read(NumberKind::Selector, "type", _type)) return false;
    _physicsData = createPhysicsData(_type, in.reader());
    // A type outside 0 to 7, such as 9, gives null data without this warning. A new kind needs
    // this upper bound raised as well as its own case above.
    if (!_physicsData && static_cast<int32_t>(_type) >= 0 && static_cast<int32_t>(_type) <= 7) {
        engine::Log::warning("physics part %d \"%s\": its body, joint or field could not be read", _id,
                             _name.c_str());
    }
    // The field casts one ray per whole pixel of its band.
    const auto* field = dynamic_cast<const PhysicsForceBaseData*>(_physicsData.get());
    // trunc makes the test count whole pixels: a band half a pixel over MAX_BAND_WIDTH still
    // passes, one a full pixel over is reported. The part is kept either way.
    if (field && !field->isFanShaped() &&
        std::trunc(field->getBandWidth()) > MAX_BAND_WIDTH) {
        engine::Log::warning(
            "physics part %d \"%s\": its band is %.0f pixels wide; only its middle %d pixels cast rays", _id,
            _name.c_str(), field->getBandWidth(), MAX_BAND_WIDTH);
    }
    return true;
}

}  // namespace zerv::data
