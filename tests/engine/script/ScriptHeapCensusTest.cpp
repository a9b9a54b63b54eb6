// What each owner's objects hold of the scripts' heap, counted from the
// engine's heap graph: an owner's object, its closures, the globals its code
// made and what its promise reactions keep are its own wherever the host or
// a manager keeps its handle; what the host keeps, or the owners share, is
// no owner's; garbage is nobody's.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptMakers.h"

namespace {

constexpr size_t MB = size_t{1} << 20;

class ScriptHeapCensusTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core()->setOwnerOfFile([](std::string_view file) {
            if (file == "plugins/a.js") return 1;
            if (file == "plugins/b.js") return 2;
            return -1;
        });
        core()->setOwnerIsOn([this](int owner) { return owner != offOwner; });
        core()->setOwnerObjects([this](std::vector<std::pair<int, JSObject*>>& objects) {
            for (const auto& [owner, object] : plugins) objects.emplace_back(owner, object->get());
        });
    }
    void TearDown() override {
        plugins.clear();
        ScriptTest::TearDown();
    }

    // Evaluates a plugin's file as its owner's code; the value is its object,
    // which the test's "manager" (a global array of the host's) also holds.
    void load(int owner, const std::string& file, const std::string& source) {
        engine::ScriptingCore::CallScope call(core(), "load");
        engine::ScriptingCore::OwnerScope span(core(), owner);
        JS::RootedValue plugin(cx());
        ASSERT_TRUE(core()->evalString("(function(){ return " + source + "\n; })()", &plugin, file))
            << lastError();
        ASSERT_TRUE(plugin.isObject());
        plugins.emplace_back(owner, std::make_unique<engine::ScriptHeapObject>(&plugin.toObject()));
        JS::RootedObject global(cx(), core()->getGlobalObject());
        JS::RootedValue manager(cx());
        ASSERT_TRUE(JS_GetProperty(cx(), global, "manager", &manager));
        JS::RootedObject list(cx(), &manager.toObject());
        uint32_t length = 0;
        ASSERT_TRUE(JS::GetArrayLength(cx(), list, &length));
        ASSERT_TRUE(JS_SetElement(cx(), list, length, plugin));
    }

    // Calls plugin[name]() as the owner's code.
    void callAs(size_t index, const char* name) {
        engine::ScriptingCore::CallScope call(core(), "call");
        engine::ScriptingCore::OwnerScope span(core(), plugins[index].first);
        JS::RootedObject plugin(cx(), plugins[index].second->get());
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->callFunctionName(plugin, name, JS::HandleValueArray::empty(), &ignored))
            << lastError();
    }

    engine::ScriptHoldings count() {
        core()->garbageCollect();
        engine::ScriptHoldings holdings;
        EXPECT_TRUE(core()->countHoldings(holdings));
        return holdings;
    }

    std::vector<std::pair<int, std::unique_ptr<engine::ScriptHeapObject>>> plugins;
    int offOwner = -1;
};

// Each owner holds what it keeps on its object, in its closures, in a global
// its code made and in the promise reactions it queued (still waiting); the
// host's own array and what both owners share are no owner's; garbage is
// nobody's.
TEST_F(ScriptHeapCensusTest, EachOwnerHoldsWhatItsCodeKeepsWhereverItKeepsIt) {
    run("var manager = []; var hostData = new Array(1 << 19).fill(1);");
    load(1, "plugins/a.js",
         "{ kept: null, keep: function () { this.kept = new Array(1 << 20).fill(1);\n"
         "  hoardA = new Float64Array(1 << 18);\n"
         "  this.buffers = []; for (var i = 0; i < 12; i++) this.buffers.push(new Uint8Array(1 << 20)); } }");
    load(2, "plugins/b.js",
         "(function () { var closed = new Array(1 << 19).fill(2); return { keep: function () {\n"
         "  var waiting = new Array(3 << 17).fill(3);\n"
         "  Promise.resolve().then(function () { return waiting.length + closed.length; }); } }; })()");
    callAs(0, "keep");
    callAs(1, "keep");
    run("var garbage = new Array(1 << 21).fill(4); garbage = null;\n"
        "manager[0].shared = manager[1].shared = new Array(1 << 18).fill(5);");
    ASSERT_GT(core()->getPendingJobCount(), 0u);
    const engine::ScriptHoldings before = count();
    // A: 8 MB on its object and 12 MB of typed arrays (made in a loop, so
    // that the engine gives the later ones no buffer object), 2 MB in its
    // global. B: 4 MB closed over, 3 MB in the reaction it queued. What both
    // hold alone is the first one's (2 MB).
    EXPECT_NEAR(static_cast<double>(before.of(1)), 22.0 * MB + 2.0 * MB, 1.5 * MB);
    EXPECT_NEAR(static_cast<double>(before.of(2)), 7.0 * MB, 1.0 * MB);
    EXPECT_GE(before.shared, 4 * MB);
    EXPECT_LT(before.shared, 12 * MB) << "the garbage is nobody's";
    // Everything the scripts hold is someone's or shared.
    EXPECT_NEAR(static_cast<double>(before.total()), static_cast<double>(core()->getHeldBytes()), 4.0 * MB);

    // The reaction has run: what it held goes with it.
    core()->runPendingJobs();
    const engine::ScriptHoldings after = count();
    EXPECT_NEAR(static_cast<double>(after.of(2)), 4.0 * MB, 1.0 * MB);
    EXPECT_NEAR(static_cast<double>(after.of(1)), static_cast<double>(before.of(1)), 0.5 * MB);
}

