/*
 * Exposes the native label to scripts as cc.LabelTTF, a class whose prototype inherits from that
 * of cc.Node. The constructor makes a native label, attaches it to a new script object and passes
 * its arguments to the same helper that serves the initWithString method. Methods go the other
 * way: they find the native label behind the script's this, convert the arguments, call the label
 * and convert the result back. Font names coming from scripts go through the font-name hook before
 * the label gets them. registerClass needs the node classes to be registered already.
 */
#include "engine/script/LabelTTFBinding.h"

#include <js/CallArgs.h>
#include <js/Conversions.h>
#include <js/PropertySpec.h>

#include "engine/script/FontFilePathHook.h"
#include "engine/script/NodeBinding.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// One reserved slot is kept on each object, and the class hooks are the ones NodeBinding supplies
// for its wrappers. Foreground finalizing keeps the finalizer on the main thread, not on a
// background thread of the collector.
const JSClass kLabelTTFClass = {"LabelTTF",
                                JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                                NodeBinding::wrapperClassOps(),
                                nullptr,
                                nullptr,
                                nullptr};

// Also names the errors for bad constructor arguments, since constructLabel uses the same helper.
constexpr const char* kInitWithString = "js_cocos2dx_LabelTTF_initWithString";
constexpr const char* kInitWithDefinition = "js_cocos2dx_LabelTTF_initWithStringAndTextDefinition";
constexpr const char* kSetFontName = "js_cocos2dx_LabelTTF_setFontName";

LabelTTF* labelOf(const JS::CallArgs& args) {
    if (!args.thisv().isObject()) return nullptr;
    // The cast turns a native that is some other kind of node, or a null one, into null, so a
    // label method borrowed for a plain node is refused.
    return dynamic_cast<LabelTTF*>(NodeBinding::getNative(&args.thisv().toObject()));
}

// On null the error is already reported, and the caller has only to return false.
LabelTTF* thisLabel(JSContext* cx, const JS::CallArgs& args, const char* function) {
    LabelTTF* label = labelOf(args);
    if (!label) reportInvalidNative(cx, function);
    return label;
}

// A failed conversion may already have thrown; keep that exception.
bool failArguments(JSContext* cx, const char* function) {
    if (JS_IsExceptionPending(cx)) return false;
    return reportBadArguments(cx, function);
}

// initWithString(text, fontName, fontSize [, dimensions [, hAlign [, vAlign]]])
bool initWithString(JSContext* cx, const JS::CallArgs& args, LabelTTF* label) {
    const unsigned argc = args.length();
    // The report names 3, the least count, also when there are too many arguments.
    if (argc < 3 || argc > 6) return reportArgumentCount(cx, kInitWithString, argc, 3);
    std::string text, fontName;
    float fontSize = 0;
    Size dimensions;
    int32_t alignment = LabelTTF::LEFT, verticalAlignment = LabelTTF::TOP;
    // After the first failure the remaining conversions are skipped, so no more script code runs
    // on top of an error.
    bool ok = scriptValueToString(cx, args[0], text);
    ok = ok && scriptValueToString(cx, args[1], fontName);
    ok = ok && fromScript(cx, args[2], fontSize);
    if (argc > 3) ok = ok && fromScript(cx, args[3], dimensions);
    if (argc > 4) ok = ok && fromScript(cx, args[4], alignment);
    if (argc > 5) ok = ok && fromScript(cx, args[5], verticalAlignment);
    if (!ok) return failArguments(cx, kInitWithString);
    // The hook runs after the arguments have been converted, so a call with bad arguments does not
    // reach it.
    fontName = applyFontFilePathFunc(fontName);
    // A negative or NaN font size is no exception: the label refuses it, stays as it was, and the
    // script gets false.
    args.rval().setBoolean(
        label->initWithString(text, fontName, fontSize, dimensions, alignment, verticalAlignment));
    return true;
}

bool nativeInitWithString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, kInitWithString);
    return label && initWithString(cx, args, label);
}

bool nativeInitWithStringAndTextDefinition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, kInitWithDefinition);
    if (!label) return false;
    if (args.length() != 2) return reportArgumentCount(cx, kInitWithDefinition, args.length(), 2);
    std::string text;
    // Starts from the defaults and not from the label's present definition, so a field the script
    // leaves out is reset. initWithString differs: it keeps colours, shadow and stroke.
    LabelTTF::TextDefinition definition;
    bool ok = scriptValueToString(cx, args[0], text);
    ok = LabelTTFBinding::textDefinitionFromScript(cx, args[1], definition) && ok;
    // A name left out is the default "Arial", which passes through the hook as well.
    definition.fontName = applyFontFilePathFunc(definition.fontName);
    if (!ok) return failArguments(cx, kInitWithDefinition);
    args.rval().setBoolean(label->initWithStringAndTextDefinition(text, definition));
    return true;
}

