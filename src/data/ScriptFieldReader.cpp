/*
 * Reads an object group from a script object, preferring the newer property over the older one.
 */
#include "data/ScriptFieldReader.h"

#include <jsapi.h>

namespace zerv::data {

bool readJsObjectGroup(JSContext* cx, JS::HandleObject object, const char* groupName, const char* olderName,
                       int* group) {
    if (!cx || !group) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, groupName, &value);
    if (!jsvalIsUndefined(value)) return getJsPropertyInt(cx, object, groupName, group);
    // The local keeps *group untouched when the read fails; an older value of 1 becomes group 0.
    int older = 0;
    if (!getJsPropertyInt(cx, object, olderName, &older)) return false;
    *group = older - 1;
    return true;
}

}  // namespace zerv::data
