#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// with it. Nothing is compiled under a silenced file's names afterwards
// (refusesFile: the host refuses such a compile, so the file run again, or
// code its frames still running compile, runs nothing); nothing of this
// costs the compiles of other files anything, and a silencing looks only
// at the silenced file's scripts.
//
// A value that stood in the place of another (a hook that wrapped what it
// replaced) may instead give way to it (giveWay): each call of it goes to
// the other as it was made, with the call's own `this` and arguments: an
// arrow function's and a bound function's (whose own `this` the call does
// not show) with `self`; a bound function's without the arguments it was
// bound with; a proxy's apply trap with the `this` and arguments it was
// given, told apart by the proxy's target where one handler serves several
// proxies. A value given way may be of code that runs on otherwise (a
// library's wrapper around a plugin's function): only that value gives
// way. Its closures' variables may be let go as well (letGo), so that what
// its code kept there goes; nothing here keeps the value alive.
//
// It also marks the edges of the code that runs where one owner's code
// calls another's in script, with no host call between (a callback a
// library keeps and calls in its own update): each call of a function
// given (keepEdges) tells the host the function's owner as it starts and
// the owner it replaced as it returns (setEdgeSink), changing nothing of
// what the call does. Only those functions' scripts have breakpoints for
// it, and only while edges are kept; nothing keeps the functions alive.
//
// The same debugger tells which frames stayed on the stack over a stretch
// of a running call (noteFrames, then stayedFrame): the innermost frame
// still on the stack, of a file not silenced and not giving way, is where
// a call that never returns loops.
//
// Main thread only; made and reset with the context whose global it
// watches. Every operation is false when the debugger cannot be made or
// fails (the caller tells it); none leaves an exception pending.
class ScriptSilencer {
public:
    ScriptSilencer() = default;
    ~ScriptSilencer();
    ScriptSilencer(const ScriptSilencer&) = delete;
    ScriptSilencer& operator=(const ScriptSilencer&) = delete;

    // Silences every function of the file (compiled under that name, and
    // the code it compiled at run time) in the global's realm.
    bool silence(JSContext* cx, JS::HandleObject debuggee, const std::string& file);
    // Code compiled from now on under the names of the files silenced runs
    // (their owners start anew); what was silenced stays silenced.
    void forgetFiles(JSContext* cx);
    // Whether code may not be compiled under this name: a silenced file's,
    // or code a silenced file's code compiled ("<file> line N > eval").
    bool refusesFile(std::string_view name) const;
    bool hasFiles() const { return !_files.empty(); }

    // Calls of `value` go to `target` from now on, as they were made (see
    // above); with letGo, the variables its closures keep are let go.
    bool giveWay(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject value, JS::HandleObject target,
                 JS::HandleObject self, bool letGo);

    // Watches an accessor (its getter and setter, either null) that stands
    // in another's place: what its getter gives, and what is last assigned
    // through its setter, are noted (a few each), nothing else changes.
    // seenThrough tells them (to give them way when the accessor's owner is
    // turned off) and letGo lets go of what a value's closures of silenced
    // files keep.
    bool watchAccessor(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject getter,
                       JS::HandleObject setter);
    bool seenThrough(JSContext* cx, JS::HandleObject getter, JS::HandleObject setter,
                     JS::MutableHandleValueVector given, JS::MutableHandleValue assigned);
    bool letGo(JSContext* cx, JS::HandleObject value);

    // Where an edge's calls go: given the owner whose code runs from now
    // on, gives the one that ran until now.
    using EdgeSink = std::function<int(int owner)>;
    void setEdgeSink(EdgeSink sink) { _edgeSink = std::move(sink); }
    // The functions whose calls are edges from now on (those of the last
    // call not among them are edges no more), each of its owner; empty:
    // none.
    bool keepEdges(JSContext* cx, JS::HandleObject debuggee, JS::HandleObjectVector functions,
                   const std::vector<int>& owners);

    // Notes the frames on the stack now; stayedFrame then gives the file
    // and line of the innermost of them still on the stack that runs code
    // (see above): false when there is none.
    bool noteFrames(JSContext* cx, JS::HandleObject debuggee);
    bool stayedFrame(JSContext* cx, std::string& file, unsigned& line);
    void dropFrames(JSContext* cx);

private:
    static bool writesBy(JSContext* cx, unsigned argc, JS::Value* vp);
    bool ensure(JSContext* cx, JS::HandleObject debuggee);
    bool callApi(JSContext* cx, const char* name, JS::HandleValueArray args, JS::MutableHandleValue result);

    std::unique_ptr<ScriptHeapObject> _global;
    std::unique_ptr<ScriptHeapObject> _api;
    std::vector<std::string> _files;
    EdgeSink _edgeSink;
};

}  // namespace engine
