#pragma once

#include <string>

// The host side of the game's script plugins: loads the project's plugin
// scripts into the plugin object `Zerv.plugins` that the plugin start-up
// scripts define, and makes every later call into it. Every call but the
// loader's first checks the plugin-loaded flag (set when the plugins are
// loaded) and looks `Zerv`, `Zerv.plugins` and the function up by name;
// when anything is missing the call does nothing. A call that fails or
// overruns the host's time budget is reported by the host and changes
// nothing else. Main thread only.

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
