#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <jsapi.h>

namespace engine {

// Whose code runs: the one rule behind every stop and every count of the
// scripts' memory. Code runs as the owner (a plugin) whose script file holds
// it, whoever called it: a plugin's method, its promise reactions and the
// continuations of its async functions, a getter, a conversion, a trap of
// its proxies, a callback it handed to a library and a hook it put in the
// manager's place are all its code. A runaway is stopped as the owner of the
// code that runs away, and what an owner's code makes is the owner's
// wherever it is kept. A library function that makes and keeps what a caller
// asks of it is the library's code. Only where no script runs (the host
// called a native, or a bound native) does the code run as the owner whose
// call the host makes (the fallback). Code of a file no owner holds (the
// plugin manager's, the host's) is no owner's.
//
// Code that an owner's code compiles at run time (eval, new Function) is
// the owner's too: the engine names it after the file that introduced it,
// "plugins/a.js line 3 > eval".
//
// Main thread only.
class ScriptCodeOwner {
public:
    static constexpr int NONE = -1;
    // The owner whose code a script file holds, or NONE.
    using OwnerOfFile = std::function<int(std::string_view file)>;

    void setOwnerOfFile(OwnerOfFile ofFile);
    // The owner of code compiled under this name (see above), or NONE.
    int ownerOfFile(std::string_view name) const;
    // The rule: the owner of the innermost script's file (null or empty:
    // no script runs), else `fallback`.
    int ownerOfCode(const char* innermostFile, int fallback) const;
    // The same for the code that runs on cx now.
    int ownerOfRunningCode(JSContext* cx, int fallback) const;
    // The owner of the code a callable runs when called: its script's
    // file's (a bound function's target's; a proxy's apply trap's, else its
    // target's), or NONE for a native or any other object. Runs no script.
    int ownerOfCallable(JSContext* cx, JSObject* callable) const;
    // A scripted proxy's handler's own `apply`, where it is a function:
    // read without running any script (null for a handler that is itself a
    // proxy, or has none).
    static JSObject* applyTrapOf(JSContext* cx, JSObject* proxy);
    // The owner of the code a promise job will run, learnt without running
    // it: a reaction's handler's, an async function's (or generator's) for
    // the continuation of its await, a thenable's `then` for its
    // resolution; NONE where the job runs none of a script's (a promise
    // resolved with another) or its make is not the engine's known one.
    int ownerOfPromiseJob(JSContext* cx, JSObject* job) const;

private:
    OwnerOfFile _ofFile;
    // The last name asked for and its owner: the same file runs again and
    // again.
    mutable std::string _lastName;
    mutable int _lastOwner = NONE;
};

}  // namespace engine
