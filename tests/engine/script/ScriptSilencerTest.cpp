// A silenced file runs none of its code again, however it is reached: its
// functions, the code it compiled at run time (before the silencing; after
// it nothing more is compiled under its name), the file run again, and its
// async functions and generators suspended when it was silenced; a value
// that stood in the place of another gives way to it, each call going on
// as it was made, and lets go of what its closures kept.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <js/CallAndConstruct.h>
#include <js/Proxy.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptSilencer.h"
#include "support/ResourceMeter.h"

namespace {

using script_test::ScriptTest;

constexpr const char* kFile = "plugins/a.js";

// silence(file): silences the file from inside a running call, as the host
// does when it turns an owner off while its code runs.
bool silence(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file;
    if (args.length() != 1 || !engine::fromScript(cx, args[0], file)) return false;
    args.rval().setBoolean(engine::ScriptingCore::getInstance()->silenceFile(file));
    return true;
}

// silenceWhenPastBudget(file): takes processor time well past the call's
// budget (the watchdog then asks for an interrupt again and again), then
// silences the file, as the host does when it turns an owner off inside
// the stop of a call past its budget. A native of no budget of its own.
bool silenceWhenPastBudget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file;
    if (args.length() != 1 || !engine::fromScript(cx, args[0], file)) return false;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    const double spin = std::chrono::duration<double>(core->getTimeBudget()).count() + 0.3;
    const double start = testsupport::ResourceMeter::threadCpuSeconds();
    while (testsupport::ResourceMeter::threadCpuSeconds() - start < spin) {
    }
    args.rval().setBoolean(core->silenceFile(file));
    return true;
}

// The text with each '@' replaced by the file's name.
std::string withFile(std::string text, const std::string& file) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + file.size()))
        text.replace(at, 1, file);
    return text;
}

class ScriptSilencerTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        JS::RootedObject global(cx(), core()->getGlobalObject());
        JSAutoRealm realm(cx(), global);
        ASSERT_TRUE(JS_DefineFunction(cx(), global, "silence", silence, 1, 0));
        ASSERT_TRUE(JS_DefineFunction(cx(), global, "silenceWhenPastBudget", silenceWhenPastBudget, 1, 0));
        run("globalThis.steps = [];");
    }

    // Runs source as the file of that name.
    void runAs(const std::string& source, const std::string& file) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, file)) << source << lastError();
    }

    JSObject* global(const char* name) {
        JS::RootedValue value(cx());
        JS::RootedObject globalObject(cx(), core()->getGlobalObject());
        JSAutoRealm realm(cx(), globalObject);
        if (!JS_GetProperty(cx(), globalObject, name, &value) || !value.isObject()) return nullptr;
        return &value.toObject();
    }
};

struct SilencedCase {
    const char* name;
    // Run as its own file (named where '@' stands) before the silencing.
    const char* file;
    // Run (as another file) after it, with the promise jobs drained: JSON
    // of what it gives, and of what the file's code pushed to `steps`.
    const char* probe;
    const char* expected;
    const char* steps;
    // The file's code silences it as the probe calls it (else the test
    // does before the probe).
    bool silencesItself = false;
};

const SilencedCase kSilencedCases[] = {
    {"a function of the file", "globalThis.f = function () { steps.push('f'); return 1; };", "f()",
     "undefined", "[]"},
    {"eval code it compiled before",
     "globalThis.e = eval('(function () { steps.push(\"eval\"); return 2; })');", "e()", "undefined", "[]"},
    {"a new Function it made before", "globalThis.nf = new Function('steps.push(\"Function\"); return 3;');",
     "nf()", "undefined", "[]"},
    // Its function goes on where it was when silenced (past its first
    // place); what it compiles from then on is refused.
    {"eval and new Function compiled after the silencing",
     "globalThis.late = function () {\n"
     "  silence('@');\n"
     "  var refused = [];\n"
     "  try { eval('(function () { steps.push(\"eval\"); return 4; })'); } catch (e) { refused.push(e.name); "
     "}\n"
     "  try { new Function('steps.push(\"Function\"); return 5;'); } catch (e) { refused.push(e.name); }\n"
     "  try { eval('steps.push(\"direct\"); 6'); } catch (e) { refused.push(e.name); }\n"
     "  return refused;\n"
     "};",
     "late()", "[\"InternalError\",\"InternalError\",\"InternalError\"]", "[]", true},
    {"the file required again", "globalThis.count = (globalThis.count || 0) + 1; 7;",
     "[(function () { try { return require('@'); } catch (e) { return e.name; } })(), count]",
     "[\"InternalError\",1]", "[]"},
    {"an async function suspended at an await",
     "globalThis.p = (async function () {\n"
     "  steps.push(1); await new Promise(function (r) { globalThis.go = r; }); steps.push(2); return 9;\n"
     "})();",
     "globalThis.settled = 'no'; p.then(function (v) { settled = String(v); }); go(); 0", "0", "[1]"},
    {"a generator suspended at a yield",
     "globalThis.gen = (function* () { steps.push(1); yield 1; steps.push(2); yield 2; })(); gen.next();",
     "gen.next()", "{\"done\":true}", "[1]"},
    {"a generator called after the silencing",
     "globalThis.g = function* (a = steps.length) { steps.push('g'); yield a; };",
     "(function () { var it = g(); return it.next().done; })()", "true", "[]"},
    {"an async function called after the silencing",
     "globalThis.af = async function () { steps.push('af'); await null; steps.push('after'); };",
     "typeof af().then", "\"function\"", "[]"},
};

