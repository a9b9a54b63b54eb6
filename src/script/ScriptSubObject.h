#pragma once

#include <jsapi.h>

// How every sub-object of the script object `Zerv` is made, at any depth:
// defined on its parent under the name of its class (enumerable, read-only,
// permanent), then assigned once more to the same name, which leaves the
// read-only property as it is, then given its functions. The class is a
// static one of the sub-object's own whose name is the property name, with
// flags 0 and no hooks; the function table has argument count 0 and flags 0
// in every entry, so no function is enumerable.
//
//   static const JSClass kClass = {"bgms", 0, nullptr, nullptr, nullptr, nullptr};
//   static const JSFunctionSpec kFunctions[] = {JS_FN("get", bgmsGet, 0, 0), JS_FS_END};
//   defineScriptSubObject(cx, zerv, &kClass, kFunctions);
//
// Gives the new object, or null when the parent refuses it (for example a
// frozen object made by a start-up script); the engine's complaint is
// reported to the script host's error lines.
JSObject* defineScriptSubObject(JSContext* cx, JS::HandleObject parent, const JSClass* clasp,
                                const JSFunctionSpec* functions);
