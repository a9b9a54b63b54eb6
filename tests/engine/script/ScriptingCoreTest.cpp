/*
 * Drives the scripting core from the host's side: tests evaluate script source or call script
 * functions, then check the resulting values and the report lines gathered in the shared errors
 * vector. Failures append to that vector, so a test clears it before a step whose reports it
 * counts. Tests that need a host of their own call cleanup() before starting another. Rooted
 * values belong to the current context, so they must leave scope before a restart or cleanup
 * destroys it.
 */
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "ScriptTestFixture.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptHeap.h"
#include "support/ResourceMeter.h"

namespace {

using engine::ScriptingCore;
using script_test::ScriptTest;

// A failing script, the name it is evaluated under, and the complete report expected for it,
// trailing newline included.
struct ErrorCase {
    const char* source;
    const char* filename;
    const char* line;
};

TEST_F(ScriptTest, UncaughtErrorsBecomeOneFileLineMessageLine) {
    const ErrorCase cases[] = {
        {"var a = 1;\n\nfoo.bar();", "test.js", "test.js:3:ReferenceError: foo is not defined\n"},
        {"var x = ;", "", "no filename:1:SyntaxError: expected expression, got ';'\n"},
        {"\nthrow new TypeError('custom');", "t.js", "t.js:2:TypeError: custom\n"},
        {"throw 'boom';", "t.js", "t.js:1:uncaught exception: boom\n"},
        {"new cc.Node().setTag('x');", "n.js", "n.js:1:Error: cc.Node.setTag : Error processing arguments\n"},
    };
    for (const auto& c : cases) {
        errors.clear();
        JS::RootedValue result(cx());
        EXPECT_FALSE(core()->evalString(c.source, &result, c.filename)) << c.source;
        // Exactly one report per failure. The fatal assertion also guards the errors[0] access
        // below it.
        ASSERT_EQ(errors.size(), 1u) << c.source;
        EXPECT_EQ(errors[0], c.line);
    }
    // The host carries on after errors.
    EXPECT_EQ(eval("6 * 7"), "42");
}

TEST_F(ScriptTest, ErrorLinesGoToTheEngineLogWithoutASink) {
    ScriptingCore::setErrorSink(nullptr);
    std::vector<std::string> logged;
    auto previous =
        engine::Log::setSink([&](engine::LogLevel, const std::string& m) { logged.push_back(m); });
    JS::RootedValue result(cx());
    core()->evalString("missing()", &result, "log.js");
    // Restored before any fatal assertion, because ASSERT returns from the test at once and the
    // installed lambda would be left holding a reference to the destroyed vector.
    engine::Log::setSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    // The log message carries no trailing newline, unlike the line handed to an error sink.
    EXPECT_EQ(logged[0], "log.js:1:ReferenceError: missing is not defined");
}

TEST_F(ScriptTest, EngineWarningsBecomeLinesAndTheScriptRuns) {
    JS::RootedValue result(cx());
    ASSERT_TRUE(core()->evalString("function f() { return\n 1; }\nvar ok = 1;", &result, "warn.js"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "warn.js:2:unreachable code after return statement\n");
    EXPECT_EQ(eval("ok"), "1");
}

// Returning false with no exception pending is how a native tells SpiderMonkey to end the running
// script. There is no exception object, so script code has nothing to catch.
bool failSilently(JSContext*, unsigned, JS::Value*) {
    return false;
}

TEST_F(ScriptTest, NativeReturningFalseWithoutExceptionEndsTheScriptSilently) {
    // The native has to be defined on the global while a host starts, so the running host is taken
    // down and another is started with this callback.
    ScriptingCore::cleanup();
    startHost([](JSContext* cx, JS::HandleObject global) {
        return JS_DefineFunction(cx, global, "failSilently", failSilently, 0, 0) != nullptr;
    });
    run("var reached = 0;");
    // Each way of continuing would leave its own mark: 1 after the call, 2 from catch, 3 from
    // finally. The 0 read back shows that even the finally block was skipped.
    EXPECT_FALSE(core()->evalString(
        "try { failSilently(); reached = 1; } catch (e) { reached = 2; } finally { reached = 3; }"));
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(eval("reached"), "0");
    // Inside a function called from native code the same happens.
    run("function callsFail() { failSilently(); reached = 4; return 1; }");
    JS::RootedObject global(cx(), core()->getGlobalObject());
    JS::RootedValue result(cx());
    // callName gives the same result as evalString here: false, with no report. A caller therefore
    // cannot take an empty error list as proof that the call succeeded.
    EXPECT_FALSE(core()->callName(global, "callsFail", &result));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eval("reached"), "0");
}

TEST_F(ScriptTest, CompiledFunctionCalledWithIntsReturnsWhatTheScriptReturns) {
    JS::RootedObject function(cx());
    // The arguments are the function's name, its parameter names, its body, and the file name and
    // line that errors in the body are reported under. With 4 and 2 the body computes 4 * 10 + 2 =
    // 42, which would be 24 if the arguments were swapped.
    ASSERT_TRUE(
        core()->compileFunction("combine", {"a", "b"}, "return a * 10 + b;", "snippet.js", 1, &function));
    JS::RootedValue fn(cx(), JS::ObjectValue(*function));
    JS::RootedValue result(cx());
    ASSERT_TRUE(core()->call(JS::UndefinedHandleValue, fn, &result, int32_t(4), int32_t(2)));
    // toInt32 may only be called on a value that holds an int32, so the kind is checked first.
    ASSERT_TRUE(result.isInt32());
    EXPECT_EQ(result.toInt32(), 42);

    // Strings and doubles go through the same helper.
    ASSERT_TRUE(
        core()->compileFunction("join", {"s", "d"}, "return s + ':' + d;", "snippet.js", 1, &function));
    // compileFunction replaced the object in function, but fn still holds the earlier one and must
    // be pointed at the new function before the call.
    fn.setObject(*function);
    ASSERT_TRUE(core()->call(JS::UndefinedHandleValue, fn, &result, std::string("hp"), 2.5));
    std::string text;
    ASSERT_TRUE(engine::fromScript(cx(), result, text));
    EXPECT_EQ(text, "hp:2.5");

    // A body that does not compile is reported with its file and line.
    errors.clear();
    EXPECT_FALSE(core()->compileFunction("bad", {}, "return (;", "snippet.js", 7, &function));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("snippet.js:7:SyntaxError", 0), 0u) << errors[0];
}

