#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "data/DirectionData.h"
#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

class AnimationData;

// One motion of an animation (standing, walking, ...): its play settings
// and its directions.
class MotionData : public engine::Ref {
public:
    static engine::RefPtr<MotionData> create(const rapidjson::Value& json);
    // The one motion of a single-motion animation: id 1, the animation's
    // name and play settings, and one direction holding its frames.
    static engine::RefPtr<MotionData> create(const AnimationData& animation);

    DirectionData* getDirectionData(int id) const;
    // The direction to show for the wanted direction set, given the set shown
    // now (bit d for keypad direction d). In order:
    //  1. the first hand-made record covering a wanted direction;
    //  2. else the first auto-generated record;
    //  3. else, for each wanted direction d (1, 2, 3, 4, 6, 7, 8, 9): when the
    //     current set holds a neighbour of d go to 4, else answer the first
    //     hand-made record covering d's first neighbour, then its second;
    //  4. when current is above 0, the first record covering a current
    //     direction (the shown direction stays when it is a neighbour);
    //  5. else the first hand-made record; null when there is none.
    DirectionData* getDirectionDataByDirectionBit(int wanted, int current) const;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getDispFrameCount300() const { return _dispFrameCount300; }
    void setDispFrameCount300(int count) { _dispFrameCount300 = count; }
    uint32_t getLoopCount() const { return _loopCount; }
    void setLoopCount(uint32_t count) { _loopCount = count; }
    bool getInfiniteLoop() const { return _infiniteLoop; }
    void setInfiniteLoop(bool loop) { _infiniteLoop = loop; }
    bool getReversePlay() const { return _reversePlay; }
    void setReversePlay(bool reverse) { _reversePlay = reverse; }
    const IdTable<DirectionData>& getDirectionList() const { return _directionList; }
    void setDirectionList(IdTable<DirectionData> list) { _directionList = std::move(list); }

private:
    MotionData() = default;
    bool init(const rapidjson::Value& json);
    bool init(const AnimationData& animation);
    // The first hand-made record covering a direction of `bits`.
    DirectionData* findHandMade(int bits) const;

    uint32_t _id = 0;
    std::string _name;
    int _dispFrameCount300 = 0;
    uint32_t _loopCount = 0;
    bool _infiniteLoop = false;
    bool _reversePlay = false;
    IdTable<DirectionData> _directionList;
};

}  // namespace zerv::data
