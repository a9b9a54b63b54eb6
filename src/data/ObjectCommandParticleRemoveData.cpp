/*
 * Builds the parameters of a particle removal from project JSON or from a script object. Each
 * create overload runs its own init and returns null if that init fails. The script init stores
 * its defaults before it reads properties, so a property that is left out keeps its default.
 */
#include "data/ObjectCommandParticleRemoveData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandParticleRemoveData> ObjectCommandParticleRemoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandParticleRemoveData> command(new ObjectCommandParticleRemoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandParticleRemoveData> ObjectCommandParticleRemoveData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandParticleRemoveData> command(new ObjectCommandParticleRemoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandParticleRemoveData::init(const rapidjson::Value& json) {
    // This is the only failing path of the JSON init; once the base class accepts the value, the
    // result is true.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _particleId = in.getInt(NumberKind::Id, "particleId");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targettingType = static_cast<EnumTargettingType>(in.getInt(NumberKind::Selector, "targettingType"));
    return true;
}

bool ObjectCommandParticleRemoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The default differs from the -1 used for the target fields, so a script that passes -1 as
    // particleId stores something other than one that passes nothing.
    _particleId = -2;
    _targetObjectId = -1;
    _targetObjectGroup = -1;
    _targettingType = static_cast<EnumTargettingType>(5);
    getJsPropertyInt(cx, object, "particleId", &_particleId);
    getJsPropertyEnum(cx, object, "targettingType", &_targettingType);
    // Two property names are handed over for this one field, whereas the JSON form has only
    // targetObjectGroup.
    readJsObjectGroup(cx, object, "targetObjectGroup", "targetObjectType", &_targetObjectGroup);
    getJsPropertyInt(cx, object, "targetObjectId", &_targetObjectId);
    return true;
}

}  // namespace zerv::data
