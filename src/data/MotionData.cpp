/*
 * Builds motions and picks the direction record to show. A motion comes either from its own JSON
 * object or from an animation that has a single motion, and both ways fill the same direction
 * table. The lookup by direction bits walks that table several times, each pass accepting a looser
 * match than the one before, so the order of the passes decides the result.
 */
#include <string>

#include "data/MotionData.h"

#include <rapidjson/document.h>

#include <array>

#include "data/AnimationData.h"
#include "data/JsonReader.h"

namespace zerv::data {
namespace {

constexpr int bitOf(int direction) {
    // Direction 6 gives 64; keypad directions 1 to 9 use bits 1 to 9, so bit 0 stays unused.
    return 1 << direction;
}

// The keypad directions in the order they are tried, with their neighbours
// in the order those are tried.
struct Neighbours {
    // All three are keypad numbers, not bits; bitOf converts them where they are compared.
    int direction;
    int first;
    int second;
};
constexpr std::array<Neighbours, 8> NEIGHBOURS = {{
    {1, 4, 2},
    {2, 1, 3},
    {3, 2, 6},
    {4, 7, 1},
    {6, 3, 9},
    {7, 8, 4},
    {8, 7, 9},
    {9, 6, 8},
}};

}  // namespace

engine::RefPtr<MotionData> MotionData::create(const rapidjson::Value& json) {
    engine::RefPtr<MotionData> record(new MotionData());
    return record->init(json) ? record : nullptr;
}

engine::RefPtr<MotionData> MotionData::create(const AnimationData& animation) {
    engine::RefPtr<MotionData> record(new MotionData());
    return record->init(animation) ? record : nullptr;
}

bool MotionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "motion");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _dispFrameCount300 = in.getInt(NumberKind::Duration300, "dispFrameCount300", 0);
    _loopCount = in.getUint(NumberKind::Count, "loopCount");
    _infiniteLoop = in.getBool("infiniteLoop");
    _reversePlay = in.getBool("reversePlay");
    _directionList =
        FolderTree::readTable<DirectionData>(in.getArray("directionList"), "animation direction");
    return true;
}

bool MotionData::init(const AnimationData& animation) {
    _id = 1;
    _name = animation.getName();
    _dispFrameCount300 = animation.getFrameCount300();
    _loopCount = static_cast<uint32_t>(animation.getLoopCount());
    _infiniteLoop = animation.getInfiniteLoop();
    _reversePlay = animation.getReversePlay();
    engine::RefPtr<DirectionData> direction = DirectionData::create(animation);
    if (!direction) return false;
    // Stored under the record's own id, so that getDirectionData finds it by that id.
    _directionList.set(direction->getId(), direction);
    return true;
}

DirectionData* MotionData::getDirectionData(int id) const {
    const engine::RefPtr<DirectionData>* direction = _directionList.find(id);
    return direction ? direction->get() : nullptr;
}

DirectionData* MotionData::findHandMade(int bits) const {
    // Table order decides between several matches. Entries are used without a null check, so the
    // table must hold no null records.
    for (const auto& entry : _directionList) {
        DirectionData* direction = entry.second.get();
        if (!direction->getAutoGeneration() && (direction->getDirectionBit() & bits)) return direction;
    }
    return nullptr;
}

DirectionData* MotionData::getDirectionDataByDirectionBit(int wanted, int current) const {
    DirectionData* firstHandMade = nullptr;
    for (const auto& entry : _directionList) {
        DirectionData* direction = entry.second.get();
        if (direction->getAutoGeneration()) continue;
        if (!firstHandMade) firstHandMade = direction;
        if (direction->getDirectionBit() & wanted) return direction;
    }
    for (const auto& entry : _directionList) {
        if (entry.second->getAutoGeneration()) return entry.second.get();
    }
    for (const Neighbours& n : NEIGHBOURS) {
        // wanted may hold several bits; they are tried in table order, not by closeness to
        // current. Direction 5 has no row, so wanting only 5 falls through to the current
        // direction.
        if (!(wanted & bitOf(n.direction))) continue;
        // The shown direction is next to the wanted one: keep showing it.
        if (current & (bitOf(n.first) | bitOf(n.second))) break;
        // Example: wanted 64 (direction 6) with current 16 (direction 4) looks for a record
        // covering 3, then 9. With current 8 (direction 3) the break above ends the search, and
        // the loop below looks for a record covering 3.
        if (DirectionData* match = findHandMade(bitOf(n.first))) return match;
        if (DirectionData* match = findHandMade(bitOf(n.second))) return match;
    }
    if (current > 0) {
        for (const auto& entry : _directionList) {
            if (entry.second->getDirectionBit() & current) return entry.second.get();
        }
    }
    return firstHandMade;
}

}  // namespace zerv::data
