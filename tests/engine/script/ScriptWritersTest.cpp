// Texts and elements have no maker: what an owner's code writes into a
// container another owner (or the host) made is counted for the writer
// once the container is watched, however it writes (pushing texts onto an
// array, appending to a text property, adding keys, setting a map's
// entries); what the holder wrote itself, or what was there before, stays
// the holder's. A closure of an owner's file kept by another owner is its
// file's owner's, with what it closes over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptTestFixture.h"
#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptMakers.h"
#include "engine/script/ScriptWriters.h"

namespace {

constexpr size_t MB = size_t{1} << 20;

// A text repeated is made of parts that share one another until it is
// read: reading it once gives it characters of its own.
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
        writers->note(-1, core()->getHeldBytes());
        runIn(file, source);
        writers->note(owner, core()->getHeldBytes());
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
        writers->note(-1, core()->getHeldBytes());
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
    makers.start(cx(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    ASSERT_TRUE(writers->isWatching());
    // The first part after the count that chose the containers is weighed
    // by what it made, not by all the heap held before it: B's small record
    // takes next to none of the host's record's growth.
    runIn("plugins/b.js", "host.record.first = { by: 'b' };");
    writers->note(2, core()->getHeldBytes());
    // Between two counts, A writes 1 MB into each of six containers, and B
    // 1 MB into its own cache and a small record into the host's.
    for (int part = 0; part < 2; ++part) {
        partOf(1, "plugins/a.js", "aObject.fill(bObject.cache, bObject.map, bObject.numbers);");
        partOf(2, "plugins/b.js", "bObject.cache.push(flat('b'.repeat(1 << 19))); host.record.last = { by: 'b' };");
    }
    const engine::ScriptHoldings second = count();
    // A's: two parts of six megabytes, less B's share of its own cache's
    // growth (a seventh, by the heap's growth in the parts that wrote).
    const double aGrew = static_cast<double>(second.of(1)) - static_cast<double>(first.of(1));
    const double bGrew = static_cast<double>(second.of(2)) - static_cast<double>(first.of(2));
    EXPECT_GT(aGrew, 9.0 * MB);
    EXPECT_LT(bGrew, 0.5 * MB) << "B held what A wrote into its containers";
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
// into an array the closure made are A's even while B's part calls it.
TEST_F(ScriptWritersTest, AClosureAnotherOwnerKeepsIsItsFilesOwnersWithWhatItClosesOver) {
    runIn("host.js", kFlat);
    runIn("plugins/b.js", "var bObject = { callbacks: [], register: function (f) { this.callbacks.push(f); } };");
    runIn("plugins/a.js",
          "var aObject = {}; (function () { var kept = [];\n"
          "  bObject.register(function () { kept.push(flat('a'.repeat(1 << 20) + kept.length)); }); })();");
    makers.start(cx(), [](JSContext*) { return core()->ownerOfRunningCode(); });
    const engine::ScriptHoldings first = count();
    for (int part = 0; part < 4; ++part)
        partOf(2, "plugins/b.js", "bObject.callbacks.forEach(function (f) { f(); });");
    const engine::ScriptHoldings second = count();
    EXPECT_GT(static_cast<double>(second.of(1)) - static_cast<double>(first.of(1)), 3.5 * MB);
    EXPECT_LT(static_cast<double>(second.of(2)) - static_cast<double>(first.of(2)), 0.5 * MB);
}

}  // namespace
