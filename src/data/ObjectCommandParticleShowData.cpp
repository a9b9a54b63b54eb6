#include "data/ObjectCommandParticleShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/MemberRange.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandParticleShowData> ObjectCommandParticleShowData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandParticleShowData> command(new ObjectCommandParticleShowData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandParticleShowData> ObjectCommandParticleShowData::create(JSContext* cx,
                                                                                    JS::HandleObject object) {
    engine::RefPtr<ObjectCommandParticleShowData> command(new ObjectCommandParticleShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandParticleShowData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    const std::string record = recordName(TYPE);
    _particleId = in.getInt("particleId");
    _positionType = in.getInt("positionType");
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt("connectId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    return true;
}

bool ObjectCommandParticleShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _particleId = -1;
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    _duration300 = 300;
    _durationUnlimited = false;
    _positionType = 0;
    getJsPropertyInt(cx, object, "particleId", &_particleId);
    getJsPropertyInt(cx, object, "positionType", &_positionType);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    return true;
}

}  // namespace zerv::data
