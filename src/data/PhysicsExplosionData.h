/*
 * Adds to the shared force field data what an explosion needs: how long and how far it acts, and
 * the switch or key that starts it. Records come from create; the setters check nothing.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsForceBaseData.h"

namespace zerv::data {

// An explosion, set off by a switch or an operation key.
class PhysicsExplosionData : public PhysicsForceBaseData {
public:
    // Null when a required member is missing, in the base or here.
    static engine::RefPtr<PhysicsExplosionData> create(const rapidjson::Value& json);

    // How long it acts, 1/300 s.
    int getDuration300() const { return _duration300; }
    // Takes 1/300 s units, not frames or milliseconds: half a second is 150, and one frame at 60
    // per second is 5.
    void setDuration300(int value) { _duration300 = value; }
    // Reach in pixels.
    double getEffectiveDistance() const { return _effectiveDistance; }
    void setEffectiveDistance(double value) { _effectiveDistance = value; }
    bool getEffectiveInfinite() const { return _effectiveInfinite; }
    // Leaves the stored distance as it is, so test this flag before using the distance.
    void setEffectiveInfinite(bool value) { _effectiveInfinite = value; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int value) { _switchId = value; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int value) { _switchObjectId = value; }
    int getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(int value) { _switchQualifierId = value; }
    int getKeyId() const { return _keyId; }
    void setKeyId(int value) { _keyId = value; }

protected:
    PhysicsExplosionData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    int _duration300 = 0;
    double _effectiveDistance = 0.0;
    bool _effectiveInfinite = false;
    int _switchId = 0;
    int _switchObjectId = 0;
    int _switchQualifierId = 0;
    int _keyId = 0;
};

}  // namespace zerv::data