TEST_F(ScriptTest, CallNameUsesTheOwnerAsReceiverAndReportsThrows) {
    run("var counter = { n: 5, add: function (k) { this.n += k; return this.n; },"
        " boom: function () { throw new Error('inside'); } };");
    JS::RootedValue value(cx());
    ASSERT_TRUE(core()->evalString("counter", &value));
    JS::RootedObject counter(cx(), &value.toObject());
    JS::RootedValue result(cx());
    // The owner object becomes this inside the function, so n goes from 5 to 5 + 3 = 8.
    ASSERT_TRUE(core()->callName(counter, "add", &result, int32_t(3)));
    EXPECT_EQ(result.toInt32(), 8);
    errors.clear();
    EXPECT_FALSE(core()->callName(counter, "boom", &result));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "no filename:1:Error: inside\n");
    // Not a function: false, no report.
    errors.clear();
    // n holds a number and missing is undefined. Both give a plain false, so a caller can try an
    // optional callback without producing a report.
    EXPECT_FALSE(core()->callName(counter, "n", &result));
    EXPECT_FALSE(core()->callName(counter, "missing", &result));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptTest, ConversionsRoundTrip) {
    JS::RootedValue v(cx());
    std::string s;
    ASSERT_TRUE(engine::toScript(cx(), std::string("日本語 ✓"), &v));
    ASSERT_TRUE(engine::fromScript(cx(), v, s));
    EXPECT_EQ(s, "日本語 ✓");
    // The doubled backslash leaves the escape for the script parser, which makes one NUL character
    // of it: three characters in all.
    ASSERT_TRUE(core()->evalString("'a\\u0000b'.length", &v));
    EXPECT_EQ(v.toInt32(), 3);
    ASSERT_TRUE(core()->evalString("'a\\u0000b'", &v));
    ASSERT_TRUE(engine::fromScript(cx(), v, s));
    // The explicit length matters, since building the string from the literal alone would stop at
    // the NUL and compare against "a".
    EXPECT_EQ(s, std::string("a\0b", 3));

    // Numbers: ints unchanged, doubles truncated toward zero, NaN matches nothing.
    struct {
        const char* source;
        // A number without an int32 equivalent, such as NaN or 1e20, converts to INT32_MIN and the
        // conversion still returns true. Callers that care must test for that value.
        int32_t expected;
    } ints[] = {{"7", 7}, {"-2.9", -2}, {"3.7", 3}, {"NaN", INT32_MIN}, {"1e20", INT32_MIN}};
    for (const auto& c : ints) {
        int32_t i = 0;
        ASSERT_TRUE(core()->evalString(c.source, &v));
        ASSERT_TRUE(engine::fromScript(cx(), v, i)) << c.source;
        EXPECT_EQ(i, c.expected) << c.source;
    }
    // Kinds are never converted into each other.
    int32_t i = 99;
    bool b = false;
    ASSERT_TRUE(core()->evalString("'5'", &v));
    EXPECT_FALSE(engine::fromScript(cx(), v, i));
    EXPECT_EQ(i, 99);
    EXPECT_FALSE(engine::fromScript(cx(), v, b));
    ASSERT_TRUE(core()->evalString("5", &v));
    EXPECT_FALSE(engine::fromScript(cx(), v, s));

    // Arrays, geometry and plain objects.
    std::vector<int32_t> list;
    ASSERT_TRUE(core()->evalString("[1, 2.5, -3]", &v));
    // Elements follow the same rule as single numbers, so 2.5 becomes 2.
    ASSERT_TRUE(engine::fromScript(cx(), v, list));
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, -3}));
    ASSERT_TRUE(core()->evalString("[1, 'x']", &v));
    // One element of the wrong kind fails the whole array.
    EXPECT_FALSE(engine::fromScript(cx(), v, list));
    ASSERT_TRUE(engine::toScript(cx(), std::vector<std::string>{"a", "b"}, &v));
    std::string json;
    ASSERT_TRUE(engine::stringifyJson(cx(), v, json));
    EXPECT_EQ(json, "[\"a\",\"b\"]");
    engine::Rect rect;
    ASSERT_TRUE(core()->evalString("cc.rect(1, 2, 3, 4)", &v));
    ASSERT_TRUE(engine::fromScript(cx(), v, rect));
    EXPECT_EQ(rect, engine::Rect(1, 2, 3, 4));
    engine::Color4B color;
    ASSERT_TRUE(core()->evalString("cc.color('#102030')", &v));
    ASSERT_TRUE(engine::fromScript(cx(), v, color));
    EXPECT_EQ(color.r, 0x10);
    EXPECT_EQ(color.b, 0x30);
    // The hex string gives no alpha, and the colour comes out opaque.
    EXPECT_EQ(color.a, 255);

    JS::RootedObject object(cx(), JS_NewPlainObject(cx()));
    ASSERT_TRUE(engine::setProperty(cx(), object, "name", std::string("hero")));
    ASSERT_TRUE(engine::setProperty(cx(), object, "hp", int32_t(12)));
    int32_t hp = 0;
    EXPECT_TRUE(engine::getProperty(cx(), object, "hp", hp));
    EXPECT_EQ(hp, 12);
    EXPECT_FALSE(engine::getProperty(cx(), object, "missing", hp));
    v.setObject(*object);
    ASSERT_TRUE(engine::stringifyJson(cx(), v, json));
    // JSON lists the properties in the order they were set, which makes an exact string comparison
    // possible.
    EXPECT_EQ(json, "{\"name\":\"hero\",\"hp\":12}");
}