bool nativeSetFontName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, kSetFontName);
    if (!label) return false;
    if (args.length() != 1) return reportArgumentCount(cx, kSetFontName, args.length(), 1);
    std::string fontName;
    if (!scriptValueToString(cx, args[0], fontName)) return failArguments(cx, kSetFontName);
    // The label compares the name after the hook with the one it holds, so two script names that
    // resolve alike cause no rebuild.
    label->setFontName(applyFontFilePathFunc(fontName));
    args.rval().setUndefined();
    return true;
}

bool nativeGetString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.getString");
    return label && toScript(cx, label->getString(), args.rval());
}

bool nativeSetString(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.setString");
    if (!label) return false;
    std::string text;
    if (args.length() != 1) return reportArgumentCount(cx, "cc.LabelTTF.setString", args.length(), 1);
    if (!scriptValueToString(cx, args[0], text)) return failArguments(cx, "cc.LabelTTF.setString");
    // Setting the text the label already has does nothing.
    label->setString(text);
    args.rval().setUndefined();
    return true;
}

bool nativeGetFontName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.getFontName");
    // Gives the stored name, which is the hook's result and may differ from what the script passed
    // in.
    return label && toScript(cx, label->getFontName(), args.rval());
}

bool nativeGetFontSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.getFontSize");
    if (!label) return false;
    args.rval().setDouble(label->getFontSize());
    return true;
}

bool nativeSetFontSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.setFontSize");
    if (!label) return false;
    float size = 0;
    // A wrong argument count and a value that does not convert end in the same report; size is
    // read only when there is exactly one argument.
    if (args.length() != 1 || !fromScript(cx, args[0], size))
        return failArguments(cx, "cc.LabelTTF.setFontSize");
    // A negative or NaN size is ignored by the label, and the script sees no error.
    label->setFontSize(size);
    args.rval().setUndefined();
    return true;
}

bool nativeGetDimensions(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.getDimensions");
    // These are the dimensions asked for, where 0 x 0 means as large as the text, and not the size
    // of the drawn text.
    return label && toScript(cx, label->getDimensions(), args.rval());
}

bool nativeSetDimensions(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    LabelTTF* label = thisLabel(cx, args, "cc.LabelTTF.setDimensions");
    if (!label) return false;
    Size size;
    if (args.length() != 1 || !fromScript(cx, args[0], size))
        return failArguments(cx, "cc.LabelTTF.setDimensions");
    // Unlike the text and font setters, this rebuilds the render child even when the value is the
    // same.
    label->setDimensions(size);
    args.rval().setUndefined();
    return true;
}

// new cc.LabelTTF([text, fontName, fontSize [, dimensions [, hAlign [, vAlign]]]])
bool constructLabel(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // JS_NewObjectForConstructor below is valid only in a construct call.
    if (!args.isConstructing()) {
        JS_ReportErrorUTF8(cx, "cc.LabelTTF : must be called with new");
        return false;
    }
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    NodeBinding* binding = core ? core->getNodeBinding() : nullptr;
    // The local reference keeps the label alive until the wrapper is attached, and releases it on
    // the early returns.
    RefPtr<LabelTTF> label = LabelTTF::create();
    if (!binding || !label) {
        JS_ReportErrorUTF8(cx, "cc.LabelTTF : cannot create the native object");
        return false;
    }
    // The prototype comes from new.target, so an object of a script class that extends cc.LabelTTF
    // gets that class's prototype.
    JS::RootedObject object(cx, JS_NewObjectForConstructor(cx, &kLabelTTFClass, args));
    if (!object || !binding->attach(cx, object, label.get())) return false;
    // Without arguments the label stays empty with the default font. One or two arguments fail, as
    // the helper asks for at least three.
    if (args.length() > 0 && !initWithString(cx, args, label.get())) return false;
    // Replaces the boolean that initWithString left in the return value.
    args.rval().setObject(*object);
    return true;
}

// cc.LabelTTF.create(...): the same as new cc.LabelTTF(...).
bool createLabel(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The constructor is whatever create was called on, so a script class that inherits create
    // makes its own kind of object. Called detached, as in var f = cc.LabelTTF.create; f(), it is
    // refused.
    JS::RootedValue constructor(cx, args.thisv());
    JS::RootedObject result(cx);
    if (!constructor.isObject() || !JS::IsConstructor(&constructor.toObject())) {
        JS_ReportErrorUTF8(cx, "cc.LabelTTF.create : must be called on cc.LabelTTF");
        return false;
    }
    // The arguments are passed on unchanged, so their checks are those of the constructor.
    if (!JS::Construct(cx, constructor, JS::HandleValueArray(args), &result)) return false;
    args.rval().setObject(*result);
    return true;
}

