#include "engine/script/ScriptSilencer.h"

#include <algorithm>
#include <cstring>

#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Debug.h>
#include <js/SourceText.h>
#include <js/Wrapper.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptConversions.h"

namespace engine {

namespace {

const JSClass kSilencerGlobalClass = {
    "SilencerGlobal", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// The global's slot that holds the silencer, for writesBy.
constexpr uint32_t SILENCER_SLOT = 0;

// The name of code a file's code compiled at run time begins with the
// file's own: "<file> line 3 > eval".
constexpr std::string_view INTRODUCED = " line ";

// Runs in the silencer's global; given the watched global, gives the
// operations.
//
// A breakpoint is set once on each place (two on one place would both be
// hit, the second on a frame already gone). findScripts with a url gives
// the file's scripts, its lazy functions compiled, and the code its code
// compiled at run time (named after it). A frame of a generator or async
// function may be resumed at any place after its first: each of its places
// ends a frame there. A forced return before a generator's first yield is
// refused by the engine: the frame then goes on to its first yield, and
// ends at its next place when resumed.
//
// A value that gives way has routes, keyed by the function whose frame its
// calls make (its own; a bound function's target, with the arguments it
// was bound with; a proxy's apply trap, with the proxy's target), in a map
// that keeps neither. Whatever goes wrong in a handler, a silenced or
// routed frame never runs its body: it returns undefined. The arguments of
// a proxy's apply trap are read as a list the engine made, up to the
// engine's own bound on arguments.
//
// Letting a value go clears the variables of its closures that are a
// silenced file's (a function's scope and the blocks in it, up to the
// script's top); nothing of that file runs again to read them.
//
// An edge (keepEdges) is a function, keyed weakly, whose calls tell the
// host (writesBy, a native of this global) its owner as the frame starts
// and, once, the owner it replaced as the frame first pops (it returns, it
// throws, or it suspends at its first await or yield). Nothing else
// changes: a silenced or routed frame gets no edge. A script entered for
// edges alone has its breakpoint taken away with the last of its edges,
// and kept if it is entered for anything else meanwhile. An exception in
// an edge's own work is swallowed there.
const char* const kSilencerSource = R"((function (watched) {
  'use strict';
  var MAX_ARGUMENTS = 500000;
  var MAX_FRAMES = 100000;
  var MAX_UNWRAP = 8;
  var MAX_ROUTES = 64;
  var debuggerObject = new Debugger();
  var global = debuggerObject.addDebuggee(watched);
  var files = new Set();
  var entered = new WeakSet();
  var silenced = new WeakSet();
  var routes = new WeakMap();
  var forwarding = new WeakSet();
  var noted = [];
  var MAX_SEEN = 8;
  var watched = new WeakMap();
  var edges = new WeakMap();
  var edgeScripts = new Set();
  var CLOSURE_SCOPES = new Set(['function', 'function lexical', 'lexical', 'named lambda',
                                'strict named lambda', 'catch', 'class body', 'parameter expressions']);

  function elementsOf(list) {
    var out = [];
    if (!(list instanceof Debugger.Object) || list.isProxy) return out;
    var length = list.getOwnPropertyDescriptor('length');
    var count = length && typeof length.value === 'number' ? Math.min(length.value, MAX_ARGUMENTS) : 0;
    for (var i = 0; i < count; i++) {
      var element = list.getOwnPropertyDescriptor(i);
      out.push(element ? element.value : undefined);
    }
    return out;
  }
  function argumentsOf(frame) {
    var out = [];
    var given = frame.arguments;
    for (var i = 0; i < given.length; i++) out.push(given[i]);
    return out;
  }
  function startsWith(given, bound) {
    if (given.length < bound.length) return false;
    for (var i = 0; i < bound.length; i++) {
      if (given[i] !== bound[i]) return false;
    }
    return true;
  }
  function routeFor(frame) {
    var list = frame.callee ? routes.get(frame.callee) : undefined;
    if (!list) return null;
    var given = frame.arguments;
    for (var i = 0; i < list.length; i++) {
      var route = list[i];
      if (route.proxyTarget !== undefined) {
        if (given.length > 0 && given[0] === route.proxyTarget) return route;
      } else if (route.bound.length === 0 || startsWith(given, route.bound)) {
        return route;
      }
    }
    return null;
  }
  function forward(route, frame) {
    var self, args;
    if (route.proxyTarget !== undefined) {
      self = frame.arguments[1];
      args = elementsOf(frame.arguments[2]);
    } else {
      args = argumentsOf(frame).slice(route.bound.length);
      self = route.self !== undefined ? route.self : frame.this;
    }
    forwarding.add(frame);
    try {
      return route.target.apply(self, args);
    } finally {
      forwarding.delete(frame);
    }
  }
  function see(seen, value) {
    if (!(value instanceof Debugger.Object)) return;
    var at = seen.given.indexOf(value);
    if (at >= 0) seen.given.splice(at, 1);
    seen.given.push(value);
    if (seen.given.length > MAX_SEEN) seen.given.shift();
  }
  function popThen(frame, then) {
    var first = frame.onPop;
    frame.onPop = first === undefined ? then : function (completion) {
      try {
        first.call(this, completion);
      } finally {
        then(completion);
      }
    };
  }
  function watch(frame) {
    var seen = watched.get(frame.callee);
    if (!seen) return;
    if (seen.setter) {
      if (frame.arguments.length > 0) seen.assigned = frame.arguments[0];
    } else {
      popThen(frame, function (completion) {
        if (completion && 'return' in completion) see(seen, completion.return);
      });
    }
  }
  function edge(frame) {
    var owner = frame.callee ? edges.get(frame.callee) : undefined;
    if (owner === undefined) return;
    var back;
    popThen(frame, function () {
      if (back === undefined) return;
      var owner = back;
      back = undefined;
      try {
        writesBy(owner);
      } catch (error) {
        // The host's note is all an edge does.
      }
    });
    back = writesBy(owner);
  }
  var entry = {
    hit: function (frame) {
      var stops = true;
      try {
        stops = silenced.has(frame.script);
        var route = routeFor(frame);
        if (route) {
          stops = true;
          return forward(route, frame);
        }
        if (!stops) {
          edge(frame);
          watch(frame);
        }
      } catch (error) {
        return stops ? { return: undefined } : undefined;
      }
      return stops ? { return: undefined } : undefined;
    }
  };
  var resumed = { hit: function () { return { return: undefined }; } };
  function enter(script) {
    if (edgeScripts.delete(script) || entered.has(script)) return;
    entered.add(script);
    var offsets = script.getPossibleBreakpointOffsets();
    if (offsets.length > 0) script.setBreakpoint(offsets[0], entry);
  }
  function cover(script) {
    var pending = [script];
    while (pending.length > 0) {
      var next = pending.pop();
      if (silenced.has(next)) continue;
      silenced.add(next);
      enter(next);
      if (next.isGeneratorFunction || next.isAsyncFunction) {
        var offsets = next.getPossibleBreakpointOffsets();
        for (var i = 1; i < offsets.length; i++) next.setBreakpoint(offsets[i], resumed);
      }
      var inner = next.getChildScripts();
      for (var j = 0; j < inner.length; j++) pending.push(inner[j]);
    }
  }
  function addRoute(callee, route) {
    var list = routes.get(callee);
    if (!list) routes.set(callee, list = []);
    for (var i = 0; i < list.length; i++) {
      var old = list[i];
      var same = route.proxyTarget !== undefined ? old.proxyTarget === route.proxyTarget
        : old.proxyTarget === undefined && old.bound.length === route.bound.length && startsWith(old.bound, route.bound);
      if (same) {
        list[i] = route;
        return;
      }
    }
    if (list.length >= MAX_ROUTES) list.shift();
    list.push(route);
  }
  function ownFunction(object, name) {
    var found = object.getOwnPropertyDescriptor(name);
    return found && found.value instanceof Debugger.Object && found.value.callable ? found.value : undefined;
  }
  function route(value, target, self, bound, viaBound, depth) {
    if (depth > MAX_UNWRAP || !(value instanceof Debugger.Object) || !value.callable) return false;
    if (value.isProxy) {
      var handler = value.proxyHandler;
      if (!handler) return false;
      var trap = handler.isProxy ? undefined : ownFunction(handler, 'apply');
      if (!trap) return route(value.proxyTarget, target, self, bound, viaBound, depth + 1);
      if (!trap.script) return false;
      addRoute(trap, { proxyTarget: value.proxyTarget, target: target });
      enter(trap.script);
      return true;
    }
    if (value.isBoundFunction) {
      // The `this` it was bound to hides the call's.
      return route(value.boundTargetFunction, target, self, value.boundArguments.concat(bound), true, depth + 1);
    }
    // A native runs none of the code that gives way.
    if (!value.script) return true;
    // An arrow function has no `this` of its own to hand on.
    var own = !viaBound && !value.isArrowFunction;
    addRoute(value, { bound: bound, target: target, self: own ? undefined : self });
    enter(value.script);
    return true;
  }
  function functionsOf(value, depth, out) {
    if (depth > MAX_UNWRAP || !(value instanceof Debugger.Object)) return out;
    if (value.isProxy) {
      var handler = value.proxyHandler;
      if (handler && !handler.isProxy) {
        ['apply', 'get', 'set', 'construct'].forEach(function (name) {
          var trap = ownFunction(handler, name);
          if (trap) functionsOf(trap, depth + 1, out);
        });
      }
      if (value.proxyTarget) functionsOf(value.proxyTarget, depth + 1, out);
    } else if (value.isBoundFunction) {
      functionsOf(value.boundTargetFunction, depth + 1, out);
    } else if (value.callable && value.script) {
      out.push(value);
    }
    return out;
  }
  function letGoOf(fn) {
    var owner = fn.script;
    for (var scope = fn.environment; scope && scope.type === 'declarative' && CLOSURE_SCOPES.has(scope.scopeKind);
         scope = scope.parent) {
      if (scope.calleeScript) owner = scope.calleeScript;
      if (!silenced.has(owner) || scope.optimizedOut) continue;
      scope.names().forEach(function (name) {
        try {
          scope.setVariable(name, undefined);
        } catch (error) {
          // A constant keeps its value.
        }
      });
    }
  }
  debuggerObject.uncaughtExceptionHook = function () { return { return: undefined }; };
  function debuggeeValue(value) {
    return value === undefined ? undefined : global.makeDebuggeeValue(value);
  }
  return {
    silence: function (url) {
      files.add(url);
      debuggerObject.findScripts({ url: url }).forEach(cover);
    },
    forgetFiles: function () { files.clear(); },
    giveWay: function (value, target, self, letGo) {
      var given = global.makeDebuggeeValue(value);
      var routed = route(given, global.makeDebuggeeValue(target), debuggeeValue(self), [], false, 0);
      if (letGo) functionsOf(given, 0, []).forEach(letGoOf);
      return routed;
    },
    watchAccessor: function (getter, setter) {
      [[getter, false], [setter, true]].forEach(function (pair) {
        if (pair[0] === undefined) return;
        var fn = global.makeDebuggeeValue(pair[0]);
        if (!fn.script || watched.has(fn)) return;
        watched.set(fn, { setter: pair[1], given: [], assigned: undefined });
        enter(fn.script);
      });
    },
    seenThrough: function (getter, setter) {
      var seen = getter === undefined ? undefined : watched.get(global.makeDebuggeeValue(getter));
      var set = setter === undefined ? undefined : watched.get(global.makeDebuggeeValue(setter));
      var assigned = set && set.assigned instanceof Debugger.Object ? set.assigned.unsafeDereference() : undefined;
      return [seen ? seen.given.map(function (value) { return value.unsafeDereference(); }) : [], assigned];
    },
    letGo: function (value) {
      functionsOf(global.makeDebuggeeValue(value), 0, []).forEach(letGoOf);
    },
    noteFrames: function () {
      noted = [];
      for (var frame = debuggerObject.getNewestFrame(); frame && noted.length < MAX_FRAMES; frame = frame.older)
        noted.push(frame);
      return noted.length > 0;
    },
    stayedFrame: function () {
      for (var i = 0; i < noted.length; i++) {
        var frame = noted[i];
        if (!frame.onStack || forwarding.has(frame) || !frame.script) continue;
        return [frame.script.url, frame.script.getOffsetLocation(frame.offset).lineNumber];
      }
      return null;
    },
    dropFrames: function () { noted = []; },
    keepEdges: function (functions, owners) {
      edges = new WeakMap();
      var scripts = new Set();
      for (var i = 0; i < functions.length && i < owners.length; i++) {
        try {
          var fn = global.makeDebuggeeValue(functions[i]);
          if (!fn.script) continue;
          edges.set(fn, owners[i]);
          scripts.add(fn.script);
        } catch (error) {
          // Not the watched global's: no edge.
        }
      }
      edgeScripts.forEach(function (script) {
        if (scripts.has(script)) return;
        script.clearBreakpoint(entry);
        entered.delete(script);
        edgeScripts.delete(script);
      });
      scripts.forEach(function (script) {
        if (entered.has(script)) return;
        enter(script);
        edgeScripts.add(script);
      });
      return edgeScripts.size;
    }
  };
}))";

}  // namespace

