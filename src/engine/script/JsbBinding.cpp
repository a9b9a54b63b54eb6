/*
 * Gives scripts a global require, which checks the path, loads the source through ScriptingCore,
 * and compiles and runs it in one step. Nothing here keeps results, so a second require of the
 * same path evaluates the script again.
 */
#include "engine/script/JsbBinding.h"

#include <string>

#include <js/CallArgs.h>
#include <js/CompilationAndEvaluation.h>
#include <js/PropertySpec.h>
#include <js/SourceText.h>

#include "engine/script/CocosBinding.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// require(path): runs the script and returns its completion value. Errors
// propagate to the caller like any exception.
bool require(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1) return reportArgumentCount(cx, "require", args.length(), 1);
    std::string path;
    if (!fromScript(cx, args[0], path)) return reportBadArguments(cx, "require");
    // The path is checked before anything is looked up or read.
    if (!JsbBinding::isSafeScriptPath(path)) {
        JS_ReportErrorUTF8(cx, "require : %s is not a script path inside the game", path.c_str());
        return false;
    }
    std::string source, scriptPath;
    if (!ScriptingCore::loadScriptSource(path, source, scriptPath)) {
        JS_ReportErrorUTF8(cx, "require : cannot read %s", path.c_str());
        return false;
    }
    JS::CompileOptions options(cx);
    options.setFileAndLine(scriptPath.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    // Borrowed means the text is not copied or freed here, so source has to outlive the evaluation
    // below.
    if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed)) return false;
    return JS::Evaluate(cx, options, text, args.rval());
}

const JSFunctionSpec kGlobalFunctions[] = {
    ENGINE_FN("require", require, 1, 0),
    JS_FS_END,
};

}  // namespace

bool JsbBinding::isSafeScriptPath(const std::string& path) {
    // Refusing a colon anywhere also rules out drive prefixes such as "C:a.js".
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The test includes the end, so a trailing separator is caught: "a/" has size 2, the second
    // turn starts at 2 and finds an empty part.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool JsbBinding::registerModule(JSContext* cx, JS::HandleObject global) {
    // The jsb object is made here, but require goes on the global itself.
    JS::RootedObject jsb(cx, CocosBinding::getOrCreateNamespace(cx, global, "jsb"));
    return jsb && JS_DefineFunctions(cx, global, kGlobalFunctions);
}

}  // namespace engine
