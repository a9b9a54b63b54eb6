// Texts and elements have no maker: what an owner's code writes into a
// container another owner (or the host) made is counted for the writer
// once the container is watched, however it writes (pushing texts onto an
// array, appending to a text in place, adding keys, setting a map's
// entries), by what it wrote: what the holder wrote itself, or what was
// there before, stays the holder's, and a writer of a small record beside
// one of large texts takes next to none of it, however much garbage it
// makes. A closure of an owner's file kept by another owner is its file's
// owner's, with what it closes over. Through the host's heap watch, what
// an owner's code writes in a promise reaction, after an await, or in a
// callback the host calls back inside another owner's call, or that the
// other owner's code calls in script, is its own.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptMakers.h"
#include "engine/script/ScriptWriters.h"

namespace {

constexpr size_t MB = size_t{1} << 20;

// A text repeated and added to is made of parts until it is read (the
// repeated one of parts that share one another): reading its first
// character gives its first part characters of its own.
const char* const kFlat = "function flat(text) { text.charCodeAt(0); return text; }";

class ScriptWritersTest : public script_test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core()->setOwnerOfFile([](std::string_view file) {
            if (file == "plugins/a.js") return 1;
            if (file == "plugins/b.js") return 2;
            return -1;
        });
        writers = std::make_unique<engine::ScriptWriters>(cx());
    }
    void TearDown() override {
        makers.stop();
        writers.reset();
        ScriptTest::TearDown();
    }

    void runIn(const std::string& file, const std::string& source) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, file)) << lastError();
    }
    // Runs code as an owner's part, noting the writers as the part ends.
    void partOf(int owner, const std::string& file, const std::string& source) {
        writers->note(-1);
        runIn(file, source);
        writers->note(owner);
    }
    engine::ScriptHoldings count() {
        core()->garbageCollect();
        JS::RootedValueVector anchors(cx());
        JS::RootedValue a(cx()), b(cx());
        EXPECT_TRUE(core()->evalString("aObject", &a));
        EXPECT_TRUE(core()->evalString("bObject", &b));
        EXPECT_TRUE(anchors.append(a) && anchors.append(b));
        engine::ScriptHoldings holdings;
        const auto ofFile = [](std::string_view file) { return core()->ownerOfFileName(file); };
        const engine::ScriptHeapCensus::MakerOf makerOf = [this](const JSObject* object) {
            return makers.makerOf(object);
        };
        EXPECT_TRUE(engine::ScriptHeapCensus::take(cx(), anchors, {1, 2}, ofFile, makerOf, holdings));
        // As the host does at a count.
        writers->note(-1);
        writers->settle(holdings);
        return holdings;
    }

    engine::ScriptMakers makers;
    std::unique_ptr<engine::ScriptWriters> writers;
};

