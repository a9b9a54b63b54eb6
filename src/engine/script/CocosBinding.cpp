/*
 * Fills the cc namespace with a log function, makers of points, sizes, rectangles and colours, and
 * the node classes. A maker takes either one object, which it reads field by field through the
 * script conversions, or plain numbers, for which the shared numbers() puts 0 where one is
 * missing; the native value then goes back to script through toScript. registerModule ties it
 * together: it finds or makes cc, adds the functions of the table, then registers the node classes
 * and, after them, the label class that builds on them. A false from a native means the call
 * failed.
 */
#include "engine/script/CocosBinding.h"

#include <cctype>
#include <cstdlib>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "engine/base/Log.h"
#include "engine/script/LabelTTFBinding.h"
#include "engine/script/NodeBinding.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// The most text of one cc.log line.
constexpr size_t MAX_LOG_LINE = 4096;

// cc.log(...): the arguments' string forms joined by blanks, to the engine
// log; a line is cut at MAX_LOG_LINE bytes, and nothing past it is converted.
bool ccLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string line;
    // The length is tested before a conversion, so the last part taken may carry the line past the
    // limit; the cut below deals with that.
    for (unsigned i = 0; i < args.length() && line.size() < MAX_LOG_LINE; ++i) {
        std::string part;
        if (!scriptValueToString(cx, args[i], part)) return false;
        if (i > 0) line += ' ';
        line += part;
    }
    if (line.size() > MAX_LOG_LINE) {
        // Cut between characters.
        size_t cut = MAX_LOG_LINE;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts
        // at byte 4095, line[4096] is such a byte, cut steps back to 4095, finds the lead byte
        // there and the whole character is dropped.
        line.resize(cut);
    }
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    Log::info("%s", line.c_str());
    args.rval().setUndefined();
    return true;
}

// Reads up to `count` numbers from the arguments; missing ones are 0.
bool numbers(JSContext* cx, const JS::CallArgs& args, unsigned count, float* out) {
    // Arguments past count are ignored. With count 2, cc.p(5) gives 5 and 0.
    for (unsigned i = 0; i < count; ++i) {
        out[i] = 0;
        if (i < args.length() && !fromScript(cx, args[i], out[i])) return false;
    }
    return true;
}

// cc.p(x, y), cc.p(point) or cc.p()
bool ccP(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Vec2 point;
    if (args.length() == 1 && args[0].isObject()) {
        if (!fromScript(cx, args[0], point)) return reportBadArguments(cx, "cc.p");
    } else {
        float v[2];
        if (!numbers(cx, args, 2, v)) return reportBadArguments(cx, "cc.p");
        point = Vec2(v[0], v[1]);
    }
    return toScript(cx, point, args.rval());
}

// cc.size(width, height), cc.size(size) or cc.size()
bool ccSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Size size;
    if (args.length() == 1 && args[0].isObject()) {
        if (!fromScript(cx, args[0], size)) return reportBadArguments(cx, "cc.size");
    } else {
        float v[2];
        if (!numbers(cx, args, 2, v)) return reportBadArguments(cx, "cc.size");
        size = Size(v[0], v[1]);
    }
    return toScript(cx, size, args.rval());
}

// cc.rect(x, y, width, height), cc.rect(rect) or cc.rect()
bool ccRect(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Rect rect;
    if (args.length() == 1 && args[0].isObject()) {
        if (!fromScript(cx, args[0], rect)) return reportBadArguments(cx, "cc.rect");
    } else {
        float v[4];
        if (!numbers(cx, args, 4, v)) return reportBadArguments(cx, "cc.rect");
        rect = Rect(v[0], v[1], v[2], v[3]);
    }
    return toScript(cx, rect, args.rval());
}

// "#rgb", "#rrggbb" or "#rrggbbaa"
bool parseHexColor(const std::string& text, Color4B& out) {
    if (text.empty() || text[0] != '#') return false;
    std::string hex = text.substr(1);
    // Each digit is doubled, so "f80" becomes "ff8800" and the six-digit path below serves both
    // forms.
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() != 6 && hex.size() != 8) return false;
    // strtoul would accept a sign, leading blanks or "0x" and stop quietly at the first bad
    // character, so the digits are checked beforehand.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Eight hex digits at most fill 32 bits, which an unsigned long can hold on any platform.
    const unsigned long value = std::strtoul(hex.c_str(), nullptr, 16);
    // For "#ff8000" the value is 0xff8000: the shifts by 16 and 8 and the low byte give 255, 128
    // and 0. With eight digits each colour sits eight bits higher and the low byte is the alpha.
    if (hex.size() == 6)
        out = Color4B((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, 255);
    else
        out = Color4B((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    return true;
}

// cc.color(r, g, b [, a]), cc.color(color), cc.color("#rrggbb") or cc.color()
bool ccColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Opaque white is the result of cc.color() without arguments.
    Color4B color(255, 255, 255, 255);
    if (args.length() == 1 && args[0].isObject()) {
        if (!fromScript(cx, args[0], color)) return reportBadArguments(cx, "cc.color");
    } else if (args.length() == 1 && args[0].isString()) {
        std::string text;
        if (!fromScript(cx, args[0], text) || !parseHexColor(text, color))
            return reportBadArguments(cx, "cc.color");
    } else if (args.length() > 0) {
        float v[4];
        if (!numbers(cx, args, 4, v)) return reportBadArguments(cx, "cc.color");
        // numbers() has put 0 in the missing alpha, which would make the colour transparent.
        // cc.color(10, 20) gives 10, 20, 0, 255, while an alpha of 0 that was passed stays 0.
        if (args.length() < 4) v[3] = 255;
        // Clamps before the narrowing cast: 300 becomes 255, -5 becomes 0 and 12.7 becomes 12.
        auto channel = [](float f) { return static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f); };
        color = Color4B(channel(v[0]), channel(v[1]), channel(v[2]), channel(v[3]));
    }
    return toScript(cx, color, args.rval());
}

const JSFunctionSpec kCocosFunctions[] = {
    ENGINE_FN("log", ccLog, 0, JSPROP_ENUMERATE),     ENGINE_FN("p", ccP, 2, JSPROP_ENUMERATE),
    ENGINE_FN("size", ccSize, 2, JSPROP_ENUMERATE),   ENGINE_FN("rect", ccRect, 4, JSPROP_ENUMERATE),
    ENGINE_FN("color", ccColor, 4, JSPROP_ENUMERATE), JS_FS_END,
};

}  // namespace

// Null means that a step failed. The result is an unrooted pointer, so a caller has to root it
// before the next call that may collect, as both registerModule functions do.
JSObject* CocosBinding::getOrCreateNamespace(JSContext* cx, JS::HandleObject parent, const char* name) {
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, parent, name, &value)) return nullptr;
    if (value.isObject()) return &value.toObject();
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object || !JS_DefineProperty(cx, parent, name, object, JSPROP_ENUMERATE)) return nullptr;
    return object;
}

bool CocosBinding::registerModule(JSContext* cx, JS::HandleObject global) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    NodeBinding* binding = core ? core->getNodeBinding() : nullptr;
    JS::RootedObject cc(cx, getOrCreateNamespace(cx, global, "cc"));
    if (!cc || !binding || !JS_DefineFunctions(cx, cc, kCocosFunctions)) return false;
    // The order matters: the label class asks the binding for the prototype of "Node" and fails
    // without it.
    return binding->registerClasses(cx, cc) && LabelTTFBinding::registerClass(cx, cc, *binding);
}

}  // namespace engine
