#pragma once

#include <jsapi.h>

// The sub-objects of `Zerv` over the project's resources: animations
// (with motions, directions and tracks), bgms, fonts, images and movies.
// Each registration makes its sub-object on `Zerv` (see
// defineScriptSubObject) and returns true.
//
// Not built yet: the sub-objects are made, with their names and classes,
// but carry no functions.
bool registerAnimations(JSContext* cx, JS::HandleObject zerv);
bool registerBgms(JSContext* cx, JS::HandleObject zerv);
bool registerFonts(JSContext* cx, JS::HandleObject zerv);
bool registerImages(JSContext* cx, JS::HandleObject zerv);
bool registerMovies(JSContext* cx, JS::HandleObject zerv);
