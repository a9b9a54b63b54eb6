// Valid plugins that ask much of the script host, played through the player:
// a plugin that keeps a grid of a million small objects, one that reads a
// level of two million objects from JSON, and one whose load takes seconds
// of processor time on a core it shares with busy programs. Each loads and
// its update runs, with no stop and within a stated peak of memory; beside
// them, a load that is blocked in a native past the wait ceiling is still
// stopped.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"
#include "support/CoreStarver.h"
#include "support/ResourceMeter.h"

namespace {

using namespace std::chrono_literals;
using e2etest::consoleLines;
using e2etest::countLines;
using testsupport::CoreStarver;
using testsupport::ResourceMeter;

constexpr int64_t MB = int64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;

// What the natives of a case work with: the starver of the core the scripts
// run on, and a pipe nothing is ever written to.
struct Probe {
    std::unique_ptr<CoreStarver> starver;
    int pipe[2] = {-1, -1};
};
Probe* s_probe = nullptr;

// testCpuSeconds(): the processor time of the scripts' thread, in seconds.
bool testCpuSeconds(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setDouble(ResourceMeter::threadCpuSeconds());
    return true;
}

// testStarve(): from now on the scripts' thread shares its core with two
// busy threads, until testFeed().
bool testStarve(JSContext*, unsigned argc, JS::Value* vp) {
    s_probe->starver = std::make_unique<CoreStarver>(2);
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(s_probe->starver->isPinned());
    return true;
}

bool testFeed(JSContext*, unsigned argc, JS::Value* vp) {
    if (s_probe->starver) s_probe->starver->stop();
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// testWaitOnPipe(): blocks for 20 ms reading a pipe that stays empty, as a
// native waiting for the disk or another program would.
bool testWaitOnPipe(JSContext*, unsigned argc, JS::Value* vp) {
    pollfd read{s_probe->pipe[0], POLLIN, 0};
    ::poll(&read, 1, 20);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

const JSFunctionSpec kProbeNatives[] = {
    ENGINE_FN("testCpuSeconds", testCpuSeconds, 0, 0),
    ENGINE_FN("testStarve", testStarve, 0, 0),
    ENGINE_FN("testFeed", testFeed, 0, 0),
    ENGINE_FN("testWaitOnPipe", testWaitOnPipe, 0, 0),
    JS_FS_END,
};

std::string projectJson() {
    return e2etest::projectOpening("Valid", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "p", "folder": false, "filename": "plugins/p.js", "enabled": true}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// Every plugin of the table counts its updates in Zerv.updates.
const char* const kUpdate = "update: function () { Zerv.updates = (Zerv.updates || 0) + 1; }";

struct Row {
    const char* name;
    std::string plugin;
    std::chrono::steady_clock::duration budget;
    std::chrono::steady_clock::duration ceiling;
    // The plugin loads and its update runs; else the load is stopped.
    bool plays;
    const char* line;  // a console line that holds this
    // The peak resident growth of the start with the load and a second
    // of frames.
    int64_t growth;
};

// The grid of a path finder over a 1000 x 1000 map, one {x, y, cost} a
// cell, which the update reads; a level of two million objects read from one
// JSON text; a height map of 256 MiB held in a typed array (outside the
// collected heap); a dialogue table of 300,000 lines in a Map; a load of 2 s
// of processor time made while the player shares its core with two busy
// threads, so it takes about three times that on the clock (past the wait
// ceiling, where the clock alone would have stopped it); and a load blocked
// in a native, 20 ms at a time, past the ceiling, which is stopped and its
// plugin not loaded.
std::vector<Row> pluginRows() {
    return {
        {"a million small objects",
         std::string(
             "({ name: 'p',\n"
             "  load: function () {\n"
             "    var grid = [];\n"
             "    for (var y = 0; y < 1000; y++)\n"
             "      for (var x = 0; x < 1000; x++) grid.push({ x: x, y: y, cost: (x * 7 + y * 13) % 10 });\n"
             "    this.grid = grid;\n"
             "    Zerv.log('grid of ' + grid.length + ' cells');\n"
             "  },\n"
             "  update: function () {\n"
             "    var sum = 0, n = Zerv.updates || 0;\n"
             "    for (var i = 0; i < 1000; i++) sum += this.grid[(n * 1000 + i) % 1000000].cost;\n"
             "    Zerv.updates = n + 1;\n"
             "    if (n === 59) Zerv.log('cost of the 60th row: ' + sum);\n"
             "  } })"),
         engine::ScriptingCore::TIME_BUDGET, engine::ScriptingCore::WAIT_CEILING, true,
         "grid of 1000000 cells", 160 * MB},
        {"a level of two million objects read from JSON",
         std::string(
             "({ name: 'p',\n"
             "  load: function () {\n"
             "    this.level = JSON.parse('[' + '{\"t\":1},'.repeat(1999999) + '{\"t\":2}]');\n"
             "    Zerv.log('level of ' + this.level.length + ' cells, the last ' + this.level[1999999].t);\n"
             "  },\n  ") +
             kUpdate + " })",
         engine::ScriptingCore::TIME_BUDGET, engine::ScriptingCore::WAIT_CEILING, true,
         "level of 2000000 cells, the last 2", 192 * MB},
        {"a height map of 64 million floats",
         std::string(
             "({ name: 'p',\n"
             "  load: function () {\n"
             "    var map = new Float32Array(64 * 1024 * 1024);\n"
             "    map.fill(0.5);\n"
             "    for (var i = 0; i < map.length; i += 4096) map[i] = i;\n"
             "    this.map = map;\n"
             "    Zerv.log('map of ' + map.length + ' heights, the last set ' + map[map.length - 4096]);\n"
             "  },\n  ") +
             kUpdate + " })",
         engine::ScriptingCore::TIME_BUDGET, engine::ScriptingCore::WAIT_CEILING, true,
         "map of 67108864 heights, the last set 67104768", 384 * MB},
        {"a dialogue table of 300,000 lines",
         std::string("({ name: 'p',\n"
                     "  load: function () {\n"
                     "    var table = new Map();\n"
                     "    for (var i = 0; i < 300000; i++) table.set('line' + i, 'Hello, traveller number ' "
                     "+ i + '!');\n"
                     "    this.table = table;\n"
                     "    Zerv.log('table of ' + table.size + ' lines: ' + table.get('line299999'));\n"
                     "  },\n  ") +
             kUpdate + " })",
         engine::ScriptingCore::TIME_BUDGET, engine::ScriptingCore::WAIT_CEILING, true,
         "table of 300000 lines: Hello, traveller number 299999!", 128 * MB},
        {"a load of 2 s of processor time on a shared core",
         std::string("({ name: 'p',\n"
                     "  load: function () {\n"
                     "    if (!testStarve()) Zerv.log('not pinned');\n"
                     "    var start = testCpuSeconds(), rounds = 0;\n"
                     "    while (testCpuSeconds() - start < 2) { for (var i = 0; i < 100000; i++) rounds += "
                     "i & 1; }\n"
                     "    testFeed();\n"
                     "    Zerv.log('worked ' + (rounds > 0));\n"
                     "  },\n  ") +
             kUpdate + " })",
         3s, 3s, true, "worked true", 64 * MB},
        {"a load blocked past the wait ceiling",
         std::string("({ name: 'p',\n  load: function () { for (;;) testWaitOnPipe(); },\n  ") + kUpdate +
             " })",
         1s, 1s, false, "plugins/p.js:2:script stopped after ", 64 * MB},
    };
}

class ValidPluginGameTest : public e2etest::PlayerFixture {
protected:
    ValidPluginGameTest() : PlayerFixture("Valid", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        e2etest::writeDemoStartup(game());
        ASSERT_EQ(::pipe(_probe.pipe), 0);
        s_probe = &_probe;
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
        _probe.starver.reset();
        for (int& fd : _probe.pipe) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
        s_probe = nullptr;
    }

    std::string game() const { return dir.path() + "Valid/"; }
    void writePlugin(const std::string& source) const { apptest::writeFile(game() + "plugins/p.js", source); }

    // Starts the player with the probe's natives under a time budget and a
    // wait ceiling, on a machine that allows it `machineBytes` (0: this
    // machine), and runs past its logo into scene 20.
    void startPlayer(std::chrono::steady_clock::duration budget, std::chrono::steady_clock::duration ceiling,
                     uint64_t machineBytes) {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        if (machineBytes > 0) core->fitToMachine(machineBytes);
        core->setTimeBudget(budget);
        core->setWaitCeiling(ceiling);
        core->addRegisterCallback([](JSContext* cx, JS::HandleObject global) {
            return JS_DefineFunctions(cx, global, kProbeNatives);
        });
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
    }
    void restartCase() {
        TearDown();
        SetUp();
    }

    static uint64_t stops() { return engine::ScriptingCore::getInstance()->getStopCount(); }
    static double updates() {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        JS::RootedValue value(core->getGlobalContext());
        if (!core->evalString("Zerv.updates || 0", &value) || !value.isNumber()) return -1;
        return value.toNumber();
    }

    Probe _probe;

    // Plays the row on a machine that allows the player `machineBytes` (0:
    // this machine).
    void playRow(const Row& row, uint64_t machineBytes) {
        SCOPED_TRACE(row.name);
        restartCase();
        writePlugin(row.plugin);
        const ResourceMeter meter;
        ASSERT_TRUE(meter.hasPeak());
        startPlayer(row.budget, row.ceiling, machineBytes);
        ASSERT_EQ(currentSceneId(), 20);
        runFrames(60);
        const int64_t growth = meter.growthBytes();
        RecordProperty(std::string(row.name) + ": peak resident growth MB / processor seconds",
                       std::to_string(growth / MB) + " / " + std::to_string(meter.elapsedCpuSeconds()));
        EXPECT_LT(growth, row.growth + ResourceMeter::FREED_HELD_BYTES);
        const std::vector<std::string> lines = consoleLines();
        EXPECT_EQ(countLines(lines, row.line), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(countLines(lines, "not pinned"), 0u);
        if (row.plays) {
            EXPECT_EQ(stops(), 0u) << ::testing::PrintToString(lines);
            EXPECT_GE(updates(), 60);
        } else {
            EXPECT_EQ(stops(), 1u);
            EXPECT_EQ(countLines(lines, "Runtime error: Zerv.plugins.reload("), 1u)
                << ::testing::PrintToString(lines);
        }
        if (_probe.starver) {
            const CoreStarver& starver = *_probe.starver;
            RecordProperty(
                std::string(row.name) + ": load seconds on the clock / of processor time / waiting",
                std::to_string(starver.wallSeconds()) + " / " + std::to_string(starver.cpuSeconds()) + " / " +
                    std::to_string(starver.runQueueSeconds()));
            // The clock alone would have stopped the load; its own time
            // (what it ran or was blocked) stays below the ceiling.
            const double ceiling = std::chrono::duration<double>(row.ceiling).count();
            EXPECT_GT(starver.wallSeconds(), ceiling);
            EXPECT_LT(starver.wallSeconds() - starver.runQueueSeconds(), ceiling);
            EXPECT_GE(starver.cpuSeconds(), 2.0);
        }
        EXPECT_EQ(currentSceneId(), 20);
    }

private:
    std::unique_ptr<AppDelegate> _app;
};

TEST_F(ValidPluginGameTest, PluginsThatAskMuchLoadAndRunWithinTheirMemory) {
    for (const Row& row : pluginRows()) playRow(row, 0);
}

// On a machine that allows the player 2 GB, where the scripts may hold a
// quarter of it (512 MB), the rows that keep the most memory play as well.
// A suite of its own, so an entry of its own.
class ValidPluginSmallMachineTest : public ValidPluginGameTest {};

TEST_F(ValidPluginSmallMachineTest, TheRowsThatKeepTheMostMemoryPlayOnAMachineOfTwoGigabytes) {
    for (const Row& row : pluginRows()) {
        if (!row.plays || row.growth <= 64 * MB) continue;
        playRow(row, 2 * GB);
        EXPECT_EQ(engine::ScriptingCore::getInstance()->getHeapLimit(), uint64_t{512} * MB);
    }
}

}  // namespace
