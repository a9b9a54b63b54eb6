#pragma once

// The interface of native plugin libraries (".so" files in the game's
// "plugins/linux/" folder). A library exports three plain C functions:
//
//   bool initialize(const char* version, JSContext* cx, JS::HandleObject global);
//       Called once after loading; false unloads the library at once.
//   void update(float seconds, JSContext* cx, JS::HandleObject global);
//       Optional; called every frame with the frame's elapsed seconds.
//   void finalize(JSContext* cx, JS::HandleObject global);
//       Called before the library is unloaded.
//
// `version` is the player's name and version joined by one blank. The
// context and the global object are the script host's; the call runs on the
// main thread inside the global's realm, and the handle stays valid for the
// duration of the call only: a library that keeps script values must root
// them (JS::PersistentRooted, or engine::ScriptHeap when it links the
// engine). A library may be initialised again after a finalize (the game was
// restarted).
//
// A plugin source defines them with ZERV_PLUGIN_EXPORT:
//   ZERV_PLUGIN_EXPORT bool initialize(const char* version, JSContext* cx, JS::HandleObject global) { ... }

#include <jsapi.h>

#define ZERV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

typedef bool (*ZervPluginInitializeFunc)(const char* version, JSContext* cx, JS::HandleObject global);
typedef void (*ZervPluginUpdateFunc)(float seconds, JSContext* cx, JS::HandleObject global);
typedef void (*ZervPluginFinalizeFunc)(JSContext* cx, JS::HandleObject global);

}  // extern "C"

namespace engine {

// The export names the plugin loader looks up.
inline constexpr const char* kPluginInitializeName = "initialize";
inline constexpr const char* kPluginUpdateName = "update";
inline constexpr const char* kPluginFinalizeName = "finalize";

}  // namespace engine
