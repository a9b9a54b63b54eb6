#pragma once

#include <memory>
#include <string>

#include <jsapi.h>

#include "engine/script/ScriptHeap.h"

namespace engine {

// Keeps the code of a script file from running again, wherever it is
// called from: an owner turned off may have handed its functions to others
// (a callback registered with a library, a hook put in a manager's place),
// which would go on calling them, and its code on making what it made.
//
// Built on the engine's debugger (a global of its own, in a compartment of
// its own, made at the first call): every function of a silenced file gets
// a breakpoint at its first instruction whose handler returns from it at
// once, giving undefined; a generator or async function one at each of its
// places, so that a frame suspended (at an await or a yield) when its file
// was silenced ends where it is resumed. Code the file's code compiled at
// run time (eval, new Function: named "<file> line N > eval") is silenced
// with it, and so is code of the file compiled after the silencing (that
// code again, or the file run again). A silenced function may instead pass
// its calls through to another function (passThrough: a hook that wrapped
// another gives way to what it wrapped), with the same `this` (or a given
// one) and arguments, giving what that gives; a proxy's apply trap may
// forward its calls to another function, as Reflect.apply(target, thisArg,
// args) would (passApplyTrap). Nothing of this costs the code of other
// files anything at run time beyond the debugger's presence (once a file is
// silenced, each script compiled is checked by name); nothing is made until
// a file is silenced.
//
// Main thread only; made and reset with the context whose global it
// watches.
class ScriptSilencer {
public:
    ScriptSilencer() = default;
    ~ScriptSilencer() = default;
    ScriptSilencer(const ScriptSilencer&) = delete;
    ScriptSilencer& operator=(const ScriptSilencer&) = delete;

    // Silences every function of the file (compiled under that name) in the
    // global's realm; false when the debugger cannot be made (reported).
    bool silence(JSContext* cx, JS::HandleObject debuggee, const std::string& file);
    // Code compiled from now on under the names of the files silenced runs
    // (their owners start anew); what was silenced stays silenced.
    void forgetFiles(JSContext* cx);
    // Calls of `function` (of a silenced file) go to `target` instead, with
    // `self` as `this` where it is an object (else the call's own).
    bool passThrough(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject function,
                     JS::HandleObject target, JS::HandleValue self);
    // Calls of `trap` (of a silenced file), a proxy's apply trap, go to
    // `target` with the `this` and arguments the trap was given.
    bool passApplyTrap(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject trap,
                       JS::HandleObject target);

private:
    bool ensure(JSContext* cx, JS::HandleObject debuggee);
    bool callApi(JSContext* cx, const char* name, JS::HandleValueArray args);

    std::unique_ptr<ScriptHeapObject> _global;
    std::unique_ptr<ScriptHeapObject> _api;
};

}  // namespace engine
