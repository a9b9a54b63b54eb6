/*
 * Holds the values of one slope as read from JSON. create makes the record and init fills it;
 * after that the accessors read or replace one value at a time. Effects such as the speed and jump
 * changes are split into a flag and an amount stored apart from each other, so a reader has to
 * test the flag before using the amount. The setters store what they are given with no range check
 * and touch no other member, so a caller that changes one half of such a pair has to see to the
 * other half itself.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/OthersData.h"

namespace zerv::data {

// One straight slope from (startX, startY) to (endX, endY), with the effects
// it has on the objects of the groups in objectGroupBit (bit g for group g).
class OthersSlopeData : public OthersData {
public:
    // Always succeeds. dispPriority is the scene part's, set by the part.
    static engine::RefPtr<OthersSlopeData> create(const rapidjson::Value& json);

    // The two ends are stored as given and nothing here sorts them, so startX may be greater than
    // endX, and both ends may even be the same point.
    double getStartX() const { return _startX; }
    void setStartX(double value) { _startX = value; }
    double getStartY() const { return _startY; }
    void setStartY(double value) { _startY = value; }
    double getEndX() const { return _endX; }
    void setEndX(double value) { _endX = value; }
    double getEndY() const { return _endY; }
    void setEndY(double value) { _endY = value; }
    // Starts at 0 and holds the real value once the part has called the setter, so code that sorts
    // by it has to run after that.
    int getDispPriority() const { return _dispPriority; }
    void setDispPriority(int value) { _dispPriority = value; }
    bool getPassableFromUpper() const { return _passableFromUpper; }
    void setPassableFromUpper(bool value) { _passableFromUpper = value; }
    bool getPassableFromLower() const { return _passableFromLower; }
    void setPassableFromLower(bool value) { _passableFromLower = value; }
    // 0 when the file has none: the effects then reach no object.
    int getObjectGroupBit() const { return _objectGroupBit; }
    // Replaces the whole mask. To add a group, OR its bit into the current value: groups 0 and 2
    // give 1 + 4 = 5, and adding group 3 gives 5 | 8 = 13.
    void setObjectGroupBit(int value) { _objectGroupBit = value; }
    bool getMoveSpeedChanged() const { return _moveSpeedChanged; }
    void setMoveSpeedChanged(bool value) { _moveSpeedChanged = value; }
    double getMoveSpeedChange() const { return _moveSpeedChange; }
    void setMoveSpeedChange(double value) { _moveSpeedChange = value; }
    bool getJumpChanged() const { return _jumpChanged; }
    void setJumpChanged(bool value) { _jumpChanged = value; }
    double getJumpChange() const { return _jumpChange; }
    void setJumpChange(double value) { _jumpChange = value; }
    // Each axis has its own flag and amount, so movement along x can be on while y stays off.
    bool getMoveXFlag() const { return _moveXFlag; }
    void setMoveXFlag(bool value) { _moveXFlag = value; }
    double getMoveX() const { return _moveX; }
    void setMoveX(double value) { _moveX = value; }
    bool getMoveYFlag() const { return _moveYFlag; }
    void setMoveYFlag(bool value) { _moveYFlag = value; }
    double getMoveY() const { return _moveY; }
    void setMoveY(double value) { _moveY = value; }
    bool getSlipChanged() const { return _slipChanged; }
    void setSlipChanged(bool value) { _slipChanged = value; }
    double getSlipChange() const { return _slipChange; }
    void setSlipChange(double value) { _slipChange = value; }
    // The doubled word is the usual get prefix on a member called _getDead. This effect is a bare
    // flag with no amount beside it.
    bool getGetDead() const { return _getDead; }
    void setGetDead(bool value) { _getDead = value; }
    bool getHpChanged() const { return _hpChanged; }
    void setHpChanged(bool value) { _hpChanged = value; }
    double getHpChange() const { return _hpChange; }
    void setHpChange(double value) { _hpChange = value; }
    // Without the flag the HP change repeats every 1/60 s.
    bool getTriggerPeriodically() const { return _triggerPeriodically; }
    // Turning this on leaves the period as it was, which is 0 unless something has set it, so set
    // the two together.
    void setTriggerPeriodically(bool value) { _triggerPeriodically = value; }
    // Seconds.
    double getTriggerPeriod() const { return _triggerPeriod; }
    void setTriggerPeriod(double value) { _triggerPeriod = value; }
    bool getGravityEffectChanged() const { return _gravityEffectChanged; }
    void setGravityEffectChanged(bool value) { _gravityEffectChanged = value; }
    int getGravityEffectChange() const { return _gravityEffectChange; }
    // An int, unlike the other amounts: a double passed here loses its fraction, so 0.8 is stored
    // as 0 and 1.8 as 1.
    void setGravityEffectChange(int value) { _gravityEffectChange = value; }
    double getPhysicsFriction() const { return _physicsFriction; }
    void setPhysicsFriction(double value) { _physicsFriction = value; }
    double getPhysicsRepulsion() const { return _physicsRepulsion; }
    void setPhysicsRepulsion(double value) { _physicsRepulsion = value; }

private:
    // Private, so that outside code has to go through create and cannot hold a record on which
    // init never ran.
    OthersSlopeData() = default;
    bool init(const rapidjson::Value& json);

    double _startX = 0.0;
    double _startY = 0.0;
    double _endX = 0.0;
    double _endY = 0.0;
    int _dispPriority = 0;
    bool _passableFromUpper = false;
    bool _passableFromLower = false;
    int _objectGroupBit = 0;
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
    int _gravityEffectChange = 0;
    double _physicsFriction = 0.0;
    double _physicsRepulsion = 0.0;
};

}  // namespace zerv::data
