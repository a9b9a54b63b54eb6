#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/TileAnimationData.h"
#include "data/TileSwitchVariableAssignData.h"
#include "data/TileSwitchVariableConditionData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The settings of one tile of a tileset ("tileData"): its attribute effects
// on objects, its animation, colour and physics material, and its gimmick.
//
// Attribute effects (area attribute to gravity effect, and the wall friction)
// reach an object whose group bit is in targetObjectGroupBit when the contact
// matches conditionType. The gimmick runs only on tiles of a gimmick tileset
// (type 1): it fires by the playerMoveType rule, further restricted by
// tileAttackAreaTouched, timePassed and the switch/variable conditions, with
// contacts counted only from objects whose group bit is in
// gimmickTargetObjectGroupBit; it then plays the sound, makes the object,
// shows the effect and the particles, applies the assignments and changes the
// tile, in that order. Read-only after load; the wall pass reads it from
// worker threads.
class TileData : public engine::Ref {
public:
    // Which contact applies the attribute effects; any other value: none.
    enum class EnumConditionType : int32_t {
        Wall = 0,
        Overlap = 1,
        None = 2,
    };
    // Which contact starts the gimmick; any other value: never.
    enum class EnumPlayerMoveType : int32_t {
        NoContact = 0,
        TouchStart = 1,
        TouchEnd = 2,
        CenterOnTile = 3,
        Never = 4,
    };
    // What happens to the tile when the gimmick fires; any other value:
    // nothing.
    enum class EnumChangeTileType : int32_t {
        Remove = 0,
        Keep = 1,
        Replace = 2,
        None = 3,
    };

    static engine::RefPtr<TileData> create(const rapidjson::Value& json);

    // Length of one animation cycle in 1/300 s: the sum of the frames'
    // durations; 0 without animation.
    int getTileAnimationMaxFrame300() const;
    // The frame shown `seconds` after the animation started: f = (whole part
    // of seconds x 300) mod the cycle, and the frame whose span
    // [start, start + frame300) holds f. Null without animation (a cycle of 0
    // or less).
    const TileAnimationData* getTileAnimationFrame(double seconds) const;
    // The group's bit (data::groupBit): 0 for a group outside 0 to 31.
    int getGroupBit() const;

