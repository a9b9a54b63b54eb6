#pragma once

#include <jsapi.h>

// The sub-object of `Zerv` over the live object instances:
// objectInstances.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Not built yet: the sub-objects are made, with their names and classes,
// but carry no functions.
bool registerObjectInstances(JSContext* cx, JS::HandleObject zerv);
