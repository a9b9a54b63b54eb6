#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The host side of the game's script plugins: loads the project's plugin
// scripts into the plugin object `Zerv.plugins` that the plugin start-up
// scripts define, and makes every later call into it. Every call but the
// loader's first checks the plugin-loaded flag (set when the plugins are
// loaded) and looks `Zerv`, `Zerv.plugins` and the function up by name;
// when anything is missing the call does nothing. A call that fails is
// reported by the host and changes nothing else.
//
// Code runs as the plugin whose file holds it (see ScriptCodeOwner): the
// host blames a stop on the plugin whose code ran away (the frame that
// stayed on the stack) or, for the scripts' memory, whose code made what
// keeps growing past the limit, wherever it is kept, whoever called it.
// The host is told each plugin's file, whether it is on and its object. A
// call that the host stops is reported by the host, and the plugin to
// blame is turned off until the plugins are next loaded, with one console
// line: its commands and conditions are no longer called, the manager's
// handle of it runs none of its code, no function of its file runs again
// wherever it is called from (a callback it registered with another plugin
// returns at once), and whatever it put in the place of one of the
// manager's hooks (or of the manager) gives way to what it replaced (see
// JsPluginHooks), so the hooks that call every plugin go on for the
// others. Its line says "the rest goes on" only where all of that was
// done; else it names what could not be (a hook, its code). A plugin
// blamed for memory it kept in a call that had ended is turned off while
// the call that runs goes on. A stop for memory that no plugin made (the
// manager's own, say) names the call and the plugins that ran in it, and
// turns nothing off, wherever it was found: the stops the game takes
// (MAX_SCRIPT_STOPS) bound it. A stop in the manager's own code, or in a
// plugin's that ran though it was off, turns the hook off. A plugin stopped
// while it loads fails to load, as any plugin whose loading fails. So a
// runaway plugin costs the game one budget, not one a frame.
//
// Project scripts (the snippets of Zerv.scriptFunctions) are turned off the
// same way (see ScriptFunctions.h), and every stop counts but those for
// memory that named a plugin (one for each plugin at most): once scripts
// have been stopped MAX_SCRIPT_STOPS times since the plugins were loaded, no
// plugin and no project script is called any more until they are loaded
// again, told in one line. So however many scripts run away, the game loses
// at most that many budgets, and a game whose plugins leak never ends its
// scripts for it.
//
// While the plugins start (from their stop, or the player's start, to the
// first frame update) every script error line also goes to the engine log.
// Main thread only.

bool isJsPluginsLoaded();
void setJsPluginsLoaded(bool loaded);

// How many stops of scripts the game takes before it calls none.
constexpr uint64_t MAX_SCRIPT_STOPS = 4;
// The bytes of internal data the plugins may keep in a save: what a save
// slot holds (the slot's own records come on top, so a save near it is
// refused whole when written).
constexpr size_t MAX_PLUGIN_INTERNALS_BYTES = size_t{16} << 20;

// Loads each enabled plugin record of the project, in order. A plugin file
// holds one script expression giving the plugin object; unless that is null
// or undefined it goes to
//   Zerv.plugins.reload(plugin, id, locale, internalData, paramValues)
// with the project's main language as the locale and the record's two JSON
// texts as values (null when absent). A second (third...) record of a file
// already loaded is a plugin of its own, its file named "plugins/x.js
// (plugin 7)" in its errors and stops. The file is read through the file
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
// What a save keeps of the plugins' internal data (getJsPluginInternals).
struct JsPluginInternals {
    enum class Source {
        // The plugins gave the text now ("{}" while they are not loaded).
        Given,
        // They gave none now (see failure): the text is the one they gave
        // at the last save, or the one the last load handed them.
        LastSave,
        LastLoad,
        // They gave none now and have had none since they were loaded: "{}".
        None,
        // They gave more than a save keeps (length characters): no text.
        TooLarge,
    };
    Source source = Source::Given;
    std::shared_ptr<const std::string> text;
    size_t length = 0;
    // Why the plugins gave no text now, for the save's line; empty when
    // they gave it, or when Zerv.plugins has no getPluginInternals at all.
    std::string failure;
};

// Zerv.plugins.getPluginInternals(turnedOff): the plugins' internal data as
// JSON text for a save, turnedOff being the ids of the plugins turned off
// and of those that failed to load (a plugin manager passes those by and
// keeps what they last gave, or what the loaded save held for them). A save
// is never written as if the plugins had no data because a call failed:
// when the call cannot be made (its hook turned off, no script may run),
// fails, is stopped or gives no string, the text is the one the plugins
// last gave or were handed back, at a save or a load; "{}" only when they
// have had none since they were loaded. A call stopped in a plugin's file
// turns that plugin off (not the hook, which passes it by from then on, as
// long as it does) and is made once more. A text of more than
// MAX_PLUGIN_INTERNALS_BYTES is refused, a rope of many megabytes before it
// is copied: a save cannot keep it whole.
JsPluginInternals getJsPluginInternals();
// Zerv.plugins.setPluginInternals(text, turnedOff) with the text of a save,
// which is from then on what the plugins last had. A call stopped in a
// plugin's file is made once more, as above.
void setJsPluginInternals(std::string internals);

// True when the plugin of this id has been turned off (its commands and
// conditions are then not called).
bool isJsPluginTurnedOff(int pluginId);
// Runs call, a call into the plugin of this id through Zerv.plugins[hook];
// when the host stops it, the plugin is turned off with a console line.
bool callJsPlugin(int pluginId, const char* hook, const std::function<bool()>& call);

// False when no script may be called any more (MAX_SCRIPT_STOPS reached;
// the first time with its line) or no script host runs.
bool mayCallScripts();
// The id of the loaded plugin whose file the host names this way, or -1.
int jsPluginOfFile(const std::string& file);
// Turns off the plugin of this id (its commands and conditions).
void turnOffJsPlugin(int pluginId);
// Looks at the manager's hooks once a call of the plugin's code through its
// handle has ended: what it put in a hook's place is its own.
void noteJsPluginHooks(int pluginId);
// How many links the chain of what has been in the hook's place holds (the
// manager's own counted; see JsPluginHooks).
size_t jsPluginHookLinks(const std::string& hook);
// Project scripts turned off by name (a snippet's source name, or an
// executor of Zerv.scriptFunctions), until the plugins are next loaded.
bool isScriptTurnedOff(const std::string& name);
void turnOffScript(const std::string& name);
