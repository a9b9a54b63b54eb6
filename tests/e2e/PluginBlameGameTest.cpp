// Plugins that keep memory without end, each beside a quiet plugin that
// logs a line every 60 frames, played through the player with the demo's
// plugin manager: the stop names the plugin that kept the memory, that
// plugin alone is turned off and what it kept is let go, and the quiet
// plugin's update goes on for the rest of a long run within a bounded
// memory. On a machine that allows the player 2 GB, the scripts' ceiling is
// lowered to a quarter of it, told at the start, and a runaway stopped under
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginBlameFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/JsonFile.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "script/ScriptLinkConditions.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::consoleLines;
using e2etest::countLines;
using e2etest::kNothing;
using e2etest::PluginBlameGameTest;
using testsupport::ResourceMeter;
using zerv::data::EnumProjectSystemSwitch;
using zerv::data::EnumProjectSystemVariable;

constexpr uint64_t MB = uint64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;

// What the test does each frame beside the frame's own calls.
enum class Driver {
    Frames,
    // Runs plugin 2's first command.
    Command,
    // Saves the game (the plugins give their data).
    Save,
    // Nothing: the plugin leaks while the player hands it over.
    Load,
};

struct Row {
    const char* name;
    // The leaking plugin, and the third plugin beside it.
    const char* leak;
    const char* other;
    // What the machine allows the player (0: this machine's, whose ceiling
    // is 1024 MB on any machine of 4 GB or more).
    uint64_t machine;
    // Whether what the plugin kept can be let go: else it is counted
    // against it.
    bool letGo;
    // What it keeps a frame (at least).
    uint64_t keptPerFrame = 4 * MB;
    // Resident memory past the scripts' own: blocks of garbage let go
    // between the blocks it keeps, which the C heap keeps resident until
    // they are used again (or handed back after the stop).
    uint64_t residentBesideHeap = 0;
    Driver driver = Driver::Frames;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"8 MB of array elements a frame, kept on the plugin",
     "({ name: 'leak', kept: [], update: function () { this.kept.push(new Array(1 << 20).fill(1)); } })",
     kNothing, 0, true},
    {"8 MB of typed array a frame",
     "({ name: 'leak', kept: [], update: function () {\n"
     "  this.kept.push(new Float64Array(1 << 20).fill(1));\n} })",
     kNothing, 1 * GB, true},
    {"small objects in a closure",
     "(function () { var kept = []; return { name: 'leak', update: function () {\n"
     "  for (var i = 0; i < 100000; i++) kept.push({ a: i, b: i + 1 });\n} }; })()",
     kNothing, 1 * GB, true},
    {"beside a plugin that makes as much garbage",
     "({ name: 'leak', kept: [], update: function () { this.kept.push(new Array(1 << 20).fill(1)); } })",
     "({ name: 'other', update: function () { this.last = new Array(1 << 20).fill(2); } })", 1 * GB, true},
    {"kept where the plugin's object does not hold it",
     "({ name: 'leak', update: function () {\n"
     "  (globalThis.hoard = globalThis.hoard || []).push(new Array(1 << 20).fill(1));\n} })",
     kNothing, 1 * GB, false},
    // Promise reactions and the continuations of async functions run as the
    // code of the plugin that queued them.
    {"8 MB a frame in a promise reaction",
     "({ name: 'leak', update: function () {\n"
     "  Promise.resolve().then(function () {\n"
     "    (globalThis.reacted = globalThis.reacted || []).push(new Array(1 << 20).fill(1)); });\n} })",
     kNothing, 1 * GB, false},
    {"8 MB a frame after an await",
     "({ name: 'leak', kept: [], update: async function () {\n"
     "  await null;\n  this.kept.push(new Array(1 << 20).fill(1));\n} })",
     kNothing, 1 * GB, true},
    // The usual shape of a leak: a little kept, much more made and let go.
    {"400 KB a frame kept beside 2 MB of garbage",
     "({ name: 'leak', kept: [], update: function () {\n"
     "  this.kept.push(new Array(51200).fill(1));\n"
     "  var garbage = []; for (var i = 0; i < 4; i++) garbage.push(new Array(65536).fill(2));\n"
     "  this.made = garbage.length;\n} })",
     kNothing, 1 * GB, true, 400 * 1024, 128 * MB},
    {"8 MB a command",
     "({ name: 'leak', kept: [], commands: [function () {\n"
     "  this.kept.push(new Array(1 << 20).fill(1)); return 1;\n}] })",
     kNothing, 1 * GB, true, 4 * MB, 0, Driver::Command},
    {"8 MB a save",
     "({ name: 'leak', kept: [], getInternal: function () {\n"
     "  this.kept.push(new Array(1 << 20).fill(1)); return this.kept.length;\n} })",
     kNothing, 1 * GB, true, 4 * MB, 0, Driver::Save},
    // Stopped while the player hands it over: it is not loaded, and its
    // commands and updates are never called.
    {"8 MB a step of its load, beside as much garbage",
     "({ name: 'leak', kept: [], load: function () {\n"
     "  for (;;) { this.kept.push(new Array(1 << 20).fill(1)); this.last = new Array(1 << 20).fill(2); }\n} })",
     kNothing, 1 * GB, true, 4 * MB, 0, Driver::Load},
};

