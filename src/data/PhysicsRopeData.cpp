#include "data/PhysicsRopeData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<PhysicsRopeData> PhysicsRopeData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsRopeData> record(new PhysicsRopeData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsRopeData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics rope");
    if (!(in.readWithin("length", _length, 0, EXTENT_LIMIT) &&
          in.readWithin("width", _width, 0, EXTENT_LIMIT)))
        return false;
    readPoints(in.reader().find("pointList"));
    if (!in.read("connectId1", _connectId1)) return false;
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

void PhysicsRopeData::readPoints(const rapidjson::Value* points) {
    // Each point is read by position from its own element only: a point with
    // fewer than two numbers has 0 in place of each missing one.
    _pointList.clear();
    size_t shortPoints = 0;
    for (const rapidjson::Value& element : JsonReader::toArray(points)) {
        const auto numbers = JsonReader::toArray(&element);
        Point point{0.0, 0.0};
        for (size_t i = 0; i < point.size() && i < numbers.size(); ++i)
            point[i] = JsonReader::toDouble(&numbers[i]);
        if (numbers.size() < point.size()) ++shortPoints;
        _pointList.push_back(point);
    }
    if (shortPoints > 0) {
        engine::Log::warning("physics rope: %zu point(s) have fewer than two numbers; missing ones read as 0",
                             shortPoints);
    }
}

}  // namespace zerv::data
