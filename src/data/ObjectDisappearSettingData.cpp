/*
 * Builds an object's disappear setting from a JSON value in two steps: create allocates an empty
 * record, and init fills it through a JsonReader. The required keys are checked before any field
 * is written, so a rejected value gives null rather than a partly filled record.
 */
#include "data/ObjectDisappearSettingData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<ObjectDisappearSettingData> ObjectDisappearSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectDisappearSettingData> record(new ObjectDisappearSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectDisappearSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object disappear setting");
    // The setting is whole or absent: each of these must be present.
    for (const char* key : {"otherObjectDecrementHp", "decrement", "targetObjectType", "targetObjectGroup",
                            "targetObjectId", "damageRange", "cameraRangeAdjust"}) {
        // Stops at the first gap: a value lacking both decrement and damageRange logs only
        // decrement.
        if (!in.has(key)) {
            engine::Log::warning("disappear setting: \"%s\" is missing; the object has no disappear setting",
                                 key);
            return false;
        }
    }
    _otherObjectDecrementHp = in.getBool("otherObjectDecrementHp");
    _decrement = in.getInt(NumberKind::Whole, "decrement");
    _targetObjectType = static_cast<EnumTargetObjectType>(in.getInt(NumberKind::Selector, "targetObjectType"));
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _damageRange = static_cast<EnumDamageRange>(in.getInt(NumberKind::Selector, "damageRange"));
    _cameraRangeAdjust = in.getInt(NumberKind::Whole, "cameraRangeAdjust");
    // Not among the required keys above, so a missing command list does not reject the setting.
    _objCommandList = ObjectCommandData::createList(in.getArray("objCommandList"));
    return true;
}

}  // namespace zerv::data
