/*
 * Checks the global Zerv object that buildZerv gives to scripts: its log function, its version,
 * its sub-objects and their order, and what happens when a script made a Zerv beforehand. Cases
 * run script text in the engine and compare JSON results or the lines that reached the console.
 * Since the console gathers lines throughout a case, checks of its size depend on what ran before
 * them.
 */
#include <string>

#include <js/Object.h>
#include <jsapi.h>

#include "ScriptTestSupport.h"

namespace {

using scripttest::ZervFixture;

class ZervObjectTest : public ZervFixture {
protected:
    // The file name given here is what the engine puts at the head of an error line; the script's
    // value is dropped.
    bool evalFile(const std::string& source, const std::string& file) {
        JS::RootedValue ignored(cx());
        return core()->evalString(source, &ignored, file);
    }
};

// Used in two ways: as the exact JSON text eval returns, hence no spaces, and as a script array
// literal that is evaluated to walk the names.
constexpr const char* kSubObjectsInOrder =
    R"(["actionCommands","controllers","switches","variables","settings","scenes","tilesets","objects",)"
    R"("images","fonts","texts","movies","bgms","ses","voices","animations","portals","objectInstances",)"
    R"("sceneInstances"])";

TEST_F(ZervObjectTest, LogWritesOneLineOfItsArgumentsAndEndsTheScriptOnAnUnknownKind) {
    struct Case {
        const char* arguments;
        const char* line;
        bool goesOn;
    };
    // Integers print plainly and other numbers with six decimals. -0 and 2147483648 take the
    // second form because neither fits a 32-bit integer. With a symbol or a BigInt the line is
    // still written whole, including the 2 after the symbol, and only then does the script end.
    const Case cases[] = {
        {R"("a")", "a", true},
        {R"(1, "x")", "1, x", true},
        {"1.5", "1.500000", true},
        {"{}", "Object", true},
        {R"("hp", 3, 2.5, true, null)", "hp, 3, 2.500000, true, null", true},
        {"undefined, [1], function () {}, false", "undefined, Object, Object, false", true},
        {R"("%d %s%n")", "%d %s%n", true},
        {"-0, 2147483648", "-0.000000, 2147483648.000000", true},
        {"", "", true},
        {R"(1, Symbol("s"), 2)", "1, Unknown value, 2", false},
        {"10n", "Unknown value", false},
    };
    ASSERT_TRUE(buildZerv());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const size_t before = console().size();
        run("var after = 0;");
        // The assignment behind the call shows whether the script went on: after stays 0 when log
        // ended it.
        const bool ok = core()->evalString(std::string("Zerv.log(") + c.arguments + "); after = 1;");
        EXPECT_EQ(ok, c.goesOn);
        EXPECT_EQ(eval("after"), c.goesOn ? "1" : "0");
        ASSERT_EQ(console().size(), before + 1);
        EXPECT_EQ(console().back(), c.line);
    }
    // Ending the script is silent: no error line beside the log lines.
    EXPECT_EQ(console().size(), std::size(cases));
    // This call logs a line itself, so it has to follow the count above.
    EXPECT_EQ(eval("Zerv.log('r') === undefined"), "true");
}

