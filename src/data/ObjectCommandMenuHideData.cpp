/*
 * Builds the menu hide command from JSON, a script object or plain values, each with its own
 * create and init pair. The JSON init runs the base init and looks up this kind's parameters; the
 * other two call initScript with TYPE instead. The value-based init has no defaults, so its caller
 * decides all six settings. A false init becomes nullptr in create.
 */
#include "data/ObjectCommandMenuHideData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandMenuHideData> ObjectCommandMenuHideData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandMenuHideData> command(new ObjectCommandMenuHideData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandMenuHideData> ObjectCommandMenuHideData::create(JSContext* cx,
                                                                            JS::HandleObject object) {
    engine::RefPtr<ObjectCommandMenuHideData> command(new ObjectCommandMenuHideData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandMenuHideData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _hideExceptInitial = in.getBool("hideExceptInitial");
    _useEffect = in.getBool("useEffect");
    _effectType = in.getInt(NumberKind::Selector, "effectType");
    _fadeout = in.getBool("fadeout");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    // Passing the field as its own fallback ties the result for a missing key to the in-class
    // initialiser; change that and JSON without the key loads differently.
    _disableObjects = in.getBool("disableObjects", _disableObjects);
    return true;
}

bool ObjectCommandMenuHideData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Defaults go in before the reads so that omitted properties keep them. A script that sets
    // only fadeout to true gets a fade of 300/300 = 1 second, where JSON without duration300 gets
    // 0.
    _hideExceptInitial = false;
    _useEffect = false;
    _effectType = -1;
    _fadeout = false;
    _duration300 = 300;
    _disableObjects = true;
    getJsPropertyBool(cx, object, "hideExceptInitial", &_hideExceptInitial);
    getJsPropertyBool(cx, object, "useEffect", &_useEffect);
    getJsPropertyInt(cx, object, "effectType", &_effectType);
    getJsPropertyBool(cx, object, "fadeout", &_fadeout);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "disableObjects", &_disableObjects);
    return true;
}

engine::RefPtr<ObjectCommandMenuHideData> ObjectCommandMenuHideData::create(bool hideExceptInitial,
                                                                            bool useEffect, int effectType,
                                                                            bool fadeout, int duration300,
                                                                            bool disableObjects) {
    engine::RefPtr<ObjectCommandMenuHideData> command(new ObjectCommandMenuHideData());
    return command->init(hideExceptInitial, useEffect, effectType, fadeout, duration300, disableObjects)
               ? command
               : nullptr;
}

bool ObjectCommandMenuHideData::init(bool hideExceptInitial, bool useEffect, int effectType, bool fadeout,
                                     int duration300, bool disableObjects) {
    // The base part is set up through initScript here too, as there is no JSON value for the base
    // init to read.
    initScript(TYPE);
    setHideExceptInitial(hideExceptInitial);
    setUseEffect(useEffect);
    setEffectType(effectType);
    setFadeout(fadeout);
    setDuration300(duration300);
    setDisableObjects(disableObjects);
    return true;
}

}  // namespace zerv::data
