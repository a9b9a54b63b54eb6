/*
 * Reads group settings from script objects, preferring the current property name and falling back
 * to the older ones. The choice rests on hasJsProperty, so a current property that is present but
 * unreadable does not bring in the old one.
 */
#include "data/ObjectCommandTargetProperties.h"

#include <jsapi.h>

#include "script/ScriptProperty.h"

namespace zerv::data {

bool hasJsProperty(JSContext* cx, JS::HandleObject object, const char* name) {
    if (!cx) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, name, &value);
    // Null is not undefined, so a property set to null counts as present.
    return !jsvalIsUndefined(value);
}

bool readObjectGroup(JSContext* cx, JS::HandleObject object, const char* groupName, const char* typeName,
                     int* out) {
    if (hasJsProperty(cx, object, groupName)) return getJsPropertyInt(cx, object, groupName, out);
    // Read into a local so that a failed read leaves the destination untouched. A type of 1
    // becomes group 0, and 0 becomes -1.
    int type = 0;
    if (!getJsPropertyInt(cx, object, typeName, &type)) return false;
    *out = type - 1;
    return true;
}

bool readTargetObjectGroup(JSContext* cx, JS::HandleObject object, int* out) {
    return readObjectGroup(cx, object, "targetObjectGroup", "targetObjectType", out);
}

// Missing flags count as true: player false alone gives 1, both false give 3, neither present
// gives 0.
int groupMaskOfFalseFlags(JSContext* cx, JS::HandleObject object, const char* playerName,
                          const char* enemyName) {
    int mask = 0;
    bool flag = true;
    if (getJsPropertyBool(cx, object, playerName, &flag) && !flag) mask |= 1;
    flag = true;
    if (getJsPropertyBool(cx, object, enemyName, &flag) && !flag) mask |= 2;
    return mask;
}

void readExcludeObjectGroupBit(JSContext* cx, JS::HandleObject object, int* out) {
    if (hasJsProperty(cx, object, "excludeObjectGroupBit")) {
        getJsPropertyInt(cx, object, "excludeObjectGroupBit", out);
        return;
    }
    *out = groupMaskOfFalseFlags(cx, object, "playerObject", "enemyObject");
}

}  // namespace zerv::data
