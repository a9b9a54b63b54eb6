/*
 * Builds a timeline from its JSON object: create allocates the record, and init fills its members
 * and turns the elements of areaList into keyframes in file order.
 */
#include "data/TimelineInfoData.h"

#include <rapidjson/document.h>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<TimelineInfoData> TimelineInfoData::create(const rapidjson::Value& json) {
    engine::RefPtr<TimelineInfoData> record(new TimelineInfoData());
    return record->init(json) ? record : nullptr;
}

bool TimelineInfoData::init(const rapidjson::Value& json) {
    JsonReader in(json, "timeline info");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _timelineType = static_cast<EnumTimelineType>(in.getInt(NumberKind::Selector, "timelineType"));
    for (const rapidjson::Value& element : in.getArray("areaList")) {
        engine::RefPtr<TimelineInfoAreaData> area = TimelineInfoAreaData::create(element);
        // One keyframe that fails to load fails the whole timeline, so create returns null and the
        // list never has a hole that would shift later positions.
        if (!area) return false;
        _areaList.push_back(std::move(area));
    }
    return true;
}

TimelineInfoAreaData* TimelineInfoData::getAreaData(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= _areaList.size()) return nullptr;
    return _areaList[static_cast<size_t>(position)].get();
}

}  // namespace zerv::data
