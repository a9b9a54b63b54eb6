#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the common data: actionCommands
// (object creation and removal), controllers, switches and variables.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Functions (each follows the rules of ScriptNativeCall):
//   actionCommands.objectCreate(objectId, x, y, layerIndex)  the new
//       instance's id on the current scene's layer layerIndex + 1, or -1
//   actionCommands.objectDestroy(instanceId)  removes that instance (scene
//       layers first, then menu layers); a negative id does nothing
//   controllers.getOperationKeyPressed(id, key), getKeyValue(id, key),
//       isConnected(id)  ask the input controller with that id (int32s)
//   switches.get(id), variables.get(id)  a `switch` / `variable` object on
//       the receiver with getValue, setValue and switchId / variableId,
//       which they read back at every call; null when no common entry has
//       the id
//   switches.getIdByName(name), variables.getIdByName(name)
// plus the built-in ids as plain number properties (MaxControllerId,
// InitId ..., PlayerCountId ..., BgmVolume, SeVolume, VoiceVolume).
// Play data, project and scene are looked up at every call; without them
// every entry is missing.
bool registerActionCommands(JSContext* cx, JS::HandleObject zerv);
bool registerControllers(JSContext* cx, JS::HandleObject zerv);
bool registerSwitches(JSContext* cx, JS::HandleObject zerv);
bool registerVariables(JSContext* cx, JS::HandleObject zerv);
