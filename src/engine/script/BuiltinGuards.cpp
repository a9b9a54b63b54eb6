#include "engine/script/BuiltinGuards.h"

#include <string>

#include <js/CallAndConstruct.h>
#include <js/CallArgs.h>
#include <js/Conversions.h>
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

// Whether a JSON text opens more than MAX_JSON_DEPTH arrays and objects at
// once. Brackets inside strings do not count; the text need not be valid
// (the engine's parser tells what is wrong with it).
template <class Char>
bool nestsTooDeep(const Char* chars, size_t length) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < length; ++i) {
        const Char c = chars[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool nestsTooDeep(JSLinearString* text) {
    JS::AutoCheckCannotGC noGc;
    const size_t length = JS::GetLinearStringLength(text);
    if (JS::LinearStringHasLatin1Chars(text))
        return nestsTooDeep(JS::GetLatin1LinearStringChars(noGc, text), length);
    return nestsTooDeep(JS::GetTwoByteLinearStringChars(noGc, text), length);
}

bool guardedJsonParse(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedString text(cx, JS::ToString(cx, args.get(0)));
    if (!text) return false;
    JSLinearString* linear = JS_EnsureLinearString(cx, text);
    if (!linear) return false;
    if (nestsTooDeep(linear)) {
        return ScriptingCore::stopInBuiltin(
            cx, Log::format("JSON.parse was given a text nested more than %zu deep", MAX_JSON_DEPTH));
    }
    JS::RootedValue parse(cx, js::GetFunctionNativeReserved(&args.callee(), ORIGINAL_PARSE_SLOT));
    JS::RootedValueArray<2> parseArgs(cx);
    parseArgs[0].setString(text);
    parseArgs[1].set(args.get(1));
    if (JS::GetStringLength(text) < JSON_TENURED_LENGTH) return JS::Call(cx, args.thisv(), parse, parseArgs, args.rval());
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