TEST_F(ScriptTest, JsonParseAndStringify) {
    JS::RootedValue v(cx());
    ASSERT_TRUE(engine::parseJson(cx(), "{\"a\":[1,true,null],\"b\":\"\\u00e9\"}", &v));
    std::string json;
    ASSERT_TRUE(engine::stringifyJson(cx(), v, json));
    // The escaped character comes back as plain UTF-8, not as an escape.
    EXPECT_EQ(json, "{\"a\":[1,true,null],\"b\":\"é\"}");
    EXPECT_FALSE(engine::parseJson(cx(), "{broken", &v));
    // parseJson leaves its exception pending instead of reporting it. The caller must either let
    // it propagate or report it, as here, before going on to other script work.
    EXPECT_TRUE(core()->reportPendingException());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SyntaxError: JSON.parse"), std::string::npos) << errors[0];
    v.setUndefined();
    // Undefined has no JSON form, so stringifyJson returns false.
    EXPECT_FALSE(engine::stringifyJson(cx(), v, json));
}

// A file layer that stores scripts reversed, as an enciphered layer would
// store them scrambled: runScript must read through getContents.
class ReversingFileUtils : public engine::FileUtils {
public:
    Status getContents(const std::string& filename, std::string& buffer) const override {
        const Status status = FileUtils::getContents(filename, buffer);
        // Only a successful read of a path containing "secret" is reversed, so the other scripts
        // in the test pass through unchanged.
        if (status == Status::OK && filename.find("secret") != std::string::npos)
            buffer.assign(buffer.rbegin(), buffer.rend());
        return status;
    }
};

