#include "data/OthersLoopData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<OthersLoopData> OthersLoopData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersLoopData> record(new OthersLoopData());
    return record->init(json) ? record : nullptr;
}

bool OthersLoopData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _x = readDoubleWithin(in, "loop", "x", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _y = readDoubleWithin(in, "loop", "y", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _rotation = in.getInt("rotation");
    _radius = readDoubleWithin(in, "loop", "radius", 0.0, EXTENT_LIMIT, 0.0);
    _startX = readDoubleWithin(in, "loop", "startX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _startY = readDoubleWithin(in, "loop", "startY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _endX = readDoubleWithin(in, "loop", "endX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _endY = readDoubleWithin(in, "loop", "endY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _needMoveFlag = in.getBool("needMoveFlag");
    _needMove = in.getInt("needMove");
    _moveToEnd = in.getBool("moveToEnd");
    _disabledFromRight = in.getBool("disabledFromRight");
    _disabledFromLeft = in.getBool("disabledFromLeft");
    return true;
}

}  // namespace zerv::data