// A function of an owner's file kept only by the host (a callback handed
// to it) holds what its closure keeps for the owner, and the host calls it
// as the owner's code: a global it makes then is the owner's too.
TEST_F(ScriptHeapCensusTest, AFunctionOfAnOwnersFileIsTheOwnersWhereverItIsKeptAndRunsAsItsCode) {
    run("var manager = []; var callbacks = [];");
    load(2, "plugins/b.js",
         "(function () { var closed = new Array(1 << 19).fill(2);\n"
         "  callbacks.push(function () { made = new Array(1 << 18).fill(3); return closed.length; });\n"
         "  return {}; })()");
    JS::RootedValue callback(cx());
    ASSERT_TRUE(core()->evalString("callbacks[0]", &callback));
    EXPECT_EQ(core()->ownerOfFunction(callback), 2);
    JS::RootedValue result(cx());
    ASSERT_TRUE(
        core()->callFunction(JS::UndefinedHandleValue, callback, JS::HandleValueArray::empty(), &result))
        << lastError();
    EXPECT_EQ(eval("typeof made"), "\"object\"");
    EXPECT_NEAR(static_cast<double>(count().of(2)), 6.0 * MB, 1.0 * MB);

    // Turned off, its function runs no more.
    offOwner = 2;
    run("made = null;");
    EXPECT_FALSE(
        core()->callFunction(JS::UndefinedHandleValue, callback, JS::HandleValueArray::empty(), &result));
    EXPECT_EQ(eval("made"), "null");
    // A bound function runs its target.
    JS::RootedValue bound(cx());
    ASSERT_TRUE(core()->evalString("callbacks[0].bind(null)", &bound));
    EXPECT_EQ(core()->ownerOfFunction(bound), 2);
    JS::RootedValue host(cx());
    ASSERT_TRUE(core()->evalString("(function () {})", &host));
    EXPECT_EQ(core()->ownerOfFunction(host), -1);
}

// Two owners beside each other, as numbers of the host's: one keeps a few
// megabytes of small objects a call, the other splits a text into a
// hundred thousand pieces a call and lets them go. The collected heap fills
// up while the second one splits, as often as not: the first one, which
// keeps it full, is named, and the second one never is, nor stopped.
TEST_F(ScriptHeapCensusTest, AFullHeapIsBlamedOnItsKeeperNotOnTheOneWhoseAllocationFailed) {
    core()->setHeapLimit(64 * MB);
    core()->setGcHeapLimit(32 * MB);
    std::vector<int> stopped;
    core()->setOwnerStopped([&](int owner, bool) {
        stopped.push_back(owner);
        offOwner = owner;
    });
    run("var manager = [];");
    load(1, "plugins/a.js",
         "{ kept: [], keep: function () { for (var i = 0; i < 65536; i++) this.kept.push({ i: i }); } }");
    load(2, "plugins/b.js",
         "{ split: function () { this.pieces = 'abc,'.repeat(100000).split(',').length; } }");
    const uint64_t stops = core()->getStopCount();
    for (int round = 0; round < 200 && core()->getStopCount() == stops; ++round) {
        engine::ScriptingCore::CallScope call(core(), "round");
        for (size_t index : {size_t{0}, size_t{1}}) {
            engine::ScriptingCore::OwnerScope span(core(), plugins[index].first);
            JS::RootedObject plugin(cx(), plugins[index].second->get());
            JS::RootedValue ignored(cx());
            core()->callFunctionName(plugin, index == 0 ? "keep" : "split", JS::HandleValueArray::empty(),
                                     &ignored);
        }
    }
    ASSERT_EQ(core()->getStopCount(), stops + 1) << ::testing::PrintToString(errors);
    EXPECT_EQ(stopped, (std::vector<int>{1}));
    const std::vector<engine::ScriptingCore::StopRecord> records = core()->getStopsSince(stops);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].owner, 1);
    EXPECT_FALSE(records[0].unnamed);
    // The splitter runs on, within the room the first one's holdings leave.
    offOwner = 1;
    callAs(1, "split");
    EXPECT_EQ(eval("manager[1].pieces"), "100001");
    EXPECT_EQ(core()->getStopCount(), stops + 1);
}