class PluginLeakGameTest : public PluginBlameGameTest, public ::testing::WithParamInterface<Row> {};

// Each row is a suite of its own, and so an entry of its own: a row makes
// and lets go of hundreds of megabytes, which takes long where page faults
// are slow.
INSTANTIATE_TEST_SUITE_P(DefaultCeiling, PluginLeakGameTest, ::testing::Values(kRows[0]));
INSTANTIATE_TEST_SUITE_P(TypedArray, PluginLeakGameTest, ::testing::Values(kRows[1]));
INSTANTIATE_TEST_SUITE_P(SmallObjects, PluginLeakGameTest, ::testing::Values(kRows[2]));
INSTANTIATE_TEST_SUITE_P(BesideGarbage, PluginLeakGameTest, ::testing::Values(kRows[3]));
INSTANTIATE_TEST_SUITE_P(KeptElsewhere, PluginLeakGameTest, ::testing::Values(kRows[4]));
INSTANTIATE_TEST_SUITE_P(PromiseReaction, PluginLeakGameTest, ::testing::Values(kRows[5]));
INSTANTIATE_TEST_SUITE_P(AfterAwait, PluginLeakGameTest, ::testing::Values(kRows[6]));
INSTANTIATE_TEST_SUITE_P(SlowBesideGarbage, PluginLeakGameTest, ::testing::Values(kRows[7]));
INSTANTIATE_TEST_SUITE_P(InACommand, PluginLeakGameTest, ::testing::Values(kRows[8]));
INSTANTIATE_TEST_SUITE_P(InASaveHook, PluginLeakGameTest, ::testing::Values(kRows[9]));
INSTANTIATE_TEST_SUITE_P(InItsLoad, PluginLeakGameTest, ::testing::Values(kRows[10]));

