/*
 * Fills a reset entry from JSON or from a script object, reading the same three properties by
 * either route. Both init methods return true, so an incomplete source still yields an entry, made
 * up with defaults that differ between the two routes.
 */
#include "data/SwitchVariableResetEntry.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<SwitchVariableResetEntry> SwitchVariableResetEntry::create(const rapidjson::Value& json) {
    engine::RefPtr<SwitchVariableResetEntry> entry(new SwitchVariableResetEntry());
    return entry->init(json) ? entry : nullptr;
}

engine::RefPtr<SwitchVariableResetEntry> SwitchVariableResetEntry::create(JSContext* cx,
                                                                          JS::HandleObject object) {
    engine::RefPtr<SwitchVariableResetEntry> entry(new SwitchVariableResetEntry());
    return entry->init(cx, object) ? entry : nullptr;
}

bool SwitchVariableResetEntry::init(const rapidjson::Value& json) {
    JsonReader in(json, "switch variable reset entry");
    _swtch = in.getBool("swtch");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _itemId = in.getInt(NumberKind::Id, "itemId");
    return true;
}

bool SwitchVariableResetEntry::init(JSContext* cx, JS::HandleObject object) {
    // Assigned before the reads because their results are not checked: a property that leaves its
    // target unwritten keeps these values, not the member initializers false, 0 and 0.
    _swtch = true;
    _objectId = -1;
    _itemId = -1;
    getJsPropertyBool(cx, object, "swtch", &_swtch);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyInt(cx, object, "itemId", &_itemId);
    return true;
}

}  // namespace zerv::data
