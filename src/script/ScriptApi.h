#pragma once

#include <string>

#include <jsapi.h>

// The global script object `Zerv` through which plugins and project scripts
// reach the game. Main thread only.

// Builds `Zerv` on the host's global object: installs reportScriptError as
// the host's error sink, takes the `Zerv` a start-up script made (or makes
// a plain object), sets `version` ("<app name> <app version>") and `log`,
// then registers the nineteen sub-objects in their fixed order:
// actionCommands, controllers, switches, variables, settings, scenes,
// tilesets, objects, images, fonts, texts, movies, bgms, ses, voices,
// animations, portals, objectInstances, sceneInstances. False when `Zerv`
// cannot be made or one of the first four registrations fails.
bool registerScriptApi(JSContext* cx);

// Zerv.log(...): one console line of the arguments joined by ", " (a string
// as its text, an int32 as "%d", a double as "%lf", null, true/false,
// undefined, "Object" for any object). Any other kind (symbols, big
// integers) writes "Unknown value" and ends the calling script. Without
// arguments the line is empty.
bool scriptLog(JSContext* cx, unsigned argc, JS::Value* vp);

// The host's error sink: one finished "file:line:message\n" line to the
// Action Log Console (the menu manager is made when missing).
void reportScriptError(const std::string& line);
