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

// Runs in the silencer's global; given the watched global, gives the two
// operations. A breakpoint is set once on each script (two on one place
// would both be hit, the second on a frame already gone). findScripts
// compiles the file's lazy functions too, so that every one is covered.
const char* const kSilencerSource = R"((function (watched) {
  'use strict';
  var debuggerObject = new Debugger();
  var global = debuggerObject.addDebuggee(watched);
  var covered = new WeakSet();
  var targets = new Map();
  var handler = {
    hit: function (frame) {
      var target = frame.callee ? targets.get(frame.callee) : undefined;
      if (!target) return { return: undefined };
      var args = [];
      for (var i = 0; i < frame.arguments.length; i++) args.push(frame.arguments[i]);
      return target.apply(frame.this, args);
    }
  };
  function cover(script) {
    if (covered.has(script)) return;
    covered.add(script);
    var offsets = script.getPossibleBreakpointOffsets();
    if (offsets.length > 0) script.setBreakpoint(offsets[0], handler);
  }
  return {
    silence: function (url) { debuggerObject.findScripts({ url: url }).forEach(cover); },
    passThrough: function (fn, target) {
      targets.set(global.makeDebuggeeValue(fn), global.makeDebuggeeValue(target));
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

bool ScriptSilencer::passThrough(JSContext* cx, JS::HandleObject debuggee, JS::HandleObject function,
                                 JS::HandleObject target) {
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*function);
    args[1].setObject(*target);
    const bool ok = ensure(cx, debuggee) && callApi(cx, "passThrough", args);
    if (!ok) JS_ClearPendingException(cx);
    return ok;
}

}  // namespace engine
