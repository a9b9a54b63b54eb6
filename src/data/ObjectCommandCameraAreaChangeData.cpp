#include "data/ObjectCommandCameraAreaChangeData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/MemberRange.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandCameraAreaChangeData> ObjectCommandCameraAreaChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandCameraAreaChangeData> command(new ObjectCommandCameraAreaChangeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandCameraAreaChangeData> ObjectCommandCameraAreaChangeData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandCameraAreaChangeData> command(new ObjectCommandCameraAreaChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandCameraAreaChangeData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    const std::string record = recordName(TYPE);
    _xRate = readDoubleWithin(in, record, "xRate", -FACTOR_LIMIT, FACTOR_LIMIT, 0.0);
    _yRate = readDoubleWithin(in, record, "yRate", -FACTOR_LIMIT, FACTOR_LIMIT, 0.0);
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _positionType = EnumPosition::Center;
    return true;
}

bool ObjectCommandCameraAreaChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _xRate = 1.0;
    _yRate = 1.0;
    _duration300 = 300;
    _positionType = static_cast<EnumPosition>(0);
    getJsPropertyDouble(cx, object, "xRate", &_xRate);
    getJsPropertyDouble(cx, object, "yRate", &_yRate);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
