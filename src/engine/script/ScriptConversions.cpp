/*
 * Carries values between scripts and native code: fromScript reads a script value into a native
 * type, toScript builds a script value, and the JSON helpers go through text. A fromScript returns
 * false for a value of the wrong type and writes `out` only on success. False may or may not come
 * with a pending exception: a getter that threw leaves one, a plain mismatch does not. Text bound
 * for native code passes through stringToUtf8, which holds it to MAX_NATIVE_TEXT.
 */
#include "engine/script/ScriptConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/JSON.h>
#include <js/String.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// The limit counts UTF-16 units, not the bytes written: "é" is one unit but takes two bytes in
// UTF-8, so the result may be longer than the limit.
bool stringToUtf8(JSContext* cx, JSString* string, std::string& out) {
    // Told before the string is flattened or copied: a rope of many
    // megabytes costs nothing until then.
    if (JS_GetStringLength(string) > MAX_NATIVE_TEXT)
        return refuseLongText(cx, JS_GetStringLength(string), MAX_NATIVE_TEXT);
    // Flattening allocates and may collect garbage, so the string is rooted first. Callers can
    // therefore pass an unrooted one.
    JS::RootedString rooted(cx, string);
    JSLinearString* linear = JS_EnsureLinearString(cx, rooted);
    if (!linear) return false;
    // Sized to the exact UTF-8 length beforehand, since the call below fills a buffer and does not
    // grow it.
    std::string result(JS::GetDeflatedUTF8StringLength(linear), '\0');
    JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(result.data(), result.size()));
    out = std::move(result);
    return true;
}

// Reading the property may run a getter, and a throw leaves its exception pending. A missing
// property reads as undefined and is refused without one. Nothing is coerced: "5" is not taken for
// 5.
bool numberProperty(JSContext* cx, JS::HandleObject object, const char* name, double& out) {
    JS::RootedValue value(cx);
    return JS_GetProperty(cx, object, name, &value) && fromScript(cx, value, out);
}

// NaN is handled first, as std::clamp would pass it through and casting it to an integer is
// undefined. Otherwise -20 gives 0, 300 gives 255 and 127.9 gives 127.
uint8_t colorChannel(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

// The properties are defined rather than assigned, so no setter on the prototype runs. `out` is
// set only once every field is in place, so a failure never hands out a half-filled object.
bool newObjectWith(JSContext* cx, std::initializer_list<std::pair<const char*, double>> fields,
                   JS::MutableHandleValue out) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return false;
    for (const auto& [name, number] : fields)
        if (!JS_DefineProperty(cx, object, name, number, JSPROP_ENUMERATE)) return false;
    out.setObject(*object);
    return true;
}

}  // namespace

// Strings only: a number or an object is refused, where scriptValueToString would convert it.
bool fromScript(JSContext* cx, JS::HandleValue value, std::string& out) {
    if (!value.isString()) return false;
    return stringToUtf8(cx, value.toString(), out);
}

