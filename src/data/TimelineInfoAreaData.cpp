#include "data/TimelineInfoAreaData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<TimelineInfoAreaData> TimelineInfoAreaData::create(const rapidjson::Value& json) {
    engine::RefPtr<TimelineInfoAreaData> record(new TimelineInfoAreaData());
    return record->init(json) ? record : nullptr;
}

bool TimelineInfoAreaData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _frame = in.getInt("frame");
    _x = in.getDouble("x");
    _y = in.getDouble("y");
    _width = in.getDouble("width");
    _height = in.getDouble("height");
    _backside = in.getBool("backside");
    _valid = in.getBool("valid");
    _interpType = static_cast<EnumInterpType>(in.getInt("interpType"));
    return true;
}

}  // namespace zerv::data
