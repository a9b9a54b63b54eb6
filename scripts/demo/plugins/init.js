// Plugin start-up, second part. Runs once the player has built `Zerv` and
// gives it `Zerv.plugins`, the plugin manager the player hands every
// enabled plugin of the project to and calls every frame.
//
// A plugin file holds one expression whose value is the plugin, an object
// with any of these members:
//   load(id, locale, internal, params)  when it is handed over
//   update(seconds)                     every frame
//   unload()                            when the game stops or restarts
//   setLocale(locale)                   when the language changes
//   getInternal() / setInternal(value)  its data kept in save files
//   commands[index](params, context)    its object commands: a result code
//   conditions[index](params, context)  its link conditions: true or not
// where params are the record's parameters and context holds objectId,
// instanceId, actionId and commandId (conditionId for conditions). An error
// thrown by a plugin is written to the console and the others go on.
//
// A save keeps each plugin's data as it last had it: what its getInternal
// last gave, what a load last handed its setInternal or, until then, the
// `internal` it was loaded with. A plugin whose getInternal throws (or gives
// a value JSON cannot hold), and one the player has turned off (the runtime
// names those it no longer calls), keeps that in the save, told on one line.
// A plugin the player could not load (named among those turned off, but
// never handed over) keeps what the last loaded save held for it.
(function (global) {
  'use strict';

  var Zerv = global.Zerv;

  function nameOf(entry) {
    return entry.plugin.name ? String(entry.plugin.name) : 'plugin ' + entry.id;
  }

  // An error as text, also one whose own conversion throws.
  function describe(error) {
    try {
      return String(error);
    } catch (ignored) {
      return 'an error';
    }
  }

  // Calls plugin[member](args...) when the plugin has it; an error becomes
  // a console line and the value `failed`.
  function call(entry, member, args, failed) {
    var fn = entry.plugin[member];
    if (typeof fn !== 'function') return failed;
    try {
      return fn.apply(entry.plugin, args);
    } catch (error) {
      Zerv.log(nameOf(entry) + ': ' + member + ' failed: ' + describe(error));
      return failed;
    }
  }

  // A value as JSON text; undefined when JSON has no text for it.
  function jsonOf(value) {
    return value === undefined || value === null ? undefined : JSON.stringify(value);
  }

  function isTurnedOff(entry, turnedOff) {
    return Array.isArray(turnedOff) && turnedOff.indexOf(entry.id) >= 0;
  }

  function byId(a, b) {
    return a.id - b.id;
  }

  // What a plugin last had in a save is kept as its own JSON text (`saved`)
  // or as its member of the whole text of a save or a load (`savedIn`),
  // taken out only when it is needed: a save or a load whose plugins all
  // give their data makes no second copy of it.
  function keepWhole(entry, text) {
    entry.saved = undefined;
    entry.savedIn = text;
  }

  function keepOwn(entry, text) {
    entry.saved = text;
    entry.savedIn = undefined;
  }

  function lastText(entry) {
    if (entry.savedIn !== undefined) {
      var data = JSON.parse(entry.savedIn);
      var key = String(entry.id);
      keepOwn(entry, Object.prototype.hasOwnProperty.call(data, key) ? JSON.stringify(data[key]) : undefined);
    }
    return entry.saved;
  }

  // What the plugin last had, for a save in which it gives nothing; told on
  // one line.
  function keptText(entry, why) {
    var text = lastText(entry);
    Zerv.log(nameOf(entry) + ': ' + why +
      (text === undefined ? '; it has had no data to keep' : '; the save keeps the data it last had'));
    return text;
  }

  function parseParams(text) {
    try {
      return JSON.parse(text);
    } catch (error) {
      return null;
    }
  }

  // The parts of the last loaded save's text for the plugins named as
  // turned off that the manager does not have: [id, JSON text] pairs, each
  // told on one line.
  function notLoadedParts(manager, turnedOff) {
    if (!Array.isArray(turnedOff) || manager.loadedText === undefined) return [];
    var missing = turnedOff.filter(function (id) { return !manager.find(id); });
    if (missing.length === 0) return [];
    var data = parseParams(manager.loadedText);
    if (data === null || typeof data !== 'object') return [];
    var parts = [];
    missing.forEach(function (id) {
      var key = String(id);
      if (!Object.prototype.hasOwnProperty.call(data, key)) return;
      Zerv.log('plugin ' + id + ': it is not loaded; the save keeps the data the loaded save held for it');
      parts.push([id, JSON.stringify(data[key])]);
    });
    return parts;
  }

  var manager = {
    list: [],
    // The text of the last save loaded, for plugins not loaded.
    loadedText: undefined,

    find: function (id) {
      for (var i = 0; i < this.list.length; i++) {
        if (this.list[i].id === id) return this.list[i];
      }
      return null;
    },

    // A plugin handed over again under its id replaces the earlier one.
    reload: function (plugin, id, locale, internal, params) {
      var old = this.find(id);
      if (old) {
        call(old, 'unload', []);
        this.list.splice(this.list.indexOf(old), 1);
      }
      // The record's data, read from JSON, always has a JSON text.
      var entry = { id: id, plugin: plugin, saved: jsonOf(internal), savedIn: undefined };
      this.list.push(entry);
      call(entry, 'load', [id, locale, internal, params]);
    },

    updatePlugins: function (seconds) {
      this.list.forEach(function (entry) {
        call(entry, 'update', [seconds]);
      });
    },

    unloadPlugins: function () {
      var list = this.list;
      this.list = [];
      list.forEach(function (entry) {
        call(entry, 'unload', []);
      });
    },

    setLocalePlugins: function (locale) {
      this.list.forEach(function (entry) {
        call(entry, 'setLocale', [locale]);
      });
    },

    // The plugins' save data as JSON text: {"<id>": value, ...}, in the
    // order of their ids. turnedOff: the ids of the plugins not to call.
    getPluginInternals: function (turnedOff) {
      var entries = this.list.filter(function (entry) {
        return typeof entry.plugin.getInternal === 'function';
      }).sort(byId);
      var notLoaded = notLoadedParts(this, turnedOff);
      var given = [];
      var failed = [];
      var data = {};
      entries.forEach(function (entry) {
        if (isTurnedOff(entry, turnedOff)) {
          failed.push([entry, 'it is turned off']);
          return;
        }
        try {
          data[entry.id] = entry.plugin.getInternal();
          given.push(entry);
        } catch (error) {
          failed.push([entry, 'getInternal failed: ' + describe(error)]);
        }
      });
      if (failed.length === 0 && notLoaded.length === 0) {
        var whole;
        try {
          whole = JSON.stringify(data);
        } catch (error) {
          // Some plugin's data has no JSON text: found below.
        }
        if (whole !== undefined) {
          given.forEach(function (entry) { keepWhole(entry, whole); });
          return whole;
        }
      }
      // Each plugin on its own, with what it last had where it gives nothing
      // now, in the order of the ids.
      var parts = notLoaded.slice();
      entries.forEach(function (entry) {
        var part;
        var failure = failed.find(function (f) { return f[0] === entry; });
        if (failure) {
          part = keptText(entry, failure[1]);
        } else {
          try {
            part = JSON.stringify(data[entry.id]);
            keepOwn(entry, part);
          } catch (error) {
            part = keptText(entry, 'its data cannot be saved: ' + describe(error));
          }
        }
        if (part !== undefined) parts.push([entry.id, part]);
      });
      parts.sort(function (a, b) { return a[0] - b[0]; });
      return '{' + parts.map(function (p) { return JSON.stringify(String(p[0])) + ':' + p[1]; }).join(',') + '}';
    },

    // Hands each plugin its value of a save's data; a plugin turned off is
    // not called, but the value is what it last had all the same.
    setPluginInternals: function (text, turnedOff) {
      var data = parseParams(text);
      if (data === null || typeof data !== 'object') return;
      this.loadedText = text;
      this.list.forEach(function (entry) {
        if (!Object.prototype.hasOwnProperty.call(data, String(entry.id))) return;
        keepWhole(entry, text);
        if (!isTurnedOff(entry, turnedOff)) call(entry, 'setInternal', [data[entry.id]]);
      });
    },

    execActionCommand: function (pluginId, index, valueText, objectId, instanceId, actionId, commandId) {
      var entry = this.find(pluginId);
      if (!entry || !entry.plugin.commands || typeof entry.plugin.commands[index] !== 'function') return 0;
      var context = { objectId: objectId, instanceId: instanceId, actionId: actionId, commandId: commandId };
      try {
        return entry.plugin.commands[index].call(entry.plugin, parseParams(valueText), context);
      } catch (error) {
        Zerv.log(nameOf(entry) + ': command ' + index + ' failed: ' + error);
        return 0;
      }
    },

    execLinkCondition: function (pluginId, index, valueText, objectId, instanceId, actionId, conditionId) {
      var entry = this.find(pluginId);
      if (!entry || !entry.plugin.conditions || typeof entry.plugin.conditions[index] !== 'function') return false;
      var context = { objectId: objectId, instanceId: instanceId, actionId: actionId, conditionId: conditionId };
      try {
        return entry.plugin.conditions[index].call(entry.plugin, parseParams(valueText), context) === true;
      } catch (error) {
        Zerv.log(nameOf(entry) + ': condition ' + index + ' failed: ' + error);
        return false;
      }
    },
  };

  Zerv.plugins = manager;
})(globalThis);
