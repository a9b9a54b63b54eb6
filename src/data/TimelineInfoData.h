#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/TimelineInfoAreaData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A timeline of an animation direction: the keyframes of one wall, hit,
// attack or connect area.
class TimelineInfoData : public engine::Ref {
public:
    // A stored timeline holds Wall to Connect; queries also take All (the
    // four kinds) and AllButConnect.
    enum class EnumTimelineType : int32_t {
        Wall = 0,
        Hit = 1,
        Attack = 2,
        Connect = 3,
        All = 4,
        AllButConnect = 5,
    };

    static engine::RefPtr<TimelineInfoData> create(const rapidjson::Value& json);

    // The keyframe at position; null outside the list.
    TimelineInfoAreaData* getAreaData(int position) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    EnumTimelineType getTimelineType() const { return _timelineType; }
    void setTimelineType(EnumTimelineType type) { _timelineType = type; }
    // The keyframes in file order.
    const std::vector<engine::RefPtr<TimelineInfoAreaData>>& getAreaList() const { return _areaList; }
    void setAreaList(std::vector<engine::RefPtr<TimelineInfoAreaData>> list) { _areaList = std::move(list); }

private:
    TimelineInfoData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    EnumTimelineType _timelineType = EnumTimelineType::Wall;
    std::vector<engine::RefPtr<TimelineInfoAreaData>> _areaList;
};

}  // namespace zerv::data
