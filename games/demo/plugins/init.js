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
(function (global) {
  'use strict';

  var Zerv = global.Zerv;

  function nameOf(entry) {
    return entry.plugin.name ? String(entry.plugin.name) : 'plugin ' + entry.id;
  }

  // Calls plugin[member](args...) when the plugin has it; an error becomes
  // a console line and the value `failed`.
  function call(entry, member, args, failed) {
    var fn = entry.plugin[member];
    if (typeof fn !== 'function') return failed;
    try {
      return fn.apply(entry.plugin, args);
    } catch (error) {
      Zerv.log(nameOf(entry) + ': ' + member + ' failed: ' + error);
      return failed;
    }
  }

  function parseParams(text) {
    try {
      return JSON.parse(text);
    } catch (error) {
      return null;
    }
  }

  var manager = {
    list: [],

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
      var entry = { id: id, plugin: plugin };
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

    // The plugins' save data as JSON text: {"<id>": value, ...}.
    getPluginInternals: function () {
      var data = {};
      this.list.forEach(function (entry) {
        var value = call(entry, 'getInternal', [], undefined);
        if (value !== undefined) data[entry.id] = value;
      });
      return JSON.stringify(data);
    },

    setPluginInternals: function (text) {
      var data = parseParams(text);
      if (data === null || typeof data !== 'object') return;
      this.list.forEach(function (entry) {
        if (Object.prototype.hasOwnProperty.call(data, String(entry.id)))
          call(entry, 'setInternal', [data[entry.id]]);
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
