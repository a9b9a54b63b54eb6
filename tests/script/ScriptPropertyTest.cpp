/*
 * Checks how the zerv property readers turn a script value into a C++ bool, int, double or string,
 * and when they refuse it. The tests evaluate an object literal in the fixture's engine, root it
 * and hand it to a reader. Destinations are usually preloaded with a marker value, so a refusal
 * can be told from a write. A refused read must return false and keep the marker, and an exception
 * raised while reading must not stay pending for later scripts.
 */
#include "script/ScriptProperty.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <js/Object.h>
#include <jsapi.h>

#include "engine/script/ScriptTestFixture.h"

namespace {

using script_test::ScriptTest;

class ScriptPropertyTest : public ScriptTest {
protected:
    // The object an expression gives.
    JSObject* object(const std::string& expression) {
        // The added parentheses make "{p: 1}" parse as an object literal instead of a block. The
        // local root ends on return, so callers must put the raw pointer into a RootedObject
        // before anything else can trigger a collection.
        JS::RootedValue value(cx());
        EXPECT_TRUE(core()->evalString("(" + expression + ")", &value)) << expression << lastError();
        return value.isObject() ? &value.toObject() : nullptr;
    }
};

// One property value against what each reader makes of it; "-" marks a
// reader that leaves its destination untouched and returns false.
struct ReaderCase {
    const char* value;
    const char* asBool;
    const char* asInt;
    const char* asDouble;
};

std::string readBool(JSContext* cx, JS::HandleObject o) {
    // A reader that refuses but still stores false gives "changed", which matches no table entry.
    bool out = true;
    if (!zerv::getJsPropertyBool(cx, o, "p", &out)) return out ? "-" : "changed";
    return out ? "true" : "false";
}

std::string readInt(JSContext* cx, JS::HandleObject o) {
    // No case converts to 12345, so a different value after a refusal proves a stray write.
    int out = 12345;
    if (!zerv::getJsPropertyInt(cx, o, "p", &out)) return out == 12345 ? "-" : "changed";
    return std::to_string(out);
}

std::string readDouble(JSContext* cx, JS::HandleObject o) {
    // 0.125 is exact in binary, so comparing it with == is reliable.
    double out = 0.125;
    if (!zerv::getJsPropertyDouble(cx, o, "p", &out)) return out == 0.125 ? "-" : "changed";
    char text[32];
    // %g drops trailing zeros, so 7.0 prints as "7" and -2.9 stays "-2.9", as the table spells
    // them.
    std::snprintf(text, sizeof(text), "%g", out);
    return text;
}

TEST_F(ScriptPropertyTest, ReadersConvertEachKindOfValueOrLeaveTheDefault) {
    // Ints truncate toward zero: -2.9 gives -2, and -0.5 gives 0 although it is true as a bool.
    // Null converts to false or 0 while undefined is refused, and strings are refused even when
    // they look numeric.
    const ReaderCase cases[] = {
        {"undefined", "-", "-", "-"}, {"true", "true", "1", "1"}, {"false", "false", "0", "0"},
        {"0", "false", "0", "0"},     {"7", "true", "7", "7"},    {"-2.9", "true", "-2", "-2.9"},
        {"2.9", "true", "2", "2.9"},  {"0.0", "false", "0", "0"}, {"-0.5", "true", "0", "-0.5"},
        {"null", "false", "0", "0"},  {"'5'", "-", "-", "-"},     {"''", "-", "-", "-"},
        {"({})", "-", "-", "-"},      {"[1]", "-", "-", "-"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.value);
        JS::RootedObject o(cx(), object(std::string("{p: ") + c.value + "}"));
        ASSERT_TRUE(o);
        EXPECT_EQ(readBool(cx(), o), c.asBool);
        EXPECT_EQ(readInt(cx(), o), c.asInt);
        EXPECT_EQ(readDouble(cx(), o), c.asDouble);
    }
}

TEST_F(ScriptPropertyTest, MissingPropertiesAndMissingObjectsReadAsUndefined) {
    JS::RootedObject o(cx(), object("{q: 1}"));
    EXPECT_EQ(readBool(cx(), o), "-");
    EXPECT_EQ(readInt(cx(), o), "-");
    EXPECT_EQ(readDouble(cx(), o), "-");

    // A null object handle must be refused like a missing property, and neither may add to the
    // reported errors.
    JS::RootedObject none(cx());
    EXPECT_EQ(readInt(cx(), none), "-");
    std::string text = "kept";
    EXPECT_FALSE(zerv::getJsAssignScript(cx(), none, &text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptPropertyTest, IntegersBeyondTheRangeAndNaNMatchNoId) {
    for (const char* value : {"1e12", "-1e12", "NaN", "Infinity"}) {
        SCOPED_TRACE(value);
        JS::RootedObject o(cx(), object(std::string("{p: ") + value + "}"));
        int out = 0;
        EXPECT_TRUE(zerv::getJsPropertyInt(cx(), o, "p", &out));
        // The read succeeds here, so the return value alone does not reveal an unusable number;
        // the result is pinned to the lowest int32.
        EXPECT_EQ(out, std::numeric_limits<int32_t>::min());
    }
}

TEST_F(ScriptPropertyTest, ProtoPropertiesAndGettersAreRead) {
    // Here p exists only on the prototype and q is an own accessor, so a reader limited to own
    // data properties would fail.
    JS::RootedObject o(cx(), object("Object.create({p: 4}, {q: {get: function() { return 2.5; }}})"));
    int p = 0;
    EXPECT_TRUE(zerv::getJsPropertyInt(cx(), o, "p", &p));
    EXPECT_EQ(p, 4);
    double q = 0;
    EXPECT_TRUE(zerv::getJsPropertyDouble(cx(), o, "q", &q));
    EXPECT_EQ(q, 2.5);
}

TEST_F(ScriptPropertyTest, AThrowingGetterCountsAsAbsentAndIsReportedOnce) {
    JS::RootedObject o(cx(), object("{get p() { throw new Error('no p'); }}"));
    int out = 3;
    EXPECT_FALSE(zerv::getJsPropertyInt(cx(), o, "p", &out));
    EXPECT_EQ(out, 3);
    // The reader has to report and clear the exception itself, since its caller sees only false.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no p"), std::string::npos) << errors[0];
    EXPECT_FALSE(JS_IsExceptionPending(cx()));
    // Scripts still run afterwards.
    EXPECT_EQ(eval("1 + 1"), "2");
}

struct AssignCase {
    const char* value;
    bool read;
    const char* text;
};

TEST_F(ScriptPropertyTest, AssignScriptIsTheValueAsScriptText) {
    // Null succeeds with empty text and overwrites "kept", while undefined and objects are refused
    // without calling toString. Negative zero loses its sign, and U+00E9 arrives as the UTF-8
    // bytes C3 A9.
    const AssignCase cases[] = {
        {"'Zerv.variables.get(1) + 1'", true, "Zerv.variables.get(1) + 1"},
        {"'\\u00e9t\\u00e9'", true, "\xC3\xA9t\xC3\xA9"},
        {"7", true, "7"},
        {"2.5", true, "2.5"},
        {"-0", true, "0"},
        {"true", true, "true"},
        {"false", true, "false"},
        {"null", true, ""},
        {"undefined", false, "kept"},
        {"({toString: function() { return 'ran'; }})", false, "kept"},
        {"[1, 2]", false, "kept"},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.value);
        JS::RootedObject o(cx(), object(std::string("{assignScript: ") + c.value + "}"));
        std::string text = "kept";
        EXPECT_EQ(zerv::getJsAssignScript(cx(), o, &text), c.read);
        EXPECT_EQ(text, c.text);
    }
    JS::RootedObject absent(cx(), object("{}"));
    std::string text = "kept";
    EXPECT_FALSE(zerv::getJsAssignScript(cx(), absent, &text));
    EXPECT_EQ(text, "kept");
}

TEST_F(ScriptPropertyTest, ValueTests) {
    // A fresh RootedValue holds undefined, which jsValueToInt turns into 0 because it has no way
    // to refuse.
    JS::RootedValue value(cx());
    EXPECT_TRUE(zerv::jsvalIsUndefined(value));
    EXPECT_FALSE(zerv::jsvalIsNull(value));
    EXPECT_EQ(zerv::jsValueToInt(value), 0);
    value.setNull();
    EXPECT_TRUE(zerv::jsvalIsNull(value));
    EXPECT_FALSE(zerv::jsvalIsUndefined(value));
    value.setDouble(-7.8);
    EXPECT_EQ(zerv::jsValueToInt(value), -7);
    value.setInt32(42);
    EXPECT_EQ(zerv::jsValueToInt(value), 42);
}

}  // namespace
