#pragma once

#include <optional>
#include <span>

#include <jsapi.h>

// The compiled project script functions, `Zerv.scriptFunctions`, called from
// the host. Main thread only.
//
// A call of an executor runs one project snippet, named by the executor and
// its arguments (the snippet's key: every argument but an object's instance
// id). When the host stops the call, the snippet is turned off until the
// plugins are next loaded, with one console line naming it ("the condition
// script of object 5, link 2, condition 1"); a stop that lay in a plugin's
// file turns that plugin off too, and one in the executor's own code (the
// start-up scripts) turns the executor off. A call of something turned off
// is not made: it gives the caller's fallback result (not a number, or a
// condition that does not hold) with no line, as does every call once the
// scripts' stop allowance is spent (see JsPlugins.h).

// How a call of an executor went.
enum class ScriptCallOutcome {
    Done,       // the call returned; its result is set
    Failed,     // the host is not running, something is missing, or the call failed
    TurnedOff,  // not made (or stopped now): the snippet or executor is off
};

// Calls Zerv.scriptFunctions[name](args...) with Zerv.scriptFunctions as
// `this`, under one budget of the host from the first lookup on.
ScriptCallOutcome callScriptFunction(const char* name, std::span<const int> args, JS::MutableHandleValue result);

// A number (integer or double) comes back as it is, any other result as not
// a number. Nothing (no value) when the script host is not running, when
// `Zerv`, its `scriptFunctions` or the function is missing, or when the call
// fails (the host reports the script error); not a number when the snippet
// is turned off.
std::optional<double> callScriptFunctionNumber(const char* name, std::span<const int> args);