// B made a cache, a log and a map; the host an array and a record. A's
// code writes a few megabytes of texts and numbers into each, in each of
// the ways a container takes them; B writes into its own cache too.
TEST_F(ScriptWritersTest, WhatAnOwnersCodeWritesIntoAnothersContainerIsTheWriters) {
    runIn("host.js", kFlat);
    runIn("host.js", "var host = { list: [], record: { log: '' }, keys: {} };");
    runIn("plugins/b.js", "var bObject = { cache: [], map: new Map(), numbers: [] };");
    runIn("plugins/a.js",
          "var aObject = { frame: 0, text: function (n) { return flat('a'.repeat(n) + (this.frame++)); },\n"
          "  fill: function (cache, map, numbers) {\n"
          "    for (var i = 0; i < 4; i++) {\n"
          "      cache.push(this.text(1 << 18)); host.list.push(this.text(1 << 18));\n"
          "      host.record.log += this.text(1 << 18); map.set(this.frame, this.text(1 << 18));\n"
          "      host.keys['k' + this.frame] = this.text(1 << 18);\n"
          "    }\n"
          "    for (var j = 0; j < (1 << 17); j++) numbers.push(j + 0.5);\n"
          "  } };");
    // What was there before the look is the holder's.
    runIn("plugins/a.js", "aObject.fill(bObject.cache, bObject.map, bObject.numbers);");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    ASSERT_TRUE(writers->isWatching());
    // The first part after the count that chose the containers is weighed
    // by what it wrote: B's small record takes next to none of the host's
    // record's growth.
    runIn("plugins/b.js", "host.record.first = { by: 'b' };");
    writers->note(2);
    // Between two counts, A writes 1 MB into each of six containers, and B
    // 1 MB into its own cache and a small record into the host's.
    for (int part = 0; part < 2; ++part) {
        partOf(1, "plugins/a.js", "aObject.fill(bObject.cache, bObject.map, bObject.numbers);");
        partOf(2, "plugins/b.js",
               "bObject.cache.push(flat('b'.repeat((1 << 19) - 8) + '12345678')); host.record.last = { by: "
               "'b' };");
    }
    const engine::ScriptHoldings second = count();
    // A's: two parts of six megabytes; B's: the megabyte it wrote into its
    // own cache.
    const double aGrew = static_cast<double>(second.of(1)) - static_cast<double>(first.of(1));
    const double bGrew = static_cast<double>(second.of(2)) - static_cast<double>(first.of(2));
    EXPECT_GT(aGrew, 11.5 * MB);
    EXPECT_NEAR(bGrew, 1.0 * MB, 0.25 * MB) << "B held what A wrote into its containers, or A what B wrote";
    // The shares stay moved at the next count, with no more writes.
    const engine::ScriptHoldings third = count();
    EXPECT_NEAR(static_cast<double>(third.of(1)), static_cast<double>(second.of(1)), 0.25 * MB);
    EXPECT_NEAR(static_cast<double>(third.of(2)), static_cast<double>(second.of(2)), 0.25 * MB);
    // Everything is still counted once.
    EXPECT_NEAR(static_cast<double>(third.total()), static_cast<double>(core()->getHeldBytes()), 4.0 * MB);
    // Forgotten when the look ends.
    writers->reset();
    EXPECT_FALSE(writers->isWatching());
}

// A closure of A's file that B's object keeps (a callback A registered
// with B before the look) holds what it closes over for A: texts pushed
// into an array the closure made (one large enough to be watched from the
// first count) are A's even while B's part calls it.
TEST_F(ScriptWritersTest, AClosureAnotherOwnerKeepsIsItsFilesOwnersWithWhatItClosesOver) {
    runIn("host.js", kFlat);
    runIn("plugins/b.js",
          "var bObject = { callbacks: [], register: function (f) { this.callbacks.push(f); } };");
    runIn("plugins/a.js",
          "var aObject = {}; (function () { var kept = [flat('a'.repeat((1 << 19) - 8) + '12345678')];\n"
          "  bObject.register(function () { kept.push(flat('a'.repeat(1 << 20) + kept.length)); }); })();");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    for (int part = 0; part < 4; ++part)
        partOf(2, "plugins/b.js", "bObject.callbacks.forEach(function (f) { f(); });");
    const engine::ScriptHoldings second = count();
    EXPECT_GT(static_cast<double>(second.of(1)) - static_cast<double>(first.of(1)), 3.5 * MB);
    EXPECT_LT(static_cast<double>(second.of(2)) - static_cast<double>(first.of(2)), 0.5 * MB);
}

// A writes a megabyte of text (or of numbers) into a container of B's in
// each of two parts, in one of the ways a container takes it; B writes a
// small record into the same container in its parts beside them, and makes
// 8 MB of garbage each time. The container's growth is A's, all but none of
// it B's. The larger containers are compared by their shape, size and
// length and by the keys of their largest texts.
struct WriteCase {
    const char* name;
    // B's container, made before the look with half a megabyte of B's text
    // in it (`big`); A's write into it (`c`, with text(n) making a
    // flat text of n characters of its own) and B's (`c`, and `n` a number
    // of the part).
    const char* container;
    const char* write;
    const char* touch;
};

void PrintTo(const WriteCase& writeCase, std::ostream* out) {
    *out << writeCase.name;
}

