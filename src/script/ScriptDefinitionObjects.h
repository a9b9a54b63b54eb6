#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the other definitions: settings,
// scenes, tilesets, objects, texts, ses, voices, portals and
// sceneInstances.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Not built yet: the sub-objects are made, with their names and classes,
// but carry no functions.
bool registerSettings(JSContext* cx, JS::HandleObject zerv);
bool registerScenes(JSContext* cx, JS::HandleObject zerv);
bool registerTilesets(JSContext* cx, JS::HandleObject zerv);
bool registerObjects(JSContext* cx, JS::HandleObject zerv);
bool registerTexts(JSContext* cx, JS::HandleObject zerv);
bool registerSes(JSContext* cx, JS::HandleObject zerv);
bool registerVoices(JSContext* cx, JS::HandleObject zerv);
bool registerPortals(JSContext* cx, JS::HandleObject zerv);
bool registerSceneInstances(JSContext* cx, JS::HandleObject zerv);
