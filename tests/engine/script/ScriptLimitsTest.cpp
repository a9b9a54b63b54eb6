// The script host's bounds: the script heap, the time natives take, the
// promise job queue, the texts natives take and sys.localStorage's quota.
// Each overrun is stopped or refused with its one line, and the host goes
// on. Budgets are far below the real ones to keep the cases short; the
// outcome of each case does not depend on the machine's speed.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "ScriptTestFixture.h"
#include "engine/base/Log.h"
#include "engine/script/BuiltinGuards.h"
#include "engine/script/LocalStorage.h"
#include "engine/script/ScriptJobQueue.h"
#include "engine/script/ScriptNatives.h"
#include "support/CoreStarver.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using namespace std::chrono_literals;
using script_test::ScriptTest;
using testsupport::ResourceMeter;

constexpr size_t MB = size_t{1} << 20;

// Takes processor time until the running call is well past its time budget
// (past the watchdog's first look at the call as well).
bool spinPastBudget(JSContext*, unsigned argc, JS::Value* vp) {
    const auto budget = engine::ScriptingCore::getInstance()->getTimeBudget();
    const std::chrono::duration<double> spin = budget + 100ms;
    const double start = ResourceMeter::threadCpuSeconds();
    while (ResourceMeter::threadCpuSeconds() - start < spin.count()) {
    }
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// Waits, taking no processor time, for three budgets on the clock on the
// wall, as a native waiting for the disk or the machine would.
bool waitPastBudget(JSContext*, unsigned argc, JS::Value* vp) {
    std::this_thread::sleep_for(engine::ScriptingCore::getInstance()->getTimeBudget() * 3);
    JS::CallArgsFromVp(argc, vp).rval().setInt32(1);
    return true;
}

// Waits 20 ms, taking no processor time.
bool waitBriefly(JSContext*, unsigned argc, JS::Value* vp) {
    std::this_thread::sleep_for(20ms);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// Waits for three wait ceilings.
bool waitPastCeiling(JSContext*, unsigned argc, JS::Value* vp) {
    std::this_thread::sleep_for(engine::ScriptingCore::getInstance()->getWaitCeiling() * 3);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// The processor time the calling thread has taken, in seconds.
bool threadCpuSeconds(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setDouble(ResourceMeter::threadCpuSeconds());
    return true;
}

const JSFunctionSpec kTestNatives[] = {
    ENGINE_FN("spinPastBudget", spinPastBudget, 0, 0),
    ENGINE_FN("waitPastBudget", waitPastBudget, 0, 0),
    ENGINE_FN("waitBriefly", waitBriefly, 0, 0),
    ENGINE_FN("waitPastCeiling", waitPastCeiling, 0, 0),
    ENGINE_FN("threadCpuSeconds", threadCpuSeconds, 0, 0),
    JS_FN("uncountedWaitPastCeiling", waitPastCeiling, 0, 0),
    // As a native plugin's function would be: not counted when it returns.
    JS_FN("uncountedSpinPastBudget", spinPastBudget, 0, 0),
    JS_FS_END,
};

class ScriptLimitsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine::ScriptingCore::cleanup();
        startHost([](JSContext* cx, JS::HandleObject global) {
            return JS_DefineFunctions(cx, global, kTestNatives);
        });
        // Only the cases on time run under a short budget; the heap's
        // limits are the real ones' eighth and thirty-second, which take a
        // moment to fill (the real ones are met below where filling them
        // costs no time).
        core()->setTimeBudget(60s);
        core()->setHeapLimit(64 * MB);
        core()->setGcHeapLimit(32 * MB);
    }

    bool evalIn(const std::string& source, const std::string& file) {
        JS::RootedValue ignored(cx());
        return core()->evalString(source, &ignored, file);
    }

    size_t countErrors(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : errors) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(ScriptLimitsTest, AScriptThatHoldsMoreThanTheHeapLimitIsStoppedOnceAndGarbageIsNot) {
    struct Case {
        const char* name;
        const char* source;
        bool stopped;
    };
    // Buffers are kept beside the collected heap, which its own limit does
    // not count; they are counted against the heap limit all the same.
    const Case cases[] = {
        {"kept in one call", "var kept = [];\nfor (;;) kept.push(new Uint8Array(1 << 20));", true},
        {"kept and caught",
         "var kept = [];\ntry { for (;;) kept.push(new Uint8Array(1 << 20)); } catch (e) {}\nvar after = 1;",
         true},
        {"garbage only", "for (var i = 0; i < 256; i++) { var garbage = new Uint8Array(1 << 20); }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const uint64_t stops = core()->getStopCount();
        const bool ok = evalIn(c.source, "heap.js");
        EXPECT_EQ(ok, !c.stopped);
        EXPECT_EQ(core()->getStopCount() - stops, c.stopped ? 1u : 0u);
        if (c.stopped) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind("heap.js:", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(":script stopped: the scripts hold more than 64 MB\n"),
                      std::string::npos)
                << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << lastError();
        }
        run("kept = null;");
        core()->garbageCollect();
    }
    EXPECT_EQ(eval("typeof after"), "\"undefined\"");
    EXPECT_EQ(eval("1 + 1"), "2");
}

// Calls that each return at once after keeping a buffer: the one that leaves
// the scripts holding past their limit is stopped as it ends (nothing else
// would stop them: such a call may never look for an interrupt after it
// allocates). At the real limit too, which buffers the engine takes zeroed
// from the system fill without making the process resident.
TEST_F(ScriptLimitsTest, CallsThatEachKeepALittleAreStoppedWhenTheHeapIsFullAndCallsThatKeepNothingRunOn) {
    struct Case {
        const char* name;
        size_t limit;
        size_t buffer;
    };
    const Case cases[] = {
        {"64 MB in calls of 4 MB", 64 * MB, 4 * MB},
        {"the real limit in calls of a sixteenth of it", engine::ScriptingCore::HEAP_LIMIT,
         engine::ScriptingCore::HEAP_LIMIT / 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core()->setHeapLimit(c.limit);
        errors.clear();
        run("var kept = []; function keep() { kept.push(new Uint8Array(" + std::to_string(c.buffer) +
            ")); return kept.length; }\nfunction count() { return kept.length; }");
        JS::RootedObject global(cx(), core()->getGlobalObject());
        core()->garbageCollect();
        // The calls that fit beside what the host itself holds.
        const int fit = static_cast<int>((c.limit - core()->getHeldBytes()) / c.buffer);
        const ResourceMeter meter;
        int calls = 0;
        bool ok = true;
        for (; ok && calls < 100; ++calls) {
            JS::RootedValue result(cx());
            ok = core()->callName(global, "keep", &result);
            // Up to the limit the calls run on.
            if (calls < fit) {
                ASSERT_TRUE(ok) << calls << lastError();
            }
        }
        EXPECT_FALSE(ok);
        // Stopped once the heap is found past its limit, at most one
        // collection step (a sixteenth of the limit) late, and a buffer that
        // the engine's count takes in a call late.
        EXPECT_GE(calls, fit + 1);
        EXPECT_LE(calls, fit + 4);
        // Told as the call ends (line 0), or at a look while it ran, where
        // a slow allocation (under a sanitizer) lets the watchdog weigh it.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(errors[0].rfind("no filename:", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(":script stopped: the scripts hold more than " +
                                 std::to_string(c.limit / MB) + " MB\n"),
                  std::string::npos)
            << errors[0];
        // The heap is still full, but a call that keeps nothing is not to blame.
        JS::RootedValue result(cx());
        EXPECT_TRUE(core()->callName(global, "count", &result));
        EXPECT_EQ(errors.size(), 1u) << lastError();
        if (!ResourceMeter::SANITIZED) {
            EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(64 * MB));
        }
        run("kept = null;");
        core()->garbageCollect();
    }
}