const WriteCase kWriteCases[] = {
    {"text grown in place in an array of fixed length", "[big, 'status']", "c[0] += text(1 << 20);",
     "c[1] = 'b' + n;"},
    {"a Map value grown in place", "new Map([['log', big], ['status', '']])",
     "c.set('log', c.get('log') + text(1 << 20));", "c.set('status', 'b' + n);"},
    {"a weak map's value grown in place",
     "(function () { var m = new WeakMap(); m.set(bObject, big); return m; })()",
     "c.set(bObject, c.get(bObject) + text(1 << 20));", "c.set(bObject.key, 'b' + n);"},
    {"an object property appended to", "({ log: big, status: '' })", "c.log += text(1 << 20);",
     "c.status = 'b' + n;"},
    {"texts pushed", "[big]", "c.push(text(1 << 20));", "c.push('b' + n);"},
    {"numbers pushed", "[big]", "for (var i = 0; i < (1 << 17); i++) c.push(i + 0.5);", "c.push(n);"},
    {"a text property of an object of a thousand keys appended to",
     "(function () { var o = { status: '' }; for (var i = 0; i < 1000; i++) o['k' + i] = i;\n"
     "  o.log = big; return o; })()",
     "c.log += text(1 << 20);", "c.status = 'b' + n;"},
    {"texts pushed onto an array of a thousand elements",
     "(function () { var l = new Array(1000).fill(0); l.push(big); return l; })()", "c.push(text(1 << 20));",
     "c.push('b' + n);"},
    {"texts set in a Map of a thousand entries",
     "(function () { var m = new Map(); for (var i = 0; i < 1000; i++) m.set(i, i);\n"
     "  m.set('log', big); return m; })()",
     "c.set('a' + c.size, text(1 << 20));", "c.set('b' + n, 'b' + n);"},
    {"a value of a Map of a thousand entries grown in place",
     "(function () { var m = new Map(); for (var i = 0; i < 1000; i++) m.set(i, i);\n"
     "  m.set('log', big); return m; })()",
     "c.set('log', c.get('log') + text(1 << 20));", "c.set('b' + n, 'b' + n);"},
};

class ScriptWritersCaseTest : public ScriptWritersTest, public ::testing::WithParamInterface<WriteCase> {};

INSTANTIATE_TEST_SUITE_P(Writes, ScriptWritersCaseTest, ::testing::ValuesIn(kWriteCases));

TEST_P(ScriptWritersCaseTest, WhatEachPartWroteWeighsItsShareNotTheGarbageItMade) {
    const WriteCase& writeCase = GetParam();
    runIn("host.js", kFlat);
    runIn("plugins/b.js", std::string("var bObject = { key: {} };\n") +
                              "bObject.c = (function (big) { return " + writeCase.container +
                              "; })(flat('b'.repeat((1 << 19) - 8) + '12345678'));");
    runIn("plugins/a.js",
          "var aObject = { frame: 0, text: function (n) { return flat('a'.repeat(n - 8) +\n"
          "  String(100000000 + this.frame++).slice(1)); } };");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    ASSERT_TRUE(writers->isWatching());
    for (int part = 0; part < 2; ++part) {
        partOf(1, "plugins/a.js",
               std::string("(function (c, text) { ") + writeCase.write +
                   " })(bObject.c, aObject.text.bind(aObject));");
        partOf(
            2, "plugins/b.js",
            std::string("(function (c, n) { ") + writeCase.touch +
                " var garbage = new Array(1 << 20).fill(2); bObject.made = garbage.length; })(bObject.c, " +
                std::to_string(part) + ");");
    }
    const engine::ScriptHoldings second = count();
    const double aGrew = static_cast<double>(second.of(1)) - static_cast<double>(first.of(1));
    const double bGrew = static_cast<double>(second.of(2)) - static_cast<double>(first.of(2));
    EXPECT_GT(aGrew, 1.75 * MB);
    EXPECT_LT(bGrew, 0.25 * MB) << "B took a share of what A wrote";
    EXPECT_NEAR(static_cast<double>(second.total()), static_cast<double>(core()->getHeldBytes()), 4.0 * MB);
}

