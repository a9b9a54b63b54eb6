/*
 * Builds a timer command either from project JSON or from a script object. Both factories
 * construct the object through the private constructor, run the matching init and return null if
 * it reports failure. The JSON path lets the base class read its share first and then takes the
 * timer's own parameters; the script path sets a complete default command and lets the object's
 * properties overwrite it.
 */
#include "data/ObjectCommandTimerData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandTimerData> ObjectCommandTimerData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandTimerData> command(new ObjectCommandTimerData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandTimerData> ObjectCommandTimerData::create(JSContext* cx,
                                                                      JS::HandleObject object) {
    engine::RefPtr<ObjectCommandTimerData> command(new ObjectCommandTimerData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandTimerData::init(const rapidjson::Value& json) {
    // The base part goes first: if it fails, no timer field has been assigned and create returns
    // null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _start = in.getBool("start");
    _timerVariableObjectId = in.getInt(NumberKind::Id, "timerVariableObjectId");
    // An absent qualifier becomes -1, which stays distinct from a stored 0.
    _timerVariableQualifierId = in.getInt(NumberKind::Id, "timerVariableQualifierId", -1);
    _timerVariableId = in.getInt(NumberKind::Id, "timerVariableId");
    _countUp = in.getBool("countUp");
    _secondType = in.getInt(NumberKind::Selector, "secondType");
    _second300 = in.getInt(NumberKind::Duration300, "second300", 0);
    _secondVariableObjectId = in.getInt(NumberKind::Id, "secondVariableObjectId");
    _secondVariableQualifierId = in.getInt(NumberKind::Id, "secondVariableQualifierId", -1);
    _secondVariableId = in.getInt(NumberKind::Id, "secondVariableId");
    return true;
}

bool ObjectCommandTimerData::init(JSContext* cx, JS::HandleObject object) {
    // Stands in for the base init(json), since there is no JSON to read on this path.
    initScript(TYPE);
    // The defaults must precede the property reads, because the member initialisers are 0 and
    // false. A script object with only second300 = 900 thus gives a started count-up of 900 / 300
    // = 3 s on variable -1.
    _start = true;
    _timerVariableObjectId = -1;
    _timerVariableQualifierId = -1;
    _timerVariableId = -1;
    _countUp = true;
    // Type 0 takes the span from second300, so the second variable's -1 ids do not matter until a
    // script sets secondType to 1.
    _secondType = 0;
    _second300 = 300;
    _secondVariableObjectId = -1;
    _secondVariableQualifierId = -1;
    _secondVariableId = -1;
    getJsPropertyBool(cx, object, "start", &_start);
    getJsPropertyInt(cx, object, "timerVariableObjectId", &_timerVariableObjectId);
    getJsPropertyInt(cx, object, "timerVariableQualifierId", &_timerVariableQualifierId);
    getJsPropertyInt(cx, object, "timerVariableId", &_timerVariableId);
    getJsPropertyBool(cx, object, "countUp", &_countUp);
    getJsPropertyInt(cx, object, "secondType", &_secondType);
    getJsPropertyInt(cx, object, "second300", &_second300);
    getJsPropertyInt(cx, object, "secondVariableObjectId", &_secondVariableObjectId);
    getJsPropertyInt(cx, object, "secondVariableQualifierId", &_secondVariableQualifierId);
    getJsPropertyInt(cx, object, "secondVariableId", &_secondVariableId);
    return true;
}

}  // namespace zerv::data