ScriptSilencer::~ScriptSilencer() {
    // The debugger may outlive this while its breakpoints' scripts live:
    // its edges tell no one from now on.
    if (_global && _global->get()) JS::SetReservedSlot(_global->get(), SILENCER_SLOT, JS::UndefinedValue());
}

bool ScriptSilencer::writesBy(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    const JS::Value slot = global ? JS::GetReservedSlot(global, SILENCER_SLOT) : JS::UndefinedValue();
    if (slot.isUndefined() || !args.get(0).isInt32()) return true;
    const auto* self = static_cast<const ScriptSilencer*>(slot.toPrivate());
    if (self->_edgeSink) args.rval().setInt32(self->_edgeSink(args[0].toInt32()));
    return true;
}

bool ScriptSilencer::ensure(JSContext* cx, JS::HandleObject debuggee) {
    if (_api && _api->get()) return true;
    JS::RealmOptions options;
    JS::RootedObject global(
        cx, JS_NewGlobalObject(cx, &kSilencerGlobalClass, nullptr, JS::DontFireOnNewGlobalHook, options));
    if (!global) return false;
    JSAutoRealm realm(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !JS_DefineDebuggerObject(cx, global) ||
        !JS_DefineFunction(cx, global, "writesBy", writesBy, 1, 0))
        return false;
    JS::SetReservedSlot(global, SILENCER_SLOT, JS::PrivateValue(this));
    JS::CompileOptions compile(cx);
    compile.setFileAndLine("silencer", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(cx, kSilencerSource, std::strlen(kSilencerSource), JS::SourceOwnership::Borrowed))
        return false;
    JS::RootedValue make(cx);
    if (!JS::Evaluate(cx, compile, text, &make)) return false;
    JS::RootedValue watched(cx, JS::ObjectValue(*debuggee));
    if (!JS_WrapValue(cx, &watched)) return false;
    JS::RootedValue api(cx);
    if (!JS::Call(cx, JS::UndefinedHandleValue, make, JS::HandleValueArray(watched), &api) || !api.isObject())
        return false;
    _global = std::make_unique<ScriptHeapObject>(global.get());
    _api = std::make_unique<ScriptHeapObject>(&api.toObject());
    return true;
}