// The stop names the leaking plugin, which alone is turned off; the quiet
// plugin (and the garbage maker) run every frame of a long run after it,
// with no other stop, and the memory stays bounded.
TEST_P(PluginLeakGameTest, IsStoppedAloneAndTheQuietOneGoesOn) {
    const Row& row = GetParam();
    writePlugins(row.leak, row.other);
    const ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startPlayer(row.machine));
    const uint64_t limit = core()->getHeapLimit();
    // Up to the limit at the row's pace, and past it.
    const int framesToLimit = static_cast<int>(limit / row.keptPerFrame * 5 / 4) + 32;
    for (int frame = 0; frame < framesToLimit && core()->getStopCount() == 0; ++frame) {
        // The command gives 1, unless it is the one stopped.
        if (row.driver == Driver::Command) {
            const int result = callPluginActionCommand(2, 0, "{}", 0, 0, 0, 0);
            if (core()->getStopCount() == 0) EXPECT_EQ(result, 1);
        }
        if (row.driver == Driver::Save) request(EnumProjectSystemSwitch::SaveFile, 1);
        runFrames(1);
    }
    ASSERT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(consoleLines());
    // Its commands are called no more.
    if (row.driver == Driver::Command) EXPECT_EQ(callPluginActionCommand(2, 0, "{}", 0, 0, 0, 0), 0);
    const double quietAtStop = number("Zerv.quietFrames");
    runFrames(600);

    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
    // One stop, told in the leaking plugin's file (where it was found
    // allocating, or as the plugin kept it when its update had ended),
    // for the scripts' memory or for its objects filling their heap.
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
    const auto stop = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("script stopped") != std::string::npos;
    });
    ASSERT_NE(stop, lines.end());
    EXPECT_EQ(stop->rfind("plugins/leak.js:", 0), 0u) << *stop;
    EXPECT_TRUE(stop->find("MB; plugin 2 (plugins/leak.js) kept at least ") != std::string::npos ||
                stop->find("script stopped: its objects filled the " + std::to_string(limit / MB) +
                           " MB script heap") != std::string::npos ||
                (row.driver == Driver::Load &&
                 stop->find("script stopped: it took more than " + std::to_string(limit / MB) + " MB") !=
                     std::string::npos))
        << *stop;
    // One line of the player's turns a plugin off (the demo's manager tells
    // a save that the plugin turned off keeps the data it last had), or
    // tells the plugin stopped while it loads as not loaded.
    const auto turnedOffLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Runtime error:", 0) == 0 && line.find("turned off") != std::string::npos;
    });
    EXPECT_EQ(turnedOffLines, row.driver == Driver::Load ? 0 : 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugin 2 is turned off") +
                  countLines(lines, "plugin 2 (plugins/leak.js) kept the scripts' memory past their limit; it "
                                    "is turned off") +
                  countLines(lines, "Runtime error: Zerv.plugins.reload(({ name: 'leak'"),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(isJsPluginTurnedOff(2));
    EXPECT_FALSE(isJsPluginTurnedOff(1));
    EXPECT_FALSE(isJsPluginTurnedOff(3));
    // Every frame after the stop.
    EXPECT_EQ(number("Zerv.quietFrames") - quietAtStop, 600.0);
    EXPECT_EQ(countLines(lines, "quiet: frame 600"), 1u) << ::testing::PrintToString(lines);
    // Bounded: the limit and a step past it; what was let go is held no
    // more, and what was not is counted against the plugin alone.
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(meter.growthBytes(),
                  static_cast<int64_t>(limit + limit / 8 + 64 * MB + row.residentBesideHeap));
    }
    // What the scripts hold, their garbage collected.
    core()->garbageCollect();
    const uint64_t held = core()->getHeldBytes();
    if (row.letGo) {
        EXPECT_LT(held, limit / 4) << "what the plugin kept is let go";
        // Its stand-in alone is counted against it.
        EXPECT_LT(core()->getHeapAllowance(), MB);
    } else {
        EXPECT_GT(core()->getHeapAllowance(), 0u);
        EXPECT_LT(held, core()->getHeapLimit() + core()->getHeapAllowance());
    }
    RecordProperty(
        std::string(row.name) + ": peak resident growth MB / held MB after",
        std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)) + " / " + std::to_string(held / MB));
}

