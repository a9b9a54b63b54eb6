/*
 * Holds the settings of one force field on top of what PhysicsForceBaseData keeps. Attraction and
 * repulsion each have their own switch and key members, so both sets are held at once and a change
 * to one leaves the other alone. The setters here store what they are given without checks and do
 * not touch related members: turning on the infinite flag, for instance, keeps the distance as it
 * was.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsForceBaseData.h"

namespace zerv::data {

// An attraction or repulsion field, switched by switches or operation keys.
class PhysicsForceData : public PhysicsForceBaseData {
public:
    // A null result leaves the owning part with null physics data, so test it before use.
    static engine::RefPtr<PhysicsForceData> create(const rapidjson::Value& json);

    // The field attracts; otherwise it repels.
    bool getAttractiveForce() const { return _attractiveForce; }
    void setAttractiveForce(bool value) { _attractiveForce = value; }
    bool getConstantForce() const { return _constantForce; }
    void setConstantForce(bool value) { _constantForce = value; }
    // Reach in pixels.
    double getDistance() const { return _distance; }
    void setDistance(double value) { _distance = value; }
    bool getInfinite() const { return _infinite; }
    void setInfinite(bool value) { _infinite = value; }
    int getAttractiveForceSwitchId() const { return _attractiveForceSwitchId; }
    void setAttractiveForceSwitchId(int value) { _attractiveForceSwitchId = value; }
    int getAttractiveForceSwitchObjectId() const { return _attractiveForceSwitchObjectId; }
    void setAttractiveForceSwitchObjectId(int value) { _attractiveForceSwitchObjectId = value; }
    int getAttractiveForceSwitchQualifierId() const { return _attractiveForceSwitchQualifierId; }
    void setAttractiveForceSwitchQualifierId(int value) { _attractiveForceSwitchQualifierId = value; }
    int getRepulsiveForceSwitchId() const { return _repulsiveForceSwitchId; }
    void setRepulsiveForceSwitchId(int value) { _repulsiveForceSwitchId = value; }
    int getRepulsiveForceSwitchObjectId() const { return _repulsiveForceSwitchObjectId; }
    void setRepulsiveForceSwitchObjectId(int value) { _repulsiveForceSwitchObjectId = value; }
    int getRepulsiveForceSwitchQualifierId() const { return _repulsiveForceSwitchQualifierId; }
    void setRepulsiveForceSwitchQualifierId(int value) { _repulsiveForceSwitchQualifierId = value; }
    int getAttractiveForceKeyId() const { return _attractiveForceKeyId; }
    void setAttractiveForceKeyId(int value) { _attractiveForceKeyId = value; }
    int getRepulsiveForceKeyId() const { return _repulsiveForceKeyId; }
    void setRepulsiveForceKeyId(int value) { _repulsiveForceKeyId = value; }

protected:
    // Protected, so outside code gets instances through create and not unread ones from new.
    PhysicsForceData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    // False means repelling, so a record that nothing has filled in yet repels.
    bool _attractiveForce = false;
    bool _constantForce = false;
    double _distance = 0.0;
    bool _infinite = false;
    // Two parallel groups of three ids, attractive here and repulsive below; nothing in the class
    // links them.
    int _attractiveForceSwitchId = 0;
    int _attractiveForceSwitchObjectId = 0;
    int _attractiveForceSwitchQualifierId = 0;
    int _repulsiveForceSwitchId = 0;
    int _repulsiveForceSwitchObjectId = 0;
    int _repulsiveForceSwitchQualifierId = 0;
    int _attractiveForceKeyId = 0;
    int _repulsiveForceKeyId = 0;
};

}  // namespace zerv::data
