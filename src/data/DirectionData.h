#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "data/FolderTree.h"
#include "data/FrameData.h"
#include "data/TimelineInfoData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

class AnimationData;

// One direction of an animation motion: the frames shown for the directions
// in directionBit (bit d for keypad direction d), cut from the animation's
// resource resourceInfoId, with its timelines (wall, hit, attack and connect
// areas). The auto-generated direction stands for every direction no other
// record covers; the player turns its image towards the direction shown.
class DirectionData : public engine::Ref {
public:
    // An empty direction (id 0, no frames): a stand-in where no definition
    // exists.
    static engine::RefPtr<DirectionData> create();
    // Null when a timeline cannot be made.
    static engine::RefPtr<DirectionData> create(const rapidjson::Value& json);
    // The one direction of a single-motion animation: id 1, the animation's
    // own frames (shared) and its only resource; no timelines.
    static engine::RefPtr<DirectionData> create(const AnimationData& animation);

    TimelineInfoData* getTimelineInfoData(int id) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getDirectionBit() const { return _directionBit; }
    void setDirectionBit(int bits) { _directionBit = bits; }
    bool getAutoGeneration() const { return _autoGeneration; }
    void setAutoGeneration(bool autoGeneration) { _autoGeneration = autoGeneration; }
    // The player may flip the turned image of the auto-generated direction
    // vertically.
    bool getYFlip() const { return _yFlip; }
    void setYFlip(bool flip) { _yFlip = flip; }
    int getResourceInfoId() const { return _resourceInfoId; }
    void setResourceInfoId(int id) { _resourceInfoId = id; }
    // Name of the animation inside an animation-only resource.
    const std::string& getAnimationName() const { return _animationName; }
    void setAnimationName(std::string name) { _animationName = std::move(name); }
    const IdTable<TimelineInfoData>& getTimelineInfoList() const { return _timelineInfoList; }
    void setTimelineInfoList(IdTable<TimelineInfoData> list) { _timelineInfoList = std::move(list); }
    // Played in list order.
    const IdTable<FrameData>& getFrameList() const { return _frameList; }
    void setFrameList(IdTable<FrameData> list) { _frameList = std::move(list); }
    int getImageWidth() const { return _imageWidth; }
    void setImageWidth(int width) { _imageWidth = width; }
    int getImageHeight() const { return _imageHeight; }
    void setImageHeight(int height) { _imageHeight = height; }

protected:
    DirectionData() = default;

private:
    bool init(const rapidjson::Value& json);
    bool init(const AnimationData& animation);

    uint32_t _id = 0;
    std::string _name;
    int _directionBit = 0;
    bool _autoGeneration = false;
    bool _yFlip = false;
    int _resourceInfoId = 0;
    std::string _animationName;
    IdTable<TimelineInfoData> _timelineInfoList;
    IdTable<FrameData> _frameList;
    int _imageWidth = 0;
    int _imageHeight = 0;
};

}  // namespace zerv::data