// On a machine that allows the player 2 GB the scripts may hold 512 MB (a
// quarter), told once at the start; a plugin that allocates without end is
// stopped under it, and the quiet plugin goes on.
TEST_F(PluginBlameGameTest, OnASmallMachineTheCeilingIsLoweredAndTellsItAndARunawayIsStoppedUnderIt) {
    EXPECT_EQ(engine::ScriptingCore::machineCeiling(1 * GB), 256 * MB);
    EXPECT_EQ(engine::ScriptingCore::machineCeiling(2 * GB), 512 * MB);
    EXPECT_EQ(engine::ScriptingCore::machineCeiling(4 * GB), 1024 * MB);
    EXPECT_EQ(engine::ScriptingCore::machineCeiling(8 * GB), 1024 * MB);
    EXPECT_EQ(engine::ScriptingCore::machineCeiling(0), 1024 * MB);
    writePlugins(
        "({ name: 'leak', update: function () {\n"
        "  var kept = []; for (;;) kept.push(new Array(1 << 16).fill(1));\n} })");
    testsupport::WarningCapture log;
    const ResourceMeter meter;
    // The memory is what stops the runaway here, not its processor time:
    // where page faults are slow (a virtual machine's, or under a
    // sanitizer), 512 MB of new pages take more than the 5 s a call may run.
    ASSERT_NO_FATAL_FAILURE(startPlayer(2 * GB, std::chrono::seconds(120)));
    EXPECT_EQ(
        log.count(
            "the machine allows the player 2048 MB of memory: scripts may hold 512 MB (a quarter of it) "
            "rather than 1024 MB"),
        1)
        << log.all();
    EXPECT_EQ(core()->getHeapLimit(), 512 * MB);
    EXPECT_EQ(core()->getGcHeapLimit(), 512 * MB);
    EXPECT_EQ(core()->getMemoryBudget(), 512 * MB);
    const double quietFrames = number("Zerv.quietFrames");
    runFrames(60);
    EXPECT_EQ(core()->getStopCount(), 1u);
    const std::vector<std::string> lines = consoleLines();
    // Stopped for what the scripts hold or for what the call took, both
    // under the lowered ceiling.
    EXPECT_EQ(countLines(lines, "script stopped: the scripts hold more than 512 MB") +
                  countLines(lines, "script stopped: it took more than 512 MB"),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(
        countLines(lines,
                   "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 2 (plugins/leak.js); "
                   "plugin 2 is turned off."),
        1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(number("Zerv.quietFrames") - quietFrames, 60.0);
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(512 * MB + 128 * MB));
    }
    RecordProperty("runaway under a 512 MB ceiling: peak resident growth MB",
                   std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)));
}

// The manager's own code keeps the memory, in a frame's updatePlugins that
// runs both plugins: no plugin is to blame, so the line names the call and
// the plugins that ran in it, no plugin is turned off (nor the hook), and
// they go on. The second plugin makes 16 MB of garbage a frame, so the heap
// is as often as not weighed while its code runs.
TEST_F(PluginBlameGameTest, MemoryNoPluginKeptIsToldWithTheCallAndThePluginsThatRanAndTurnsNothingOff) {
    writePlugins(
        "({ name: 'leak', frames: 0, update: function () {\n"
        "  this.frames++; for (var i = 0; i < 16; i++) this.last = new Array(1 << 17).fill(i);\n} })");
    apptest::writeFile(game() + "plugins/init.js", apptest::readFile(game() + "plugins/init.js") + R"(
(function () {
  var update = Zerv.plugins.updatePlugins, kept = [];
  Zerv.plugins.updatePlugins = function (seconds) {
    update.call(this, seconds);
    kept.push(new Array(1 << 20).fill(1));
  };
})();
)");
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    // Watched past the limit for an owner that keeps growing, up to another
    // limit's worth.
    for (int frame = 0; frame < 128 && core()->getStopCount() == 0; ++frame) runFrames(1);
    ASSERT_EQ(core()->getStopCount(), 1u);
    const double quietFrames = number("Zerv.quietFrames");
    const std::vector<std::string> lines = consoleLines();
    // Told where it was found: in the manager's code, in the second
    // plugin's code as it made its garbage, or as the call ended.
    EXPECT_EQ(
        countLines(lines, ":script stopped: the scripts hold more than 256 MB; no plugin can be named: "), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no filename:0:") + countLines(lines, "plugins/init.js:") +
                  countLines(lines, "plugins/leak.js:"),
              1u)
        << ::testing::PrintToString(lines);
    // Plugin 3 has no update: it did not run. Named as the call that
    // allocated the most, or that kept past the limit where it was found
    // with no room left.
    EXPECT_EQ(countLines(lines,
                         "Zerv.plugins.updatePlugins allocated the most while plugin 1 (plugins/quiet.js) "
                         "and plugin 2 (plugins/leak.js) ran") +
                  countLines(lines, "Zerv.plugins.updatePlugins kept at least "),
              1u)
        << ::testing::PrintToString(lines);
    // The call was stopped, or had ended when it was found.
    EXPECT_EQ(countLines(lines, "; no plugin can be named for it, and nothing is turned off."), 1u)
        << ::testing::PrintToString(lines);
    for (int id : {1, 2, 3}) EXPECT_FALSE(isJsPluginTurnedOff(id)) << id;
    EXPECT_EQ(countLines(lines, "turned off."), countLines(lines, "nothing is turned off."))
        << ::testing::PrintToString(lines);
    const double garbageFrames = number("Zerv.plugins.find(2).plugin.frames");
    runFrames(3);
    EXPECT_EQ(number("Zerv.quietFrames") - quietFrames, 3.0);
    EXPECT_EQ(number("Zerv.plugins.find(2).plugin.frames") - garbageFrames, 3.0);
}

