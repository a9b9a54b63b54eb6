// Who made each object while the makers are noted: the owner whose script
// file's code ran innermost as it was made (its functions wherever they are
// called from, the host's code inside an owner's span), and the count of
// the heap by maker: what an owner's code made is its own wherever it is
// kept, what it holds of another's is not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <js/GlobalObject.h>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptMakers.h"

namespace {

constexpr size_t MB = size_t{1} << 20;

class ScriptMakersTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core()->setOwnerOfFile([](std::string_view file) {
            if (file == "plugins/a.js") return 1;
            if (file == "plugins/b.js") return 2;
            return -1;
        });
    }
    void TearDown() override {
        makers.stop();
        ScriptTest::TearDown();
    }

    void start() {
        makers.start(cx(), core()->getGlobalHandle(),
                     [](JSContext*) { return core()->ownerOfRunningCode(); });
    }
    void runIn(const std::string& file, const std::string& source) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, file)) << lastError();
    }
    int makerOf(const std::string& expression) {
        JS::RootedValue value(cx());
        if (!core()->evalString(expression, &value) || !value.isObject()) return -2;
        return makers.makerOf(&value.toObject());
    }

    engine::ScriptMakers makers;
};

TEST_F(ScriptMakersTest, TheMakerOfAnObjectIsTheOwnerWhoseCodeMadeIt) {
    runIn("host.js",
          "var made = {}; var old = [1, 2];\n"
          "function hostMake() { return { by: 'host' }; }");
    runIn("plugins/a.js",
          "function aMake() { return new Array(8).fill(1); }\n"
          "function aCallback() { made.fromCallback = { by: 'a' }; }");
    runIn("plugins/b.js", "function bMake(callback) { callback(); return { by: 'b' }; }");
    start();
    runIn("plugins/a.js", "made.a = aMake(); made.hostForA = hostMake();");
    runIn("plugins/b.js", "made.b = bMake(aCallback); made.text = { big: 'x'.repeat(1000) };");
    runIn("host.js", "made.host = hostMake();");
    {
        // The host's code inside an owner's span is still the host's; where
        // no script runs, what the host makes there is the span's owner's.
        engine::ScriptingCore::CallScope call(core(), "span");
        engine::ScriptingCore::OwnerScope span(core(), 2);
        runIn("host.js", "made.inSpan = hostMake();");
        JS::RootedObject byHost(cx(), JS_NewPlainObject(cx()));
        ASSERT_TRUE(byHost);
        JS::RootedObject global(cx(), core()->getGlobalObject());
        ASSERT_TRUE(JS_DefineProperty(cx(), global, "byHostInSpan", byHost, 0));
    }
    runIn("host.js", "made.evalInA = undefined;");
    runIn("plugins/a.js", "made.evalInA = eval('({ by: \"eval\" })');");
    const struct {
        const char* expression;
        int maker;
    } cases[] = {
        {"made.a", 1},       {"made.hostForA", -1}, {"made.b", 2},       {"made.fromCallback", 1},
        {"made.text", 2},    {"made.host", -1},     {"made.inSpan", -1}, {"made.evalInA", 1},
        {"byHostInSpan", 2}, {"old", -1},           {"made", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(makerOf(c.expression), c.maker) << c.expression;
    // Forgotten once no longer noted.
    makers.stop();
    EXPECT_EQ(makerOf("made.a"), -1);
    EXPECT_FALSE(makers.isOn());
}

// A look stopped while another realm is entered (the host stops it from
// inside the debugger's, say) takes its builder from the realm it was put
// in: allocating there afterwards calls no freed builder (the sanitized
// build catches one).
TEST_F(ScriptMakersTest, StoppedFromAnotherRealmTheBuilderLeavesTheRealmItWasPutIn) {
    start();
    ASSERT_TRUE(makers.isOn());
    {
        JS::RealmOptions options;
        static const JSClass otherClass = {
            "Other", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
        JS::RootedObject other(
            cx(), JS_NewGlobalObject(cx(), &otherClass, nullptr, JS::FireOnNewGlobalHook, options));
        ASSERT_TRUE(other);
        JSAutoRealm inOther(cx(), other);
        makers.stop();
        EXPECT_TRUE(JS_NewPlainObject(cx()));
    }
    EXPECT_FALSE(makers.isOn());
    runIn("plugins/a.js", "var afterLook = []; for (var i = 0; i < 1000; i++) afterLook.push({ i: i });");
    EXPECT_EQ(makerOf("afterLook[999]"), -1);
    // A new look notes again.
    start();
    runIn("plugins/a.js", "var inLook = {};");
    EXPECT_EQ(makerOf("inLook"), 1);
}

// B holds a cache and the host an array; A's code fills both, with arrays
// and with records holding texts. What A made is A's however they are
// reached; B holds only its cache's own cell and elements.
TEST_F(ScriptMakersTest, TheCountIsByMakerWhereverItIsKept) {
    runIn("host.js", "var hostList = [];");
    runIn("plugins/b.js", "var bObject = { cache: [] };");
    runIn("plugins/a.js",
          "var aObject = { fill: function (cache) {\n"
          "  for (var i = 0; i < 8; i++) cache.push(new Array(1 << 17).fill(i));\n"
          "  for (var j = 0; j < 8; j++) hostList.push({ text: new Array((1 << 19) + 1).join(String(j)) });\n"
          "} };");
    start();
    runIn("plugins/a.js", "aObject.fill(bObject.cache);");
    core()->garbageCollect();
    JS::RootedValueVector anchors(cx());
    JS::RootedValue a(cx()), b(cx());
    ASSERT_TRUE(core()->evalString("aObject", &a));
    ASSERT_TRUE(core()->evalString("bObject", &b));
    ASSERT_TRUE(anchors.append(a) && anchors.append(b));
    engine::ScriptHoldings holdings;
    const auto ofFile = [](std::string_view file) { return core()->ownerOfFileName(file); };
    const engine::ScriptHeapCensus::MakerOf makerOf = [this](const JSObject* object) {
        return makers.makerOf(object);
    };
    ASSERT_TRUE(engine::ScriptHeapCensus::take(cx(), anchors, {1, 2}, ofFile, makerOf, holdings));
    // 8 MB of arrays and 8 flat texts of half a megabyte.
    EXPECT_GE(holdings.of(1), 8 * MB + 4 * MB);
    EXPECT_LT(holdings.of(2), MB);
    // Without the makers, B holds what it keeps, and the host the texts.
    engine::ScriptHoldings byHolder;
    ASSERT_TRUE(engine::ScriptHeapCensus::take(cx(), anchors, {1, 2}, ofFile, {}, byHolder));
    EXPECT_GE(byHolder.of(2), 8 * MB);
    EXPECT_LT(byHolder.of(1), MB);
}

}  // namespace
