#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <jsapi.h>

#include "engine/script/ScriptNatives.h"

// How every sub-object of the script object `Zerv` is made, at any depth:
// defined on its parent under the name of its class (enumerable, read-only,
// permanent), then assigned once more to the same name, which leaves the
// read-only property as it is, then given its functions. The class is a
// static one of the sub-object's own whose name is the property name, with
// flags 0 and no hooks; the function table has argument count 0 and flags 0
// in every entry, so no function is enumerable.
//
//   static const JSClass kClass = {"bgms", 0, nullptr, nullptr, nullptr, nullptr};
//   static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", bgmsGet, 0, 0), JS_FS_END};
//   defineScriptSubObject(cx, zerv, &kClass, kFunctions);
//
// Gives the new object, or null when the parent refuses it (for example a
// frozen object made by a start-up script); the engine's complaint is
// reported to the script host's error lines.
JSObject* defineScriptSubObject(JSContext* cx, JS::HandleObject parent, const JSClass* clasp,
                                const JSFunctionSpec* functions);

// The record object that a native such as `get` builds on its receiver: a
// new object of the static class `clasp` (named after the kind of record,
// "bgm", "switch", ...) carrying `functions` (may be null), held by the
// receiver's property of the class name. Every successful call makes a new
// object and the property then gives the newest one.
//
// To scripts the property reads like a read-only, permanent one (enumerable;
// assignment and delete leave it). The engine does not let a read-only,
// permanent data property take another value, so the property is an
// accessor without setter whose getter returns the newest object.
//
// Null when the receiver refuses the property (no exception is left
// pending); the object is then not kept anywhere.
JSObject* defineScriptResultObject(JSContext* cx, JS::HandleObject receiver, const JSClass* clasp,
                                   const JSFunctionSpec* functions);

// Fixed properties of record objects and sub-objects: enumerable and
// permanent (not deletable) but writable. False with no exception pending
// when the object refuses it.
bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, JS::HandleValue value);
bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, int value);
bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, bool value);
bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, const std::string& value);

// A plain property set by assignment (enumerable, writable, deletable), as
// a script would set it. False with no exception pending when it throws.
bool setScriptPlainProperty(JSContext* cx, JS::HandleObject object, const char* name, int value);

// Copies the owner's own number properties onto a nested object as fixed
// properties, `to` = owner's `from`, in order; false when one is not a
// number.
bool copyScriptOwnerIds(JSContext* cx, JS::HandleObject owner, JS::HandleObject nested,
                        std::initializer_list<std::pair<const char*, const char*>> copies);