// The engine may hold a number as an int32 or a double, so both forms are read. Fractions are cut
// towards zero: 3.9 gives 3 and -3.9 gives -3. A number that does not fit still succeeds, as the
// lowest int32: 3000000000, NaN and the infinities all give -2147483648.
bool fromScript(JSContext*, JS::HandleValue value, int32_t& out) {
    if (value.isInt32()) {
        out = value.toInt32();
        return true;
    }
    if (!value.isDouble()) return false;
    const double d = std::trunc(value.toDouble());
    // Tested before the cast, which is undefined for a value out of range. As the fraction is
    // already gone, 2147483647.5 still fits.
    if (std::isnan(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(d);
    return true;
}

bool fromScript(JSContext*, JS::HandleValue value, double& out) {
    if (!value.isNumber()) return false;
    out = value.toNumber();
    return true;
}

bool fromScript(JSContext* cx, JS::HandleValue value, float& out) {
    double d = 0;
    if (!fromScript(cx, value, d)) return false;
    out = static_cast<float>(d);
    return true;
}

// No truthiness: 0, null and "" are refused rather than read as false.
bool fromScript(JSContext*, JS::HandleValue value, bool& out) {
    if (!value.isBoolean()) return false;
    out = value.toBoolean();
    return true;
}

// Both coordinates must be there as numbers. They are read in order, and a failure on x leaves y
// unread.
bool fromScript(JSContext* cx, JS::HandleValue value, Vec2& out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    double x = 0, y = 0;
    if (!numberProperty(cx, object, "x", x) || !numberProperty(cx, object, "y", y)) return false;
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool fromScript(JSContext* cx, JS::HandleValue value, Size& out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    double w = 0, h = 0;
    if (!numberProperty(cx, object, "width", w) || !numberProperty(cx, object, "height", h)) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// Scripts see a flat object with four numbers, while the native type nests an origin and a size.
// The toScript for Rect writes the same four names, so a rectangle can go out and come back.
bool fromScript(JSContext* cx, JS::HandleValue value, Rect& out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    double x = 0, y = 0, w = 0, h = 0;
    if (!numberProperty(cx, object, "x", x) || !numberProperty(cx, object, "y", y) ||
        !numberProperty(cx, object, "width", w) || !numberProperty(cx, object, "height", h))
        return false;
    out = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    return true;
}

bool fromScript(JSContext* cx, JS::HandleValue value, Color3B& out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    double r = 0, g = 0, b = 0;
    if (!numberProperty(cx, object, "r", r) || !numberProperty(cx, object, "g", g) ||
        !numberProperty(cx, object, "b", b))
        return false;
    out = Color3B(colorChannel(r), colorChannel(g), colorChannel(b));
    return true;
}

// Alpha may be left out: {r: 1, g: 2, b: 3} becomes 1, 2, 3, 255. An alpha that is present must be
// a number, so null is refused.
bool fromScript(JSContext* cx, JS::HandleValue value, Color4B& out) {
    Color3B rgb;
    if (!fromScript(cx, value, rgb)) return false;
    // toObject needs an object, which the Color3B conversion above has already checked.
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue alpha(cx);
    if (!JS_GetProperty(cx, object, "a", &alpha)) return false;
    double a = 255;
    if (!alpha.isUndefined() && !fromScript(cx, alpha, a)) return false;
    out = Color4B(rgb.r, rgb.g, rgb.b, colorChannel(a));
    return true;
}

// Counts UTF-16 units without flattening the string, so a caller can check a long text cheaply
// before converting it. Other values give 0, the same as an empty string.
size_t scriptStringLength(JS::HandleValue value) {
    return value.isString() ? JS_GetStringLength(value.toString()) : 0;
}

// Returns false so that a conversion can end with `return refuseLongText(...)`. No exception is
// left pending, so the caller sees a plain failure.
bool refuseLongText(JSContext* cx, size_t length, size_t limit) {
    ScriptingCore::reportRefusal(
        cx, Log::format("a text of %zu characters is refused: a native takes at most %zu", length, limit));
    JS_ClearPendingException(cx);
    return false;
}

bool refuseLongArray(JSContext* cx, uint32_t length) {
    ScriptingCore::reportRefusal(cx, Log::format("an array of %u elements is refused: a native takes at most %u",
                                                 length, MAX_NATIVE_ARRAY));
    JS_ClearPendingException(cx);
    return false;
}

// Converts as script's String coercion does: an object's own toString may run and throw, and a
// symbol throws. In those cases the exception stays pending.
bool scriptValueToString(JSContext* cx, JS::HandleValue value, std::string& out) {
    JSString* string = JS::ToString(cx, value);
    return string && stringToUtf8(cx, string, out);
}

// The length is passed along, so a zero byte inside the text does not cut it short.
bool toScript(JSContext* cx, const std::string& value, JS::MutableHandleValue out) {
    JSString* string = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(value.data(), value.size()));
    if (!string) return false;
    out.setString(string);
    return true;
}

bool toScript(JSContext* cx, const char* value, JS::MutableHandleValue out) {
    // A null pointer becomes script's null. Building a std::string from it would be undefined
    // behaviour.
    if (!value) {
        out.setNull();
        return true;
    }
    return toScript(cx, std::string(value), out);
}

bool toScript(JSContext*, int32_t value, JS::MutableHandleValue out) {
    out.setInt32(value);
    return true;
}

bool toScript(JSContext*, uint32_t value, JS::MutableHandleValue out) {
    // Kept as an int32 where it fits and as a double above that: 3000000000 would turn negative
    // through setInt32.
    out.setNumber(value);
    return true;
}

bool toScript(JSContext*, double value, JS::MutableHandleValue out) {
    out.setDouble(value);
    return true;
}

bool toScript(JSContext*, float value, JS::MutableHandleValue out) {
    out.setDouble(static_cast<double>(value));
    return true;
}

bool toScript(JSContext*, bool value, JS::MutableHandleValue out) {
    out.setBoolean(value);
    return true;
}

bool toScript(JSContext* cx, const Vec2& value, JS::MutableHandleValue out) {
    return newObjectWith(cx, {{"x", value.x}, {"y", value.y}}, out);
}

bool toScript(JSContext* cx, const Size& value, JS::MutableHandleValue out) {
    return newObjectWith(cx, {{"width", value.width}, {"height", value.height}}, out);
}

bool toScript(JSContext* cx, const Rect& value, JS::MutableHandleValue out) {
    return newObjectWith(cx,
                         {{"x", value.origin.x},
                          {"y", value.origin.y},
                          {"width", value.size.width},
                          {"height", value.size.height}},
                         out);
}

bool toScript(JSContext* cx, const Color3B& value, JS::MutableHandleValue out) {
    return newObjectWith(cx, {{"r", value.r}, {"g", value.g}, {"b", value.b}}, out);
}

bool toScript(JSContext* cx, const Color4B& value, JS::MutableHandleValue out) {
    return newObjectWith(cx, {{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}}, out);
}

bool toScript(JSContext*, JS::HandleValue value, JS::MutableHandleValue out) {
    out.set(value);
    return true;
}

bool toScript(JSContext*, JS::HandleObject value, JS::MutableHandleValue out) {
    // A null object becomes script's null, which setObject does not accept.
    out.setObjectOrNull(value);
    return true;
}

// Malformed JSON gives false with the parser's SyntaxError pending, which the caller must report
// or clear.
bool parseJson(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
    JS::RootedValue string(cx);
    if (!toScript(cx, text, &string)) return false;
    JS::RootedString rooted(cx, string.toString());
    return JS_ParseJSON(cx, rooted, out);
}

// May run script, through getters and toJSON methods. The engine hands its text over in pieces,
// which are gathered as UTF-16 and then converted by stringToUtf8 like other text.
bool stringifyJson(JSContext* cx, JS::HandleValue value, std::string& out) {
    // The engine writes "null" for a value without a JSON form; refuse those.
    if (value.isUndefined() || value.isSymbol() || (value.isObject() && JS::IsCallable(&value.toObject())))
        return false;
    std::u16string buffer;
    bool produced = false;
    struct Sink {
        std::u16string* buffer;
        bool* produced;
    } sink{&buffer, &produced};
    auto write = [](const char16_t* chars, uint32_t length, void* data) {
        // Checked against the total before appending: with a limit of 10, 8 units held and a piece
        // of 3 would make 11, so the piece is refused and the buffer stays within bounds.
        auto* s = static_cast<Sink*>(data);
        // Bounded as any text a native takes; the stringify then fails.
        if (s->buffer->size() + length > MAX_NATIVE_TEXT) return false;
        s->buffer->append(chars, length);
        *s->produced = true;
        return true;
    };
    // JS_Stringify takes a mutable handle and may replace the value, while the caller's handle is
    // read-only.
    JS::RootedValue copy(cx, value);
    if (!JS_Stringify(cx, &copy, nullptr, JS::NullHandleValue, write, &sink)) return false;
    if (!produced) return false;  // undefined, a function or a symbol: no JSON text
    JSString* string = JS_NewUCStringCopyN(cx, buffer.data(), buffer.size());
    return string && stringToUtf8(cx, string, out);
}

}  // namespace engine