TEST_F(ScriptSilencerTest, ASilencedFileRunsNoneOfItsCode) {
    int index = 0;
    for (const SilencedCase& row : kSilencedCases) {
        SCOPED_TRACE(row.name);
        const std::string file = "plugins/row" + std::to_string(index++) + ".js";
        run("steps = [];");
        const std::string source = withFile(row.file, file);
        writeFile(file, source);
        runAs(source, file);
        if (!row.silencesItself) {
            ASSERT_TRUE(core()->silenceFile(file));
        }
        EXPECT_EQ(eval(withFile(row.probe, file)), row.expected) << lastError();
        core()->runPendingJobs();
        EXPECT_EQ(eval("steps"), row.steps) << lastError();
    }
    // The suspended async function ended where it was resumed, its promise
    // settled with nothing.
    EXPECT_EQ(eval("settled"), "\"undefined\"");
    // Other files' code runs as before.
    runAs("globalThis.other = function () { steps.push('other'); return 8; };", "plugins/b.js");
    EXPECT_EQ(eval("[other(), steps]"), "[8,[\"other\"]]");
}

// What stood in the place of `below` gives way to it, of each shape a
// plugin gives a hook: each call goes on as it was made, with its own
// `this` (a `this` the call does not show, an arrow's or a bound
// function's, is the one given), without the arguments a function was
// bound with, and a trap shared by two proxies to each proxy's own. A
// library's closure given way alone gives way; its other closures run on.
// One function bound twice, or one trap of two proxies, gives way to each
// one's own.
TEST_F(ScriptSilencerTest, WhatStoodInAnothersPlaceGivesWayToItAsEachCallWasMade) {
    runAs(
        "globalThis.below = function (a, b) { return [this && this.name, a * b]; };\n"
        "globalThis.other = function (a, b) { return ['other', a + b]; };",
        "manager.js");
    runAs(
        "var self = { name: 'plugin', onUp: function (old, a, b) { steps.push('onUp'); } };\n"
        "globalThis.plain = function (a, b) { steps.push('plain'); };\n"
        "globalThis.arrow = (a, b) => { steps.push('arrow'); };\n"
        "globalThis.bound = function (a, b) { steps.push('bound'); }.bind(self);\n"
        "globalThis.boundWith = self.onUp.bind(self, below);\n"
        "globalThis.boundOther = self.onUp.bind(self, other);\n"
        "var handler = { apply: function (target, t, args) { steps.push('trap'); } };\n"
        "globalThis.proxied = new Proxy(below, handler);\n"
        "globalThis.proxiedOther = new Proxy(other, handler);",
        kFile);
    runAs(
        "globalThis.around = function (fn) { return function (a, b) { steps.push('around'); return fn(a, b); "
        "}; };\n"
        "globalThis.wrapped = around(function () { return 'a'; });\n"
        "globalThis.kept = around(function () { return 'kept'; });",
        "plugins/lib.js");
    run("globalThis.manager = { name: 'manager' };");
    ASSERT_TRUE(core()->silenceFile(kFile));
    JS::RootedObject below(cx(), global("below"));
    JS::RootedObject other(cx(), global("other"));
    JS::RootedObject manager(cx(), global("manager"));
    {
        JSAutoRealm realm(cx(), core()->getGlobalObject());
        for (const char* name : {"plain", "arrow", "bound", "boundWith", "proxied", "wrapped"}) {
            JS::RootedObject value(cx(), global(name));
            EXPECT_TRUE(core()->giveWay(value, below, manager, false)) << name;
        }
        // The same function bound again, over another hook: each bound
        // function gives way to its own.
        for (const char* name : {"proxiedOther", "boundOther"}) {
            JS::RootedObject value(cx(), global(name));
            EXPECT_TRUE(core()->giveWay(value, other, manager, false)) << name;
        }
    }
    const struct {
        const char* call;
        const char* gives;
    } calls[] = {
        {"plain.call({ name: 'caller' }, 2, 3)", "[\"caller\",6]"},
        {"arrow.call({ name: 'caller' }, 2, 4)", "[\"manager\",8]"},
        {"bound.call({ name: 'caller' }, 2, 5)", "[\"manager\",10]"},
        {"boundWith.call({ name: 'caller' }, 3, 3)", "[\"manager\",9]"},
        {"proxied.call({ name: 'caller' }, 3, 4)", "[\"caller\",12]"},
        {"proxied(1, 7)", "[null,7]"},
        {"Reflect.apply(proxied, { name: 'r' }, [6, 6])", "[\"r\",36]"},
        {"proxiedOther(1, 7)", "[\"other\",8]"},
        {"boundOther(2, 7)", "[\"other\",9]"},
        {"wrapped.call({ name: 'caller' }, 2, 2)", "[\"caller\",4]"},
        {"kept(1, 1)", "\"kept\""},
    };
    for (const auto& call : calls) EXPECT_EQ(eval(call.call), call.gives) << call.call << lastError();
    EXPECT_EQ(eval("steps"), "[\"around\"]");
}

