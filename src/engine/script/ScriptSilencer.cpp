#include "engine/script/ScriptSilencer.h"

#include <cstring>

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Debug.h>
#include <js/SourceText.h>
#include <js/Wrapper.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

const JSClass kSilencerGlobalClass = {"SilencerGlobal", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps,
                                      nullptr,          nullptr,              nullptr};

// Runs in the silencer's global; given the watched global, gives the
// operations. A breakpoint is set once on each place (two on one place
// would both be hit, the second on a frame already gone). findScripts
// compiles the file's lazy functions too, and getChildScripts those of code
// compiled later, so that every function is covered. A frame of a generator
// or async function may be resumed at any place after its first: each of
// its places ends a frame there. Code a silenced file compiles at run time
// (eval, new Function) is named after it ("<file> line 3 > eval"), and so
// is silenced with it, as is any of its code compiled after the silencing.
// A forced return before a generator's first yield is refused by the
// engine: the frame then goes on to its first yield, and ends at its next
// place when resumed. The arguments of a proxy's apply trap are read as a
// list the engine made, up to the engine's own bound on arguments.
const char* const kSilencerSource = R"((function (watched) {
  'use strict';
  var MAX_ARGUMENTS = 500000;
  var debuggerObject = new Debugger();
  var global = debuggerObject.addDebuggee(watched);
  var files = new Set();
  var covered = new WeakSet();
  var targets = new Map();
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
  var entry = {
    hit: function (frame) {
      var to = frame.callee ? targets.get(frame.callee) : undefined;
      if (!to) return { return: undefined };
      var self = frame.this;
      var args = [];
      if (to.trap) {
        self = frame.arguments[1];
        args = elementsOf(frame.arguments[2]);
      } else {
        for (var i = 0; i < frame.arguments.length; i++) args.push(frame.arguments[i]);
        if (to.self !== undefined) self = to.self;
      }
      return to.target.apply(self, args);
    }
  };
  var resumed = { hit: function () { return { return: undefined }; } };
  function ofSilencedFile(url) {
    if (typeof url !== 'string') return false;
    if (files.has(url)) return true;
    for (var at = url.indexOf(' line '); at >= 0; at = url.indexOf(' line ', at + 1)) {
      if (files.has(url.slice(0, at))) return true;
    }
    return false;
  }
  function cover(script) {
    var pending = [script];
    while (pending.length > 0) {
      var next = pending.pop();
      if (covered.has(next)) continue;
      covered.add(next);
      var offsets = next.getPossibleBreakpointOffsets();
      if (offsets.length > 0) next.setBreakpoint(offsets[0], entry);
      if (next.isGeneratorFunction || next.isAsyncFunction) {
        for (var i = 1; i < offsets.length; i++) next.setBreakpoint(offsets[i], resumed);
      }
      var inner = next.getChildScripts();
      for (var j = 0; j < inner.length; j++) pending.push(inner[j]);
    }
  }
  debuggerObject.uncaughtExceptionHook = function () { return undefined; };
  function debuggeeValue(value) {
    return value === undefined ? undefined : global.makeDebuggeeValue(value);
  }
  return {
    silence: function (url) {
      files.add(url);
      debuggerObject.findScripts({ url: url }).forEach(cover);
      debuggerObject.findScripts().forEach(function (script) {
        if (script.url !== url && ofSilencedFile(script.url)) cover(script);
      });
      if (!debuggerObject.onNewScript) {
        debuggerObject.onNewScript = function (script) {
          if (ofSilencedFile(script.url)) cover(script);
        };
      }
    },
    forgetFiles: function () { files.clear(); },
    passThrough: function (fn, target, self) {
      targets.set(global.makeDebuggeeValue(fn),
                  { target: global.makeDebuggeeValue(target), self: debuggeeValue(self), trap: false });
    },
    passApplyTrap: function (trap, target) {
      targets.set(global.makeDebuggeeValue(trap), { target: global.makeDebuggeeValue(target), trap: true });
    }
  };
}))";

}  // namespace

bool ScriptSilencer::ensure(JSContext* cx, JS::HandleObject debuggee) {
    if (_api && _api->get()) return true;
    JS::RealmOptions options;
    JS::RootedObject global(
        cx, JS_NewGlobalObject(cx, &kSilencerGlobalClass, nullptr, JS::DontFireOnNewGlobalHook, options));
    if (!global) return false;
    JSAutoRealm realm(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !JS_DefineDebuggerObject(cx, global)) return false;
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

bool ScriptSilencer::callApi(JSContext* cx, const char* name, JS::HandleValueArray args) {
    JS::RootedObject api(cx, _api->get());
    JSAutoRealm realm(cx, api);
    JS::RootedValueVector wrapped(cx);
    for (size_t i = 0; i < args.length(); ++i) {
        JS::RootedValue value(cx, args[i]);
        if (!JS_WrapValue(cx, &value) || !wrapped.append(value)) return false;
    }
    JS::RootedValue ignored(cx);
    return JS_CallFunctionName(cx, api, name, wrapped, &ignored);
}

bool ScriptSilencer::silence(JSContext* cx, JS::HandleObject debuggee, const std::string& file) {
    JS::AutoSaveExceptionState saved(cx);
    bool ok = ensure(cx, debuggee);
    if (ok) {
        JS::RootedValue url(cx);
        JSString* text = JS_NewStringCopyN(cx, file.data(), file.size());
        ok = text != nullptr;
        if (ok) {
            url.setString(text);
            ok = callApi(cx, "silence", JS::HandleValueArray(url));
        }
    }
    if (!ok) {
        JS_ClearPendingException(cx);
        Log::warning("the code of %s could not be kept from running", file.c_str());
    }
    return ok;
}

void ScriptSilencer::forgetFiles(JSContext* cx) {
    if (!_api || !_api->get()) return;
    JS::AutoSaveExceptionState saved(cx);
    if (!callApi(cx, "forgetFiles", JS::HandleValueArray::empty())) JS_ClearPendingException(cx);
}

bool ScriptSilencer::passThrough(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject function,
                                 JS::HandleObject target, JS::HandleValue self) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<3> args(cx);
    args[0].setObject(*function);
    args[1].setObject(*target);
    args[2].set(self.isObject() ? self.get() : JS::UndefinedValue());
    const bool ok = ensure(cx, debuggee) && callApi(cx, "passThrough", args);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

bool ScriptSilencer::passApplyTrap(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject trap,
                                   JS::HandleObject target) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*trap);
    args[1].setObject(*target);
    const bool ok = ensure(cx, debuggee) && callApi(cx, "passApplyTrap", args);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

}  // namespace engine
