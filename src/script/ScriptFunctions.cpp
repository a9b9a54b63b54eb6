#include "script/ScriptFunctions.h"

#include <js/CallAndConstruct.h>
#include <jsapi.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "script/ScriptSnippets.h"

namespace {

using Table = ScriptSnippets::Table;

// An executor: the table it runs, which of its arguments make the key, and
// how a console line names one of its snippets (filled with the key).
struct Executor {
    const char* name;
    Table table;
    std::vector<size_t> keyArguments;
    const char* description;
};

const Executor* executorOf(const char* name) {
    static const std::array<Executor, 8> executors = {{
        {"execObjectActionCommandSwitchVariableChange",
         Table::ObjectSwitchVariableChange,
         {0, 2, 3},
         "the variable script of object %d, action %d, command %d"},
        {"execObjectActionCommandScriptEvaluate",
         Table::ObjectScriptEvaluate,
         {0, 2, 3},
         "the script of object %d, action %d, command %d"},
        {"execObjectLinkConditionScript",
         Table::ObjectLinkCondition,
         {0, 2, 3},
         "the condition script of object %d, link %d, condition %d"},
        {"execTilesetTileGimmickSwitchVariableChange",
         Table::TileGimmick,
         {0, 1, 2, 3},
         "the tile script of tileset %d, tile (%d, %d), entry %d"},
        {"execSceneCourseSwitchVariableChange",
         Table::SceneCourse,
         {0, 1, 2, 3},
         "the course script of scene %d, part %d, point %d, entry %d"},
        {"execPortalPreMoveSwitchVariableChange",
         Table::PortalPreMove,
         {0, 1, 2},
         "the pre-move script of portal %d, end %d, entry %d"},
        {"execPortalPostMoveSwitchVariableChange",
         Table::PortalPostMove,
         {0, 1, 2},
         "the post-move script of portal %d, end %d, entry %d"},
        {"execTransitionLinkPostMoveSwitchVariableChange",
         Table::TransitionLinkPostMove,
         {0, 1},
         "the post-move script of transition link %d, entry %d"},
    }};
    for (const Executor& executor : executors) {
        if (std::strcmp(executor.name, name) == 0) return &executor;
    }
    return nullptr;
}

// The snippet one call of an executor runs.
struct Snippet {
    std::string source;       // the name the host reports it under
    std::string description;  // how a console line names it
};

std::optional<Snippet> snippetOf(const Executor* executor, std::span<const int> args) {
    if (!executor) return std::nullopt;
    std::vector<int> key;
    for (const size_t index : executor->keyArguments) {
        if (index >= args.size()) return std::nullopt;
        key.push_back(args[index]);
    }
    std::array<int, 4> k{};
    std::copy(key.begin(), key.end(), k.begin());
    return Snippet{ScriptSnippets::sourceName(executor->table, key),
                   engine::Log::format(executor->description, k[0], k[1], k[2], k[3])};
}

void appendToConsole(const std::string& text) {
    engine::Log::warning("%s", text.c_str());
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog(text);
}

// After a stop of a call of the executor `name` that ran `snippet`: turns the
// snippet off, and what the stop lay in when that was not the snippet.
void turnOffAfterStop(const engine::ScriptingCore& core, uint64_t stops, const std::string& name,
                      const std::optional<Snippet>& snippet) {
    // Where the call itself was stopped (the last such stop, as it may be
    // told again where the call ends).
    std::string file = core.getLastStopFile();
    bool unnamed = false;
    for (const engine::ScriptingCore::StopRecord& record : core.getStopsSince(stops)) {
        if (record.callWentOn) continue;
        file = record.file;
        unnamed = record.unnamed;
    }
    const std::string executor = "Zerv.scriptFunctions." + name;
    std::string line = "Runtime error: " + (snippet ? snippet->description : executor) + " was stopped";
    if (unnamed) {
        // Memory no script can be named for: what ran is not to blame.
        appendToConsole(
            line + " for the scripts' memory; no plugin can be named for it, and nothing is turned off.");
        return;
    }
    if (snippet) turnOffScript(snippet->source);
    if (!snippet || file.empty() || file == snippet->source) {
        // Stopped in its own code, or where no script was running (a native
        // that took the budget as the call ended).
        if (!snippet) turnOffScript(name);
        line += "; it is turned off.";
    } else if (const int plugin = jsPluginOfFile(file); plugin >= 0) {
        turnOffJsPlugin(plugin);
        line += " in plugin " + std::to_string(plugin) + " (" + file + "); it and plugin " +
                std::to_string(plugin) + " are turned off.";
    } else if (file.find("['") != std::string::npos) {
        // In another snippet it called.
        turnOffScript(file);
        line += " in " + file + "; both are turned off.";
    } else {
        // In the executor itself, which every snippet of its table passes.
        turnOffScript(name);
        line += " in " + file + "; it and " + executor + " are turned off.";
    }
    appendToConsole(line);
}

}  // namespace