// What a value given way kept in its closures goes once it is let go, also
// while another still holds the value (a wrapper put over it); the value
// still gives way.
TEST_F(ScriptSilencerTest, AValueLetGoKeepsNothingOfItsClosures) {
    runAs("globalThis.below = function (s) { return s + 1; };", "manager.js");
    runAs(
        "globalThis.wrapper = (function () {\n"
        "  var kept = new Array(1 << 22).fill(1.5);\n"
        "  return function (s) { return kept.length + s; };\n"
        "})();",
        kFile);
    run("globalThis.upper = (function (old) { return function (s) { return old(s); }; })(wrapper);");
    EXPECT_EQ(eval("upper(1)"), "4194305");
    core()->garbageCollect();
    const size_t held = core()->getHeldBytes();
    ASSERT_TRUE(core()->silenceFile(kFile));
    {
        JSAutoRealm realm(cx(), core()->getGlobalObject());
        JS::RootedObject below(cx(), global("below"));
        JS::RootedObject wrapper(cx(), global("wrapper"));
        ASSERT_TRUE(core()->giveWay(wrapper, below, nullptr, true));
    }
    run("wrapper = null;");
    core()->garbageCollect();
    EXPECT_LT(core()->getHeldBytes() + (size_t{24} << 20), held);
    EXPECT_EQ(eval("upper(1)"), "2") << lastError();
}

// A silenced file is not compiled again; once the silenced files are
// forgotten (their owners start again), it is, and runs; what it compiled
// before stays silenced.
TEST_F(ScriptSilencerTest, AForgottenFileRunsWhenCompiledAnewAndItsOldCodeStaysSilent) {
    runAs("globalThis.old = function () { return 'old'; };", kFile);
    ASSERT_TRUE(core()->silenceFile(kFile));
    JS::RootedValue ignored(cx());
    EXPECT_FALSE(
        core()->evalString("globalThis.between = function () { return 'between'; };", &ignored, kFile));
    core()->forgetSilencedFiles();
    runAs("globalThis.fresh = function () { return 'fresh'; };", kFile);
    EXPECT_EQ(eval("[typeof between, old(), fresh()]"), "[\"undefined\",null,\"fresh\"]") << lastError();
}

// Silenced inside a call past its budget, whose interrupts the host's own
// work takes no notice of, a large file is silenced whole: none of its
// functions runs again.
TEST_F(ScriptSilencerTest, ASilencingInsideACallPastItsBudgetIsWhole) {
    core()->setTimeBudget(std::chrono::milliseconds(200));
    std::string big = "var bigFunctions = [];\n";
    for (int i = 0; i < 3000; ++i)
        big += "bigFunctions.push(function () { return " + std::to_string(i) + "; });\n";
    runAs(big, "plugins/big.js");
    JS::RootedValue ignored(cx());
    core()->evalString("globalThis.silenced = silenceWhenPastBudget('plugins/big.js');", &ignored);
    EXPECT_EQ(eval("silenced"), "true");
    // Three thousand calls of silenced functions take long where the
    // debugger's handler runs slowly (a sanitized build).
    core()->setTimeBudget(std::chrono::seconds(60));
    EXPECT_EQ(eval("bigFunctions.filter(function (f) { return f() !== undefined; }).length"), "0");
}