// After a plugin that kept memory in a global is turned off, what it still
// holds is counted against it alone: the other plugins keep their room. A
// small JSON.parse parses every frame, a plugin command gets its
// parameters, and a load and a save keep every other plugin's data, that of
// a plugin that failed to load among them.
TEST_F(PluginBlameGameTest, AfterAStopTheOthersParseGetTheirParametersAndKeepTheirData) {
    writePlugins(
        "({ name: 'leak', update: function () {\n"
        "  (globalThis.hoard = globalThis.hoard || []).push(new Array(1 << 20).fill(1));\n} })",
        R"(({ name: 'other', parsed: 0, refused: 0,
  update: function () {
    try { if (JSON.parse('{"a": 1}').a === 1) this.parsed++; } catch (e) { this.refused++; }
  },
  commands: [function (params) { this.speed = params === null ? 'none' : params.speed; return 1; }],
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))");
    apptest::writeFile(game() + "plugins/spare.js", "(function () { throw new Error('broken'); })()");
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    // A save holding data for the plugin that failed to load, made from a
    // first save.
    ASSERT_TRUE(core()->evalString("Zerv.plugins.find(3).plugin.data = 'before';"));
    request(EnumProjectSystemSwitch::SaveFile, 1);
    std::string saved = apptest::readFile(slotPath(1));
    const std::string savedText = R"({\"3\":\"before\"})";
    const size_t at = saved.find(savedText);
    ASSERT_NE(at, std::string::npos) << saved;
    saved.replace(at, savedText.size(), R"({\"3\":\"loaded\",\"4\":{\"kept\":[1,2]}})");
    apptest::writeFile(slotPath(4), saved);

    runToStop(static_cast<int>(core()->getHeapLimit() / (4 * MB)) + 32);
    ASSERT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(isJsPluginTurnedOff(2));
    EXPECT_GT(core()->getHeapAllowance(), core()->getHeapLimit() / 2);
    const double parsed = number("Zerv.plugins.find(3).plugin.parsed");
    runFrames(60);
    EXPECT_EQ(number("Zerv.plugins.find(3).plugin.parsed") - parsed, 60.0);
    EXPECT_EQ(number("Zerv.plugins.find(3).plugin.refused"), 0.0);
    EXPECT_EQ(callPluginActionCommand(3, 0, R"({"speed": 5})", 0, 0, 0, 0), 1);
    EXPECT_EQ(text("Zerv.plugins.find(3).plugin.speed"), "5");
    request(EnumProjectSystemSwitch::LoadFile, 4);
    EXPECT_EQ(text("Zerv.plugins.find(3).plugin.data"), "loaded");
    request(EnumProjectSystemSwitch::SaveFile, 2);
    EXPECT_EQ(savedInternals(2), R"({"3":"loaded","4":{"kept":[1,2]}})");
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(countLines(lines, "RangeError"), 0u) << ::testing::PrintToString(lines);
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
}

