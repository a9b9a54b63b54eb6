#include "data/OthersLoopData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<OthersLoopData> OthersLoopData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersLoopData> record(new OthersLoopData());
    return record->init(json) ? record : nullptr;
}

bool OthersLoopData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _x = in.getDouble("x");
    _y = in.getDouble("y");
    _rotation = in.getInt("rotation");
    _radius = in.getDouble("radius");
    _startX = in.getDouble("startX");
    _startY = in.getDouble("startY");
    _endX = in.getDouble("endX");
    _endY = in.getDouble("endY");
    _needMoveFlag = in.getBool("needMoveFlag");
    _needMove = in.getInt("needMove");
    _moveToEnd = in.getBool("moveToEnd");
    _disabledFromRight = in.getBool("disabledFromRight");
    _disabledFromLeft = in.getBool("disabledFromLeft");
    return true;
}

}  // namespace zerv::data