ScriptCallOutcome callScriptFunction(const char* name, std::span<const int> args,
                                     JS::MutableHandleValue result) {
    if (!engine::ScriptingCore::hasInstance()) return ScriptCallOutcome::Failed;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return ScriptCallOutcome::Failed;
    const std::optional<Snippet> snippet = snippetOf(executorOf(name), args);
    if (isScriptTurnedOff(name) || (snippet && isScriptTurnedOff(snippet->source)) || !mayCallScripts())
        return ScriptCallOutcome::TurnedOff;

    const uint64_t stops = core->getStopCount();
    bool ok = false;
    {
        // The lookups count towards the call's budgets: a getter can loop as
        // well as a function.
        engine::ScriptingCore::CallScope scope(core);
        JSAutoRealm realm(cx, core->getGlobalObject());
        JS::RootedValue zerv(cx);
        JS::RootedValue functions(cx);
        JS::RootedValue function(cx);
        JS::RootedValueVector argv(cx);
        ok = core->getObjectMember(core->getGlobalHandle(), "Zerv", &zerv);
        if (ok) {
            JS::RootedObject zervObject(cx, &zerv.toObject());
            ok = core->getObjectMember(zervObject, "scriptFunctions", &functions);
        }
        if (ok) {
            JS::RootedObject functionsObject(cx, &functions.toObject());
            ok = core->getObjectMember(functionsObject, name, &function);
        }
        for (size_t i = 0; ok && i < args.size(); ++i) {
            if (!argv.append(JS::Int32Value(args[i]))) {
                JS_ClearPendingException(cx);
                ok = false;
            }
        }
        ok = ok && core->callFunction(functions, function, argv, result);
    }
    // A plugin blamed while the snippet ran, which had ended, is no
    // business of the snippet's.
    if (core->wasCallStoppedSince(stops)) {
        turnOffAfterStop(*core, stops, name, snippet);
        return ScriptCallOutcome::TurnedOff;
    }
    return ok ? ScriptCallOutcome::Done : ScriptCallOutcome::Failed;
}

std::optional<double> callScriptFunctionNumber(const char* name, std::span<const int> args) {
    if (!engine::ScriptingCore::hasInstance()) return std::nullopt;
    JSContext* cx = engine::ScriptingCore::getInstance()->getGlobalContext();
    if (!cx) return std::nullopt;
    JS::RootedValue result(cx);
    switch (callScriptFunction(name, args, &result)) {
        case ScriptCallOutcome::Failed:
            return std::nullopt;
        case ScriptCallOutcome::TurnedOff:
            return std::numeric_limits<double>::quiet_NaN();
        case ScriptCallOutcome::Done:
            break;
    }
    if (result.isNumber()) return result.toNumber();
    return std::numeric_limits<double>::quiet_NaN();
}