    EnumConditionType getConditionType() const { return _conditionType; }
    void setConditionType(EnumConditionType type) { _conditionType = type; }
    int getGroup() const { return _group; }
    void setGroup(int group) { _group = group; }
    int getTargetObjectGroupBit() const { return _targetObjectGroupBit; }
    void setTargetObjectGroupBit(int bits) { _targetObjectGroupBit = bits; }
    bool getAreaAttributeFlag() const { return _areaAttributeFlag; }
    void setAreaAttributeFlag(bool flag) { _areaAttributeFlag = flag; }
    // Written to the object's area attribute variable.
    int getAreaAttribute() const { return _areaAttribute; }
    void setAreaAttribute(int value) { _areaAttribute = value; }
    bool getMoveSpeedChanged() const { return _moveSpeedChanged; }
    void setMoveSpeedChanged(bool flag) { _moveSpeedChanged = flag; }
    double getMoveSpeedChange() const { return _moveSpeedChange; }
    void setMoveSpeedChange(double value) { _moveSpeedChange = value; }
    bool getJumpChanged() const { return _jumpChanged; }
    void setJumpChanged(bool flag) { _jumpChanged = flag; }
    double getJumpChange() const { return _jumpChange; }
    void setJumpChange(double value) { _jumpChange = value; }
    bool getMoveXFlag() const { return _moveXFlag; }
    void setMoveXFlag(bool flag) { _moveXFlag = flag; }
    double getMoveX() const { return _moveX; }
    void setMoveX(double value) { _moveX = value; }
    bool getMoveYFlag() const { return _moveYFlag; }
    void setMoveYFlag(bool flag) { _moveYFlag = flag; }
    double getMoveY() const { return _moveY; }
    void setMoveY(double value) { _moveY = value; }
    bool getSlipChanged() const { return _slipChanged; }
    void setSlipChanged(bool flag) { _slipChanged = flag; }
    // Percent: the wall slip becomes base + (100 - base) x 0.01 x slipChange.
    double getSlipChange() const { return _slipChange; }
    void setSlipChange(double value) { _slipChange = value; }
    bool getGetDead() const { return _getDead; }
    void setGetDead(bool flag) { _getDead = flag; }
    bool getHpChanged() const { return _hpChanged; }
    void setHpChanged(bool flag) { _hpChanged = flag; }
    double getHpChange() const { return _hpChange; }
    void setHpChange(double value) { _hpChange = value; }
    bool getTriggerPeriodically() const { return _triggerPeriodically; }
    void setTriggerPeriodically(bool flag) { _triggerPeriodically = flag; }
    // Seconds between HP changes (one frame without triggerPeriodically).
    double getTriggerPeriod() const { return _triggerPeriod; }
    void setTriggerPeriod(double seconds) { _triggerPeriod = seconds; }
    bool getGravityEffectChanged() const { return _gravityEffectChanged; }
    void setGravityEffectChanged(bool flag) { _gravityEffectChanged = flag; }
    double getGravityEffectChange() const { return _gravityEffectChange; }
    void setGravityEffectChange(double value) { _gravityEffectChange = value; }
    // Opacity and colour of the tile's sprite, 0 to 255.
    int getA() const { return _a; }
    void setA(int a) { _a = a; }
    int getR() const { return _r; }
    void setR(int r) { _r = r; }
    int getG() const { return _g; }
    void setG(int g) { _g = g; }
    int getB() const { return _b; }
    void setB(int b) { _b = b; }
    double getPhysicsRepulsion() const { return _physicsRepulsion; }
    void setPhysicsRepulsion(double value) { _physicsRepulsion = value; }
    double getPhysicsFriction() const { return _physicsFriction; }
    void setPhysicsFriction(double value) { _physicsFriction = value; }
    // The animation frames in order; empty without animation.
    const std::vector<engine::RefPtr<TileAnimationData>>& getTileAnimationData() const {
        return _tileAnimationData;
    }
    void setTileAnimationData(std::vector<engine::RefPtr<TileAnimationData>> frames) {
        _tileAnimationData = std::move(frames);
    }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    const std::string& getGimmickDescription() const { return _gimmickDescription; }
    void setGimmickDescription(std::string text) { _gimmickDescription = std::move(text); }
    EnumPlayerMoveType getPlayerMoveType() const { return _playerMoveType; }
    void setPlayerMoveType(EnumPlayerMoveType type) { _playerMoveType = type; }
    bool getTileAttackAreaTouched() const { return _tileAttackAreaTouched; }
    void setTileAttackAreaTouched(bool flag) { _tileAttackAreaTouched = flag; }
    bool getTimePassed() const { return _timePassed; }
    void setTimePassed(bool flag) { _timePassed = flag; }
    // 1/300 s the tile's own timer must exceed.
    int getPassedTime() const { return _passedTime; }
    void setPassedTime(int time300) { _passedTime = time300; }
    bool getSwitchVariableCondition() const { return _switchVariableCondition; }
    void setSwitchVariableCondition(bool flag) { _switchVariableCondition = flag; }
    // Read only when switchVariableCondition is on; all must hold.
    const std::vector<engine::RefPtr<TileSwitchVariableConditionData>>& getSwitchVariableConditionList()
        const {
        return _switchVariableConditionList;
    }
    void setSwitchVariableConditionList(std::vector<engine::RefPtr<TileSwitchVariableConditionData>> list) {
        _switchVariableConditionList = std::move(list);
    }
    int getGimmickTargetObjectGroupBit() const { return _gimmickTargetObjectGroupBit; }
    void setGimmickTargetObjectGroupBit(int bits) { _gimmickTargetObjectGroupBit = bits; }
    EnumChangeTileType getChangeTileType() const { return _changeTileType; }
    void setChangeTileType(EnumChangeTileType type) { _changeTileType = type; }
    // The replacement cell of the same tileset.
    int getChangeTileX() const { return _changeTileX; }
    void setChangeTileX(int x) { _changeTileX = x; }
    int getChangeTileY() const { return _changeTileY; }
    void setChangeTileY(int y) { _changeTileY = y; }
    bool getPlaySe() const { return _playSe; }
    void setPlaySe(bool flag) { _playSe = flag; }
    int getPlaySeId() const { return _playSeId; }
    void setPlaySeId(int id) { _playSeId = id; }
    bool getAppearObject() const { return _appearObject; }
    void setAppearObject(bool flag) { _appearObject = flag; }
    // Negative ids make nothing.
    int getAppearObjectId() const { return _appearObjectId; }
    void setAppearObjectId(int id) { _appearObjectId = id; }
    bool getShowEffect() const { return _showEffect; }
    void setShowEffect(bool flag) { _showEffect = flag; }
    int getShowEffectId() const { return _showEffectId; }
    void setShowEffectId(int id) { _showEffectId = id; }
    bool getShowParticle() const { return _showParticle; }
    void setShowParticle(bool flag) { _showParticle = flag; }
    // Negative ids show nothing.
    int getShowParticleId() const { return _showParticleId; }
    void setShowParticleId(int id) { _showParticleId = id; }
    // 0 or 1.
    int getSwitchVariableAssign() const { return _switchVariableAssign; }
    void setSwitchVariableAssign(int flag) { _switchVariableAssign = flag; }
    // Read only when switchVariableAssign is on; applied in order.
    const std::vector<engine::RefPtr<TileSwitchVariableAssignData>>& getSwitchVariableAssignList() const {
        return _switchVariableAssignList;
    }
    void setSwitchVariableAssignList(std::vector<engine::RefPtr<TileSwitchVariableAssignData>> list) {
        _switchVariableAssignList = std::move(list);
    }
    const std::string& getGimmickMemo() const { return _gimmickMemo; }
    void setGimmickMemo(std::string memo) { _gimmickMemo = std::move(memo); }

private:
    TileData() = default;
    bool init(const rapidjson::Value& json);

