#pragma once

#include <type_traits>

#include <js/RootingAPI.h>
#include <js/TypeDecls.h>

#include "script/ScriptProperty.h"

namespace zerv::data {

// An enumeration field from a script object: the integer reader, cast to the
// enumeration. True when it wrote the destination.
template <class E>
requires std::is_enum_v<E>
bool getJsPropertyEnum(JSContext* cx, JS::HandleObject object, const char* name, E* out) {
    int value = 0;
    if (!out || !getJsPropertyInt(cx, object, name, &value)) return false;
    *out = static_cast<E>(value);
    return true;
}

// An object group from a script object of a command: the integer property
// groupName when it is defined; otherwise the older property olderName, which
// counted groups from 1, minus 1 when it is readable. An unreadable but
// defined groupName does not fall back. True when group was written.
bool readJsObjectGroup(JSContext* cx, JS::HandleObject object, const char* groupName, const char* olderName,
                       int* group);

}  // namespace zerv::data
