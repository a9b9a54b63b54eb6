// The heap watch's states near the heap's limit: a heap that grows a step
// there is looked at (the makers of new objects noted), and a look ends
// once the heap makes no new high, however it swings below it; a leak goes
// on being looked at. With no owner there is nobody to name: nothing is
// noted and no call is made to pay for counts that cannot be made. A look
// notes the makers of the host's realm's objects whatever realm it starts
// in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <js/Array.h>
#include <js/CallArgs.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/PropertySpec.h>
#include <js/experimental/TypedData.h>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptNatives.h"
#include "support/ResourceMeter.h"

namespace {

using State = engine::ScriptHeapWatch::State;
constexpr size_t MB = size_t{1} << 20;

// Takes 2 ms of processor time: a native slow enough that the host weighs
// the heap as it returns, inside the running script.
bool spinBriefly(JSContext*, unsigned argc, JS::Value* vp) {
    const double start = testsupport::ResourceMeter::threadCpuSeconds();
    while (testsupport::ResourceMeter::threadCpuSeconds() - start < 0.002) {
    }
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

const JSFunctionSpec kNatives[] = {ENGINE_FN("spinBriefly", spinBriefly, 0, 0), JS_FS_END};

class ScriptHeapWatchTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine::ScriptingCore::cleanup();
        startHost(
            [](JSContext* cx, JS::HandleObject global) { return JS_DefineFunctions(cx, global, kNatives); });
        core()->setHeapLimit(160 * MB);
        core()->setGcHeapLimit(160 * MB);
        core()->setOwnerOfFile([](std::string_view file) { return file == "plugins/a.js" ? 1 : -1; });
        core()->setOwnerObjects([this](std::vector<std::pair<int, JSObject*>>& objects) {
            if (plugin) objects.emplace_back(1, plugin->get());
        });
    }
    void TearDown() override {
        plugin.reset();
        ScriptTest::TearDown();
    }

    // The plugin's object, holding `megabytes` of buffers, made by its code.
    void loadPlugin(int megabytes) {
        JS::RootedValue value(cx());
        ASSERT_TRUE(core()->evalString(
            "var plugin = { held: [], swing: null };\n"
            "for (var i = 0; i < " +
                std::to_string(megabytes) + "; i++) plugin.held.push(new Uint8Array(1 << 20));\nplugin",
            &value, "plugins/a.js"));
        plugin = std::make_unique<engine::ScriptHeapObject>(&value.toObject());
    }
    void runAsPlugin(const std::string& source) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, "plugins/a.js")) << source << lastError();
    }
    static uint64_t majorCollections() { return JS_GetGCParameter(cx(), JSGC_MAJOR_GC_NUMBER); }

    std::unique_ptr<engine::ScriptHeapObject> plugin;
};

