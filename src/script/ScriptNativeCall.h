#pragma once

#include <string>
#include <vector>

#include <jsapi.h>

namespace zerv {

// One call of a native function of `Zerv`: its arguments, its receiver and
// its result, read and written by the rules every such native shares.
//
// Arguments are tested by kind and never converted between kinds:
//
//   reader        accepts                    gives
//   readId        int32 or double            jsValueToInt (a double toward zero;
//                                            NaN and out-of-range doubles INT32_MIN)
//   readInt32     int32 only (0.5 refused)   the value
//   readNumber    int32 or double            the value as a double
//   readText      string                     its UTF-8 text (false when it does not convert)
//
// A missing argument or one of another kind gives false and leaves `out`
// untouched. Parent ids and value ids are read back from the receiver at
// every call (readReceiverId): the receiver's property must be a number.
//
// A native fails by returning fail(): false to the script engine with no
// exception pending, which ends the calling script silently. Records that
// do not exist are no failure: the native succeeds with null, -1 or an
// empty array.
//
//   bool bgmsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
//       ScriptNativeCall call(cx, argc, vp);
//       call.setNull();
//       int id = 0;
//       if (!call.readId(0, &id)) return call.fail();
//       ...
//       return true;
//   }
//
// Main thread only; the call lives on the stack of its native.
class ScriptNativeCall {
public:
    ScriptNativeCall(JSContext* cx, unsigned argc, JS::Value* vp);

    JSContext* cx() const { return _cx; }
    unsigned count() const { return _args.length(); }
    bool has(unsigned index) const { return index < _args.length(); }
    JS::HandleValue arg(unsigned index) const { return _args.get(index); }

    bool readId(unsigned index, int* out) const;
    bool readInt32(unsigned index, int* out) const;
    bool readNumber(unsigned index, double* out) const;
    bool readText(unsigned index, std::string* out) const;

    // `this` of the call as an object (a primitive is boxed, undefined and
    // null give the global object, as for a sloppy-mode function); null
    // when it cannot be made.
    JSObject* receiver();
    // The receiver's property `name` as an id (see readId); false when it is
    // missing or not a number.
    bool readReceiverId(const char* name, int* out);

    void setNull() { _args.rval().setNull(); }
    void setUndefined() { _args.rval().setUndefined(); }
    void setInt(int value) { _args.rval().setInt32(value); }
    void setDouble(double value) { _args.rval().setDouble(value); }
    void setBool(bool value) { _args.rval().setBoolean(value); }
    void setObject(JSObject* object);
    // The result object of a lookup, made on the receiver as
    // defineScriptResultObject does; null when the receiver cannot be had or
    // refuses it.
    JSObject* makeResultObject(const JSClass* clasp, const JSFunctionSpec* functions = nullptr);
    // A new array holding the ids as int32 values; false when it cannot be
    // made (the result is then left as it was).
    bool setIdList(const std::vector<int>& ids);

    // Returns false with no exception pending.
    bool fail() const;

private:
    JSContext* _cx;
    JS::CallArgs _args;
    JS::RootedObject _receiver;
};

}  // namespace zerv
