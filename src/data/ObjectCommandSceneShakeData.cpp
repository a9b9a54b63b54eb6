/*
 * Fills scene shake commands from project JSON or from a script object, with one init for each
 * source. The JSON path first needs the shared base fields to load and then reads this kind's own
 * parameters. The script path only marks the type, lays down defaults and then passes the same
 * fields to the property reads.
 */
#include "data/ObjectCommandSceneShakeData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneShakeData> ObjectCommandSceneShakeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneShakeData> command(new ObjectCommandSceneShakeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSceneShakeData> ObjectCommandSceneShakeData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSceneShakeData> command(new ObjectCommandSceneShakeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSceneShakeData::init(const rapidjson::Value& json) {
    // A failure here ends the load before any shake field is touched, and create then returns
    // null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // Without the key the shake has length 0, unlike the 300 a script starts from.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _fadeIn = in.getBool("fadeIn");
    _fadeOut = in.getBool("fadeOut");
    _interval300 = in.getInt(NumberKind::Duration300, "interval300", 0);
    _height = in.getInt(NumberKind::Extent, "height");
    _heightDispersion = in.getInt(NumberKind::Extent, "heightDispersion");
    _width = in.getInt(NumberKind::Extent, "width");
    _widthDispersion = in.getInt(NumberKind::Extent, "widthDispersion");
    return true;
}

bool ObjectCommandSceneShakeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _duration300 = 300;
    _fadeIn = false;
    _fadeOut = false;
    // An interval of 30 against a duration of 300 gives a movement every 0.1 s, so ten intervals
    // fit in the one-second default shake.
    _interval300 = 30;
    _height = 16;
    _heightDispersion = 16;
    _width = 8;
    _widthDispersion = 8;
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "fadeIn", &_fadeIn);
    getJsPropertyBool(cx, object, "fadeOut", &_fadeOut);
    getJsPropertyInt(cx, object, "interval300", &_interval300);
    getJsPropertyInt(cx, object, "height", &_height);
    getJsPropertyInt(cx, object, "heightDispersion", &_heightDispersion);
    getJsPropertyInt(cx, object, "width", &_width);
    getJsPropertyInt(cx, object, "widthDispersion", &_widthDispersion);
    return true;
}

}  // namespace zerv::data
