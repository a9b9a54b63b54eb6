#pragma once

#include <optional>
#include <string>

// The link conditions and the plugin command that ask the game's scripts,
// called through the script host on the main thread. Each answers nothing (no value) when the
// host is not running, when `Zerv`, the holder object or the function is
// missing, or when the call fails (the host reports the script error);
// otherwise the condition's result by its rule.

// Zerv.scriptFunctions.execObjectLinkConditionScript(objectId, instanceId,
// linkId, conditionId): a number holds when its integer part is not 0, a
// boolean is its value, anything else does not hold. A snippet turned off
// (see ScriptFunctions.h) does not hold.
std::optional<bool> callObjectLinkConditionScript(int objectId, int instanceId, int linkId, int conditionId);

// Zerv.plugins.execLinkCondition(pluginId, index, valueJson, objectId,
// instanceId, actionId, conditionId): a boolean is its value, anything else
// does not hold.
std::optional<bool> callPluginLinkCondition(int pluginId, int index, const std::string& valueJson, int objectId,
                                            int instanceId, int actionId, int conditionId);

// Zerv.plugins.execActionCommand(pluginId, index, valueJson, objectId,
// instanceId, actionId, commandId): the command's result code, a number
// truncated toward zero (not a number, NaN or a failed call: 0). valueJson
// reaches the plugin as a string value.
int callPluginActionCommand(int pluginId, int index, const std::string& valueJson, int objectId, int instanceId,
                            int actionId, int commandId);
