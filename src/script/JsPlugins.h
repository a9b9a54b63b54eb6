#pragma once

// The host side of the game's script plugins: calls into the plugin object
// `Zerv.plugins` that the plugin start-up scripts define. Every call first
// checks the plugin-loaded flag (set when the plugins are loaded) and looks
// `Zerv`, `Zerv.plugins` and the function up by name; when anything is
// missing the call does nothing. Main thread only.

bool isJsPluginsLoaded();
void setJsPluginsLoaded(bool loaded);

// Zerv.plugins.updatePlugins(seconds), once a frame.
void updateJsPlugins(float seconds);
// Zerv.plugins.unloadPlugins(); clears the flag (kept while no script host
// exists).
void unloadJsPlugins();
