#pragma once

#include <optional>
#include <string>

// The two link conditions that ask the game's scripts, called through the
// script host on the main thread. Each answers nothing (no value) when the
// host is not running, when `Zerv`, the holder object or the function is
// missing, or when the call fails (the host reports the script error);
// otherwise the condition's result by its rule.

// Zerv.scriptFunctions.execObjectLinkConditionScript(objectId, instanceId,
// linkId, conditionId): a number holds when its integer part is not 0, a
// boolean is its value, anything else does not hold.
std::optional<bool> callObjectLinkConditionScript(int objectId, int instanceId, int linkId, int conditionId);

// Zerv.plugins.execLinkCondition(pluginId, index, valueJson, objectId,
// instanceId, actionId, conditionId): a boolean is its value, anything else
// does not hold.
std::optional<bool> callPluginLinkCondition(int pluginId, int index, const std::string& valueJson, int objectId,
                                            int instanceId, int actionId, int conditionId);
