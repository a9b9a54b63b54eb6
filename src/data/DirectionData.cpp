/*
 * Builds a direction record empty, from project-file JSON, or from an animation with a single
 * motion. Each create starts from the header's defaults and lets the matching init, if there is
 * one, fill the record; a false result from init turns into null. Timelines are then looked up by
 * id in the table loaded here.
 */
#include "data/DirectionData.h"

#include <rapidjson/document.h>

#include "data/AnimationData.h"
#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<DirectionData> DirectionData::create() {
    return engine::RefPtr<DirectionData>(new DirectionData());
}

engine::RefPtr<DirectionData> DirectionData::create(const rapidjson::Value& json) {
    engine::RefPtr<DirectionData> record(new DirectionData());
    return record->init(json) ? record : nullptr;
}

engine::RefPtr<DirectionData> DirectionData::create(const AnimationData& animation) {
    engine::RefPtr<DirectionData> record(new DirectionData());
    return record->init(animation) ? record : nullptr;
}

bool DirectionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "direction");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    // Up and down together, for example, are bits 8 and 2: 256 + 4 = 260.
    _directionBit = in.getInt(NumberKind::Bits, "directionBit");
    _autoGeneration = in.getBool("autoGeneration");
    _yFlip = in.getBool("yFlip");
    _resourceInfoId = in.getInt(NumberKind::Id, "resourceInfoId");
    _animationName = in.getString("animationName");
    const auto timelines = in.getArray("timelineInfoList");
    _timelineInfoList = FolderTree::readTable<TimelineInfoData>(timelines, "animation timeline");
    _frameList = FolderTree::readTable<FrameData>(in.getArray("frameList"), "animation frame");
    _imageWidth = in.getInt(NumberKind::Extent, "imageWidth");
    _imageHeight = in.getInt(NumberKind::Extent, "imageHeight");
    return true;
}

bool DirectionData::init(const AnimationData& animation) {
    // The direction bits stay 0 and auto-generation stays false, so a test of the bits matches no
    // direction for this record.
    _id = 1;
    _frameList = animation.getFrameList();
    const IdTable<ResourceInfoData>& resources = animation.getResourceInfoList();
    // Takes the first entry in table order; with no resources the id stays 0.
    if (!resources.empty()) _resourceInfoId = static_cast<int>(resources.begin()->second->getId());
    return true;
}

TimelineInfoData* DirectionData::getTimelineInfoData(int id) const {
    // The result is borrowed from the table; hold a RefPtr to keep the timeline beyond a change of
    // the list.
    const engine::RefPtr<TimelineInfoData>* timeline = _timelineInfoList.find(id);
    return timeline ? timeline->get() : nullptr;
}

}  // namespace zerv::data
