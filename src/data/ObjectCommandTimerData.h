#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Starts or stops a timer that runs on a variable, counting up or down over a time span.
class ObjectCommandTimerData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::Timer;

    static engine::RefPtr<ObjectCommandTimerData> create(const rapidjson::Value& json);
    // From a script object: start a count-up of 1 s on variable -1 of object -1, changed by the properties of
    // the same names.
    static engine::RefPtr<ObjectCommandTimerData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "timer"; the two qualifiers may be absent (-1).
    bool init(const rapidjson::Value& json) override;

    // Start the timer (true) or stop it (false).
    bool getStart() const { return _start; }
    void setStart(bool value) { _start = value; }
    // Object of the timer variable.
    int getTimerVariableObjectId() const { return _timerVariableObjectId; }
    void setTimerVariableObjectId(int value) { _timerVariableObjectId = value; }
    // Which instance of that object.
    int getTimerVariableQualifierId() const { return _timerVariableQualifierId; }
    void setTimerVariableQualifierId(int value) { _timerVariableQualifierId = value; }
    // The timer variable.
    int getTimerVariableId() const { return _timerVariableId; }
    void setTimerVariableId(int value) { _timerVariableId = value; }
    // Count up (true) or down (false).
    bool getCountUp() const { return _countUp; }
    void setCountUp(bool value) { _countUp = value; }
    // Source of the time span: 0 second300, 1 the value of the second variable.
    int getSecondType() const { return _secondType; }
    void setSecondType(int value) { _secondType = value; }
    // Time span in 1/300 s.
    int getSecond300() const { return _second300; }
    void setSecond300(int value) { _second300 = value; }
    // Object of the variable holding the time span in seconds.
    int getSecondVariableObjectId() const { return _secondVariableObjectId; }
    void setSecondVariableObjectId(int value) { _secondVariableObjectId = value; }
    // Which instance of that object.
    int getSecondVariableQualifierId() const { return _secondVariableQualifierId; }
    void setSecondVariableQualifierId(int value) { _secondVariableQualifierId = value; }
    // The variable holding the time span.
    int getSecondVariableId() const { return _secondVariableId; }
    void setSecondVariableId(int value) { _secondVariableId = value; }

private:
    ObjectCommandTimerData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _start = false;
    int _timerVariableObjectId = 0;
    int _timerVariableQualifierId = 0;
    int _timerVariableId = 0;
    bool _countUp = false;
    int _secondType = 0;
    int _second300 = 0;
    int _secondVariableObjectId = 0;
    int _secondVariableQualifierId = 0;
    int _secondVariableId = 0;
};

}  // namespace zerv::data
