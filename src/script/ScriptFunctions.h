#pragma once

#include <optional>
#include <span>

// The compiled project script functions, `Zerv.scriptFunctions`, called from
// the host. Main thread only.

// Calls Zerv.scriptFunctions[name](args...) with Zerv.scriptFunctions as
// `this`. A number (integer or double) comes back as it is, any other result
// as not a number. Nothing (no value) when the script host is not running,
// when `Zerv`, its `scriptFunctions` or the function is missing, or when the
// call fails (the host reports the script error).
std::optional<double> callScriptFunctionNumber(const char* name, std::span<const int> args);