// A promise reaction runs as the code it runs: a function of an owner's
// file is that owner's whoever registered it (a library that defers it) or
// settled its promise, one of the host's file is no owner's, and one of a
// silenced file runs no more.
TEST_F(ScriptHeapCensusTest, APromiseReactionRunsAsTheOwnerOfItsFunction) {
    run("var manager = []; var settle;");
    JS::RootedValue ignored(cx());
    ASSERT_TRUE(
        core()->evalString("function hostQueue(name) {\n"
                           "  Promise.resolve().then(function () {\n"
                           "    globalThis[name] = new Array(1 << 19).fill(1); });\n"
                           "}",
                           &ignored, "host.js"));
    load(1, "plugins/a.js",
         "{ later: function (f) { Promise.resolve().then(f); },\n"
         "  queueHost: function () { hostQueue('madeByHost'); },\n"
         "  wait: function () { var self = this; new Promise(function (resolve) { settle = resolve; })\n"
         "    .then(function () { self.reacted = new Array(1 << 19).fill(1); }); } }");
    load(2, "plugins/b.js",
         "{ keep: function () { globalThis.keptByB = new Array(1 << 19).fill(1); },\n"
         "  defer: function () { manager[0].later(this.keep); },\n"
         "  settle: function () { settle(); } }");
    callAs(0, "queueHost");
    callAs(1, "defer");
    callAs(0, "wait");
    callAs(1, "settle");
    core()->runPendingJobs();
    EXPECT_EQ(eval("[typeof madeByHost, typeof keptByB, manager[0].reacted.length]"),
              "[\"object\",\"object\",524288]");
    const engine::ScriptHoldings holdings = count();
    EXPECT_NEAR(static_cast<double>(holdings.of(1)), 4.0 * MB, 0.5 * MB);
    EXPECT_NEAR(static_cast<double>(holdings.of(2)), 4.0 * MB, 0.5 * MB);
    EXPECT_GE(holdings.shared, 4 * MB);
    // Silenced, b's reactions run no more, whoever defers them.
    ASSERT_TRUE(core()->silenceFile("plugins/b.js"));
    run("keptByB = null;");
    ASSERT_TRUE(core()->evalString("manager[0].later(manager[1].keep);", &ignored, "plugins/a.js"));
    core()->runPendingJobs();
    EXPECT_EQ(eval("keptByB"), "null");
}

// The globals an owner's code made are its own also past the most whose
// owner is remembered, once names deleted since have made room.
TEST_F(ScriptHeapCensusTest, AGlobalMadeAfterManyWereMadeAndDeletedIsItsMakersOwn) {
    run("var manager = [];");
    const std::string most = std::to_string(engine::ScriptingCore::MAX_GLOBAL_OWNERS);
    load(1, "plugins/a.js",
         "{ make: function () { for (var i = 0; i < " + most +
             "; i++) globalThis['g' + i] = i; },\n"
             "  drop: function () { for (var i = 0; i < " +
             most +
             "; i++) delete globalThis['g' + i]; },\n"
             "  keep: function () { globalThis.kept = new Array(1 << 19).fill(1); } }");
    callAs(0, "make");
    callAs(0, "drop");
    callAs(0, "keep");
    EXPECT_NEAR(static_cast<double>(count().of(1)), 4.0 * MB, 0.5 * MB);
}

