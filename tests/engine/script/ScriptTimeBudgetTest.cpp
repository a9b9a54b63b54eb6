#include <chrono>
#include <string>

#include "engine/script/ScriptTestFixture.h"

namespace {

using namespace std::chrono_literals;
using script_test::ScriptTest;

// A budget far below the real one keeps the cases short; the host's
// behaviour does not depend on its size.
class ScriptTimeBudgetTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        core()->setTimeBudget(150ms);
    }

    // Runs fn and gives the seconds it took.
    template <class Fn>
    static double timed(Fn&& fn) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(ScriptTimeBudgetTest, EndlessScriptsAreStoppedWithOneLineNamingWhereTheyRan) {
    struct Case {
        const char* name;
        const char* source;
        const char* line;
    };
    // The stop cannot be caught by the script, and a loop in a function is
    // named at its own line.
    const Case cases[] = {
        {"plain loop", "while (true) {}", "loop.js:1:script stopped after 0.15 s\n"},
        {"caught", "var caught = 0;\ntry { while (true) {} } catch (e) { caught = 1; }\ncaught = 2;",
         "loop.js:2:script stopped after 0.15 s\n"},
        {"in a function", "function spin() {\n  var i = 0;\n  while (true) { i++; }\n}\nspin();",
         "loop.js:3:script stopped after 0.15 s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        JS::RootedValue result(cx());
        bool ok = true;
        const double seconds = timed([&] { ok = core()->evalString(c.source, &result, "loop.js"); });
        EXPECT_FALSE(ok);
        EXPECT_LT(seconds, 5.0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.line);
    }
    EXPECT_EQ(eval("typeof caught === 'undefined' ? 'none' : caught"), "0");
    // The host carries on as before.
    EXPECT_EQ(eval("1 + 1"), "2");
}

TEST_F(ScriptTimeBudgetTest, EachOutermostCallHasItsOwnBudget) {
    // Ten calls of a fifth of the budget each: together twice the budget.
    run("function busy(ms) { var t = Date.now(); while (Date.now() - t < ms) {} return ms; }");
    JS::RootedObject global(cx(), core()->getGlobalObject());
    for (int i = 0; i < 10; ++i) {
        JS::RootedValue result(cx());
        EXPECT_TRUE(core()->callName(global, "busy", &result, 30)) << i << lastError();
    }
    EXPECT_TRUE(errors.empty()) << lastError();

    // A call made from inside a running call belongs to the outer one: the
    // nested host call does not start a fresh budget. (The budget counts
    // processor time, which a loaded machine gives more slowly than the
    // clock on the wall runs: the calls go on until one is stopped.)
    engine::ScriptingCore::CallScope outer(core());
    bool ok = true;
    int calls = 0;
    for (; calls < 1000 && ok; ++calls) {
        JS::RootedValue result(cx());
        ok = core()->callName(global, "busy", &result, 30);
    }
    EXPECT_FALSE(ok);
    EXPECT_GE(calls, 5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("script stopped after 0.15 s"), std::string::npos) << errors[0];
}

TEST_F(ScriptTimeBudgetTest, EndlessFunctionCallsAndPromiseJobsAreStoppedToo) {
    writeFile("spin.js", "function spin() {\n  while (true) {}\n}\n");
    ASSERT_TRUE(core()->runScript("spin.js"));
    JS::RootedObject global(cx(), core()->getGlobalObject());
    JS::RootedValue result(cx());
    EXPECT_FALSE(core()->callName(global, "spin", &result));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "spin.js:2:script stopped after 0.15 s\n");

    run("var after = 0; Promise.resolve().then(spin); Promise.resolve().then(function () { after = 1; });");
    core()->runPendingJobs();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[1], "spin.js:2:script stopped after 0.15 s\n");
    // The jobs still waiting behind the stopped one go with it.
    EXPECT_EQ(errors[2], "Runtime error: the promise jobs were stopped, and the 1 still waiting are dropped.\n");
    EXPECT_EQ(eval("after"), "0");
    EXPECT_EQ(core()->getPendingJobCount(), 0u);
    // The next frame's jobs run as usual.
    run("Promise.resolve().then(function () { after = 2; });");
    core()->runPendingJobs();
    EXPECT_EQ(eval("after"), "2");
}

TEST_F(ScriptTimeBudgetTest, TheBudgetOutlivesARestart) {
    ASSERT_TRUE(core()->restart());
    EXPECT_EQ(core()->getTimeBudget(), std::chrono::steady_clock::duration(150ms));
    EXPECT_FALSE(core()->evalString("for (;;) {}"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "no filename:1:script stopped after 0.15 s\n");
}

}  // namespace
