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
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::consoleLines;
using e2etest::countLines;
using testsupport::ResourceMeter;

constexpr uint64_t MB = uint64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;

std::string projectJson() {
    return e2etest::projectOpening("Blame", 320, 180) + R"(,
      "pluginList": [
        {"id": 1, "name": "quiet", "folder": false, "filename": "plugins/quiet.js", "enabled": true},
        {"id": 2, "name": "leak", "folder": false, "filename": "plugins/leak.js", "enabled": true},
        {"id": 3, "name": "other", "folder": false, "filename": "plugins/other.js", "enabled": true}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// Logs a line every 60 frames, and counts its frames where the test reads
// them.
const char* const kQuiet = R"(({
  name: 'quiet', frames: 0,
  update: function () {
    this.frames++;
    Zerv.quietFrames = this.frames;
    if (this.frames % 60 === 0) Zerv.log('quiet: frame ' + this.frames);
  }
}))";
const char* const kNothing = "({ name: 'other' })";

class PluginBlameGameTest : public e2etest::PlayerFixture {
protected:
    PluginBlameGameTest() : PlayerFixture("Blame", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        e2etest::writeDemoStartup(game());
        apptest::writeFile(game() + "plugins/quiet.js", kQuiet);
        apptest::writeFile(game() + "plugins/other.js", kNothing);
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }

    std::string game() const { return dir.path() + "Blame/"; }
    void writePlugins(const std::string& leak, const std::string& other = kNothing) const {
        apptest::writeFile(game() + "plugins/leak.js", leak);
        apptest::writeFile(game() + "plugins/other.js", other);
    }

    // Starts the player as on a machine that allows it `machineBytes` (0:
    // this machine), a call allowed `timeBudget` of processor time (zero:
    // the player's own budget), and runs into scene 20.
    void startPlayer(uint64_t machineBytes, std::chrono::steady_clock::duration timeBudget = {}) {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        if (machineBytes > 0) core()->fitToMachine(machineBytes);
        if (timeBudget.count() > 0) core()->setTimeBudget(timeBudget);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
    }

    static engine::ScriptingCore* core() { return engine::ScriptingCore::getInstance(); }
    static double number(const std::string& expression) {
        JS::RootedValue value(core()->getGlobalContext());
        if (!core()->evalString(expression, &value) || !value.isNumber()) return -1;
        return value.toNumber();
    }

private:
    std::unique_ptr<AppDelegate> _app;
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

// The stop names the leaking plugin, which alone is turned off; the quiet
// plugin (and the garbage maker) run every frame of a long run after it,
// with no other stop, and the memory stays bounded.
TEST_P(PluginLeakGameTest, IsStoppedAloneAndTheQuietOneGoesOn) {
    const Row& row = GetParam();
    writePlugins(row.leak, row.other);
    const ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startPlayer(row.machine));
    const uint64_t limit = core()->getHeapLimit();
    // Up to the limit at 4 MB a frame or more, and past it.
    const int framesToLimit = static_cast<int>(limit / (4 * MB)) + 32;
    for (int frame = 0; frame < framesToLimit && core()->getStopCount() == 0; ++frame) runFrames(1);
    ASSERT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(consoleLines());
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
                           " MB script heap") != std::string::npos)
        << *stop;
    EXPECT_EQ(countLines(lines, "turned off"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugin 2 is turned off") + countLines(lines,
                                                                       "plugin 2 (plugins/leak.js) kept "
                                                                       "the scripts' memory past their "
                                                                       "limit; it is turned off"),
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
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(limit + limit / 8 + 64 * MB));
    }
    // What the scripts hold, their garbage collected.
    core()->garbageCollect();
    const uint64_t held = core()->getHeldBytes();
    if (row.letGo) {
        EXPECT_LT(held, limit / 4) << "what the plugin kept is let go";
        EXPECT_EQ(core()->getHeapAllowance(), 0u);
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
// the plugins that ran in it, no plugin is turned off, and they go on.
TEST_F(PluginBlameGameTest, MemoryNoPluginKeptIsToldWithTheCallAndThePluginsThatRanAndTurnsNothingOff) {
    writePlugins("({ name: 'leak', frames: 0, update: function () { this.frames++; } })");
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
    for (int frame = 0; frame < 128 && core()->getStopCount() == 0; ++frame) runFrames(1);
    ASSERT_EQ(core()->getStopCount(), 1u);
    const double quietFrames = number("Zerv.quietFrames");
    const std::vector<std::string> lines = consoleLines();
    // Told where the manager's code was found keeping it, or as the call
    // ended.
    EXPECT_EQ(countLines(lines,
                         ":script stopped: the scripts hold more than 256 MB; no plugin can be named: "
                         "Zerv.plugins.updatePlugins kept at least "),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no filename:0:") + countLines(lines, "plugins/init.js:"), 1u)
        << ::testing::PrintToString(lines);
    // Plugin 3 has no update: it did not run.
    EXPECT_EQ(countLines(lines, " while plugin 1 (plugins/quiet.js) and plugin 2 (plugins/leak.js) ran"), 1u)
        << ::testing::PrintToString(lines);
    // The call was stopped, or had ended when it was found.
    EXPECT_EQ(countLines(lines, "; no plugin can be named for it, and nothing is turned off."), 1u)
        << ::testing::PrintToString(lines);
    for (int id : {1, 2, 3}) EXPECT_FALSE(isJsPluginTurnedOff(id)) << id;
    runFrames(3);
    EXPECT_EQ(number("Zerv.quietFrames") - quietFrames, 3.0);
}

}  // namespace
