#pragma once

#include <type_traits>

#include <js/TypeDecls.h>

#include "script/ScriptProperty.h"

namespace zerv {

// Reads an enumeration field with the integer reader: the number is stored
// as the enumeration's value, whatever it is (records keep numbers as read).
// True when it wrote the destination.
template <class E>
requires std::is_enum_v<E>
bool getJsPropertyEnum(JSContext* cx, JS::HandleObject object, const char* name, E* out) {
    int value = static_cast<int>(*out);
    if (!getJsPropertyInt(cx, object, name, &value)) return false;
    *out = static_cast<E>(value);
    return true;
}

}  // namespace zerv
