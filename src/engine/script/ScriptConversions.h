#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <js/Array.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

// Conversions between script values and native values. Readers take a rooted
// handle and return false, leaving the output untouched, when the value is
// not of the kind asked for; they never convert between kinds (use
// scriptValueToString for the script's own string conversion). Writers fill
// a rooted handle and return false only when the engine is out of memory.
// Callers are inside the realm of the host's global object.
namespace engine {

// --- reading -------------------------------------------------------------
// The most characters a native takes from one string, and the most elements
// from one array. A longer one is refused before anything is copied, with an
// error line at the place in the script that passed it, and the reader
// gives false with no exception pending.
constexpr size_t MAX_NATIVE_TEXT = size_t{1} << 20;
constexpr uint32_t MAX_NATIVE_ARRAY = 65536;

// A string, as UTF-8 (lone surrogates become U+FFFD).
bool fromScript(JSContext* cx, JS::HandleValue value, std::string& out);
// A number. Doubles are truncated toward zero; NaN and doubles outside the
// 32-bit range read as INT32_MIN, which matches no id.
bool fromScript(JSContext* cx, JS::HandleValue value, int32_t& out);
bool fromScript(JSContext* cx, JS::HandleValue value, double& out);
bool fromScript(JSContext* cx, JS::HandleValue value, float& out);
bool fromScript(JSContext* cx, JS::HandleValue value, bool& out);
// Objects with number properties: x, y / width, height / x, y, width,
// height / r, g, b and an optional a (255 when absent). Colour channels are
// clamped to 0..255.
bool fromScript(JSContext* cx, JS::HandleValue value, Vec2& out);
bool fromScript(JSContext* cx, JS::HandleValue value, Size& out);
bool fromScript(JSContext* cx, JS::HandleValue value, Rect& out);
bool fromScript(JSContext* cx, JS::HandleValue value, Color3B& out);
bool fromScript(JSContext* cx, JS::HandleValue value, Color4B& out);
// An array whose every element converts.
template <class T>
bool fromScript(JSContext* cx, JS::HandleValue value, std::vector<T>& out);

// Any value through the script's String(value); false with a pending
// exception when that throws.
bool scriptValueToString(JSContext* cx, JS::HandleValue value, std::string& out);
// The characters of a string (or of a string value), without copying it.
size_t scriptStringLength(JS::HandleValue value);
// Reports a text or an array over its bound (see MAX_NATIVE_TEXT) where the
// script called the native; always false.
bool refuseLongText(JSContext* cx, size_t length, size_t limit);
bool refuseLongArray(JSContext* cx, uint32_t length);

// --- writing -------------------------------------------------------------
bool toScript(JSContext* cx, const std::string& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const char* value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, int32_t value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, uint32_t value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, double value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, float value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, bool value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const Vec2& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const Size& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const Rect& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const Color3B& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, const Color4B& value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, JS::HandleValue value, JS::MutableHandleValue out);
bool toScript(JSContext* cx, JS::HandleObject value, JS::MutableHandleValue out);
template <class T>
bool toScript(JSContext* cx, const std::vector<T>& values, JS::MutableHandleValue out);

// --- properties ----------------------------------------------------------
// Reads a named property and converts it; false when the property is
// missing, of another kind, or the read throws.
template <class T>
bool getProperty(JSContext* cx, JS::HandleObject object, const char* name, T& out) {
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, object, name, &value)) return false;
    return fromScript(cx, value, out);
}

// Sets a named property (plain assignment) from a native value.
template <class T>
bool setProperty(JSContext* cx, JS::HandleObject object, const char* name, const T& value) {
    JS::RootedValue v(cx);
    return toScript(cx, value, &v) && JS_SetProperty(cx, object, name, v);
}

// --- JSON ----------------------------------------------------------------
// JSON.parse; a syntax error leaves a pending SyntaxError.
bool parseJson(JSContext* cx, const std::string& text, JS::MutableHandleValue out);
// JSON.stringify; false for values that have no JSON form (undefined, a
// function) or when it throws.
bool stringifyJson(JSContext* cx, JS::HandleValue value, std::string& out);

// --- templates -----------------------------------------------------------
template <class T>
bool fromScript(JSContext* cx, JS::HandleValue value, std::vector<T>& out) {
    if (!value.isObject()) return false;
    JS::RootedObject array(cx, &value.toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray) return false;
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, array, &length)) return false;
    if (length > MAX_NATIVE_ARRAY) return refuseLongArray(cx, length);
    std::vector<T> result;
    result.reserve(length);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        T item{};
        if (!JS_GetElement(cx, array, i, &element) || !fromScript(cx, element, item)) return false;
        result.push_back(std::move(item));
    }
    out = std::move(result);
    return true;
}

template <class T>
bool toScript(JSContext* cx, const std::vector<T>& values, JS::MutableHandleValue out) {
    JS::RootedObject array(cx, JS::NewArrayObject(cx, values.size()));
    if (!array) return false;
    JS::RootedValue element(cx);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!toScript(cx, values[i], &element) ||
            !JS_SetElement(cx, array, static_cast<uint32_t>(i), element))
            return false;
    }
    out.setObject(*array);
    return true;
}

}  // namespace engine