bool ScriptSilencer::callApi(JSContext* cx, const char* name, JS::HandleValueArray args,
                             JS::MutableHandleValue result) {
    {
        JS::RootedObject api(cx, _api->get());
        JSAutoRealm realm(cx, api);
        JS::RootedValueVector wrapped(cx);
        for (size_t i = 0; i < args.length(); ++i) {
            JS::RootedValue value(cx, args[i]);
            if (!JS_WrapValue(cx, &value) || !wrapped.append(value)) return false;
        }
        if (!JS_CallFunctionName(cx, api, name, wrapped, result)) return false;
    }
    // Into the caller's realm: a value of the watched global's is itself.
    return JS_WrapValue(cx, result);
}

bool ScriptSilencer::silence(JSContext* cx, JS::HandleObject debuggee, const std::string& file) {
    JS::AutoSaveExceptionState saved(cx);
    bool ok = ensure(cx, debuggee);
    if (ok) {
        JS::RootedValue url(cx);
        JS::RootedValue ignored(cx);
        ok = toScript(cx, file, &url) && callApi(cx, "silence", JS::HandleValueArray(url), &ignored);
    }
    // Refused from now on, whether or not what it compiled so far could be
    // silenced.
    if (std::find(_files.begin(), _files.end(), file) == _files.end()) _files.push_back(file);
    if (!ok) {
        JS_ClearPendingException(cx);
        Log::warning("the code of %s could not be kept from running", file.c_str());
    }
    return ok;
}

