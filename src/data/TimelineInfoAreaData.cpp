#include "data/TimelineInfoAreaData.h"

#include <string>

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<TimelineInfoAreaData> TimelineInfoAreaData::create(const rapidjson::Value& json) {
    engine::RefPtr<TimelineInfoAreaData> record(new TimelineInfoAreaData());
    return record->init(json) ? record : nullptr;
}

bool TimelineInfoAreaData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _frame = in.getInt("frame");
    // Areas are drawn from their corner either way, so a negative extent
    // is kept; both stay within the largest scene.
    const std::string record = "animation area of frame " + std::to_string(_frame);
    _x = readDoubleWithin(in, record, "x", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _y = readDoubleWithin(in, record, "y", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _width = readDoubleWithin(in, record, "width", -EXTENT_LIMIT, EXTENT_LIMIT, 0.0);
    _height = readDoubleWithin(in, record, "height", -EXTENT_LIMIT, EXTENT_LIMIT, 0.0);
    _backside = in.getBool("backside");
    _valid = in.getBool("valid");
    _interpType = static_cast<EnumInterpType>(in.getInt("interpType"));
    return true;
}

}  // namespace zerv::data
