// Plugins whose code keeps memory where no object it made holds it in a
// plain way: in a weak map of its own under a key it keeps, or as text grown
// in place in a library's array, object or Map (a text has no maker: its
// writer stands for it), one of them beside a plugin that writes a little
// into the same object and makes much garbage. Played through the player
// with the demo's plugin manager on a machine of 1 GB (the scripts' bound is
// 256 MB): the stop names the plugin whose code kept the memory, it alone is
// turned off, and the quiet plugin, the library and every other plugin
// update every frame of a long run after, within a bounded memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PluginBlameFixture.h"
#include "PluginGameSupport.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::consoleLines;
using e2etest::countLines;
using testsupport::ResourceMeter;

constexpr uint64_t MB = uint64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;

struct MemoryRow {
    const char* name;
    // plugins/leak.js (2, the one that keeps the memory), plugins/other.js
    // (3) and plugins/spare.js (4).
    const char* leak;
    const char* other;
    const char* spare;
    // What plugin 2 keeps a frame.
    uint64_t keptPerFrame;
    // Whether what it wrote stays held by another plugin once it is off.
    bool heldByAnother;
};

void PrintTo(const MemoryRow& row, std::ostream* out) {
    *out << row.name;
}

// Counts its frames and does nothing else.
const char* const kPlain = "({ name: 'plain', frames: 0, update: function () { this.frames++; } })";

// A library that keeps a namespace of its own, made as it loads.
std::string library(const char* made) {
    return std::string("({ name: 'lib', frames: 0, load: function () { globalThis.Lib = ") + made +
           "; },\n  update: function () { this.frames++; } })";
}

// Writes `megabytes` of new text a frame into the library with `write`
// (`text` the new text): read once, so that it has characters of its own.
std::string writer(int megabytes, const char* write) {
    return std::string("({ name: 'writer', frames: 0, update: function () {\n  this.frames++; var text = 'x'.repeat(") +
           std::to_string(megabytes) + " << 20) + this.frames; text.charCodeAt(0);\n  " + write + "\n} })";
}

const std::string kLines = library("{ lines: [''] }");
const std::string kBoard = library("{ board: { log: '', status: '' } }");
const std::string kMap = library("{ map: new Map([['log', ''], ['status', '']]) }");
const std::string kIntoLines = writer(4, "Lib.lines[0] += text;");
const std::string kIntoBoard = writer(2, "Lib.board.log += text;");
const std::string kIntoMap = writer(4, "Lib.map.set('log', Lib.map.get('log') + text);");

const MemoryRow kRows[] = {
    {"kept through a weak map of its own under a key it keeps",
     "({ name: 'leak', key: {}, map: new WeakMap(), frames: 0, update: function () {\n"
     "  this.frames++; var kept = this.map.get(this.key); if (!kept) this.map.set(this.key, kept = []);\n"
     "  kept.push(new Array(1 << 20).fill(1));\n} })",
     kPlain, "({ name: 'spare' })", 8 * MB, false},
    {"text grown in place in a library's array of fixed length", kIntoLines.c_str(), kLines.c_str(),
     "({ name: 'spare' })", 4 * MB, true},
    // The other plugin sets the board's status to a short text and makes
    // 8 MB of garbage each frame: what the heap grows by while it runs is
    // no measure of what it wrote.
    {"a leaker and a plugin that writes a little beside much garbage in one object of a library",
     kIntoBoard.c_str(),
     "({ name: 'status', frames: 0, update: function () {\n"
     "  this.frames++; Lib.board.status = 'frame ' + this.frames;\n"
     "  var garbage = new Float64Array(1 << 20); this.made = garbage.length;\n} })",
     kBoard.c_str(), 2 * MB, true},
    {"a Map value grown in place in a library's Map", kIntoMap.c_str(), kMap.c_str(), "({ name: 'spare' })",
     4 * MB, true},
};

class PluginMemoryGameTest : public e2etest::PluginBlameGameTest, public ::testing::WithParamInterface<MemoryRow> {};

// Each row is an entry of its own, of a few seconds.
INSTANTIATE_TEST_SUITE_P(WeakMap, PluginMemoryGameTest, ::testing::Values(kRows[0]));
INSTANTIATE_TEST_SUITE_P(TextInPlace, PluginMemoryGameTest, ::testing::Values(kRows[1]));
INSTANTIATE_TEST_SUITE_P(SharedObject, PluginMemoryGameTest, ::testing::Values(kRows[2]));
INSTANTIATE_TEST_SUITE_P(MapValueInPlace, PluginMemoryGameTest, ::testing::Values(kRows[3]));

TEST_P(PluginMemoryGameTest, TheCodeThatKeptItIsNamedAndTheRestGoOn) {
    const MemoryRow& row = GetParam();
    writePlugins(row.leak, row.other);
    apptest::writeFile(game() + "plugins/spare.js", row.spare);
    const ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    const uint64_t limit = core()->getHeapLimit();
    ASSERT_EQ(limit, 256 * MB);
    const int framesToLimit = static_cast<int>(limit / row.keptPerFrame * 2) + 64;
    for (int frame = 0; frame < framesToLimit && !isJsPluginTurnedOff(2); ++frame) runFrames(1);
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(isJsPluginTurnedOff(2)) << ::testing::PrintToString(lines);
    const uint64_t stops = core()->getStopCount();
    const double quietAtStop = number("Zerv.quietFrames");
    // The frames of each plugin left on that counts them.
    std::map<int, double> framesAtStop;
    for (int id : {3, 4}) {
        const std::string frames = "Zerv.plugins.find(" + std::to_string(id) + ").plugin.frames";
        if (text("typeof " + frames) == "number") framesAtStop[id] = number(frames);
    }
    runFrames(600);
    lines = consoleLines();

    // One stop, naming plugin 2; none that names no one.
    EXPECT_EQ(stops, 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(core()->getStopCount(), stops) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugin 2 (plugins/leak.js) kept at least "), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << ::testing::PrintToString(lines);
    for (int id : {1, 3, 4}) EXPECT_FALSE(isJsPluginTurnedOff(id)) << id;
    // Every frame after.
    EXPECT_EQ(number("Zerv.quietFrames") - quietAtStop, 600.0);
    for (const auto& [id, frames] : framesAtStop)
        EXPECT_EQ(number("Zerv.plugins.find(" + std::to_string(id) + ").plugin.frames") - frames, 600.0) << id;
    // What it wrote that the library still holds is counted against it, as
    // far as it was seen written: the others keep their room.
    if (row.heldByAnother) EXPECT_GT(core()->getHeapAllowance(), 16 * MB);
    // Bounded: what plugin 2 kept is counted against it, and no more of it
    // is made.
    core()->garbageCollect();
    const uint64_t held = core()->getHeldBytes();
    EXPECT_LT(held, limit + limit / 4) << "held MB " << held / MB;
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(2 * limit + 64 * MB)) << meter.growthBytes() / MB;
    }
    RecordProperty(std::string(row.name) + ": peak resident growth MB / held MB after",
                   std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)) + " / " +
                       std::to_string(held / MB));
}

}  // namespace