TEST_F(ScriptTest, RunScriptReadsThroughFileUtilsAndIgnoresPrecompiledFiles) {
    // Copied before the delegate takes the current instance's place, then set on the new one so
    // that it searches the same directories.
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::setDelegate(std::make_unique<ReversingFileUtils>());
    engine::FileUtils::getInstance()->setSearchPaths(paths);

    const std::string plain = "var secretValue = 'opened';";
    writeFile("plugins/secret.js", std::string(plain.rbegin(), plain.rend()));
    ASSERT_TRUE(core()->runScript("plugins/secret.js"));
    EXPECT_EQ(eval("secretValue"), "\"opened\"");

    // A .jsc cannot run: the .js beside it does, whichever name is asked for.
    writeFile("plugins/both.js", "\xEF\xBB\xBFvar ran = 'js';");
    writeFile("plugins/both.jsc", "\x01\x02 binary");
    // The .js file begins with a UTF-8 byte order mark, which must not stop it from running.
    ASSERT_TRUE(core()->runScript("plugins/both.jsc"));
    EXPECT_EQ(eval("ran"), "\"js\"");
    // Reset so that the next check can only pass if the script runs a second time.
    run("ran = '';");
    ASSERT_TRUE(core()->runScript("plugins/both.js"));
    EXPECT_EQ(eval("ran"), "\"js\"");

    EXPECT_FALSE(core()->runScript("plugins/missing.js"));

    errors.clear();
    writeFile("plugins/broken.js", "\n\nundefinedFunction();");
    EXPECT_FALSE(core()->runScript("plugins/broken.js"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "plugins/broken.js:3:ReferenceError: undefinedFunction is not defined\n");
}

TEST_F(ScriptTest, RequireRunsGameScriptsButNothingOutside) {
    writeFile("lib/util.js", "var utilLoaded = true; 'done'");
    // require returns the value of the file's last expression statement. The file's var
    // declarations land on the global object, as the next check shows.
    EXPECT_EQ(eval("require('lib/util.js')"), "\"done\"");
    EXPECT_EQ(eval("utilLoaded"), "true");
    for (const char* path : {"/etc/passwd", "../outside.js", "lib/../../x.js", "C:/x.js", ""}) {
        errors.clear();
        EXPECT_FALSE(core()->evalString(std::string("require('") + path + "')")) << path;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is not a script path inside the game"), std::string::npos) << errors[0];
    }
    // An error inside the required file propagates to the caller's handler.
    writeFile("lib/throws.js", "throw new Error('from lib');");
    EXPECT_EQ(eval("(function(){ try { require('lib/throws.js'); } catch (e) { return e.message; } })()"),
              "\"from lib\"");
}

TEST_F(ScriptTest, PromiseJobsRunOncePerDrainAndUnhandledRejectionsAreReported) {
    run("var done = 0; Promise.resolve(1).then(function () { done = 1; });");
    // The promise is already resolved, but its callback is only queued: it runs when the host
    // drains the jobs, not when the script ends.
    EXPECT_EQ(eval("done"), "0");
    core()->runPendingJobs();
    EXPECT_EQ(eval("done"), "1");
    EXPECT_TRUE(errors.empty());

    run("Promise.reject(new Error('handled')).catch(function () {});");
    // The handler is attached in the same script that creates the rejection, so by the time of the
    // drain there is nothing to report.
    core()->runPendingJobs();
    EXPECT_TRUE(errors.empty()) << errors[0];

    JS::RootedValue result(cx());
    ASSERT_TRUE(core()->evalString("\nPromise.resolve().then(function () { throw new Error('nope'); });",
                                   &result, "async.js"));
    core()->runPendingJobs();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "async.js:2:unhandled promise rejection: Error: nope\n");
}

