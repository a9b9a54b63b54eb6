#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that changes the game speed of chosen objects, effects, tiles or menu layers for a while.
class ObjectCommandGameSpeedChangeData : public ObjectCommandData {
public:
    // Target objects by group (targetObjectGroup) or by object (targetObjectId and targetQualifierId).
    enum class EnumTargettingType : int32_t {
        ObjectGroup = 0,
        Object = 1,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::GameSpeedChange;

    static engine::RefPtr<ObjectCommandGameSpeedChangeData> create(const rapidjson::Value& json);
    // From a script object; the older properties "targetObjectType" (groups counted from 1),
    // "excludePlayerObject" and "excludeEnemyObject" stand in for "targetObjectGroup" and
    // "excludeObjectGroupBit" when those are undefined.
    static engine::RefPtr<ObjectCommandGameSpeedChangeData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Game speed in percent of normal.
    double getGameSpeed() const { return _gameSpeed; }
    void setGameSpeed(double gameSpeed) { _gameSpeed = gameSpeed; }
    // How long the change lasts, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // The change lasts until changed again.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }
    // The change applies to objects.
    bool getTargetObject() const { return _targetObject; }
    void setTargetObject(bool targetObject) { _targetObject = targetObject; }
    // The change applies to effects.
    bool getTargetEffect() const { return _targetEffect; }
    void setTargetEffect(bool targetEffect) { _targetEffect = targetEffect; }
    // The change applies to tiles.
    bool getTargetTile() const { return _targetTile; }
    void setTargetTile(bool targetTile) { _targetTile = targetTile; }
    // The change applies to the menu layers.
    bool getTargetMenu() const { return _targetMenu; }
    void setTargetMenu(bool targetMenu) { _targetMenu = targetMenu; }
    // How target objects are chosen.
    EnumTargettingType getTargettingType() const { return _targettingType; }
    void setTargettingType(EnumTargettingType targettingType) { _targettingType = targettingType; }
    // Object group of the target objects.
    int getTargetObjectGroup() const { return _targetObjectGroup; }
    void setTargetObjectGroup(int targetObjectGroup) { _targetObjectGroup = targetObjectGroup; }
    // Object definition of the target objects.
    int getTargetObjectId() const { return _targetObjectId; }
    void setTargetObjectId(int targetObjectId) { _targetObjectId = targetObjectId; }
    // Which instances of that object.
    EnumQualifierType getTargetQualifierId() const { return _targetQualifierId; }
    void setTargetQualifierId(EnumQualifierType targetQualifierId) { _targetQualifierId = targetQualifierId; }
    // Object groups left out, bit g for group g.
    int getExcludeObjectGroupBit() const { return _excludeObjectGroupBit; }
    void setExcludeObjectGroupBit(int excludeObjectGroupBit) {
        _excludeObjectGroupBit = excludeObjectGroupBit;
    }

private:
    ObjectCommandGameSpeedChangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);
    void readExcludeObjectGroupBit(JSContext* cx, JS::HandleObject object);

    double _gameSpeed = 0.0;
    int _duration300 = 0;
    bool _durationUnlimited = false;
    bool _targetObject = false;
    bool _targetEffect = false;
    bool _targetTile = false;
    bool _targetMenu = false;
    EnumTargettingType _targettingType{};
    int _targetObjectGroup = 0;
    int _targetObjectId = 0;
    EnumQualifierType _targetQualifierId{};
    int _excludeObjectGroupBit = 0;
};

}  // namespace zerv::data