    EnumConditionType _conditionType = EnumConditionType::None;
    int _group = 0;
    int _targetObjectGroupBit = 0;
    bool _areaAttributeFlag = false;
    int _areaAttribute = 0;
    bool _moveSpeedChanged = false;
    double _moveSpeedChange = 0.0;
    bool _jumpChanged = false;
    double _jumpChange = 0.0;
    bool _moveXFlag = false;
    double _moveX = 0.0;
    bool _moveYFlag = false;
    double _moveY = 0.0;
    bool _slipChanged = false;
    double _slipChange = 0.0;
    bool _getDead = false;
    bool _hpChanged = false;
    double _hpChange = 0.0;
    bool _triggerPeriodically = false;
    double _triggerPeriod = 0.0;
    bool _gravityEffectChanged = false;
    double _gravityEffectChange = 0.0;
    int _a = 255;
    int _r = 255;
    int _g = 255;
    int _b = 255;
    double _physicsRepulsion = 0.0;
    double _physicsFriction = 0.0;
    std::vector<engine::RefPtr<TileAnimationData>> _tileAnimationData;
    std::string _memo;
    std::string _gimmickDescription;
    EnumPlayerMoveType _playerMoveType = EnumPlayerMoveType::Never;
    bool _tileAttackAreaTouched = false;
    bool _timePassed = false;
    int _passedTime = 0;
    bool _switchVariableCondition = false;
    std::vector<engine::RefPtr<TileSwitchVariableConditionData>> _switchVariableConditionList;
    int _gimmickTargetObjectGroupBit = 0;
    EnumChangeTileType _changeTileType = EnumChangeTileType::None;
    int _changeTileX = 0;
    int _changeTileY = 0;
    bool _playSe = false;
    int _playSeId = 0;
    bool _appearObject = false;
    int _appearObjectId = 0;
    bool _showEffect = false;
    int _showEffectId = 0;
    bool _showParticle = false;
    int _showParticleId = 0;
    int _switchVariableAssign = 0;
    std::vector<engine::RefPtr<TileSwitchVariableAssignData>> _switchVariableAssignList;
    std::string _gimmickMemo;
};

}  // namespace zerv::data
