/*
 * Builds an effect removal command from project JSON or a script object: which effect, and which
 * target by object, group and targeting type. The two init routes fill the same four fields but
 * use different defaults.
 */
#include "data/ObjectCommandEffectRemoveData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandEffectRemoveData> ObjectCommandEffectRemoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandEffectRemoveData> command(new ObjectCommandEffectRemoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandEffectRemoveData> ObjectCommandEffectRemoveData::create(JSContext* cx,
                                                                                    JS::HandleObject object) {
    engine::RefPtr<ObjectCommandEffectRemoveData> command(new ObjectCommandEffectRemoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandEffectRemoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // No fallbacks are passed here, so the script presets of the other init do not apply to absent
    // keys in a file.
    _effectId = in.getInt(NumberKind::Id, "effectId");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targettingType = static_cast<EnumTargettingType>(in.getInt(NumberKind::Selector, "targettingType"));
    return true;
}

bool ObjectCommandEffectRemoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Presets for a script object that leaves properties out; they have to come before the reads,
    // which write into the same fields.
    _effectId = -2;
    _targetObjectId = -1;
    _targetObjectGroup = -1;
    _targettingType = static_cast<EnumTargettingType>(5);
    getJsPropertyInt(cx, object, "effectId", &_effectId);
    getJsPropertyEnum(cx, object, "targettingType", &_targettingType);
    // Two property names feed this one field, whereas the file route reads only
    // "targetObjectGroup".
    readJsObjectGroup(cx, object, "targetObjectGroup", "targetObjectType", &_targetObjectGroup);
    getJsPropertyInt(cx, object, "targetObjectId", &_targetObjectId);
    return true;
}

}  // namespace zerv::data
