#include "data/PhysicsSpringData.h"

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
          in.read("springConstant", _springConstant) && in.read("dampingCoefficient", _dampingCoefficient) &&
          in.read("naturalLength", _naturalLength) && in.read("width", _width) &&
          in.read("connectId1", _connectId1))) {
        return false;
    }
    in.readOptional("connectSubId1", _connectSubId1);
    if (!(in.read("connectX1", _connectX1) && in.read("connectY1", _connectY1) &&
          in.read("connectId2", _connectId2))) {
        return false;
    }
    in.readOptional("connectSubId2", _connectSubId2);
    return in.read("connectX2", _connectX2) && in.read("connectY2", _connectY2);
}

}  // namespace zerv::data
