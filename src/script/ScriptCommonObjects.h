#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the common data: actionCommands
// (object creation and removal), controllers, switches and variables.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Not built yet: the sub-objects are made, with their names and classes,
// but carry no functions.
bool registerActionCommands(JSContext* cx, JS::HandleObject zerv);
bool registerControllers(JSContext* cx, JS::HandleObject zerv);
bool registerSwitches(JSContext* cx, JS::HandleObject zerv);
bool registerVariables(JSContext* cx, JS::HandleObject zerv);
