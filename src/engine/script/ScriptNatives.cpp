/*
 * Formats the errors natives raise for bad calls: each helper leaves a pending exception on the
 * context, and its constant false tells the engine that the native failed.
 */
#include "engine/script/ScriptNatives.h"

#include <js/ErrorReport.h>

namespace engine {

bool reportBadArguments(JSContext* cx, const char* function) {
    JS_ReportErrorUTF8(cx, "%s : Error processing arguments", function);
    return false;
}

bool reportArgumentCount(JSContext* cx, const char* function, unsigned argc, unsigned expected) {
    JS_ReportErrorUTF8(cx, "%s : wrong number of arguments: %u, was expecting %u", function, argc, expected);
    return false;
}

bool reportInvalidNative(JSContext* cx, const char* function) {
    JS_ReportErrorUTF8(cx, "%s : Invalid Native Object", function);
    return false;
}

}  // namespace engine
