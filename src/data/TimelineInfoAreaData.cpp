#include "data/TimelineInfoAreaData.h"

#include <string>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<TimelineInfoAreaData> TimelineInfoAreaData::create(const rapidjson::Value& json) {
    engine::RefPtr<TimelineInfoAreaData> record(new TimelineInfoAreaData());
    return record->init(json) ? record : nullptr;
}

bool TimelineInfoAreaData::init(const rapidjson::Value& json) {
    JsonReader in(json, "animation area of frame");
    _frame = in.getInt(NumberKind::Frames, "frame");
    // Areas are drawn from their corner either way, so a negative extent
    // is kept; both stay within the largest scene.
    in.setRecordId(_frame);
    _x = in.getDouble(NumberKind::Coordinate, "x", 0.0);
    _y = in.getDouble(NumberKind::Coordinate, "y", 0.0);
    _width = in.getDouble(NumberKind::SignedExtent, "width");
    _height = in.getDouble(NumberKind::SignedExtent, "height");
    _backside = in.getBool("backside");
    _valid = in.getBool("valid");
    _interpType = static_cast<EnumInterpType>(in.getInt(NumberKind::Selector, "interpType"));
    return true;
}

}  // namespace zerv::data
