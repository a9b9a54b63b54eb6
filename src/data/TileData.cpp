/*
 * Loads the settings of one tileset tile from JSON and picks the animation frame to show at a
 * given time. Loading goes through one reader, with nested records built by a shared list helper,
 * and it does not fail on missing members. The frame lookup depends on the cycle length, which is
 * summed anew from the frame list at each call, so replacing the frames needs no other update.
 */
#include "data/TileData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/GroupBit.h"
#include "data/JsonReader.h"

namespace zerv::data {
namespace {

// Builds one record per array element, in order. Elements whose create() returns null are dropped,
// so the list may be shorter than the array but holds no null pointers, which the animation loops
// below rely on when they dereference each frame.
template <class T>
std::vector<engine::RefPtr<T>> readList(std::span<const rapidjson::Value> elements) {
    std::vector<engine::RefPtr<T>> list;
    list.reserve(elements.size());
    for (const rapidjson::Value& element : elements) {
        if (engine::RefPtr<T> record = T::create(element)) list.push_back(std::move(record));
    }
    return list;
}

}  // namespace

engine::RefPtr<TileData> TileData::create(const rapidjson::Value& json) {
    engine::RefPtr<TileData> record(new TileData());
    return record->init(json) ? record : nullptr;
}

bool TileData::init(const rapidjson::Value& json) {
    // Members marked optional by the format keep their defaults when absent
    // (the getters' fallbacks); the others read as 0 / false / "".
    JsonReader in(json, "tile");
    // Passing the member itself as the fallback keeps its initial value from the class when the
    // JSON has no such entry.
    _group = in.getInt(NumberKind::Selector, "tileGroup", _group);
    // The number is cast unchecked, so values outside the enumerators are stored as they come. An
    // absent member reads as 0, which is Wall and not the None that the field starts with.
    _conditionType = static_cast<EnumConditionType>(in.getInt(NumberKind::Selector, "conditionType"));
    _targetObjectGroupBit = in.getInt(NumberKind::Bits, "objectGroupBit", _targetObjectGroupBit);
    _areaAttributeFlag = in.getBool("areaAttributeFlag");
    _areaAttribute = in.getInt(NumberKind::Selector, "areaAttribute");

    _moveSpeedChanged = in.getBool("moveSpeedChanged");
    _moveSpeedChange = in.getDouble(NumberKind::Percent, "moveSpeedChange", 0.0);
    _jumpChanged = in.getBool("jumpChanged");
    _jumpChange = in.getDouble(NumberKind::Percent, "jumpChange", 0.0);
    _moveXFlag = in.getBool("moveXFlag", _moveXFlag);
    _moveX = in.getDouble(NumberKind::Physics, "moveX", _moveX);
    _moveYFlag = in.getBool("moveYFlag", _moveYFlag);
    _moveY = in.getDouble(NumberKind::Physics, "moveY", _moveY);
    _slipChanged = in.getBool("slipChanged");
    _slipChange = in.getDouble(NumberKind::Percent, "slipChange", 0.0);

    _getDead = in.getBool("getDead");
    _hpChanged = in.getBool("hpChanged");
    _hpChange = in.getDouble(NumberKind::Whole, "hpChange", 0.0);
    _triggerPeriodically = in.getBool("triggerPeriodically", _triggerPeriodically);
    _triggerPeriod =
        in.getDouble(NumberKind::Seconds, "triggerPeriod", _triggerPeriod);
    _gravityEffectChanged = in.getBool("gravityEffectChanged");
    _gravityEffectChange =
        in.getDouble(NumberKind::Percent, "gravityEffectChange", 0.0);

    // An absent channel becomes 0 here, not the 255 the field starts with, so a tile without "a"
    // has opacity 0.
    _a = in.getInt(NumberKind::ColorChannel, "a", 0);
    _r = in.getInt(NumberKind::ColorChannel, "r", 0);
    _g = in.getInt(NumberKind::ColorChannel, "g", 0);
    _b = in.getInt(NumberKind::ColorChannel, "b", 0);
    _physicsRepulsion = in.getDouble(NumberKind::Physics, "physicsRepulsion", 0.0);
    _physicsFriction = in.getDouble(NumberKind::Physics, "physicsFriction", 0.0);
    _tileAnimationData = readList<TileAnimationData>(in.getArray("tileAnimation"));

    _memo = in.getString("memo");
    _gimmickDescription = in.getString("gimmickDescription");
    // Absent means 0 here too: NoContact, although the field starts as Never.
    _playerMoveType = static_cast<EnumPlayerMoveType>(in.getInt(NumberKind::Selector, "playerMoveType"));
    _tileAttackAreaTouched = in.getBool("tileAttackAreaTouched");
    _timePassed = in.getBool("timePassed");
    _passedTime = in.getInt(NumberKind::Duration300, "passedTime", 0);

    _switchVariableCondition = in.getBool("switchVariableCondition");
    // The list is read only when its flag is on; otherwise it stays empty even if the JSON holds
    // entries.
    if (_switchVariableCondition) {
        _switchVariableConditionList =
            readList<TileSwitchVariableConditionData>(in.getArray("switchVariableConditionList"));
    }

    _gimmickTargetObjectGroupBit = in.getInt(NumberKind::Bits, "gimmickObjectGroupBit", _gimmickTargetObjectGroupBit);
    // An absent member gives 0, which is Remove, not the initial None.
    _changeTileType = static_cast<EnumChangeTileType>(in.getInt(NumberKind::Selector, "changeTileType"));
    _changeTileX = in.getInt(NumberKind::Coordinate, "changeTileX");
    _changeTileY = in.getInt(NumberKind::Coordinate, "changeTileY");
    _playSe = in.getBool("playSe");
    _playSeId = in.getInt(NumberKind::Id, "playSeId");
    _appearObject = in.getBool("appearObject");
    _appearObjectId = in.getInt(NumberKind::Id, "appearObjectId");
    _showEffect = in.getBool("showEffect");
    _showEffectId = in.getInt(NumberKind::Id, "showEffectId");
    _showParticle = in.getBool("showParticle");
    _showParticleId = in.getInt(NumberKind::Id, "showParticleId");

    _switchVariableAssign = in.getBool("switchVariableAssign") ? 1 : 0;
    if (_switchVariableAssign) {
        _switchVariableAssignList =
            readList<TileSwitchVariableAssignData>(in.getArray("switchVariableAssignList"));
    }
    _gimmickMemo = in.getString("gimmickMemo");
    return true;
}

// Summed in 64 bits and clamped at the end, because int durations can overflow together: two
// frames of 2000000000 give 4000000000, returned as INT_MAX.
int TileData::getTileAnimationMaxFrame300() const {
    int64_t sum = 0;
    for (const auto& frame : _tileAnimationData) sum += frame->getFrame300();
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

const TileAnimationData* TileData::getTileAnimationFrame(double seconds) const {
    const int cycle = getTileAnimationMaxFrame300();
    // This also covers an empty list, whose sum is 0, and so protects both the division by the
    // cycle and the back() call at the end.
    if (cycle <= 0 || !std::isfinite(seconds)) return nullptr;
    // In floating point, so no elapsed time can overflow; kept in [0, cycle).
    double f = std::fmod(std::floor(seconds * 300.0), static_cast<double>(cycle));
    // fmod keeps the sign of its first argument, so times before the start are shifted up by one
    // cycle. With a cycle of 90, -0.5 s is -150, leaves -60 and becomes 30.
    if (f < 0) f += cycle;
    const auto frame300 = static_cast<int64_t>(f);
    int64_t start = 0;
    // Walks the frames with a running start. For durations 30 and 60 the cycle is 90; at 0.5 s,
    // 150 mod 90 is 60, which falls in the second span [30, 90). A frame of duration 0 has an
    // empty span and is passed over.
    for (const auto& frame : _tileAnimationData) {
        const int64_t end = start + frame->getFrame300();
        if (frame300 >= start && frame300 < end) return frame.get();
        start = end;
    }
    // Only frames of negative length can leave f uncovered.
    return _tileAnimationData.back().get();
}

int TileData::getGroupBit() const { return groupBit(_group); }

}  // namespace zerv::data
