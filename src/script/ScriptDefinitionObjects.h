#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the other definitions: settings,
// scenes, tilesets, objects, texts, ses, voices, portals and
// sceneInstances.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Functions follow the rules of ScriptNativeCall: a missing record gives
// null or -1, a missing or wrong argument ends the script. Lookups start
// from the game manager's project (and current scene) at every call;
// without one every record is missing.
//
//   settings        tileWidth, tileHeight, screenWidth, screenHeight and
//                   projectPath, read once at registration (none without a
//                   project), after the sub-object playerCharacters
//                   (getCount, get(player 0 to 3) -> playerCharacter with
//                   getCount, get(position)); out of range ends the script
//   objects         get, getIdByName, getIdList (top-level entries: a folder
//                   gives its own id). An object value has the accessor
//                   `operatable`, which reads and writes the shared
//                   definition, and the lists bullets, actions, viewports,
//                   switches and variables (get, getIdByName, getIdList on
//                   their objectId; bullets and viewports only while the
//                   definition's flag is set)
//   scenes          get, getIdList, getIdByName; a scene value has
//                   getLayerIdList (ends the script for a missing scene),
//                   getLayerIdByName, getLayerIndexById, getLayerById; a
//                   layer value has getTileInfo, getSlopeIdList and
//                   getSlopeById (ends the script when no slope has the id)
//   tilesets        get, getIdList, getIdByName; a tileset value has
//                   getWallBits
//   texts           get, getIdList, getIdByName; a text value has localeText
//                   (one property per language) and getText(language), the
//                   text with its tags expanded
//   ses, voices     get, getIdList, getIdByName
//   portals         get (ends `a` and `b`), getIdList, getIdByName, over the
//                   top level of the portal list
//   sceneInstances  getCurrent; a scene instance has getLayerByIndex and
//                   getMenuLayerById, which give the engine binding's object
//                   of the layer node of the scene current at the call
//
// The lists of scenes, tilesets, texts, ses and voices are walked
// depth-first without their folders.
bool registerSettings(JSContext* cx, JS::HandleObject zerv);
bool registerScenes(JSContext* cx, JS::HandleObject zerv);
bool registerTilesets(JSContext* cx, JS::HandleObject zerv);
bool registerObjects(JSContext* cx, JS::HandleObject zerv);
bool registerTexts(JSContext* cx, JS::HandleObject zerv);
bool registerSes(JSContext* cx, JS::HandleObject zerv);
bool registerVoices(JSContext* cx, JS::HandleObject zerv);
bool registerPortals(JSContext* cx, JS::HandleObject zerv);
bool registerSceneInstances(JSContext* cx, JS::HandleObject zerv);