void ScriptSilencer::forgetFiles(JSContext* cx) {
    _files.clear();
    if (!_api || !_api->get()) return;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValue ignored(cx);
    if (!callApi(cx, "forgetFiles", JS::HandleValueArray::empty(), &ignored)) JS_ClearPendingException(cx);
}

bool ScriptSilencer::refusesFile(std::string_view name) const {
    for (const std::string& file : _files) {
        if (name.size() < file.size() || name.compare(0, file.size(), file) != 0) continue;
        if (name.size() == file.size() || name.substr(file.size(), INTRODUCED.size()) == INTRODUCED)
            return true;
    }
    return false;
}

bool ScriptSilencer::giveWay(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject value,
                             JS::HandleObject target, JS::HandleObject self, bool letGo) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<4> args(cx);
    args[0].setObject(*value);
    args[1].setObject(*target);
    args[2].set(self ? JS::ObjectValue(*self) : JS::UndefinedValue());
    args[3].setBoolean(letGo);
    JS::RootedValue routed(cx);
    const bool ok = ensure(cx, debuggee) && callApi(cx, "giveWay", args, &routed);
    if (!ok) JS_ClearPendingException(cx);
    return ok && routed.isTrue();
}

bool ScriptSilencer::watchAccessor(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject getter,
                                   JS::HandleObject setter) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<2> args(cx);
    args[0].set(getter ? JS::ObjectValue(*getter) : JS::UndefinedValue());
    args[1].set(setter ? JS::ObjectValue(*setter) : JS::UndefinedValue());
    JS::RootedValue ignored(cx);
    const bool ok = ensure(cx, debuggee) && callApi(cx, "watchAccessor", args, &ignored);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

