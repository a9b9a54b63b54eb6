// Plugin start-up, first part. Runs before the player builds `Zerv` (which
// then extends the object made here) and gives it `Zerv.scriptFunctions`:
// the eight tables the player compiles the project's script snippets into,
// keyed by the ids of the record that holds the snippet, and the eight
// executors the player calls to run one of them.
(function (global) {
  'use strict';

  if (typeof global.Zerv !== 'object' || global.Zerv === null) global.Zerv = {};

  // Each table maps a key text ("3,1,2": the key numbers joined by commas)
  // to a compiled snippet.
  var TABLES = [
    'objectActionComamndSwitchVariableChange',
    'objectActionComamndScriptEvaluate',
    'objectLinkConditionScript',
    'tilesetTileGimmickSwitchVariableChange',
    'sceneCourseSwitchVariableChange',
    'portalPreMoveSwitchVariableChange',
    'portalPostMoveSwitchVariableChange',
    'transitionLinkPostMoveSwitchVariableChange',
  ];

  var functions = {};
  TABLES.forEach(function (name) {
    functions[name] = Object.create(null);
  });

  // Calls the snippet of `table` under the key made of keyNumbers with the
  // executor's arguments; undefined when none was compiled (the player then
  // takes its fallback: no number, result 0, condition false).
  function run(table, keyNumbers, args) {
    var snippet = table ? table[keyNumbers.join(',')] : undefined;
    if (typeof snippet !== 'function') return undefined;
    return snippet.apply(undefined, args);
  }

  // Object snippets are shared by every instance of the object: the
  // instance id is an argument, not part of the key.
  functions.execObjectActionCommandSwitchVariableChange = function (objectId, instanceId, actionId, commandId) {
    return run(this.objectActionComamndSwitchVariableChange, [objectId, actionId, commandId], arguments);
  };
  functions.execObjectActionCommandScriptEvaluate = function (objectId, instanceId, actionId, commandId) {
    return run(this.objectActionComamndScriptEvaluate, [objectId, actionId, commandId], arguments);
  };
  functions.execObjectLinkConditionScript = function (objectId, instanceId, linkId, conditionId) {
    return run(this.objectLinkConditionScript, [objectId, linkId, conditionId], arguments);
  };
  functions.execTilesetTileGimmickSwitchVariableChange = function (tilesetId, tileX, tileY, index) {
    return run(this.tilesetTileGimmickSwitchVariableChange, [tilesetId, tileX, tileY, index], arguments);
  };
  functions.execSceneCourseSwitchVariableChange = function (sceneId, scenePartId, pointIndex, index) {
    return run(this.sceneCourseSwitchVariableChange, [sceneId, scenePartId, pointIndex, index], arguments);
  };
  functions.execPortalPreMoveSwitchVariableChange = function (portalId, abId, index) {
    return run(this.portalPreMoveSwitchVariableChange, [portalId, abId, index], arguments);
  };
  functions.execPortalPostMoveSwitchVariableChange = function (portalId, abId, index) {
    return run(this.portalPostMoveSwitchVariableChange, [portalId, abId, index], arguments);
  };
  functions.execTransitionLinkPostMoveSwitchVariableChange = function (transitionLinkId, index) {
    return run(this.transitionLinkPostMoveSwitchVariableChange, [transitionLinkId, index], arguments);
  };

  global.Zerv.scriptFunctions = functions;
})(globalThis);
