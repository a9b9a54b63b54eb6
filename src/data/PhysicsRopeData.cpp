/*
 * Reads a rope from JSON in the order size, points, first connection, second connection, and stops
 * at the first required member that fails. The points are the lenient part: they go through a
 * helper that returns no result, so short points are filled up with zeros and do not reject the
 * rope.
 */
#include "data/PhysicsRopeData.h"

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
    if (!(in.read(NumberKind::Extent, "length", _length) &&
          in.read(NumberKind::Extent, "width", _width)))
        return false;
    readPoints(in.reader().find("pointList"));
    if (!in.read(NumberKind::Id, "connectId1", _connectId1)) return false;
    // The sub ids are optional and keep NO_CONNECT_SUB_ID when absent.
    in.readOptional(NumberKind::Id, "connectSubId1", _connectSubId1);
    if (!(in.read(NumberKind::Coordinate, "connectX1", _connectX1) &&
          in.read(NumberKind::Coordinate, "connectY1", _connectY1) &&
          in.read(NumberKind::Id, "connectId2", _connectId2))) {
        return false;
    }
    in.readOptional(NumberKind::Id, "connectSubId2", _connectSubId2);
    return in.read(NumberKind::Coordinate, "connectX2", _connectX2) &&
           in.read(NumberKind::Coordinate, "connectY2", _connectY2);
}

void PhysicsRopeData::readPoints(const rapidjson::Value* points) {
    // Each point is read by position from its own element only: a point with
    // fewer than two numbers has 0 in place of each missing one.
    _pointList.clear();
    size_t shortPoints = 0;
    // Made on a null value because only its conversion calls are used, each on an element handed
    // to it.
    const JsonReader in(JsonReader::nullValue(), "physics rope");
    for (const rapidjson::Value& element : in.toArray(points, "pointList")) {
        const auto numbers = in.toArray(&element, "pointList");
        // [5] becomes {5, 0} and counts as short; [5, 6, 7] becomes {5, 6}, the third number being
        // ignored.
        Point point{0.0, 0.0};
        for (size_t i = 0; i < point.size() && i < numbers.size(); ++i)
            point[i] = in.toDouble(NumberKind::Coordinate, &numbers[i], "pointList");
        if (numbers.size() < point.size()) ++shortPoints;
        _pointList.push_back(point);
    }
    // One warning for the whole rope, with the count, instead of one per point.
    if (shortPoints > 0) {
        engine::Log::warning("physics rope: %zu point(s) have fewer than two numbers; missing ones read as 0",
                             shortPoints);
    }
}

}  // namespace zerv::data