// A heap 30 MB below its limit that grows a step is looked at. Swinging by
// 2 MB up and down between weighs, the look ends within a few of them;
// growing by 1.25 MB between weighs, it goes on.
TEST_F(ScriptHeapWatchTest, ALookEndsOnceTheHeapMakesNoNewHighHoweverItSwings) {
    const struct {
        const char* name;
        const char* step;
        bool ends;
    } cases[] = {
        {"up and down by 2 MB", "plugin.swing = plugin.swing ? null : new Uint8Array(2 << 20);", true},
        {"a leak of 1.25 MB between weighs", "plugin.held.push(new Uint8Array(5 << 18));", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core()->restart();
        loadPlugin(130);
        core()->garbageCollect();
        runAsPlugin(
            "plugin.more = []; for (var i = 0; i < 11; i++) plugin.more.push(new Uint8Array(1 << 20));");
        ASSERT_TRUE(core()->isLookingForMakers());
        EXPECT_EQ(core()->getHeapWatchState(), State::Looking);
        // The engine's collections set the pace of the weighs while
        // looking, one every four: four here after each step, so that each
        // step's end is weighed.
        int steps = 0;
        for (; steps < 10 && core()->isLookingForMakers(); ++steps) {
            runAsPlugin(c.step);
            for (int collection = 0; collection < 4; ++collection) core()->garbageCollect();
        }
        EXPECT_EQ(core()->isLookingForMakers(), !c.ends) << steps << " steps";
        if (c.ends) {
            EXPECT_EQ(core()->getHeapWatchState(), State::Idle);
        }
        EXPECT_EQ(core()->getStopCount(), 0u) << ::testing::PrintToString(errors);
    }
}

// With no owner, a heap that grows near its limit (found as a slow native
// returns inside the script) is not looked at, and the calls after it are
// not each made to collect the heap for a count that cannot be made.
TEST_F(ScriptHeapWatchTest, WithNoOwnerNothingIsNotedAndCallsDoNotCollectForACount) {
    JS::RootedValue ignored(cx());
    ASSERT_TRUE(core()->evalString(
        "var hostHeld = []; for (var i = 0; i < 130; i++) hostHeld.push(new Uint8Array(1 << 20));", &ignored,
        "host.js"));
    core()->garbageCollect();
    ASSERT_TRUE(core()->evalString(
        "for (var i = 0; i < 11; i++) hostHeld.push(new Uint8Array(1 << 20)); spinBriefly();", &ignored,
        "host.js"));
    EXPECT_FALSE(core()->isLookingForMakers());
    const uint64_t before = majorCollections();
    for (int call = 0; call < 50; ++call) ASSERT_TRUE(core()->evalString("1 + 1", &ignored, "host.js"));
    EXPECT_LE(majorCollections() - before, 2u);
    EXPECT_FALSE(core()->isLookingForMakers());
}

// A look that starts while another realm is entered (as in an interrupt
// taken inside the debugger's global) notes the makers of the objects of
// the host's realm: an array the plugin's code makes there and the host's
// code holds is the plugin's.
TEST_F(ScriptHeapWatchTest, ALookStartedInAnotherRealmNotesTheMakersOfTheHostsRealm) {
    JS::RootedValue ignored(cx());
    ASSERT_TRUE(core()->evalString("var hostHeld = [];", &ignored, "host.js"));
    loadPlugin(0);
    static const JSClass otherClass = {"Other", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps};
    JS::RealmOptions options;
    JS::RootedObject other(cx(),
                           JS_NewGlobalObject(cx(), &otherClass, nullptr, JS::FireOnNewGlobalHook, options));
    ASSERT_TRUE(other);
    // The plugin's object gets `megabytes` of buffers by the host's hand:
    // no script runs, so nothing weighs the heap but the end of the call
    // made for it, if any (in `realm`).
    const auto grow = [this](const char* name, uint32_t megabytes) {
        JS::RootedObject list(cx(), JS::NewArrayObject(cx(), 0));
        ASSERT_TRUE(list);
        JS::RootedObject buffer(cx());
        for (uint32_t i = 0; i < megabytes; ++i) {
            buffer = JS_NewUint8Array(cx(), 1 << 20);
            ASSERT_TRUE(buffer && JS_SetElement(cx(), list, i, buffer));
        }
        JS::RootedObject held(cx(), plugin->get());
        ASSERT_TRUE(JS_DefineProperty(cx(), held, name, list, JSPROP_ENUMERATE));
    };
    ASSERT_NO_FATAL_FAILURE(grow("held", 130));
    core()->garbageCollect();
    {
        // A call that keeps a step more: its end starts the look, inside
        // the other realm.
        engine::ScriptingCore::CallScope call(core(), "grows");
        ASSERT_NO_FATAL_FAILURE(grow("more", 11));
        ASSERT_FALSE(core()->isLookingForMakers());
        JSAutoRealm inOther(cx(), other);
        EXPECT_TRUE(call.finish());
    }
    ASSERT_TRUE(core()->isLookingForMakers());
    const auto heldByPlugin = [] {
        core()->garbageCollect();
        engine::ScriptHoldings holdings;
        EXPECT_TRUE(core()->countHoldings(holdings));
        return static_cast<double>(holdings.of(1));
    };
    const double before = heldByPlugin();
    runAsPlugin("hostHeld.push(new Array(1 << 20).fill(1));");
    EXPECT_GT(heldByPlugin() - before, 7.0 * MB);
}

}  // namespace