bool ScriptSilencer::seenThrough(JSContext* cx, JS::HandleObject getter, JS::HandleObject setter,
                                 JS::MutableHandleValueVector given, JS::MutableHandleValue assigned) {
    if (!_api || !_api->get()) return true;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<2> args(cx);
    args[0].set(getter ? JS::ObjectValue(*getter) : JS::UndefinedValue());
    args[1].set(setter ? JS::ObjectValue(*setter) : JS::UndefinedValue());
    JS::RootedValue found(cx);
    bool ok = callApi(cx, "seenThrough", args, &found) && found.isObject();
    JS::RootedObject pair(cx, ok ? &found.toObject() : nullptr);
    JS::RootedValue list(cx);
    ok = ok && JS_GetElement(cx, pair, 0, &list) && JS_GetElement(cx, pair, 1, assigned) && list.isObject();
    JS::RootedObject values(cx, ok ? &list.toObject() : nullptr);
    uint32_t length = 0;
    ok = ok && JS::GetArrayLength(cx, values, &length);
    JS::RootedValue value(cx);
    for (uint32_t i = 0; ok && i < length; ++i)
        ok = JS_GetElement(cx, values, i, &value) && given.append(value);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

bool ScriptSilencer::letGo(JSContext* cx, JS::HandleObject value) {
    if (!_api || !_api->get()) return false;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValue arg(cx, JS::ObjectValue(*value));
    JS::RootedValue ignored(cx);
    const bool ok = callApi(cx, "letGo", JS::HandleValueArray(arg), &ignored);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

bool ScriptSilencer::noteFrames(JSContext* cx, JS::HandleObject debuggee) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValue noted(cx);
    const bool ok = ensure(cx, debuggee) && callApi(cx, "noteFrames", JS::HandleValueArray::empty(), &noted);
    if (!ok) JS_ClearPendingException(cx);
    return ok && noted.isTrue();
}

bool ScriptSilencer::stayedFrame(JSContext* cx, std::string& file, unsigned& line) {
    if (!_api || !_api->get()) return false;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValue found(cx);
    if (!callApi(cx, "stayedFrame", JS::HandleValueArray::empty(), &found) || !found.isObject()) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedObject pair(cx, &found.toObject());
    JS::RootedValue url(cx);
    JS::RootedValue number(cx);
    const bool ok = JS_GetElement(cx, pair, 0, &url) && JS_GetElement(cx, pair, 1, &number) &&
                    fromScript(cx, url, file) && number.isNumber();
    if (!ok) {
        JS_ClearPendingException(cx);
        return false;
    }
    line = static_cast<unsigned>(number.toNumber());
    return true;
}

void ScriptSilencer::dropFrames(JSContext* cx) {
    if (!_api || !_api->get()) return;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValue ignored(cx);
    if (!callApi(cx, "dropFrames", JS::HandleValueArray::empty(), &ignored)) JS_ClearPendingException(cx);
}

bool ScriptSilencer::keepEdges(JSContext* cx, JS::HandleObject debuggee, JS::HandleObjectVector functions,
                               const std::vector<int>& owners) {
    // Nothing to take away before the first edge.
    if (functions.empty() && (!_api || !_api->get())) return true;
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<2> args(cx);
    bool ok = ensure(cx, debuggee);
    if (ok) {
        JSAutoRealm realm(cx, debuggee);
        JS::RootedValueVector values(cx);
        JS::RootedValueVector numbers(cx);
        for (size_t i = 0; ok && i < functions.length() && i < owners.size(); ++i)
            ok = values.append(JS::ObjectValue(*functions[i])) && numbers.append(JS::Int32Value(owners[i]));
        JSObject* list = ok ? JS::NewArrayObject(cx, values) : nullptr;
        args[0].set(list ? JS::ObjectValue(*list) : JS::UndefinedValue());
        JSObject* ownerList = list ? JS::NewArrayObject(cx, numbers) : nullptr;
        args[1].set(ownerList ? JS::ObjectValue(*ownerList) : JS::UndefinedValue());
        ok = ownerList != nullptr;
    }
    JS::RootedValue count(cx);
    ok = ok && callApi(cx, "keepEdges", args, &count);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

}  // namespace engine
