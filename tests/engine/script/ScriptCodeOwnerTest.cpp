// Whose code runs: the owner whose script file holds it, on every path a
// plugin's code is reached by (another plugin's call, a promise reaction,
// an async continuation, a getter, a conversion, a proxy trap, code it
// compiled at run time); the owner whose call the host makes only where no
// script runs; no owner for a file no owner holds. Runaways are stopped as
// the owner of the code that runs away, whoever called it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptCodeOwner.h"

namespace {

using namespace std::chrono_literals;

int ownerOfTestFile(std::string_view file) {
    if (file == "plugins/a.js") return 1;
    if (file == "plugins/b.js") return 2;
    if (file == "plugins/my line 2.js") return 3;
    return -1;
}

// The owner whose code runs, pushed onto the global `seen`.
bool whoRuns(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int owner = engine::ScriptingCore::getInstance()->ownerOfRunningCode();
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    JS::RootedValue seen(cx);
    if (!JS_GetProperty(cx, global, "seen", &seen) || !seen.isObject()) return false;
    JS::RootedObject list(cx, &seen.toObject());
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, list, &length) || !JS_SetElement(cx, list, length, owner)) return false;
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kNatives[] = {JS_FN("whoRuns", whoRuns, 0, 0), JS_FS_END};

class ScriptCodeOwnerTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine::ScriptingCore::cleanup();
        startHost(
            [](JSContext* cx, JS::HandleObject global) { return JS_DefineFunctions(cx, global, kNatives); });
        core()->setOwnerOfFile(ownerOfTestFile);
    }

    void runIn(const std::string& file, const std::string& source) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, file)) << source << lastError();
    }
};