// A plugin that loads a level's data, far more than the heap grows in a
// step, while a slow leak holds the heap at its limit is never blamed: the
// leak is named, the level's data stays, and the loader and the quiet
// plugin go on.
TEST_F(PluginBlameGameTest, APluginThatLoadsALevelWhileALeakHoldsTheHeapAtItsLimitIsNeverBlamed) {
    writePlugins(
        "({ name: 'leak', kept: [], update: function () {\n"
        "  this.kept.push(new Array(131072).fill(1));\n"
        "  var garbage = []; for (var i = 0; i < 4; i++) garbage.push(new Array(131072).fill(2));\n"
        "  this.made = garbage.length;\n} })",
        "({ name: 'other', update: function () {\n"
        "  if (!globalThis.loadLevel || this.level) return;\n"
        "  this.level = []; for (var i = 0; i < 40; i++) this.level.push(new Array(131072).fill(i));\n} })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    const uint64_t limit = core()->getHeapLimit();
    // 1 MB a frame kept: into the last two steps below the limit.
    for (int frame = 0; frame < static_cast<int>(limit / MB) &&
                        number("Zerv.plugins.find(2).plugin.kept.length") * MB < limit - 24 * MB;
         ++frame)
        runFrames(1);
    ASSERT_EQ(core()->getStopCount(), 0u) << ::testing::PrintToString(consoleLines());
    // 40 MB at once, two and a half steps, taking the heap past its limit.
    ASSERT_TRUE(core()->evalString("globalThis.loadLevel = true;"));
    runToStop(static_cast<int>(limit / MB));
    const std::vector<std::string> lines = consoleLines();
    ASSERT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines,
                         "plugins/leak.js:0:script stopped: the scripts hold more than 256 MB; plugin 2 "
                         "(plugins/leak.js) kept at least "),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(isJsPluginTurnedOff(2));
    EXPECT_FALSE(isJsPluginTurnedOff(3));
    EXPECT_EQ(number("Zerv.plugins.find(3).plugin.level.length"), 40.0);
    const double quiet = number("Zerv.quietFrames");
    runFrames(120);
    EXPECT_EQ(number("Zerv.quietFrames") - quiet, 120.0);
    EXPECT_EQ(core()->getStopCount(), 1u);
}


// Plugins that leak where another plugin's code, the player's or a library
// holds what they made, and several plugins leaking at once: every plugin
// whose code made memory that keeps growing is named and turned off, alone
// (never the plugin that holds the container, nor the one that settles a
// promise another registered on), in one stop or in turn; no stop names no
// one, so the game never reaches the end of its stops; the quiet plugin and
// every plugin left on run every frame of a long run after, and the memory
// stays bounded.
struct MakerRow {
    const char* name;
    // plugins/leak.js (2), plugins/other.js (3) and plugins/spare.js (4).
    const char* leak;
    const char* other;
    const char* spare;
    // The plugins that leak, and what they keep a frame together.
    std::vector<int> leakers;
    uint64_t keptPerFrame;
};

void PrintTo(const MakerRow& row, std::ostream* out) {
    *out << row.name;
}

const char* const kLibrary = R"(({ name: 'lib', frames: 0,
  load: function () { globalThis.Lib = { cache: [], callbacks: [],
    register: function (callback) { this.callbacks.push(callback); } }; },
  update: function () { this.frames++; Lib.callbacks.forEach(function (callback) { callback(); }); }
}))";
const char* const kIntoLibrary = R"(({ name: 'user', frames: 0,
  update: function () { this.frames++; Lib.cache.push(new Array(1 << 20).fill(1)); }
}))";
// Texts have no maker of their own: who wrote them in stands for it. A
// text repeated shares its parts until it is read: read once, it has 8 MB
// of characters of its own.
const char* const kTextsIntoLibrary = R"(({ name: 'user', frames: 0,
  update: function () {
    this.frames++; var text = 'x'.repeat(1 << 23) + this.frames; text.charCodeAt(0); Lib.cache.push(text);
  }
}))";
// Kept by a plugin on its own object, at its own pace.
std::string ownLeak(const char* name, int eighthsOfAMegabyte) {
    return std::string("({ name: '") + name + "', kept: [], frames: 0, update: function () {\n" +
           "  this.frames++; this.kept.push(new Array(" + std::to_string(eighthsOfAMegabyte) +
           " << 17).fill(1));\n} })";
}
const std::string kTwoMegabytes = ownLeak("slow", 2);
const std::string kEightMegabytes = ownLeak("fast", 8);
const std::string kFourMegabytesA = ownLeak("a", 4);
const std::string kFourMegabytesB = ownLeak("b", 4);
const std::string kFourMegabytesC = ownLeak("c", 4);

