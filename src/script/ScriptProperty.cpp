/*
 * Fetches named properties of script objects and converts them by the kind of value found, without
 * calling script conversions such as valueOf. The typed readers all fetch through getJsProperty,
 * which turns a throwing read into undefined, so they ignore its return value and branch on the
 * value alone. They write the destination only in a branch that accepts the value.
 */
#include "script/ScriptProperty.h"

#include <cstdint>

#include <js/Conversions.h>
#include <jsapi.h>

#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"

namespace zerv {

bool getJsProperty(JSContext* cx, JS::HandleObject object, const char* name, JS::MutableHandleValue out) {
    // Set before the argument test, so callers that ignore the return value find undefined on the
    // early return as well.
    out.setUndefined();
    if (!cx || !object || !name) return false;
    JSAutoRealm realm(cx, object);
    if (JS_GetProperty(cx, object, name, out)) return true;
    // A throwing getter: the property counts as absent, and the script error
    // is reported instead of staying pending on the context.
    out.setUndefined();
    if (engine::ScriptingCore* host = engine::ScriptingCore::fromContext(cx)) {
        host->reportPendingException();
    } else {
        // An exception left pending would show up as the failure of some later, unrelated engine
        // call on this context.
        JS_ClearPendingException(cx);
    }
    return false;
}

bool getJsPropertyBool(JSContext* cx, JS::HandleObject object, const char* name, bool* out) {
    // cx is tested before the rooted value is made, since rooting needs a context.
    if (!cx || !out) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, name, &value);
    // NaN compares unequal to 0.0 and so gives true, unlike JavaScript's own truth rule; 0.5 gives
    // true and -0.0 false. The string "false" leaves the caller's default.
    if (value.isBoolean()) {
        *out = value.toBoolean();
    } else if (value.isInt32()) {
        *out = value.toInt32() != 0;
    } else if (value.isDouble()) {
        *out = value.toDouble() != 0.0;
    } else if (value.isNull()) {
        *out = false;
    } else {
        return false;
    }
    return true;
}

bool getJsPropertyInt(JSContext* cx, JS::HandleObject object, const char* name, int* out) {
    if (!cx || !out) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, name, &value);
    // -2.9 gives -2. NaN counts as a number, so it replaces the caller's default with INT32_MIN
    // and the reader still returns true.
    if (value.isNumber()) {
        *out = jsValueToInt(value);
    } else if (value.isBoolean()) {
        *out = value.toBoolean() ? 1 : 0;
    } else if (value.isNull()) {
        *out = 0;
    } else {
        return false;
    }
    return true;
}

bool getJsPropertyDouble(JSContext* cx, JS::HandleObject object, const char* name, double* out) {
    if (!cx || !out) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, name, &value);
    // NaN and infinities pass through unchanged with true, so a caller that needs a finite value
    // must test for it.
    if (value.isNumber()) {
        *out = value.toNumber();
    } else if (value.isBoolean()) {
        *out = value.toBoolean() ? 1.0 : 0.0;
    } else if (value.isNull()) {
        *out = 0.0;
    } else {
        return false;
    }
    return true;
}

bool getJsAssignScript(JSContext* cx, JS::HandleObject object, std::string* out) {
    if (!cx || !out) return false;
    JS::RootedValue value(cx);
    getJsProperty(cx, object, "assignScript", &value);
    // Null is an explicit way to empty the text, whereas undefined fails the kind test below and
    // keeps what out held.
    if (value.isNull()) {
        out->clear();
        return true;
    }
    if (!value.isString() && !value.isNumber() && !value.isBoolean()) return false;
    // Strings, numbers and booleans convert without running script code.
    JSAutoRealm realm(cx, object);
    std::string text;
    if (!engine::scriptValueToString(cx, value, text)) {
        JS_ClearPendingException(cx);
        return false;
    }
    *out = std::move(text);
    return true;
}

bool jsvalIsUndefined(JS::HandleValue value) {
    return value.isUndefined();
}

bool jsvalIsNull(JS::HandleValue value) {
    return value.isNull();
}

int jsValueToInt(JS::HandleValue value) {
    int32_t number = 0;
    // The conversion gets no context and works on the value alone. A result of 0 can mean zero or
    // not a number, so callers that must tell them apart test isNumber() first, as
    // getJsPropertyInt does.
    return engine::fromScript(nullptr, value, number) ? number : 0;
}

}  // namespace zerv
