#include "engine/script/BuiltinGuards.h"

#include <string>

#include <js/CallAndConstruct.h>
#include <js/CallArgs.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/GCAPI.h>
#include <js/String.h>
#include <jsfriendapi.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// The reserved slot of the guard that holds the engine's JSON.parse.
constexpr size_t ORIGINAL_PARSE_SLOT = 0;

// What a pass over a JSON text finds: whether it opens more than
// MAX_JSON_DEPTH arrays and objects at once; the arrays and objects it
// makes, and the strings (those of three characters or more with no escape
// that are not member names: the parser makes each anew, where it shares
// shorter ones and names); and the values in arrays and objects (one for
// each that is not empty and one more for each comma). Brackets and commas
// inside strings do not count; the text need not be valid (the engine's
// parser tells what is wrong with it).
struct JsonShape {
    bool tooDeep = false;
    size_t containers = 0;
    size_t strings = 0;
    size_t values = 0;
};

template <class Char>
JsonShape readShape(const Char* chars, size_t length) {
    JsonShape shape;
    size_t depth = 0;
    bool inString = false;
    size_t stringStart = 0;
    bool escaped = false;
    // Set at an opening bracket until the next character that is not
    // blank: a closing one then leaves the array or object empty.
    bool opened = false;
    // Set at the end of a string the parser makes anew unless the next
    // character that is not blank makes it a member name.
    bool madeString = false;
    for (size_t i = 0; i < length; ++i) {
        const Char c = chars[i];
        if (inString) {
            if (c == '\\') {
                escaped = true;
                ++i;
            } else if (c == '"') {
                inString = false;
                madeString = !escaped && i - stringStart > 3;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (opened && c != ']' && c != '}') ++shape.values;
        opened = false;
        if (madeString && c != ':') ++shape.strings;
        madeString = false;
        if (c == '"') {
            inString = true;
            stringStart = i;
            escaped = false;
        } else if (c == '[' || c == '{') {
            ++shape.containers;
            opened = true;
            if (++depth > MAX_JSON_DEPTH) {
                shape.tooDeep = true;
                return shape;
            }
        } else if (c == ',') {
            ++shape.values;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    if (madeString) ++shape.strings;
    return shape;
}

JsonShape readShape(JSLinearString* text) {
    JS::AutoCheckCannotGC noGc;
    const size_t length = JS::GetLinearStringLength(text);
    if (JS::LinearStringHasLatin1Chars(text))
        return readShape(JS::GetLatin1LinearStringChars(noGc, text), length);
    return readShape(JS::GetTwoByteLinearStringChars(noGc, text), length);
}

// The least the scripts' heap takes for a text of this shape: a cell in the
// collected heap for each array, object and string made, and a slot in its
// parent (in the memory kept beside that heap) for each value.
constexpr size_t CELL_BYTES = 24;
constexpr size_t VALUE_SLOT_BYTES = 8;

// Whether the heap has room for what the text makes, after a collection
// when the counters say it has not.
bool hasRoomFor(JSContext* cx, const JsonShape& shape) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    if (!core) return true;
    const size_t cells = (shape.containers + shape.strings) * CELL_BYTES;
    const size_t total = cells + shape.values * VALUE_SLOT_BYTES;
    const auto fits = [&] {
        const size_t gcBytes = JS_GetGCParameter(cx, JSGC_BYTES);
        const size_t held = core->getHeldBytes();
        // The limits as they stand: what the owners turned off hold is
        // counted against them, not against this text.
        return gcBytes + cells <= core->getGcHeapLimitNow() && held + total <= core->getHeapLimitNow();
    };
    if (fits()) return true;
    JS::PrepareForFullGC(cx);
    JS::NonIncrementalGC(cx, JS::GCOptions::Normal, JS::GCReason::API);
    return fits();
}

// A RangeError whose message is the refusal's own text.
const JSErrorFormatString REFUSAL_FORMAT = {"JSMSG_ENGINE_REFUSED", "{0}", 1, JSEXN_RANGEERR};

const JSErrorFormatString* refusalFormat(void*, const unsigned) {
    return &REFUSAL_FORMAT;
}

// Refuses the text before the parse makes anything: one line at the
// scripted caller's place (a plugin's own file), and a RangeError the
// script may catch and go on from.
bool refuseText(JSContext* cx, const std::string& message) {
    ScriptingCore::reportRefusal(cx, message);
    JS_ReportErrorNumberUTF8(cx, refusalFormat, nullptr, 0, message.c_str());
    return false;
}

bool guardedJsonParse(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
    if (!text) return false;
    JSLinearString* linear = JS_EnsureLinearString(cx, text);
    if (!linear) return false;
    const JsonShape shape = readShape(linear);
    if (shape.tooDeep) {
        return refuseText(
            cx, Log::format("JSON.parse was given a text nested more than %zu deep", MAX_JSON_DEPTH));
    }
    if (shape.containers + shape.strings > MAX_JSON_CELLS) {
        return refuseText(
            cx, Log::format(
                    "JSON.parse was given a text of %zu arrays, objects and strings; it makes at most %zu",
                    shape.containers + shape.strings, MAX_JSON_CELLS));
    }
    if (!hasRoomFor(cx, shape)) {
        return refuseText(
            cx,
            Log::format("JSON.parse was given a text of %zu arrays, objects and strings and %zu values, more "
                        "than the script heap has room for",
                        shape.containers + shape.strings, shape.values));
    }
    JS::RootedValue parse(cx, js::GetFunctionNativeReserved(&args.callee(), ORIGINAL_PARSE_SLOT));
    JS::RootedValueArray<2> parseArgs(cx);
    parseArgs[0].setString(text);
    parseArgs[1].set(args.get(1));
    if (JS::GetStringLength(text) < JSON_TENURED_LENGTH)
        return JS::Call(cx, args.thisv(), parse, parseArgs, args.rval());
    // A long text: its values go straight to the collected heap.
    JS::AutoDisableGenerationalGC tenured(cx);
    return JS::Call(cx, args.thisv(), parse, parseArgs, args.rval());
}

}  // namespace

bool installBuiltinGuards(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue json(cx);
    if (!JS_GetProperty(cx, global, "JSON", &json) || !json.isObject()) return false;
    JS::RootedObject jsonObject(cx, &json.toObject());
    JS::RootedValue parse(cx);
    if (!JS_GetProperty(cx, jsonObject, "parse", &parse) || !parse.isObject()) return false;
    JSFunction* guard = js::NewFunctionWithReserved(cx, budgetedNative<guardedJsonParse>, 2, 0, "parse");
    if (!guard) return false;
    JS::RootedObject guardObject(cx, JS_GetFunctionObject(guard));
    js::SetFunctionNativeReserved(guardObject, ORIGINAL_PARSE_SLOT, parse);
    // As the standard property: writable and configurable, not enumerable.
    return JS_DefineProperty(cx, jsonObject, "parse", guardObject, 0);
}

}  // namespace engine