TEST_F(ScriptLimitsTest, AScriptThatFillsTheCollectedHeapIsStoppedEvenWhenItCatchesTheError) {
    const uint64_t stops = core()->getStopCount();
    EXPECT_FALSE(evalIn(
        "var objects = [], caught = false;\n"
        "try { for (;;) objects.push({ n: objects.length, next: null }); } catch (e) { caught = true; }\n"
        "for (;;) { objects.push({}); }",
        "objects.js"));
    EXPECT_EQ(core()->getStopCount() - stops, 1u);
    ASSERT_EQ(errors.size(), 1u) << lastError();
    EXPECT_EQ(errors[0], "objects.js:2:script stopped: its objects filled the 32 MB script heap\n");
    run("objects = null;");
    core()->garbageCollect();
    EXPECT_EQ(eval("[1, 2, 3].length"), "3");
}

// A built-in that fills the collected heap fails inside it, at once (not
// after a collection at every allocation past the engine's trigger): what it
// made is garbage and nothing is kept, so nothing is stopped; the script is
// given the failed allocation as an error it may catch. A text whose values
// cannot fit the heap at all is refused before the parse makes any: the
// script catches the error and goes on, and nothing is stopped. Either way
// the next calls, which allocate, run on.
TEST_F(ScriptLimitsTest, ABuiltinThatFillsTheCollectedHeapFailsAndATextThatCannotFitIsRefusedBeforeItsParse) {
    struct Case {
        const char* name;
        const char* text;
        const char* line;
        const char* result;
    };
    const Case cases[] = {
        // The parser's arrays take more than the least the guard counts for
        // them: the heap's limit fails the parse where they fill it, and a
        // step of room past it too.
        {"1.2 million arrays", "'[' + '[],'.repeat(1.2e6) + '[]]'", nullptr, R"([0,"out of memory",1])"},
        // Two million objects cannot fit in 32 MB: the guard refuses the
        // text before the parser takes any of it.
        {"two million objects", "'[' + '{},'.repeat(2e6) + '{}]'",
         "fill.js:2:JSON.parse was given a text of 2000002 arrays, objects and strings and 2000001 values, "
         "more than the script heap has room for\n",
         R"([0,"RangeError",1])"},
        {"two million strings", "'[' + '\"abc\",'.repeat(2e6) + '\"abc\"]'",
         "fill.js:2:JSON.parse was given a text of 2000002 arrays, objects and strings and 2000001 values, "
         "more than the script heap has room for\n",
         R"([0,"RangeError",1])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const uint64_t stops = core()->getStopCount();
        const ResourceMeter meter;
        EXPECT_TRUE(evalIn(
            std::string("var parsed = 0, caught = 'none', after = 0;\ntry { parsed = JSON.parse(") + c.text +
                ").length; } catch (e) { caught = e instanceof Error ? e.name : String(e); }\n"
                "after = 1;",
            "fill.js"))
            << lastError();
        if (!ResourceMeter::SANITIZED) {
            EXPECT_LT(meter.elapsedCpuSeconds(), 5.0);
        }
        EXPECT_EQ(core()->getStopCount(), stops);
        if (c.line) {
            ASSERT_EQ(errors.size(), 1u) << lastError();
            EXPECT_EQ(errors[0], c.line);
        } else {
            EXPECT_TRUE(errors.empty()) << lastError();
        }
        EXPECT_EQ(eval("[parsed, caught, after]"), c.result);
        for (int call = 0; call < 3; ++call) {
            EXPECT_TRUE(
                evalIn("var kept = []; for (var i = 0; i < 300000; i++) kept.push({ i: i }); kept = null;",
                       "next.js"))
                << call << lastError();
        }
        EXPECT_EQ(core()->getStopCount(), stops);
    }
}

TEST_F(ScriptLimitsTest, TheTimeANativeTakesCountsAgainstTheBudgetOfItsCall) {
    core()->setTimeBudget(150ms);
    struct Case {
        const char* name;
        const char* source;
        const char* line;
        const char* done;  // how far the script got
    };
    const Case cases[] = {
        // Stopped where the native returns, though the script ends there.
        {"last statement", "var done = 0;\nspinPastBudget();", "native.js:2:script stopped after 0.15 s\n",
         "0"},
        // The stop cannot be caught.
        {"caught", "try { spinPastBudget(); } catch (e) {}\ndone = 1;",
         "native.js:1:script stopped after 0.15 s\n", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const uint64_t stops = core()->getStopCount();
        EXPECT_FALSE(evalIn(c.source, "native.js"));
        EXPECT_EQ(core()->getStopCount() - stops, 1u);
        ASSERT_EQ(errors.size(), 1u) << lastError();
        EXPECT_EQ(errors[0], c.line);
        EXPECT_EQ(eval("done"), c.done);
        run("done = 0;");
    }

    // Called by the host itself (as a native plugin's function would be),
    // with no look before it returns: a call that returns by itself has
    // done its work and is not stopped afterwards.
    errors.clear();
    const uint64_t stops = core()->getStopCount();
    JS::RootedObject global(cx(), core()->getGlobalObject());
    JS::RootedValue result(cx());
    EXPECT_TRUE(core()->callName(global, "uncountedSpinPastBudget", &result));
    EXPECT_EQ(core()->getStopCount(), stops);
    EXPECT_TRUE(errors.empty()) << lastError();
}

// A call that waits is not running away: it goes on however long the wait,
// as a sound call on a busy machine does.
TEST_F(ScriptLimitsTest, OnlyTheProcessorTimeACallTakesCountsAgainstItsBudget) {
    core()->setTimeBudget(30ms);
    errors.clear();
    const uint64_t stops = core()->getStopCount();
    EXPECT_TRUE(evalIn("var waited = waitPastBudget() + waitPastBudget();", "wait.js")) << lastError();
    EXPECT_EQ(eval("waited"), "2");
    EXPECT_EQ(core()->getStopCount(), stops);
    EXPECT_TRUE(errors.empty()) << lastError();
}

// The seconds a stop line after a wait says the call ran, and the processor
// time it tells; -1 when the line is not one.
std::pair<double, double> waitStopSeconds(const std::string& line) {
    const std::string after = "script stopped after ";
    const size_t at = line.find(after);
    double ran = -1, processor = -1;
    if (at == std::string::npos || std::sscanf(line.c_str() + at + after.size(),
                                               "%lf s (%lf s of processor time)", &ran, &processor) != 2)
        return {-1, -1};
    return {ran, processor};
}

// A call that waits takes no processor time, but is held to the wait
// ceiling all the same (its time on the clock less the time it was ready to
// run while other programs held the processor), told with how long it ran.
// A native of the bindings that waits past the ceiling at once is stopped
// where it returns; a native plugin's function that does is not stopped
// once its work is done.
TEST_F(ScriptLimitsTest, ACallThatWaitsIsStoppedAtItsWaitCeilingWithALineSayingHowLongItRan) {
    core()->setTimeBudget(100ms);
    core()->setWaitCeiling(500ms);
    errors.clear();
    const uint64_t stops = core()->getStopCount();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(evalIn("var waits = 0;\nfor (;;) { waitBriefly(); waits++; }", "wait.js"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(core()->getStopCount() - stops, 1u);
    ASSERT_EQ(errors.size(), 1u) << lastError();
    EXPECT_EQ(errors[0].rfind("wait.js:2:script stopped after ", 0), 0u) << errors[0];
    const auto [ran, processor] = waitStopSeconds(errors[0]);
    // The line rounds to a tenth; the call ends at the first native to
    // return past the ceiling (20 ms), however loaded the machine.
    EXPECT_GE(ran, 0.5) << errors[0];
    EXPECT_LE(ran, seconds + 0.05) << errors[0];
    EXPECT_GE(processor, 0.0) << errors[0];
    EXPECT_LT(processor, 0.1) << errors[0];
    EXPECT_LT(seconds, 10.0);
    const int waits = std::stoi(eval("waits"));
    EXPECT_GE(waits, 1);
    EXPECT_LE(waits, 25);

    // A native of the bindings that waits three ceilings at once, as the
    // script's last statement, is stopped where it returns; a native
    // plugin's function that does the same, called by the host with no look
    // before it returns, has done its work and is not stopped afterwards.
    errors.clear();
    EXPECT_FALSE(evalIn("var done = 0;\nwaitPastCeiling();", "wait.js"));
    EXPECT_EQ(core()->getStopCount() - stops, 2u);
    ASSERT_EQ(errors.size(), 1u) << lastError();
    EXPECT_EQ(errors[0].rfind("wait.js:2:script stopped after ", 0), 0u) << errors[0];
    EXPECT_GE(waitStopSeconds(errors[0]).first, 1.5) << errors[0];
    errors.clear();
    JS::RootedObject global(cx(), core()->getGlobalObject());
    JS::RootedValue result(cx());
    EXPECT_TRUE(core()->callName(global, "uncountedWaitPastCeiling", &result));
    EXPECT_EQ(core()->getStopCount() - stops, 2u);
    EXPECT_TRUE(errors.empty()) << lastError();
}

// A call that only waits for a processor while other programs hold it is
// not waiting for anything of its own: pinned to one core beside three busy
// threads, a call of 0.4 s of processor time takes about four times that on
// the clock, past a ceiling of 1 s, and is not stopped: only the time it
// ran or was blocked counts against the ceiling.
TEST_F(ScriptLimitsTest, ACallStarvedOfItsProcessorIsNotStoppedForWaiting) {
    core()->setTimeBudget(1s);
    core()->setWaitCeiling(1s);
    errors.clear();
    const uint64_t stops = core()->getStopCount();
    testsupport::CoreStarver starver(3);
    ASSERT_TRUE(starver.isPinned());
    EXPECT_TRUE(evalIn(
        "var start = threadCpuSeconds(), rounds = 0;\n"
        "while (threadCpuSeconds() - start < 0.4) { for (var i = 0; i < 10000; i++) rounds += i & 1; }",
        "starved.js"))
        << lastError();
    starver.stop();
    EXPECT_EQ(core()->getStopCount(), stops);
    EXPECT_TRUE(errors.empty()) << lastError();
    RecordProperty("seconds on the clock / of processor time / waiting for the processor",
                   std::to_string(starver.wallSeconds()) + " / " + std::to_string(starver.cpuSeconds()) +
                       " / " + std::to_string(starver.runQueueSeconds()));
    // The clock alone would have stopped it; its own time stays below.
    EXPECT_GT(starver.wallSeconds(), 1.0);
    EXPECT_LT(starver.wallSeconds() - starver.runQueueSeconds(), 1.0);
}

// A ceiling below the time budget would stop calls that the budget lets
// run: the call is held to the budget then.
TEST_F(ScriptLimitsTest, TheWaitCeilingIsNeverBelowTheTimeBudget) {
    core()->setTimeBudget(60s);
    core()->setWaitCeiling(10ms);
    errors.clear();
    const uint64_t stops = core()->getStopCount();
    EXPECT_TRUE(evalIn("for (var i = 0; i < 5; i++) waitBriefly();", "wait.js")) << lastError();
    EXPECT_EQ(core()->getStopCount(), stops);
    EXPECT_TRUE(errors.empty()) << lastError();
    ASSERT_TRUE(core()->restart());
    EXPECT_EQ(core()->getWaitCeiling(), std::chrono::steady_clock::duration(10ms));
}

// The engine restarts a regular expression that is interrupted, and fails
// it after a few restarts: a sound match that runs long runs to its end, and
// one that runs away is stopped at its budget, where it was called.
TEST_F(ScriptLimitsTest, ARegularExpressionThatRunsLongEndsWithinTheBudgetAndIsStoppedPastIt) {
    errors.clear();
    // Near a second of backtracking: many of the watchdog's looks.
    EXPECT_EQ(eval("/(a+)+b/.test('a'.repeat(23))"), "false") << lastError();
    EXPECT_TRUE(errors.empty()) << lastError();

    core()->setTimeBudget(150ms);
    const uint64_t stops = core()->getStopCount();
    EXPECT_FALSE(evalIn(
        "var matched = 'none';\ntry { matched = /(a+)+b/.test('a'.repeat(40)); } catch (e) {}", "re.js"));
    EXPECT_EQ(core()->getStopCount() - stops, 1u);
    ASSERT_EQ(errors.size(), 1u) << lastError();
    EXPECT_EQ(errors[0], "re.js:2:script stopped after 0.15 s\n");
    EXPECT_EQ(eval("matched"), "\"none\"");
}

// JSON.parse takes texts nested as deep as its bound, and brackets in
// strings do not count; a deeper text is refused before the engine's
// parser takes memory for it, with one line where the script called it and
// a RangeError: a script that catches it goes on, one that does not ends
// with that error as with any other. Neither is a stop.
TEST_F(ScriptLimitsTest,
       JsonParseTakesTextsNestedToItsBoundAndRefusesDeeperOnesWithAnErrorTheScriptCanCatch) {
    const std::string depth = std::to_string(engine::MAX_JSON_DEPTH);
    errors.clear();
    EXPECT_EQ(eval("var parsed = JSON.parse('['.repeat(" + depth + ") + ']'.repeat(" + depth +
                   "));\nvar depth = 1; for (var a = parsed; a.length; a = a[0]) depth++; depth"),
              depth)
        << lastError();
    EXPECT_EQ(eval("JSON.parse('[\"' + '['.repeat(20000) + '\", {\"a\": \"}\\\\\"[\"}]')[0].length"), "20000")
        << lastError();
    EXPECT_EQ(eval("JSON.parse('{\"a\": [1, 2]}', function (k, v) { return typeof v === 'number' ? v * 2 : "
                   "v; }).a[1]"),
              "4");
    EXPECT_EQ(eval("JSON.parse({ toString: function () { return '[7]'; } })[0]"), "7");
    EXPECT_EQ(eval("[JSON.parse.name, JSON.parse.length, Object.keys(JSON).length]"), R"(["parse",2,0])");
    EXPECT_EQ(eval("(function () { try { JSON.parse('[1,'); } catch (e) { return e.name; } })()"),
              "\"SyntaxError\"");
    EXPECT_TRUE(errors.empty()) << lastError();

    const std::string refused = "JSON.parse was given a text nested more than " + depth + " deep";
    const struct {
        const char* name;
        std::string text;
        bool caught;
    } cases[] = {
        {"one past the bound", "'['.repeat(" + depth + " + 1)", true},
        {"ten million deep", "'['.repeat(1e7) + ']'.repeat(1e7)", true},
        {"objects", "'{\"a\":'.repeat(" + depth + " + 1)", true},
        {"one past the bound, not caught", "'['.repeat(" + depth + " + 1)", false},
        {"ten million deep, not caught", "'['.repeat(1e7) + ']'.repeat(1e7)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const uint64_t stops = core()->getStopCount();
        const ResourceMeter meter;
        const std::string call =
            c.caught ? "try { JSON.parse(text); } catch (e) { refusal = e.name + ': ' + e.message; }"
                     : "JSON.parse(text);";
        EXPECT_EQ(evalIn("var after = 0, refusal = 'none', text = " + c.text + ";\n" + call + "\nafter = 1;",
                         "json.js"),
                  c.caught);
        EXPECT_LT(meter.elapsedCpuSeconds(), 5.0);
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(64 * MB) + ResourceMeter::FREED_HELD_BYTES);
        EXPECT_EQ(core()->getStopCount() - stops, 0u);
        ASSERT_EQ(errors.size(), c.caught ? 1u : 2u) << lastError();
        EXPECT_EQ(errors[0], "json.js:2:" + refused + "\n");
        if (c.caught) {
            EXPECT_EQ(eval("[refusal, after]"), "[\"RangeError: " + refused + "\",1]");
        } else {
            EXPECT_NE(errors[1].find("RangeError: " + refused), std::string::npos) << errors[1];
            EXPECT_EQ(errors[1].find("script stopped"), std::string::npos) << errors[1];
            EXPECT_EQ(eval("[refusal, after]"), "[\"none\",0]");
        }
        run("text = null;");
        // The next calls run on.
        EXPECT_EQ(eval("JSON.parse('[[1]]')[0][0]"), "1");
    }
}

// A text that makes as many arrays, objects and strings as JSON.parse makes
// parses within the real heap limits, in a few seconds of processor time
// (the engine's parser traces the values of an open array at every
// collection of its nursery, its young objects, so this one long array
// would cost the square of its length were it parsed there: it is parsed
// with no such collection); one more is refused before the parse, at once,
// with an error the script catches.
TEST_F(ScriptLimitsTest, JsonParseMakesAsManyObjectsAsItsBoundInAFewSecondsAndRefusesOneMore) {
    core()->setHeapLimit(engine::ScriptingCore::HEAP_LIMIT);
    core()->setGcHeapLimit(engine::ScriptingCore::GC_HEAP_LIMIT);
    const std::string bound = std::to_string(engine::MAX_JSON_CELLS);
    struct Case {
        const char* name;
        size_t objects;  // in one array
        const char* result;
        std::string line;
    };
    const Case cases[] = {
        // With the array itself, the bound's count.
        {"as many as the bound", engine::MAX_JSON_CELLS - 1, "4194303", ""},
        {"one past the bound", engine::MAX_JSON_CELLS, "\"RangeError\"",
         "json.js:2:JSON.parse was given a text of " + std::to_string(engine::MAX_JSON_CELLS + 1) +
             " arrays, objects and strings; it makes at most " + bound + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("var text = '[' + '{\"x\":1},'.repeat(" + std::to_string(c.objects - 1) +
            ") + '{}]', length = 'none';");
        errors.clear();
        const uint64_t stops = core()->getStopCount();
        const uint32_t nurseryCollections = JS_GetGCParameter(cx(), JSGC_MINOR_GC_NUMBER);
        const double start = ResourceMeter::threadCpuSeconds();
        EXPECT_TRUE(
            evalIn("var length = 'none';\ntry { length = JSON.parse(text).length; } catch (e) { length = "
                   "e.name; }",
                   "json.js"));
        const double seconds = ResourceMeter::threadCpuSeconds() - start;
        EXPECT_EQ(eval("length"), c.result);
        EXPECT_EQ(core()->getStopCount(), stops);
        // One as the nursery is emptied before the parse.
        EXPECT_LE(JS_GetGCParameter(cx(), JSGC_MINOR_GC_NUMBER) - nurseryCollections, 1u);
        RecordProperty(std::string(c.name) + ": processor seconds", std::to_string(seconds));
        if (!ResourceMeter::SANITIZED) {
            EXPECT_LT(seconds, c.line.empty() ? 10.0 : 1.0);
        }
        if (c.line.empty()) {
            EXPECT_TRUE(errors.empty()) << lastError();
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.line});
        }
        run("text = null;");
        core()->garbageCollect();
    }
}

TEST_F(ScriptLimitsTest, AStoppedDrainDropsTheJobsStillWaitingAndTheQueueHasABound) {
    core()->setTimeBudget(150ms);
    // A fan of jobs, each queuing two more: endless, and growing.
    run("var ran = 0; function fan() { ran++; Promise.resolve().then(fan); Promise.resolve().then(fan); "
        "}\nfan();");
    core()->runPendingJobs();
    EXPECT_EQ(countErrors("script stopped after 0.15 s"), 1u) << lastError();
    EXPECT_EQ(countErrors("Runtime error: the promise jobs were stopped, and the "), 1u) << lastError();
    EXPECT_EQ(core()->getPendingJobCount(), 0u);
    errors.clear();
    run("var later = 0; Promise.resolve().then(function () { later = 1; });");
    core()->runPendingJobs();
    EXPECT_EQ(eval("later"), "1");
    EXPECT_TRUE(errors.empty()) << lastError();

    // Past the bound a script is told (and may catch it).
    core()->setTimeBudget(60s);
    const std::string bound = std::to_string(engine::ScriptJobQueue::MAX_PENDING_JOBS);
    run("var taken = 0, refused = '';\n"
        "try { for (var i = 0; i <= " +
        bound +
        "; i++) Promise.resolve().then(function () { taken++; }); }\n"
        "catch (e) { refused = e.message; }");
    EXPECT_EQ(eval("refused"), "\"more than " + bound + " promise jobs are waiting; no more are taken\"");
    EXPECT_EQ(core()->getPendingJobCount(), engine::ScriptJobQueue::MAX_PENDING_JOBS);
    core()->runPendingJobs();
    EXPECT_EQ(eval("taken"), bound);
}

// The host's own queue still takes what the engine's helper threads hand
// back: an asynchronous compilation settles its promise at a drain.
TEST_F(ScriptLimitsTest, AnAsynchronousCompilationSettlesItsPromiseAtADrain) {
    run("var compiled = 'waiting';\n"
        "WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))\n"
        "  .then(function (module) { compiled = module instanceof WebAssembly.Module; },\n"
        "        function (error) { compiled = String(error); });");
    // However long the helper thread takes, some drain after it finishes
    // settles the promise.
    for (int drain = 0; drain < 100000 && eval("compiled") == "\"waiting\""; ++drain) {
        core()->runPendingJobs();
        std::this_thread::yield();
    }
    EXPECT_EQ(eval("compiled"), "true");
}

TEST_F(ScriptLimitsTest, UnhandledRejectionsBeyondTheFirstFewAreToldInOneLine) {
    run("for (var i = 0; i < 100; i++) Promise.reject(new Error('no ' + i));");
    core()->runPendingJobs();
    ASSERT_EQ(errors.size(), engine::ScriptingCore::MAX_REJECTION_LINES + 1);
    EXPECT_NE(errors[0].find("unhandled promise rejection: Error: no 0"), std::string::npos) << errors[0];
    EXPECT_EQ(errors.back(), "no filename:0:84 more unhandled promise rejections\n");
}

// A text of more characters than a native takes is refused before it is
// copied: a rope of hundreds of megabytes costs nothing.
TEST_F(ScriptLimitsTest, NativesRefuseTextsPastTheirBoundWithOneLineAndWithoutCopyingThem) {
    run("var huge = 'x'.repeat(200 << 20), node = new cc.Node(), result = 'none';");
    const std::string refused = "a text of 209715200 characters is refused: a native takes at most 1048576";
    const char* calls[] = {
        "cc.log(huge);",
        "result = sys.localStorage.getItem(huge);",
        "node.setName(huge);",
        "result = require(huge);",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        errors.clear();
        const ResourceMeter meter;
        ASSERT_TRUE(meter.hasPeak());
        evalIn(std::string("try { ") + call + " } catch (e) {}", "texts.js");
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(32 * MB) + ResourceMeter::FREED_HELD_BYTES);
        EXPECT_EQ(countErrors("texts.js:1:" + refused), 1u) << lastError();
    }
    EXPECT_EQ(eval("result"), "\"none\"");
}

TEST_F(ScriptLimitsTest, LocalStorageRefusesWritesPastItsQuotaWithALineAndKeepsWhatItHeld) {
    using engine::LocalStorage;
    run("var store = sys.localStorage; store.setItem('kept', 'yes');");
    struct Case {
        const char* name;
        std::string source;
        const char* line;  // null: stored
    };
    const std::string megabyte = std::to_string(LocalStorage::MAX_ITEM_BYTES);
    const Case cases[] = {
        {"a rope of 200 MB", "store.setItem('big', 'x'.repeat(200 << 20));",
         "store.js:1:sys.localStorage.setItem: a value of 209715200 characters is refused; an item holds at "
         "most "
         "1048576 bytes\n"},
        {"a long key", "store.setItem('k'.repeat(" + megabyte + " + 1), 'v');",
         "store.js:1:sys.localStorage.setItem: a key of 1048577 characters is refused; an item holds at most "
         "1048576 bytes\n"},
        // Fewer characters than the bound, more bytes.
        {"more bytes than an item holds", "store.setItem('wide', '\\u00e9'.repeat(600000));",
         "store.js:1:sys.localStorage.setItem(\"wide\"): 1200000 bytes are refused; an item holds at most "
         "1048576 "
         "bytes\n"},
        {"an item of the most bytes", "store.setItem('full', 'x'.repeat(" + megabyte + " - 4));", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        const ResourceMeter meter;
        ASSERT_TRUE(meter.hasPeak());
        ASSERT_TRUE(evalIn(c.source, "store.js")) << lastError();
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(48 * MB) + ResourceMeter::FREED_HELD_BYTES);
        if (c.line) {
            ASSERT_EQ(errors.size(), 1u) << lastError();
            EXPECT_EQ(errors[0], c.line);
        } else {
            EXPECT_TRUE(errors.empty()) << lastError();
        }
    }
    EXPECT_EQ(eval("[store.getItem('big'), store.getItem('wide'), store.getItem('kept')]"),
              R"([null,null,"yes"])");

    // The store as a whole: items of a megabyte until it is full.
    errors.clear();
    run("var stored = 0; for (var i = 0; i < 20; i++) { store.setItem('item' + i, 'y'.repeat(1000000));"
        " if (store.getItem('item' + i) !== null) stored++; }");
    LocalStorage* storage = core()->getLocalStorage();
    ASSERT_NE(storage, nullptr);
    EXPECT_LE(storage->getTotalBytes(), LocalStorage::MAX_TOTAL_BYTES);
    EXPECT_EQ(eval("stored"), "15");
    EXPECT_EQ(countErrors("refused; the store would hold more than its 16777216 bytes"), 5u) << lastError();
    // What makes the store smaller is taken; the count survives a restart.
    run("store.setItem('item0', 'small'); store.removeItem('item1');");
    const size_t total = storage->getTotalBytes();
    ASSERT_TRUE(core()->restart());
    ASSERT_NE(core()->getLocalStorage(), nullptr);
    EXPECT_EQ(core()->getLocalStorage()->getTotalBytes(), total);
    EXPECT_EQ(eval("sys.localStorage.getItem('item0')"), "\"small\"");
}

TEST_F(ScriptLimitsTest, ErrorsReachTheLogWhileTheyAreLoggedAndStopsAlways) {
    core()->setTimeBudget(150ms);
    testsupport::WarningCapture log;
    engine::ScriptingCore::setErrorsLogged(true);
    evalIn("throw new Error('first');", "errors.js");
    engine::ScriptingCore::setErrorsLogged(false);
    evalIn("throw new Error('second');", "errors.js");
    evalIn("for (;;) {}", "errors.js");
    engine::ScriptingCore::setErrorsLogged(true);
    EXPECT_EQ(log.count("errors.js:1:Error: first"), 1) << log.all();
    EXPECT_EQ(log.count("second"), 0) << log.all();
    EXPECT_EQ(log.count("errors.js:1:script stopped after 0.15 s"), 1) << log.all();
    EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
