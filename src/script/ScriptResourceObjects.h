#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the project's resources: animations
// (with motions, directions and tracks), bgms, fonts, images and movies.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Functions (each follows the rules of ScriptNativeCall):
//   get(id)            a new record object on the receiver's property named
//                      after the kind ("bgm", ...), or null when no record
//                      (folders included) has the id
//   getIdByName(name)  the first record (folders included, depth-first)
//                      with that exact name, or -1
//   getIdList()        animations: the entries at the top of the list
//                      (a folder gives its own id); the others: every
//                      record that is no folder, depth-first
// `bgms`, `fonts`, `images` and `movies` order them get, getIdList,
// getIdByName; `animations` and its nested `motions`, `directions` and
// `tracks` get, getIdByName, getIdList.
//
// An animation made of motions carries `motions` (animationId), a motion
// `directions` (motionId, animationId), a direction `tracks` (directionId,
// animationId, motionId): fixed copies of the owner's ids, which the nested
// functions read back from their receiver at every call. Lookups start
// from the game manager's project at every call; without a project every
// record is missing.
bool registerAnimations(JSContext* cx, JS::HandleObject zerv);
bool registerBgms(JSContext* cx, JS::HandleObject zerv);
bool registerFonts(JSContext* cx, JS::HandleObject zerv);
bool registerImages(JSContext* cx, JS::HandleObject zerv);
bool registerMovies(JSContext* cx, JS::HandleObject zerv);
