#pragma once

#include <jsapi.h>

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

}  // namespace engine
