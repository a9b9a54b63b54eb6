/*
 * Builds the parameters for showing a particle animation, from project JSON or from a script
 * object. Both routes fill the same fields and end in a create that returns the command or null.
 * They part ways on missing values: the script route starts from usable defaults, the JSON route
 * from zeros.
 */
#include "data/ObjectCommandParticleShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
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
    _particleId = in.getInt(NumberKind::Id, "particleId");
    _positionType = in.getInt(NumberKind::Selector, "positionType");
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    // The explicit 0 is the fallback for a missing key, so JSON without duration300 gives no
    // emission time, while a script gets 300.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    return true;
}

bool ObjectCommandParticleShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // With nothing but a particleId, a script gets an emission at the executing object, without
    // offset, for 300 / 300 = 1 second.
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
    // useConnect and connectId are read independently. A script that passes only connectId 3 has
    // the 3 stored, but useConnect stays false.
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    // Setting this does not clear _duration300; both values are kept side by side.
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    return true;
}

}  // namespace zerv::data
