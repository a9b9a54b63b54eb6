/*
 * Builds the attack setting command from project JSON or from a script object. JSON supplies each
 * field directly, while the script way starts from defaults and can derive the group masks from
 * area flags, then the hit flags from those masks. That derivation makes the order of the script
 * reads matter: an explicit hit flag is read first and must survive the later steps.
 */
#include "data/ObjectCommandAttackSettingData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ObjectCommandTargetProperties.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandAttackSettingData> ObjectCommandAttackSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandAttackSettingData> command(new ObjectCommandAttackSettingData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandAttackSettingData> ObjectCommandAttackSettingData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandAttackSettingData> command(new ObjectCommandAttackSettingData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandAttackSettingData::init(const rapidjson::Value& json) {
    // Nothing of this command is read if the base part fails; create then returns null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _attackChange = in.getDouble(NumberKind::Whole, "attackChange");
    _hitObjectFlag = in.getBool("hitObjectFlag");
    _objectGroupBit = in.getInt(NumberKind::Bits, "objectGroupBit");
    _hitTileFlag = in.getBool("hitTileFlag");
    _tileGroupBit = in.getInt(NumberKind::Bits, "tileGroupBit");
    _attributeType = in.getInt(NumberKind::Selector, "attributeType");
    _attributePresetId = in.getInt(NumberKind::Id, "attributePresetId");
    _attributeValue = in.getInt(NumberKind::Whole, "attributeValue");
    return true;
}

bool ObjectCommandAttackSettingData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The rate is a percentage, so 100.0 means an unchanged attack, whereas a JSON command without
    // the key reads 0.
    _attackChange = 100.0;
    _hitObjectFlag = false;
    _objectGroupBit = 0;
    _hitTileFlag = false;
    _tileGroupBit = 0;
    _attributeType = 0;
    // The preset starts at 1 here, but it has no effect while the attribute type is 0.
    _attributePresetId = 1;
    _attributeValue = 0;
    getJsPropertyDouble(cx, object, "attackChange", &_attackChange);
    getJsPropertyBool(cx, object, "hitObjectFlag", &_hitObjectFlag);
    // objectGroupBit, or else the groups whose attack-area flag is false;
    // then, unless hitObjectFlag is given, the attack hits objects exactly
    // when that mask is not empty.
    if (hasJsProperty(cx, object, "objectGroupBit")) {
        // With an explicit mask the hit flag is not derived: a mask of 3 without hitObjectFlag
        // still leaves the flag false.
        getJsPropertyInt(cx, object, "objectGroupBit", &_objectGroupBit);
    } else {
        // With only enemyAttackArea false, the mask is 2 (bit 1), so the flag below becomes true
        // unless the script gave its own value.
        _objectGroupBit = groupMaskOfFalseFlags(cx, object, "playerAttackArea", "enemyAttackArea");
        if (!hasJsProperty(cx, object, "hitObjectFlag")) _hitObjectFlag = _objectGroupBit != 0;
    }
    getJsPropertyBool(cx, object, "hitTileFlag", &_hitTileFlag);
    // tileGroupBit, or else 1 when "tileAttackArea:" (the name ends with a
    // colon) is false; then, unless hitTileFlag is given, the attack hits
    // tiles exactly when that mask is 1.
    if (hasJsProperty(cx, object, "tileGroupBit")) {
        getJsPropertyInt(cx, object, "tileGroupBit", &_tileGroupBit);
    } else {
        // Starts as true so that a missing property yields mask 0; only an explicit false selects
        // the tile group.
        bool tileAttackArea = true;
        // The read has to stay left of the && because it fills tileAttackArea before the right
        // side tests it.
        _tileGroupBit =
            getJsPropertyBool(cx, object, "tileAttackArea:", &tileAttackArea) && !tileAttackArea ? 1 : 0;
        if (!hasJsProperty(cx, object, "hitTileFlag")) _hitTileFlag = _tileGroupBit == 1;
    }
    getJsPropertyInt(cx, object, "attributeType", &_attributeType);
    getJsPropertyInt(cx, object, "attributePresetId", &_attributePresetId);
    getJsPropertyInt(cx, object, "attributeValue", &_attributeValue);
    return true;
}

}  // namespace zerv::data