// The host keeps a board; A appends 2 MB to its log in each part (2.25 MB
// of memory: a text's room grows by an eighth past a megabyte), B sets
// its status to a small record and makes 8 MB of garbage in each of its.
// What the board grew by is A's; B takes next to none of it, nor does the
// host.
TEST_F(ScriptWritersTest, ASmallRecordBesideGarbageTakesNoneOfAnothersLargeTexts) {
    runIn("host.js", kFlat);
    runIn("host.js", "var board = { log: flat('h'.repeat(1 << 19)), status: null };");
    runIn("plugins/b.js", "var bObject = { frame: 0 };");
    runIn("plugins/a.js", "var aObject = { frame: 0 };");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    ASSERT_TRUE(writers->isWatching());
    for (int part = 0; part < 3; ++part) {
        partOf(1, "plugins/a.js", "board.log += flat('a'.repeat(1 << 21) + (aObject.frame++));");
        partOf(
            2, "plugins/b.js",
            "board.status = { by: 'b', frame: bObject.frame++ };\n"
            "(function () { var garbage = new Array(1 << 20).fill(2); bObject.made = garbage.length; })();");
    }
    const engine::ScriptHoldings second = count();
    const double aGrew = static_cast<double>(second.of(1)) - static_cast<double>(first.of(1));
    const double bGrew = static_cast<double>(second.of(2)) - static_cast<double>(first.of(2));
    const double hostGrew = static_cast<double>(second.shared) - static_cast<double>(first.shared);
    EXPECT_GT(aGrew, 6.0 * MB);
    EXPECT_LT(bGrew, 0.25 * MB);
    EXPECT_LT(hostGrew, 0.5 * MB);
}

// Once the look ends, what an owner turned off wrote stays its own at
// every later count (made with no makers noted): the others keep their
// room. Nothing kept, the board's holder holds it all again.
TEST_F(ScriptWritersTest, WhatAnOwnerTurnedOffWroteStaysItsOnceTheLookEnds) {
    runIn("host.js", kFlat);
    runIn("host.js", "var board = { log: flat('h'.repeat(1 << 19)), status: null };");
    runIn("plugins/b.js", "var bObject = { frame: 0 };");
    runIn("plugins/a.js", "var aObject = { frame: 0 };");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    count();
    for (int part = 0; part < 3; ++part) {
        partOf(1, "plugins/a.js", "board.log += flat('a'.repeat(1 << 21) + (aObject.frame++));");
        partOf(2, "plugins/b.js", "board.status = { by: 'b', frame: bObject.frame++ };");
    }
    EXPECT_GT(count().of(1), 6 * MB);
    makers.stop();
    const auto outsideALook = [this] {
        core()->garbageCollect();
        JS::RootedValueVector anchors(cx());
        JS::RootedValue a(cx()), b(cx());
        EXPECT_TRUE(core()->evalString("aObject", &a) && core()->evalString("bObject", &b));
        EXPECT_TRUE(anchors.append(a) && anchors.append(b));
        engine::ScriptHoldings holdings;
        const auto ofFile = [](std::string_view file) { return core()->ownerOfFileName(file); };
        EXPECT_TRUE(engine::ScriptHeapCensus::take(cx(), anchors, {1, 2}, ofFile, {}, holdings));
        writers->applyShares(holdings);
        return holdings;
    };
    writers->reset([](int owner) { return owner == 1; });
    EXPECT_FALSE(writers->isWatching());
    EXPECT_GT(outsideALook().of(1), 6 * MB);
    EXPECT_GT(outsideALook().of(1), 6 * MB);
    writers->reset();
    EXPECT_LT(outsideALook().of(1), MB);
}