const MakerRow kMakerRows[] = {
    {"into the namespace of a library listed before it", kLibrary, kIntoLibrary, "({ name: 'spare' })", {3},
     8 * MB},
    {"into the namespace of a library listed after it", kIntoLibrary, kLibrary, "({ name: 'spare' })", {2},
     8 * MB},
    {"into the player's Zerv",
     "({ name: 'leak', update: function () {\n"
     "  (Zerv.hoard = Zerv.hoard || []).push(new Array(1 << 20).fill(1));\n} })",
     kNothing, "({ name: 'spare' })", {2}, 8 * MB},
    {"onto a node of the scene's",
     "({ name: 'leak', update: function () {\n"
     "  var layer = Zerv.sceneInstances.getCurrent().getLayerByIndex(0);\n"
     "  (layer.kept = layer.kept || []).push(new Array(1 << 20).fill(1));\n} })",
     kNothing, "({ name: 'spare' })", {2}, 8 * MB},
    // The library calls the callback every frame; once its maker is turned
    // off, the callback runs no more.
    {"in a closure registered with a library", kLibrary,
     "({ name: 'user', load: function () {\n"
     "  var kept = []; Lib.register(function () { kept.push(new Array(1 << 20).fill(1)); });\n} })",
     "({ name: 'spare' })", {3}, 8 * MB},
    // Registered by plugin 2 on a promise plugin 3 settles, and kept where
    // the player holds it.
    {"in a promise reaction another plugin settles",
     "({ name: 'leak', update: function () {\n"
     "  new Promise(function (resolve) { Zerv.settle = resolve; }).then(function () {\n"
     "    (Zerv.reacted = Zerv.reacted || []).push(new Array(1 << 20).fill(1)); });\n} })",
     "({ name: 'settler', frames: 0, update: function () {\n"
     "  this.frames++; var settle = Zerv.settle; Zerv.settle = null; if (settle) settle();\n} })",
     "({ name: 'spare' })", {2}, 8 * MB},
    {"texts into the namespace of a library", kLibrary, kTextsIntoLibrary, "({ name: 'spare' })", {3}, 8 * MB},
    {"texts appended to a text on the player's Zerv",
     "({ name: 'leak', update: function () {\n"
     "  var text = 'x'.repeat(1 << 23); text.charCodeAt(0); Zerv.log = (Zerv.log || '') + text;\n} })",
     kNothing, "({ name: 'spare' })", {2}, 8 * MB},
    {"texts in a closure registered with a library", kLibrary,
     "({ name: 'user', load: function () {\n"
     "  var kept = []; Lib.register(function () {\n"
     "    var text = 'x'.repeat(1 << 23) + kept.length; text.charCodeAt(0); kept.push(text); });\n} })",
     "({ name: 'spare' })", {3}, 8 * MB},
    {"two plugins at the same rate", kFourMegabytesA.c_str(), kFourMegabytesB.c_str(), "({ name: 'spare' })",
     {2, 3}, 8 * MB},
    {"three plugins at the same rate", kFourMegabytesA.c_str(), kFourMegabytesB.c_str(),
     kFourMegabytesC.c_str(), {2, 3, 4}, 12 * MB},
    {"two plugins at rates of 1 to 4", kTwoMegabytes.c_str(), kEightMegabytes.c_str(), "({ name: 'spare' })",
     {2, 3}, 10 * MB},
};

