#pragma once

#include <functional>
#include <string>

// The host side of the game's script plugins: loads the project's plugin
// scripts into the plugin object `Zerv.plugins` that the plugin start-up
// scripts define, and makes every later call into it. Every call but the
// loader's first checks the plugin-loaded flag (set when the plugins are
// loaded) and looks `Zerv`, `Zerv.plugins` and the function up by name;
// when anything is missing the call does nothing. A call that fails is
// reported by the host and changes nothing else.
//
// A call that the host stops over its time or memory budget is reported by
// the host, and what it called is turned off until the plugins are next
// loaded, with one console line: the hook of Zerv.plugins it called (the
// runtime calls every plugin's update through one hook, so a plugin whose
// update runs away turns the plugins' update off), and the plugin the
// script was stopped in, when that lies in a plugin's file, whose commands
// and conditions are then no longer called either. A plugin stopped while
// it loads fails to load, as any plugin whose loading fails. So a runaway
// plugin costs the game one budget, not one a frame. Main thread only.

bool isJsPluginsLoaded();
void setJsPluginsLoaded(bool loaded);

// Loads each enabled plugin record of the project, in order. A plugin file
// holds one script expression giving the plugin object; unless that is null
// or undefined it goes to
//   Zerv.plugins.reload(plugin, id, locale, internalData, paramValues)
// with the project's main language as the locale and the record's two JSON
// texts as values (null when absent). The file is read through the file
// layer (an enciphered plugin is deciphered); a name ending in ".coffee" in
// any case reads the ".js" of the same name. A missing or empty file, a
// name outside the project folder, a script error and a failed reload each
// give a console line, and the next plugin loads all the same. Sets the
// plugin-loaded flag at the end, with or without plugins.
void loadJsPlugins();

// Zerv.plugins.updatePlugins(seconds), once a frame.
void updateJsPlugins(float seconds);
// Zerv.plugins.unloadPlugins(); clears the flag (kept while no script host
// exists).
void unloadJsPlugins();
// Zerv.plugins.setLocalePlugins(locale) when the language changes.
void setJsPluginsLocale(const std::string& locale);
// Zerv.plugins.getPluginInternals(): the plugins' internal data as JSON
// text for a save; "{}" unless the call gives a string.
std::string getJsPluginInternals();
// Zerv.plugins.setPluginInternals(text) with the text of a save.
void setJsPluginInternals(const std::string& internals);

// True when the plugin of this id has been turned off (its commands and
// conditions are then not called).
bool isJsPluginTurnedOff(int pluginId);
// Runs call, a call into the plugin of this id through Zerv.plugins[hook];
// when the host stops it, the plugin is turned off with a console line.
bool callJsPlugin(int pluginId, const char* hook, const std::function<bool()>& call);