// A function's edges tell its owner as each call starts and the owner
// before it as the call returns, throws or first suspends, and change
// nothing of what the call does: its result, its exception, an accessor's
// watch; a silenced function still runs nothing. Taken away, they tell
// nothing more; they keep nothing alive.
TEST_F(ScriptSilencerTest, AFunctionsEdgesTellItsOwnerAndChangeNothingOfTheCall) {
    runAs(
        "globalThis.f = function (x) { steps.push('f'); if (x === 'throw') throw new Error('thrown'); return "
        "x * "
        "2; };\n"
        "globalThis.af = async function () { steps.push('af'); await null; steps.push('after'); };\n"
        "globalThis.getter = function () { steps.push('get'); return { got: 1 }; };\n"
        "globalThis.box = Object.defineProperty({}, 'v', { get: getter });\n"
        "globalThis.big = (function () { var kept = new Array(1 << 22).fill(1.5);\n"
        "  return function () { return kept.length; }; })();",
        kFile);
    runAs("globalThis.h = function () { steps.push('h'); return 'h'; };", "plugins/b.js");
    std::vector<int> told;
    int writer = -1;
    engine::ScriptSilencer silencer;
    silencer.setEdgeSink([&told, &writer](int owner) {
        told.push_back(owner);
        return std::exchange(writer, owner);
    });
    JSAutoRealm realm(cx(), core()->getGlobalObject());
    JS::RootedObjectVector functions(cx());
    for (const char* name : {"f", "af", "getter", "big", "h"}) ASSERT_TRUE(functions.append(global(name)));
    const std::vector<int> owners = {1, 1, 1, 1, 2};
    ASSERT_TRUE(silencer.keepEdges(cx(), core()->getGlobalHandle(), functions, owners));
    JS::RootedObject getter(cx(), global("getter"));
    ASSERT_TRUE(silencer.watchAccessor(cx(), core()->getGlobalHandle(), getter, nullptr));
    ASSERT_TRUE(silencer.silence(cx(), core()->getGlobalHandle(), "plugins/b.js"));
    const struct {
        const char* call;
        const char* gives;
        std::vector<int> told;
        const char* steps;
    } calls[] = {
        {"f(3)", "6", {1, -1}, "[\"f\"]"},
        {"(function () { try { f('throw'); } catch (e) { return e.message; } })()",
         "\"thrown\"",
         {1, -1},
         "[\"f\"]"},
        {"[f(1), f(2)]", "[2,4]", {1, -1, 1, -1}, "[\"f\",\"f\"]"},
        {"typeof af().then", "\"function\"", {1, -1}, "[\"af\",\"after\"]"},
        {"box.v", "{\"got\":1}", {1, -1}, "[\"get\"]"},
        {"h()", "undefined", {}, "[]"},
    };
    for (const auto& call : calls) {
        told.clear();
        run("steps = [];");
        EXPECT_EQ(eval(call.call), call.gives) << call.call << lastError();
        core()->runPendingJobs();
        EXPECT_EQ(told, call.told) << call.call;
        EXPECT_EQ(eval("steps"), call.steps) << call.call;
    }
    JS::RootedValueVector given(cx());
    JS::RootedValue assigned(cx());
    ASSERT_TRUE(silencer.seenThrough(cx(), getter, nullptr, &given, &assigned));
    EXPECT_EQ(given.length(), 1u);
    // Taken away from all but `big`, whose closure goes with it.
    JS::RootedObjectVector kept(cx());
    ASSERT_TRUE(kept.append(global("big")));
    ASSERT_TRUE(silencer.keepEdges(cx(), core()->getGlobalHandle(), kept, {1}));
    told.clear();
    EXPECT_EQ(eval("[f(3), big()]"), "[6,4194304]");
    EXPECT_EQ(told, (std::vector<int>{1, -1}));
    functions.clear();
    kept.clear();
    core()->garbageCollect();
    const size_t held = core()->getHeldBytes();
    run("big = null;");
    core()->garbageCollect();
    EXPECT_LT(core()->getHeldBytes() + (size_t{24} << 20), held);
    ASSERT_TRUE(silencer.keepEdges(cx(), core()->getGlobalHandle(), kept, {}));
}

}  // namespace