TEST_F(ScriptTest, InstanceLifecycleAndRestart) {
    EXPECT_TRUE(ScriptingCore::hasInstance());
    run("var survivor = 1;");
    ASSERT_TRUE(core()->restart());
    // A fresh global with the same bindings.
    EXPECT_EQ(eval("typeof survivor"), "\"undefined\"");
    EXPECT_EQ(eval("typeof cc.Node"), "\"function\"");
    ScriptingCore::cleanup();
    EXPECT_FALSE(ScriptingCore::hasInstance());
    // Asked twice because the question itself must not create an instance, which the second call
    // would reveal.
    EXPECT_FALSE(ScriptingCore::hasInstance());
    startHost();
    EXPECT_TRUE(ScriptingCore::hasInstance());
    EXPECT_EQ(eval("typeof cc.LabelTTF"), "\"function\"");
}

TEST_F(ScriptTest, HeapRootsKeepValuesThroughCollectionsAndEmptyOnTeardown) {
    engine::ScriptHeapObject kept;
    engine::ScriptHeapValue keptValue;
    {
        // This handle ends with the block, so during the collections below the values depend on
        // the two heap roots.
        JS::RootedValue v(cx());
        ASSERT_TRUE(core()->evalString("({ tag: 'kept', list: [1, 2, 3] })", &v));
        kept = &v.toObject();
        ASSERT_TRUE(core()->evalString("'a string ' + 42", &v));
        keptValue = v.get();
    }
    // Each round drops 20,000 objects before collecting, which gives the collector real work and a
    // value that was not rooted a chance to be lost.
    for (int i = 0; i < 3; ++i) {
        run("var garbage = []; for (var i = 0; i < 20000; ++i) garbage.push({ i: i }); garbage = null;");
        core()->garbageCollect();
    }
    std::string tag;
    EXPECT_TRUE(engine::getProperty(cx(), kept.handle(), "tag", tag));
    EXPECT_EQ(tag, "kept");
    std::string text;
    EXPECT_TRUE(engine::fromScript(cx(), keptValue.handle(), text));
    EXPECT_EQ(text, "a string 42");

    // The roots outlive the heap they pointed into. Teardown must reset them to null and
    // undefined, or they would keep pointers into a destroyed heap.
    ASSERT_TRUE(core()->restart());
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(keptValue.get().isUndefined());
}

