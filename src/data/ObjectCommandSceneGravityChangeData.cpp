/*
 * Builds the parameters of a temporary gravity change, from project JSON or from a script object.
 * The init for each source fills the same four fields, and create passes the command on only if it
 * succeeded.
 */
#include "data/ObjectCommandSceneGravityChangeData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneGravityChangeData> ObjectCommandSceneGravityChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneGravityChangeData> command(new ObjectCommandSceneGravityChangeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSceneGravityChangeData> ObjectCommandSceneGravityChangeData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSceneGravityChangeData> command(new ObjectCommandSceneGravityChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSceneGravityChangeData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _gravity = in.getDouble(NumberKind::Speed, "gravity");
    _direction = in.getDouble(NumberKind::Angle, "direction");
    // Read even when durationUnlimited is true, so the stored time says nothing by itself about
    // how long the change lasts.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    return true;
}

bool ObjectCommandSceneGravityChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The defaults describe full gravity straight down for one second. A script that passes only
    // gravity 50 thus gets half strength, still at 180 degrees, for 300 / 300 = 1 second. The
    // zeros of the member initialisers would instead mean no strength and a direction of straight
    // up.
    _gravity = 100.0;
    _direction = 180.0;
    _duration300 = 300;
    _durationUnlimited = false;
    getJsPropertyDouble(cx, object, "gravity", &_gravity);
    getJsPropertyDouble(cx, object, "direction", &_direction);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    return true;
}

}  // namespace zerv::data