// A grows 24 containers of B's in turn, more than are watched at once: the
// first 16 (the largest at the first count) in the first interval, the
// other 8 in the next two. Those that stopped growing are watched no more
// (what A wrote into them stays A's), and the others are watched from the
// count after they grew: what A wrote into them in the third interval is
// A's. The second interval's writes were made before any watched them: B's.
TEST_F(ScriptWritersTest, ContainersThatStopGrowingGiveWayToNewOnesAndKeepTheirShares) {
    runIn("host.js", kFlat);
    runIn("plugins/b.js",
          "var bObject = { c: [] };\n"
          "for (var i = 0; i < 24; i++) bObject.c.push({ log: flat('b'.repeat(i < 16 ? 640 << 10 : 320 << "
          "10) + i) });");
    runIn("plugins/a.js",
          "var aObject = { frame: 0, grow: function (from, to) {\n"
          "  for (var i = from; i < to; i++) bObject.c[i].log += flat('a'.repeat(1 << 19) + (this.frame++)); "
          "} };");
    makers.start(cx(), core()->getGlobalHandle(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    std::vector<engine::ScriptHoldings> counts;
    counts.push_back(count());
    EXPECT_EQ(writers->watchedCount(), engine::ScriptHeapTuning::MAX_WATCHED);
    const std::pair<int, int> grown[] = {{0, 16}, {16, 24}, {16, 24}};
    for (const auto& [from, to] : grown) {
        partOf(1, "plugins/a.js", "aObject.grow(" + std::to_string(from) + ", " + std::to_string(to) + ");");
        counts.push_back(count());
        EXPECT_LE(writers->watchedCount(), engine::ScriptHeapTuning::MAX_WATCHED);
    }
    EXPECT_EQ(writers->watchedCount(), 8u);
    const auto grewBy = [&counts](int owner, size_t interval) {
        return static_cast<double>(counts[interval].of(owner)) -
               static_cast<double>(counts[interval - 1].of(owner));
    };
    EXPECT_NEAR(grewBy(1, 1), 8.0 * MB, 0.5 * MB);
    EXPECT_NEAR(grewBy(2, 2), 4.0 * MB, 0.5 * MB);
    EXPECT_NEAR(grewBy(1, 3), 4.0 * MB, 0.5 * MB);
    EXPECT_LT(std::abs(grewBy(2, 3)), 0.25 * MB);
    // What A wrote in the first interval is still A's.
    EXPECT_NEAR(static_cast<double>(counts[3].of(1)) - static_cast<double>(counts[0].of(1)), 12.0 * MB,
                0.75 * MB);
    // Once B lets them go, they are forgotten with what was moved for them,
    // however many collections come before the next count.
    runIn("plugins/b.js", "bObject.c = null;");
    for (int collection = 0; collection < 3; ++collection) {
        partOf(2, "plugins/b.js", "bObject.frame = 1;");
        core()->garbageCollect();
    }
    const engine::ScriptHoldings last = count();
    EXPECT_EQ(writers->watchedCount(), 0u);
    EXPECT_LT(last.of(1), counts[0].of(1) + MB);
    EXPECT_FALSE(writers->isWatching());
}

// Calls the function it is given through the host, as a native the
// bindings make calls back a callback (a scheduler's, a listener's).
bool callBack(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedValue ignored(cx);
    engine::ScriptingCore::getInstance()->callFunction(JS::UndefinedHandleValue, args.get(0),
                                                       JS::HandleValueArray::empty(), &ignored);
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kNatives[] = {JS_FN("callBack", callBack, 1, 0), JS_FS_END};

// A writes a megabyte of text into B's array in each of two parts, by one
// path of its code.
struct HostWriteCase {
    const char* name;
    // Run once in plugins/a.js before the look.
    const char* setup;
    // Each part: run in `file` inside a span of `span`'s, the promise jobs
    // drained after it.
    const char* file;
    const char* part;
    int span;
};

void PrintTo(const HostWriteCase& writeCase, std::ostream* out) {
    *out << writeCase.name;
}

const HostWriteCase kHostWriteCases[] = {
    {"a promise reaction", "", "plugins/a.js",
     "Promise.resolve().then(function () { Lib.lines[0] += aObject.text(1 << 20); });", 1},
    {"the continuation of an await", "", "plugins/a.js",
     "(async function () { await null; Lib.lines[0] += aObject.text(1 << 20); })();", 1},
    {"a thenable's then", "", "plugins/a.js",
     "new Promise(function (resolve) { resolve({ then: function (ok) {\n"
     "  Lib.lines[0] += aObject.text(1 << 20); ok(); } }); });",
     1},
    {"a callback the host calls back inside the library's call",
     "Lib.on(function () { Lib.lines[0] += aObject.text(1 << 20); });", "plugins/b.js", "Lib.update();", 2},
    {"a callback the library calls in its own script",
     "Lib.on(function () { Lib.lines[0] += aObject.text(1 << 20); });", "plugins/b.js", "Lib.run();", 2},
};

// The host's heap watch looks near its 160 MB limit: B (a library) holds
// 130 MB and an array of half a megabyte of text, A writes into it.
class ScriptWritersHostTest : public script_test::ScriptTest,
                              public ::testing::WithParamInterface<HostWriteCase> {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine::ScriptingCore::cleanup();
        startHost(
            [](JSContext* cx, JS::HandleObject global) { return JS_DefineFunctions(cx, global, kNatives); });
        core()->setHeapLimit(160 * MB);
        core()->setGcHeapLimit(160 * MB);
        core()->setOwnerOfFile([](std::string_view file) {
            if (file == "plugins/a.js") return 1;
            if (file == "plugins/b.js") return 2;
            return -1;
        });
        core()->setOwnerObjects([this](std::vector<std::pair<int, JSObject*>>& objects) {
            for (size_t i = 0; i < anchors.size(); ++i)
                objects.emplace_back(static_cast<int>(i) + 1, anchors[i]->get());
        });
    }
    void TearDown() override {
        anchors.clear();
        ScriptTest::TearDown();
    }

    void runIn(const std::string& file, const std::string& source) {
        JS::RootedValue ignored(cx());
        ASSERT_TRUE(core()->evalString(source, &ignored, file)) << source << lastError();
    }
    void anchor(const char* name) {
        JS::RootedValue value(cx());
        ASSERT_TRUE(core()->evalString(name, &value) && value.isObject());
        anchors.push_back(std::make_unique<engine::ScriptHeapObject>(&value.toObject()));
    }
    engine::ScriptHoldings count() {
        core()->garbageCollect();
        engine::ScriptHoldings holdings;
        EXPECT_TRUE(core()->countHoldings(holdings));
        return holdings;
    }

    std::vector<std::unique_ptr<engine::ScriptHeapObject>> anchors;
};

INSTANTIATE_TEST_SUITE_P(Paths, ScriptWritersHostTest, ::testing::ValuesIn(kHostWriteCases));

TEST_P(ScriptWritersHostTest, WhatAnOwnersCodeWritesOnEachPathIsTheWriters) {
    const HostWriteCase& writeCase = GetParam();
    runIn("host.js", kFlat);
    runIn("plugins/a.js",
          "var aObject = { frame: 0, text: function (n) { return flat('a'.repeat(n - 8) +\n"
          "  String(100000000 + this.frame++).slice(1)); } };");
    runIn("plugins/b.js",
          "var bObject = { held: [] };\n"
          "for (var i = 0; i < 130; i++) bObject.held.push(new Uint8Array(1 << 20));\n"
          "var Lib = { lines: [flat('b'.repeat((1 << 19) - 8) + '12345678')], callbacks: [],\n"
          "  on: function (f) { this.callbacks.push(f); },\n"
          "  update: function () { this.callbacks.forEach(function (f) { callBack(f); }); },\n"
          "  run: function () { this.callbacks.forEach(function (f) { f(); }); } };");
    anchor("aObject");
    anchor("bObject");
    runIn("plugins/a.js", writeCase.setup);
    core()->garbageCollect();
    runIn("plugins/b.js", "for (var i = 0; i < 11; i++) bObject.held.push(new Uint8Array(1 << 20));");
    ASSERT_TRUE(core()->isLookingForMakers());
    const auto runPart = [this, &writeCase] {
        {
            engine::ScriptingCore::CallScope call(core(), "part");
            engine::ScriptingCore::OwnerScope span(core(), writeCase.span);
            runIn(writeCase.file, writeCase.part);
        }
        core()->runPendingJobs();
    };
    // A container is watched from the count after it grew.
    runPart();
    const engine::ScriptHoldings first = count();
    runPart();
    runPart();
    const engine::ScriptHoldings second = count();
    ASSERT_TRUE(core()->isLookingForMakers());
    const double aGrew = static_cast<double>(second.of(1)) - static_cast<double>(first.of(1));
    const double bGrew = static_cast<double>(second.of(2)) - static_cast<double>(first.of(2));
    EXPECT_GT(aGrew, 1.75 * MB) << ::testing::PrintToString(errors);
    EXPECT_LT(bGrew, 0.25 * MB) << "B took what A wrote";
}

}  // namespace
