#include "data/TileData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/GroupBit.h"
#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {
namespace {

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
    const JsonReader in(json);
    _group = in.getInt("tileGroup", _group);
    _conditionType = static_cast<EnumConditionType>(in.getInt("conditionType"));
    _targetObjectGroupBit = in.getInt("objectGroupBit", _targetObjectGroupBit);
    _areaAttributeFlag = in.getBool("areaAttributeFlag");
    _areaAttribute = in.getInt("areaAttribute");

    _moveSpeedChanged = in.getBool("moveSpeedChanged");
    _moveSpeedChange = readDoubleWithin(in, "tile", "moveSpeedChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _jumpChanged = in.getBool("jumpChanged");
    _jumpChange = readDoubleWithin(in, "tile", "jumpChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _moveXFlag = in.getBool("moveXFlag", _moveXFlag);
    _moveX = readDoubleWithin(in, "tile", "moveX", -PHYSICS_LIMIT, PHYSICS_LIMIT, _moveX);
    _moveYFlag = in.getBool("moveYFlag", _moveYFlag);
    _moveY = readDoubleWithin(in, "tile", "moveY", -PHYSICS_LIMIT, PHYSICS_LIMIT, _moveY);
    _slipChanged = in.getBool("slipChanged");
    _slipChange = readDoubleWithin(in, "tile", "slipChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);

    _getDead = in.getBool("getDead");
    _hpChanged = in.getBool("hpChanged");
    _hpChange = readDoubleWithin(in, "tile", "hpChange", -WHOLE_CHANGE_LIMIT, WHOLE_CHANGE_LIMIT, 0.0);
    _triggerPeriodically = in.getBool("triggerPeriodically", _triggerPeriodically);
    _triggerPeriod =
        readDoubleWithin(in, "tile", "triggerPeriod", 0.0, DURATION_SECONDS_LIMIT, _triggerPeriod);
    _gravityEffectChanged = in.getBool("gravityEffectChanged");
    _gravityEffectChange =
        readDoubleWithin(in, "tile", "gravityEffectChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);

    _a = readIntWithin(in, "tile", "a", 0, COLOR_CHANNEL_MAX, 0);
    _r = readIntWithin(in, "tile", "r", 0, COLOR_CHANNEL_MAX, 0);
    _g = readIntWithin(in, "tile", "g", 0, COLOR_CHANNEL_MAX, 0);
    _b = readIntWithin(in, "tile", "b", 0, COLOR_CHANNEL_MAX, 0);
    _physicsRepulsion = readDoubleWithin(in, "tile", "physicsRepulsion", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    _physicsFriction = readDoubleWithin(in, "tile", "physicsFriction", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    _tileAnimationData = readList<TileAnimationData>(in.getArray("tileAnimation"));

    _memo = in.getString("memo");
    _gimmickDescription = in.getString("gimmickDescription");
    _playerMoveType = static_cast<EnumPlayerMoveType>(in.getInt("playerMoveType"));
    _tileAttackAreaTouched = in.getBool("tileAttackAreaTouched");
    _timePassed = in.getBool("timePassed");
    _passedTime = readIntWithin(in, "tile", "passedTime", 0, DURATION300_LIMIT, 0);

    _switchVariableCondition = in.getBool("switchVariableCondition");
    if (_switchVariableCondition) {
        _switchVariableConditionList =
            readList<TileSwitchVariableConditionData>(in.getArray("switchVariableConditionList"));
    }

    _gimmickTargetObjectGroupBit = in.getInt("gimmickObjectGroupBit", _gimmickTargetObjectGroupBit);
    _changeTileType = static_cast<EnumChangeTileType>(in.getInt("changeTileType"));
    _changeTileX = in.getInt("changeTileX");
    _changeTileY = in.getInt("changeTileY");
    _playSe = in.getBool("playSe");
    _playSeId = in.getInt("playSeId");
    _appearObject = in.getBool("appearObject");
    _appearObjectId = in.getInt("appearObjectId");
    _showEffect = in.getBool("showEffect");
    _showEffectId = in.getInt("showEffectId");
    _showParticle = in.getBool("showParticle");
    _showParticleId = in.getInt("showParticleId");

    _switchVariableAssign = in.getBool("switchVariableAssign") ? 1 : 0;
    if (_switchVariableAssign) {
        _switchVariableAssignList =
            readList<TileSwitchVariableAssignData>(in.getArray("switchVariableAssignList"));
    }
    _gimmickMemo = in.getString("gimmickMemo");
    return true;
}

int TileData::getTileAnimationMaxFrame300() const {
    int64_t sum = 0;
    for (const auto& frame : _tileAnimationData) sum += frame->getFrame300();
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

const TileAnimationData* TileData::getTileAnimationFrame(double seconds) const {
    const int cycle = getTileAnimationMaxFrame300();
    if (cycle <= 0 || !std::isfinite(seconds)) return nullptr;
    // In floating point, so no elapsed time can overflow; kept in [0, cycle).
    double f = std::fmod(std::floor(seconds * 300.0), static_cast<double>(cycle));
    if (f < 0) f += cycle;
    const auto frame300 = static_cast<int64_t>(f);
    int64_t start = 0;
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
