#include "data/PhysicsSpringData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsSpringData> PhysicsSpringData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsSpringData> record(new PhysicsSpringData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsSpringData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics spring");
    if (!(in.read("fixConnectAngle1", _fixConnectAngle1) && in.read("fixConnectAngle2", _fixConnectAngle2) &&
          in.readWithin("springConstant", _springConstant, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("dampingCoefficient", _dampingCoefficient, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("naturalLength", _naturalLength, 0, EXTENT_LIMIT) &&
          in.readWithin("width", _width, 0, EXTENT_LIMIT) && in.read("connectId1", _connectId1))) {
        return false;
    }
    in.readOptional("connectSubId1", _connectSubId1);
    if (!(in.readWithin("connectX1", _connectX1, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.readWithin("connectY1", _connectY1, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.read("connectId2", _connectId2))) {
        return false;
    }
    in.readOptional("connectSubId2", _connectSubId2);
    return in.readWithin("connectX2", _connectX2, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("connectY2", _connectY2, -COORDINATE_LIMIT, COORDINATE_LIMIT);
}

}  // namespace zerv::data