const JSFunctionSpec kLabelMethods[] = {
    ENGINE_FN("initWithString", nativeInitWithString, 3, JSPROP_ENUMERATE),
    ENGINE_FN("initWithStringAndTextDefinition", nativeInitWithStringAndTextDefinition, 2, JSPROP_ENUMERATE),
    ENGINE_FN("setFontName", nativeSetFontName, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getFontName", nativeGetFontName, 0, JSPROP_ENUMERATE),
    ENGINE_FN("getString", nativeGetString, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setString", nativeSetString, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getFontSize", nativeGetFontSize, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setFontSize", nativeSetFontSize, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getDimensions", nativeGetDimensions, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setDimensions", nativeSetDimensions, 1, JSPROP_ENUMERATE),
    JS_FS_END,
};

const JSFunctionSpec kLabelStatics[] = {
    ENGINE_FN("create", createLabel, 3, JSPROP_ENUMERATE),
    JS_FS_END,
};

// True for native classes derived from LabelTTF too, which a comparison of exact types would miss.
bool matchesLabel(Node* node) {
    return dynamic_cast<LabelTTF*>(node) != nullptr;
}

// Reads one optional field; `ok` turns false when it is present and does
// not convert. False only when reading the property threw.
template <class T>
bool readField(JSContext* cx, JS::HandleObject object, const char* name, T& out, bool& ok) {
    JS::RootedValue value(cx);
    // The lookup may run a getter of the script, which can throw.
    if (!JS_GetProperty(cx, object, name, &value)) return false;
    // A missing field leaves out as the caller set it. Null does not count as missing and goes on
    // to the conversion.
    if (value.isUndefined()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        // Truthiness cannot fail: 0, null and an empty string give false, and an object gives
        // true.
        out = JS::ToBoolean(value);
    } else if (!fromScript(cx, value, out)) {
        ok = false;
    }
    return true;
}

}  // namespace

bool LabelTTFBinding::textDefinitionFromScript(JSContext* cx, JS::HandleValue value,
                                               LabelTTF::TextDefinition& out) {
    // No exception is raised here, so the caller has to report the error, as failArguments does.
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    bool ok = true;
    LabelTTF::TextDefinition d = out;
    // Scripts give the box as two separate fields, so each side is read into its own variable, and
    // a side left out keeps its starting value.
    float boundingWidth = d.dimensions.width, boundingHeight = d.dimensions.height;
    // Two flags are at work: read turns false when a lookup throws and skips the remaining fields,
    // while ok only records a bad value and lets the reading go on.
    bool read = readField(cx, object, "fontName", d.fontName, ok);
    read = read && readField(cx, object, "fontSize", d.fontSize, ok);
    read = read && readField(cx, object, "textAlign", d.alignment, ok);
    read = read && readField(cx, object, "verticalAlign", d.verticalAlignment, ok);
    read = read && readField(cx, object, "fillStyle", d.fillColor, ok);
    read = read && readField(cx, object, "boundingWidth", boundingWidth, ok);
    read = read && readField(cx, object, "boundingHeight", boundingHeight, ok);
    read = read && readField(cx, object, "shadowEnabled", d.shadowEnabled, ok);
    read = read && readField(cx, object, "shadowOffsetX", d.shadowOffset.x, ok);
    read = read && readField(cx, object, "shadowOffsetY", d.shadowOffset.y, ok);
    read = read && readField(cx, object, "shadowBlur", d.shadowBlur, ok);
    read = read && readField(cx, object, "shadowOpacity", d.shadowOpacity, ok);
    read = read && readField(cx, object, "strokeEnabled", d.strokeEnabled, ok);
    read = read && readField(cx, object, "strokeStyle", d.strokeColor, ok);
    read = read && readField(cx, object, "lineWidth", d.strokeSize, ok);
    // With the defaults to start from, { fontSize: 20, boundingWidth: 200 } gives Arial at 20 in a
    // box of 200 x 0.
    d.dimensions = Size(boundingWidth, boundingHeight);
    // Written on failure too, so the caller must go by the result before using the definition.
    out = d;
    return read && ok;
}

bool LabelTTFBinding::registerClass(JSContext* cx, JS::HandleObject cc, NodeBinding& binding) {
    // Null until the node classes are registered, which is why CocosBinding registers them first.
    JS::RootedObject nodeProto(cx, binding.getPrototype("Node"));
    if (!nodeProto) return false;
    // With Node's prototype as the parent, labels inherit the node methods. The method table goes
    // on the prototype and the statics go on the constructor.
    JS::RootedObject proto(cx, JS_InitClass(cx, cc, nodeProto, &kLabelTTFClass, constructLabel, 0, nullptr,
                                            kLabelMethods, nullptr, kLabelStatics));
    if (!proto) return false;
    // Comes last because it needs the finished prototype; it gives the binding the script class,
    // the native type and the test that recognises a label.
    binding.addType("LabelTTF", &kLabelTTFClass, proto, typeid(LabelTTF), matchesLabel);
    return true;
}

}  // namespace engine