class PluginMakerGameTest : public PluginBlameGameTest, public ::testing::WithParamInterface<MakerRow> {};

// Each row is an entry of its own, of a few seconds.
INSTANTIATE_TEST_SUITE_P(HeldByOthers, PluginMakerGameTest,
                         ::testing::Values(kMakerRows[0], kMakerRows[1], kMakerRows[2], kMakerRows[3]));
INSTANTIATE_TEST_SUITE_P(RunByOthers, PluginMakerGameTest, ::testing::Values(kMakerRows[4], kMakerRows[5]));
INSTANTIATE_TEST_SUITE_P(TextsHeldByOthers, PluginMakerGameTest, ::testing::Values(kMakerRows[6], kMakerRows[7], kMakerRows[8]));
INSTANTIATE_TEST_SUITE_P(SeveralAtOnce, PluginMakerGameTest,
                         ::testing::Values(kMakerRows[9], kMakerRows[10], kMakerRows[11]));

TEST_P(PluginMakerGameTest, EveryPluginWhoseCodeLeaksIsNamedAndTheRestGoOn) {
    const MakerRow& row = GetParam();
    writePlugins(row.leak, row.other);
    apptest::writeFile(game() + "plugins/spare.js", row.spare);
    const ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    const uint64_t limit = core()->getHeapLimit();
    const auto allOff = [&row] {
        return std::all_of(row.leakers.begin(), row.leakers.end(), [](int id) { return isJsPluginTurnedOff(id); });
    };
    const int framesToLimit = static_cast<int>(limit / row.keptPerFrame * 2) + 64;
    for (int frame = 0; frame < framesToLimit && !allOff(); ++frame) runFrames(1);
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(allOff()) << ::testing::PrintToString(lines);
    const uint64_t stops = core()->getStopCount();
    const double quietAtStop = number("Zerv.quietFrames");
    // The frames each plugin left on that counts them has run.
    std::map<int, double> framesAtStop;
    for (int id : {2, 3, 4}) {
        const std::string frames = "Zerv.plugins.find(" + std::to_string(id) + ").plugin.frames";
        if (!isJsPluginTurnedOff(id) && text("typeof " + frames) == "number") framesAtStop[id] = number(frames);
    }
    runFrames(600);
    lines = consoleLines();

    // One stop for each, naming it; none that names no one.
    EXPECT_EQ(core()->getStopCount(), stops) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "script stopped"), row.leakers.size()) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "scripts have been stopped"), 0u) << ::testing::PrintToString(lines);
    const char* const files[] = {"", "plugins/quiet.js", "plugins/leak.js", "plugins/other.js", "plugins/spare.js"};
    for (int id = 1; id <= 4; ++id) {
        const bool leaks = std::find(row.leakers.begin(), row.leakers.end(), id) != row.leakers.end();
        EXPECT_EQ(isJsPluginTurnedOff(id), leaks) << id;
        const std::string named = "plugin " + std::to_string(id) + " (" + files[id] + ") kept at least ";
        EXPECT_EQ(countLines(lines, named), leaks ? 1u : 0u) << named << ::testing::PrintToString(lines);
    }
    // Every frame after: the quiet plugin and every plugin left on that
    // counts its frames.
    EXPECT_EQ(number("Zerv.quietFrames") - quietAtStop, 600.0);
    for (const auto& [id, frames] : framesAtStop)
        EXPECT_EQ(number("Zerv.plugins.find(" + std::to_string(id) + ").plugin.frames") - frames, 600.0) << id;
    // Bounded: what the leakers made is counted against them, and no more
    // of it is made.
    core()->garbageCollect();
    const uint64_t held = core()->getHeldBytes();
    EXPECT_LT(held, limit + limit / 4) << "held MB " << held / MB;
    if (!ResourceMeter::SANITIZED)
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(2 * limit + 64 * MB)) << meter.growthBytes() / MB;
    RecordProperty(std::string(row.name) + ": peak resident growth MB / held MB after",
                   std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)) + " / " +
                       std::to_string(held / MB));
}

}  // namespace
