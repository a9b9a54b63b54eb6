#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A change of parent and child relations. Project files may hold it, so it is read and kept, but nothing
// carries it out and it has no name in the action log.
class ObjectCommandParentChildChangeData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ParentChildChange;

    static engine::RefPtr<ObjectCommandParentChildChangeData> create(const rapidjson::Value& json);

    // Reads the member "parentChildChange" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // The parent or child relation to set.
    int getRelation() const { return _relation; }
    void setRelation(int value) { _relation = value; }
    // How the other object is chosen.
    int getTargettingType() const { return _targettingType; }
    void setTargettingType(int value) { _targettingType = value; }
    // The other object.
    int getTargetObjectId() const { return _targetObjectId; }
    void setTargetObjectId(int value) { _targetObjectId = value; }
    // Player objects are left out.
    bool getIgnorePlayerObject() const { return _ignorePlayerObject; }
    void setIgnorePlayerObject(bool value) { _ignorePlayerObject = value; }
    // Enemy objects are left out.
    bool getIgnoreEnemyObject() const { return _ignoreEnemyObject; }
    void setIgnoreEnemyObject(bool value) { _ignoreEnemyObject = value; }
    // Positions change at that moment.
    bool getChangeTimingPosition() const { return _changeTimingPosition; }
    void setChangeTimingPosition(bool value) { _changeTimingPosition = value; }
    // Connection point of the child.
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }
    // x offset of the child.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int value) { _adjustX = value; }
    // y offset of the child.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int value) { _adjustY = value; }

private:
    ObjectCommandParentChildChangeData() = default;

    int _relation = 0;
    int _targettingType = 0;
    int _targetObjectId = 0;
    bool _ignorePlayerObject = false;
    bool _ignoreEnemyObject = false;
    bool _changeTimingPosition = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
};

}  // namespace zerv::data
