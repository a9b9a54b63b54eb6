/*
 * Builds the menu show command along three paths: JSON, a script object or plain values. Each
 * create allocates the command, runs the init for its source and returns nullptr if that reports
 * false. Only the JSON path calls the base init, which can reject the input; the script and value
 * paths set the kind through initScript and end with true.
 */
#include "data/ObjectCommandMenuShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandMenuShowData> ObjectCommandMenuShowData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandMenuShowData> command(new ObjectCommandMenuShowData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandMenuShowData> ObjectCommandMenuShowData::create(JSContext* cx,
                                                                            JS::HandleObject object) {
    engine::RefPtr<ObjectCommandMenuShowData> command(new ObjectCommandMenuShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandMenuShowData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _layerId = in.getInt(NumberKind::Id, "layerId");
    _useEffect = in.getBool("useEffect");
    _effectType = in.getInt(NumberKind::Selector, "effectType");
    _fadein = in.getBool("fadein");
    // A missing time becomes 0 here, against 300 (1 second) on the script path, so the same
    // omission gives a different duration by source.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    return true;
}

bool ObjectCommandMenuShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A negative id shows nothing, so a script that leaves out layerId gets a command that brings
    // up no layer. The default must be set before the reads below, or it would overwrite the
    // script's value.
    _layerId = -1;
    _useEffect = false;
    _effectType = -1;
    _fadein = false;
    _duration300 = 300;
    getJsPropertyInt(cx, object, "layerId", &_layerId);
    getJsPropertyBool(cx, object, "useEffect", &_useEffect);
    getJsPropertyInt(cx, object, "effectType", &_effectType);
    getJsPropertyBool(cx, object, "fadein", &_fadein);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

engine::RefPtr<ObjectCommandMenuShowData> ObjectCommandMenuShowData::create(int layerId, bool useEffect,
                                                                            int effectType, bool fadein,
                                                                            int duration300) {
    engine::RefPtr<ObjectCommandMenuShowData> command(new ObjectCommandMenuShowData());
    return command->init(layerId, useEffect, effectType, fadein, duration300) ? command : nullptr;
}

bool ObjectCommandMenuShowData::init(int layerId, bool useEffect, int effectType, bool fadein,
                                     int duration300) {
    // The five values go in through the setters unchanged, so a negative layerId or a zero
    // duration is stored as passed.
    initScript(TYPE);
    setLayerId(layerId);
    setUseEffect(useEffect);
    setEffectType(effectType);
    setFadein(fadein);
    setDuration300(duration300);
    return true;
}

}  // namespace zerv::data
