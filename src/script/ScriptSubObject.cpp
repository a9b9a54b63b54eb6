#include "script/ScriptSubObject.h"

#include <js/PropertyAndElement.h>

#include "engine/script/ScriptingCore.h"

namespace {

constexpr unsigned SUB_OBJECT_ATTRIBUTES = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

void reportFailure(JSContext* cx) {
    if (engine::ScriptingCore* core = engine::ScriptingCore::fromContext(cx)) {
        core->reportPendingException();
    } else {
        JS_ClearPendingException(cx);
    }
}

}  // namespace

JSObject* defineScriptSubObject(JSContext* cx, JS::HandleObject parent, const JSClass* clasp,
                                const JSFunctionSpec* functions) {
    if (!cx || !parent || !clasp || !clasp->name) return nullptr;
    JS::RootedObject object(cx, JS_DefineObject(cx, parent, clasp->name, clasp, SUB_OBJECT_ATTRIBUTES));
    if (!object) {
        reportFailure(cx);
        return nullptr;
    }
    // Assigning the read-only property again changes nothing; a start-up
    // script's setter on the parent could still throw.
    JS::RootedValue value(cx, JS::ObjectValue(*object));
    if (!JS_SetProperty(cx, parent, clasp->name, value)) reportFailure(cx);
    if (functions && !JS_DefineFunctions(cx, object, functions)) {
        reportFailure(cx);
        return nullptr;
    }
    return object;
}