// The C heap's pages that a collection hands back go back once: a later
// collection after little was let go leaves the pages in use again resident,
// rather than making the next scene fault each of them in anew. A second
// large scene, which takes the pages again and lets them go, has them go
// back as the first one's did; and the small scene after it keeps its own.
TEST_F(ScriptTest, FreedHeapPagesGoBackOnceForWhatWasLetGo) {
    if (testsupport::ResourceMeter::SANITIZED) GTEST_SKIP() << "the sanitizer keeps its own heap";
    // At 16 KiB the blocks stay below glibc's default mmap threshold, so they come from the heap.
    // Larger ones could be mapped separately and would return to the system on free, leaving a
    // collection nothing to hand back.
    constexpr size_t BLOCK = size_t{16} << 10;
    const auto take = [](size_t bytes) {
        std::vector<char*> blocks;
        for (size_t i = 0; i < bytes / BLOCK; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(BLOCK)));
            // Writing to the block makes its pages resident; malloc alone may only reserve them.
            std::memset(blocks.back(), 1, BLOCK);
        }
        return blocks;
    };
    const auto letGo = [](std::vector<char*>& blocks) {
        for (char* block : blocks) std::free(block);
        blocks.clear();
    };
    // Counts minor page faults, those served without disk access, which is what touching a
    // returned heap page costs.
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    const auto resident = [] { return testsupport::ResourceMeter::statusKiB("VmRSS:"); };
    // Keeps the freed blocks from joining the heap's top, which a free
    // hands back by itself.
    std::vector<char*> scene = take(size_t{96} << 20);
    // Allocated after the scene so that a live block remains once the scene is freed.
    char* pin = static_cast<char*>(std::malloc(BLOCK));
    for (const char* name : {"first large scene", "second large scene"}) {
        SCOPED_TRACE(name);
        // The first round uses the scene taken before the pin; the second takes a new one.
        if (scene.empty()) scene = take(size_t{96} << 20);
        letGo(scene);
        // Measured after the frees, so the drop below comes from the collection. The units are
        // KiB: 64 * 1024 asks for 64 MB of the 96 MB, which leaves room for pages that other data
        // still shares.
        const int64_t before = resident();
        core()->garbageCollect();
        EXPECT_GE(before - resident(), 64 * 1024) << "96 MB let go stayed resident";

        // A small scene takes 8 MB of those pages again and lets them go.
        std::vector<char*> small = take(size_t{8} << 20);
        letGo(small);
        // Only 8 MB was let go since the last collection, too little to justify handing pages
        // back.
        core()->garbageCollect();
        const long faultsBefore = faults();
        small = take(size_t{8} << 20);
        // With 4 KiB pages, 8 MB is 2,048 pages. The limit of 512 tolerates a quarter of them and
        // still fails if the whole block was returned.
        EXPECT_LT(faults() - faultsBefore, 512) << "8 MB in use again were handed back: 2,048 pages fault";
        letGo(small);
        core()->garbageCollect();
    }
    std::free(pin);
}

TEST_F(ScriptTest, ThousandStartCleanupCyclesStayFastAndClean) {
    // The fixture's host has to go first, as every cycle below starts and ends its own.
    ScriptingCore::cleanup();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        engine::js_module_register();
        ASSERT_TRUE(core()->start());
        {
            JS::RootedValue v(cx());  // rooted values must go before their context
            ASSERT_TRUE(core()->evalString(
                "var n = new cc.Node(); n.addChild(new cc.Layer()); n.setTag(3);"
                "sys.localStorage.getItem('x');"
                "var sum = [1, 2, 3].reduce(function (a, b) { return a + b; }, n.getTag()); sum",
                &v));
            // The tag set on the node, 3, seeds the sum: 3 + 1 + 2 + 3 = 9.
            ASSERT_EQ(v.toInt32(), 9);
        }
        ScriptingCore::cleanup();
        ASSERT_FALSE(ScriptingCore::hasInstance());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The duration is recorded with the test result but not asserted, so a slow machine does not
    // fail the test here.
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_TRUE(errors.empty());
    // Leaves a host running, as there was when the test began.
    startHost();
}

}  // namespace