// The rule alone: a file's owner, run-time code by the file that made it,
// the fallback only where no script runs.
TEST(ScriptCodeOwnerRuleTest, TheOwnerOfTheInnermostFileElseTheCallsOwner) {
    engine::ScriptCodeOwner rule;
    rule.setOwnerOfFile(ownerOfTestFile);
    const struct {
        const char* file;
        int fallback;
        int owner;
    } cases[] = {
        {"plugins/a.js", 7, 1},
        {"plugins/b.js", -1, 2},
        {"plugins/a.js line 3 > eval", 7, 1},
        {"plugins/a.js line 3 > eval line 1 > Function", 7, 1},
        {"plugins/my line 2.js", 7, 3},
        {"plugins/my line 2.js line 5 > eval", 7, 3},
        // A file no owner holds (the manager's) is no owner's code.
        {"plugins/init.js", 7, -1},
        {"plugins/a.jsx line 3 > eval", 7, -1},
        // No script runs: the owner whose call the host makes.
        {"", 7, 7},
        {nullptr, 7, 7},
        {nullptr, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule.ownerOfCode(c.file, c.fallback), c.owner) << (c.file ? c.file : "(null)");
    // Asked again (the last answer is kept), and after the files change.
    EXPECT_EQ(rule.ownerOfFile("plugins/a.js"), 1);
    EXPECT_EQ(rule.ownerOfFile("plugins/a.js"), 1);
    rule.setOwnerOfFile([](std::string_view) { return 9; });
    EXPECT_EQ(rule.ownerOfFile("plugins/a.js"), 9);
}

// Every path by which one owner's code reaches another's runs the code as
// its file's owner's; the manager's code as no one's.
TEST_F(ScriptCodeOwnerTest, CodeRunsAsTheOwnerWhoseFileHoldsItOnEveryPath) {
    run("var seen = [], settle;");
    runIn("plugins/init.js",
          "var manager = { whoRuns: function () { whoRuns(); },\n"
          "  call: function (f) { f(); } };");
    runIn("plugins/a.js",
          "var lib = {\n"
          "  callbacks: [],\n"
          "  on: function (f) { this.callbacks.push(f); },\n"
          "  update: function () { this.callbacks.forEach(function (f) { f(); }); },\n"
          "  later: function (f) { Promise.resolve().then(f); },\n"
          "  own: function () { whoRuns(); },\n"
          "  read: function (o) { return o.value; },\n"
          "  text: function (o) { return '' + o; },\n"
          "  touch: function (p) { return p.anything; },\n"
          "  evalIt: function () { eval('whoRuns()'); new Function('whoRuns()')(); },\n"
          "  settle: function () { settle(); },\n"
          "  manager: function () { manager.whoRuns(); }\n"
          "};");
    runIn("plugins/b.js",
          "var b = {\n"
          "  callback: function () { whoRuns(); },\n"
          "  object: { get value() { whoRuns(); return 1; },\n"
          "            toString: function () { whoRuns(); return 'b'; } },\n"
          "  proxy: new Proxy({}, { get: function () { whoRuns(); return 1; } }),\n"
          "  waits: async function () { await new Promise(function (r) { settle = r; }); whoRuns(); }\n"
          "};");
    const struct {
        const char* file;
        const char* source;
        std::vector<int> owners;
    } cases[] = {
        {"plugins/a.js", "lib.own();", {1}},
        // A callback a library calls in its own update.
        {"plugins/b.js", "lib.on(b.callback); lib.callbacks.length;", {}},
        {"plugins/a.js", "lib.update();", {2}},
        // A getter, a conversion and a trap reached by the library.
        {"plugins/a.js", "lib.read(b.object);", {2}},
        {"plugins/a.js", "lib.text(b.object);", {2}},
        {"plugins/a.js", "lib.touch(b.proxy);", {2}},
        // Code the library compiles at run time is the library's.
        {"plugins/a.js", "lib.evalIt();", {1, 1}},
        // The manager's code, called by a plugin, is no plugin's; a
        // plugin's code called by the manager is the plugin's.
        {"plugins/a.js", "lib.manager();", {-1}},
        {"plugins/init.js", "manager.call(lib.own);", {1}},
        {"plugins/init.js", "manager.call(b.callback.bind(null));", {2}},
    };
    for (const auto& c : cases) {
        run("seen = [];");
        runIn(c.file, c.source);
        std::string expected = "[";
        for (size_t i = 0; i < c.owners.size(); ++i) expected += (i ? "," : "") + std::to_string(c.owners[i]);
        EXPECT_EQ(eval("seen"), expected + "]") << c.source;
    }
    // A reaction the library defers for b, and b's async continuation that
    // the library settles, run as b's code.
    run("seen = [];");
    runIn("plugins/a.js", "lib.later(b.callback);");
    runIn("plugins/b.js", "b.waits();");
    runIn("plugins/a.js", "lib.settle();");
    core()->runPendingJobs();
    EXPECT_EQ(eval("seen"), "[2,2]");
}

// The owner of the code each promise job runs is learnt before it runs
// and told after it: a reaction's handler's (the one the settled promise
// calls), an async function's or generator's for its await, a thenable's
// `then`; no one's where no script of an owner runs (no handler, a native,
// the manager's, a promise resolved with another).
TEST_F(ScriptCodeOwnerTest, APromiseJobIsTheOwnerOfTheCodeItRuns) {
    runIn("plugins/init.js", "var manager = { handler: function () {} };");
    runIn("plugins/a.js", "var lib = { handler: function () {} };");
    runIn("plugins/b.js",
          "var b = { handler: function () {},\n"
          "  waits: async function () { await null; },\n"
          "  generates: async function* () { await null; },\n"
          "  thenable: { then: function (ok) { ok(1); } } };");
    std::vector<int> owners;
    core()->setJobFinished([&owners](int owner) { owners.push_back(owner); });
    const struct {
        const char* source;
        std::vector<int> owners;
    } cases[] = {
        {"Promise.resolve().then(b.handler, lib.handler);", {2}},
        {"Promise.reject().then(b.handler, lib.handler);", {1}},
        {"Promise.reject().catch(b.handler.bind(null));", {2}},
        {"b.waits();", {2}},
        {"b.generates().next();", {2}},
        {"new Promise(function (resolve) { resolve(b.thenable); });", {2}},
        // One job takes the other promise's value, the next settles this one.
        {"new Promise(function (resolve) { resolve(Promise.resolve()); });", {-1, -1}},
        {"Promise.resolve().then();", {-1}},
        {"Promise.resolve(-1).then(Math.abs);", {-1}},
        {"Promise.resolve().then(manager.handler);", {-1}},
    };
    for (const auto& c : cases) {
        owners.clear();
        runIn("plugins/a.js", c.source);
        core()->runPendingJobs();
        EXPECT_EQ(owners, c.owners) << c.source;
    }
}

// Where no script runs, the code runs as the owner whose call the host
// makes (a native the host calls inside an owner's span), else as no one's.
TEST_F(ScriptCodeOwnerTest, ANativeTheHostCallsRunsAsTheOwnerWhoseCallItIs) {
    run("var seen = [];");
    JS::RootedValue native(cx());
    ASSERT_TRUE(core()->evalString("whoRuns", &native));
    JS::RootedValue ignored(cx());
    {
        engine::ScriptingCore::CallScope call(core(), "native");
        engine::ScriptingCore::OwnerScope span(core(), 2);
        ASSERT_TRUE(
            JS::Call(cx(), JS::UndefinedHandleValue, native, JS::HandleValueArray::empty(), &ignored));
    }
    ASSERT_TRUE(
        core()->callFunction(JS::UndefinedHandleValue, native, JS::HandleValueArray::empty(), &ignored));
    EXPECT_EQ(eval("seen"), "[2,-1]");
}

// A loop is stopped as the owner whose code holds the loop that never
// returns: the frame that stayed on the stack through the stretch past the
// budget, not a helper of another's it calls again and again (the
// interrupt mostly lands in the helper), nor a silenced function, which
// returns at once. Each case is a loop of plugins/b.js, the library's code
// in plugins/a.js; the silenced case comes last.
TEST_F(ScriptCodeOwnerTest, ARunawayIsTheOwnerOfTheCodeThatLoops) {
    core()->setTimeBudget(200ms);
    runIn("plugins/a.js",
          "var list = []; for (var i = 0; i < 10000; i++) list.push(i);\n"
          "var lib = { callbacks: [],\n"
          "  on: function (f) { this.callbacks.push(f); },\n"
          "  update: function () { this.callbacks.forEach(function (f) { try { f(); } catch (e) {} }); },\n"
          "  later: function (f) { Promise.resolve().then(f); },\n"
          "  sum: function (l) { var s = 0; for (var i = 0; i < l.length; i++) s += l[i]; return s; },\n"
          "  ready: function () { return true; } };");
    runIn("plugins/b.js",
          "var loop = function () { for (;;) {} };\n"
          "var sums = function () { while (lib.sum(list) !== 0) {} };\n"
          "var waits = function () { while (!lib.ready()) {} };");
    enum class How { Called, Deferred, ByTheLibrary };
    const struct {
        const char* name;
        const char* run;
        How how;
        bool silenceLibrary = false;
    } cases[] = {
        {"its own loop", "loop()", How::Called},
        {"a loop calling another's helper", "sums()", How::Called},
        {"a callback the library calls in its own span", "lib.callbacks = [loop];", How::ByTheLibrary},
        {"a callback the library defers through then", "lib.later(loop);", How::Deferred},
        {"a loop calling a silenced function", "waits()", How::Called, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.silenceLibrary) {
            ASSERT_TRUE(core()->silenceFile("plugins/a.js"));
        }
        const uint64_t stops = core()->getStopCount();
        JS::RootedValue ignored(cx());
        switch (c.how) {
            case How::Called:
                EXPECT_FALSE(core()->evalString(c.run, &ignored, "plugins/init.js"));
                break;
            case How::Deferred:
                runIn("plugins/a.js", c.run);
                core()->runPendingJobs();
                break;
            case How::ByTheLibrary: {
                run(c.run);
                // As the manager calls the library's update through its handle.
                engine::ScriptingCore::CallScope call(core(), "Zerv.plugins.updatePlugins");
                engine::ScriptingCore::OwnerScope span(core(), 1);
                EXPECT_FALSE(core()->evalString("lib.update();", &ignored, "plugins/init.js"));
                break;
            }
        }
        const auto records = core()->getStopsSince(stops);
        ASSERT_EQ(records.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(records[0].owner, 2) << ::testing::PrintToString(errors);
        EXPECT_EQ(records[0].file, "plugins/b.js") << ::testing::PrintToString(errors);
    }
}

}  // namespace