TEST_F(ZervObjectTest, ZervCarriesVersionLogAndTheSubObjectsInTheirOrder) {
    ASSERT_TRUE(buildZerv());
    EXPECT_EQ(eval("Zerv.version"), "\"Zerv Player 1.2.3\"");
    // The version comes first, so the sub-objects start at index 1.
    EXPECT_EQ(eval("Object.keys(Zerv).slice(1)"), kSubObjectsInOrder);
    EXPECT_EQ(eval("Object.keys(Zerv)[0]"), "\"version\"");
    // log is a function of length 0 that does not enumerate.
    EXPECT_EQ(
        eval("[typeof Zerv.log, Zerv.log.length, Object.getOwnPropertyDescriptor(Zerv, 'log').enumerable]"),
        "[\"function\",0,false]");
    EXPECT_EQ(eval("'' + Zerv"), "\"[object Object]\"");

    // Each sub-object: its own class named like the property, enumerable,
    // read-only and permanent.
    JSAutoRealm realm(cx(), core()->getGlobalObject());
    // The array is read through the engine's C++ interface from here on, which needs the realm
    // entered above.
    JS::RootedValue names(cx());
    ASSERT_TRUE(core()->evalString(std::string(kSubObjectsInOrder), &names));
    JS::RootedObject list(cx(), &names.toObject());
    // 19 is the number of names in kSubObjectsInOrder and has to change with it.
    for (uint32_t i = 0; i < 19; ++i) {
        JS::RootedValue nameValue(cx());
        ASSERT_TRUE(JS_GetElement(cx(), list, i, &nameValue));
        std::string name;
        ASSERT_TRUE(engine::fromScript(cx(), nameValue, name));
        SCOPED_TRACE(name);
        JS::RootedValue object(cx());
        ASSERT_TRUE(core()->evalString("Zerv." + name, &object));
        ASSERT_TRUE(object.isObject());
        EXPECT_STREQ(JS::GetClass(&object.toObject())->name, name.c_str());
        EXPECT_EQ(eval("var d = Object.getOwnPropertyDescriptor(Zerv, '" + name +
                       "'); [d.enumerable, d.writable, d.configurable]"),
                  "[true,false,false]");
        // In non-strict code a refused assignment or delete is silent, so the script reaches the
        // comparison; strict code would throw at the assignment.
        EXPECT_EQ(eval("var kept = Zerv." + name + "; Zerv." + name + " = 1; delete Zerv." + name +
                       "; Zerv." + name + " === kept"),
                  "true");
    }
}

TEST_F(ZervObjectTest, AZervMadeBeforeIsExtendedAndANullOneIsReplaced) {
    run("var Zerv = {plugins: {tag: 'mine'}, own: 1};");
    ASSERT_TRUE(buildZerv());
    EXPECT_EQ(eval("[Zerv.plugins.tag, Zerv.own, Zerv.version]"), R"(["mine",1,"Zerv Player 1.2.3"])");
    EXPECT_EQ(eval("Object.keys(Zerv).slice(0, 3)"), R"(["plugins","own","version"])");
    // Keys keep the order in which they were added: the two made by the script, then the version,
    // then the sub-objects from index 3.
    EXPECT_EQ(eval("Object.keys(Zerv).slice(3)"), kSubObjectsInOrder);

    // A stopped run leaves Zerv null: the next start makes a new one.
    run("Zerv = null;");
    ASSERT_TRUE(buildZerv());
    // 20 keys are the version and the 19 sub-objects; the plugins of the earlier object are gone
    // with it.
    EXPECT_EQ(eval("[typeof Zerv.plugins, Zerv.version, Object.keys(Zerv).length]"),
              R"(["undefined","Zerv Player 1.2.3",20])");

    // A frozen Zerv takes nothing, and the refusal is a console line, not a
    // crash.
    run("Zerv = Object.freeze({own: 2});");
    EXPECT_TRUE(buildZerv());
    EXPECT_EQ(eval("[Zerv.own, typeof Zerv.images]"), R"([2,"undefined"])");
    EXPECT_FALSE(console().empty());
}

TEST_F(ZervObjectTest, EveryScriptErrorBecomesOneConsoleLine) {
    ASSERT_TRUE(buildZerv());
    EXPECT_FALSE(evalFile("\n  throw new Error('x');", "f.js"));
    EXPECT_FALSE(evalFile("({", "g.js"));
    const auto lines = console();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "f.js:2:Error: x\n");
    // Only the start is compared, which leaves the wording of the engine's syntax message open.
    EXPECT_EQ(lines[1].rfind("g.js:1:SyntaxError", 0), 0u) << lines[1];
    // A path with '%' is written as it stands.
    EXPECT_FALSE(evalFile("throw 1", "100%s.js"));
    // A thrown value that is no Error object is reported as an uncaught exception with its text.
    EXPECT_EQ(console().back(), "100%s.js:1:uncaught exception: 1\n");
}

}  // namespace