// A call of no owner's that keeps past the heap's limit is stopped as it
// ends and leaves what it kept in a global: that is counted apart from then
// on, at every later count too, so an owner that keeps a step once and then
// makes only garbage runs on beside it.
TEST_F(ScriptHeapCensusTest, WhatAStoppedCallLeftIsCountedApartAtEveryLaterCount) {
    core()->setHeapLimit(64 * MB);
    core()->setGcHeapLimit(64 * MB);
    std::vector<int> stopped;
    core()->setOwnerStopped([&](int owner, bool) { stopped.push_back(owner); });
    run("var manager = [];");
    load(1, "plugins/a.js",
         "{ keep: function () { this.kept = new Uint8Array(6 << 20); },\n"
         "  step: function () { for (var i = 0; i < 16; i++) this.last = new Uint8Array(1 << 18); } }");
    const uint64_t stops = core()->getStopCount();
    EXPECT_FALSE(core()->evalString(
        "var hoard = []; for (var i = 0; i < 72; i++) hoard.push(new Uint8Array(1 << 20));"));
    ASSERT_EQ(core()->getStopCount(), stops + 1) << ::testing::PrintToString(errors);
    EXPECT_GT(core()->getHeapAllowance(), 0u);
    callAs(0, "keep");
    for (int call = 0; call < 32; ++call) callAs(0, "step");
    EXPECT_EQ(core()->getStopCount(), stops + 1) << ::testing::PrintToString(errors);
    EXPECT_TRUE(stopped.empty());
    // Once it is let go, the room goes with it.
    run("hoard = null;");
    callAs(0, "step");
    EXPECT_EQ(core()->getHeapAllowance(), 0u);
    EXPECT_EQ(core()->getStopCount(), stops + 1);
}

// A weak map holds the value of each entry whose key lives, wherever the
// key is kept: the value is counted for the owner whose code made it (A's
// array in B's map under B's key), else for the map's holder (what each
// put in before the makers were noted). A value under a key no one keeps
// goes with the collection: no one's.
TEST_F(ScriptHeapCensusTest, AWeakMapsValuesUnderLiveKeysAreTheirMakersOrTheMapHolders) {
    run("var manager = [];");
    load(1, "plugins/a.js",
         "{ key: {}, own: new WeakMap(),\n"
         "  keepOwn: function () { this.own.set(this.key, new Array(1 << 19).fill(1)); },\n"
         "  keepInB: function () { var b = manager[1]; b.map.set(b.key, new Array(3 << 17).fill(2));\n"
         "    b.map.set({}, new Array(1 << 20).fill(3)); } }");
    load(2, "plugins/b.js",
         "{ key: {}, map: new WeakMap(), keep: function () { this.map.set(this, new Array(1 << 18).fill(4)); "
         "} }");
    // Before the makers are noted: A's 4 MB and B's 2 MB, each in its own map.
    callAs(0, "keepOwn");
    callAs(1, "keep");
    engine::ScriptMakers makers;
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    // While they are: A's 3 MB in B's map under B's key, and 8 MB under a
    // key no one keeps.
    callAs(0, "keepInB");
    core()->garbageCollect();
    JS::RootedValueVector anchors(cx());
    std::vector<int> owners;
    for (const auto& [owner, object] : plugins) {
        ASSERT_TRUE(anchors.append(JS::ObjectValue(*object->get())));
        owners.push_back(owner);
    }
    const auto ofFile = [](std::string_view file) { return core()->ownerOfFileName(file); };
    const engine::ScriptHeapCensus::MakerOf makerOf = [&makers](const JSObject* object) {
        return makers.makerOf(object);
    };
    engine::ScriptHoldings holdings;
    ASSERT_TRUE(engine::ScriptHeapCensus::take(cx(), anchors, owners, ofFile, makerOf, holdings));
    makers.stop();
    EXPECT_NEAR(static_cast<double>(holdings.of(1)), 7.0 * MB, 0.5 * MB);
    EXPECT_NEAR(static_cast<double>(holdings.of(2)), 2.0 * MB, 0.5 * MB);
    EXPECT_LT(holdings.shared, 2 * MB);
    EXPECT_NEAR(static_cast<double>(holdings.total()), static_cast<double>(core()->getHeldBytes()), 4.0 * MB);
}

}  // namespace
