#pragma once

#include <jsapi.h>

// The sub-object of `Zerv` over the live object instances of the current
// scene: objectInstances, with `get` (an instance object by instance id)
// and `getIdByName`.
//
// An instance object holds no pointer to its instance, only the numbers
// `id` and `objectId`: every call reads them back from its receiver and
// looks the instance up again (scene layers, then menu layers), so a kept
// object finds nothing once its instance is gone and addresses another
// instance when a script changes its numbers. Its functions build one
// object command or link-condition record from a parameter object and run
// the matching step of the instance's current action at once, in the
// middle of the frame. Its `switches` and `variables` reach the instance's
// own switches and variables.
//
// Without a current scene (plugins run before the first scene starts)
// every lookup finds nothing: null, or -1 for the name lookups. The
// command and condition functions of an instance without a current action
// give null as well.
bool registerObjectInstances(JSContext* cx, JS::HandleObject zerv);
