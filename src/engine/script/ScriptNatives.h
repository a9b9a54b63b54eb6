#pragma once

#include <chrono>

#include <jsapi.h>

#include "engine/script/ScriptingCore.h"

// Failure reports shared by the hand-written natives. Each throws a script
// Error with the binding layer's usual message and returns false, so a
// native can end with `return reportBadArguments(cx, "cc.Node.setTag");`.
namespace engine {

// "<function> : Error processing arguments"
bool reportBadArguments(JSContext* cx, const char* function);
// "<function> : wrong number of arguments: <argc>, was expecting <expected>"
bool reportArgumentCount(JSContext* cx, const char* function, unsigned argc, unsigned expected);
// "<function> : Invalid Native Object"
bool reportInvalidNative(JSContext* cx, const char* function);

// A native run so that its time (and, when it is slow, the memory it took)
// counts against the budget of the script call it runs in: when it returns
// into a call past its budget, the script is stopped there. Every native of
// the bindings is defined through ENGINE_FN, which wraps it so.
template <JSNative Native>
bool budgetedNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = Native(cx, argc, vp);
    return ScriptingCore::checkAfterNative(cx, start) && ok;
}

}  // namespace engine

// JS_FN for a native of the bindings: the same entry, with the native's
// time counted (budgetedNative).
#define ENGINE_FN(name, call, nargs, flags) JS_FN(name, ::engine::budgetedNative<call>, nargs, flags)
