// A game whose plugin keeps its data in sys.localStorage, run through the
// player: writes made every frame cost the frame well under a millisecond
// each, a loop of twenty thousand writes in one frame runs to its end, what
// was written is there at the next start after a normal stop, and a storage
// loop that waits (the store locked by another program) is stopped at the
// wait ceiling with a line saying how long it ran.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/files/FileUtils.h"
#include "engine/script/LocalStorage.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "support/ResourceMeter.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2etest::consoleLines;
using e2etest::countLines;
using testsupport::ResourceMeter;

constexpr int64_t MB = int64_t{1} << 20;
constexpr int WRITES_PER_FRAME = 10;
constexpr int FRAMES = 60;
// What a write may cost a frame, in processor time and time waiting (for
// the disk): a fourth of a millisecond, several times what a write appended
// to the store's log costs and a small part of what one that waits for the
// disk costs (milliseconds).
constexpr double MAX_WRITE_SECONDS = 0.25e-3;
// The player's start and a minute of frames with the writes: the player's
// own memory and the store's.
constexpr int64_t MAX_GROWTH_BYTES = 64 * MB;

// The plugin writes WRITES_PER_FRAME items a frame while Zerv.writing is
// set, and twenty thousand in one frame when Zerv.loop is; its load tells
// what the store held.
constexpr const char* kStoragePlugin = R"(({
  name: 'keeper',
  load: function () {
    Zerv.log('stored at load: ' + sys.localStorage.getItem('slot9') + ', ' + sys.localStorage.getItem('a'));
    this.frames = 0;
  },
  update: function () {
    if (Zerv.writing) {
      this.frames++;
      for (var i = 0; i < 10; i++) sys.localStorage.setItem('slot' + i, 'frame ' + this.frames);
    }
    if (Zerv.loop) {
      Zerv.loop = false;
      for (var i = 0; i < 20000; i++) sys.localStorage.setItem('a', 'b' + i);
    }
  }
}))";

std::string projectJson() {
    return e2etest::projectOpening("Keeper", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "keeper", "folder": false, "filename": "plugins/p.js", "enabled": true}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// The calling thread's time on the clock less the time it waited for a
// processor: what it ran and what it waited for the disk, whatever the
// machine's load.
double workSeconds() {
    const double clock =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return clock - ResourceMeter::threadRunQueueSeconds();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class ValidGameStorageTest : public e2etest::PlayerFixture {
protected:
    ValidGameStorageTest() : PlayerFixture("Keeper", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        if (ResourceMeter::threadRunQueueSeconds() < 0) GTEST_SKIP() << "the kernel tells no run-queue delay";
        const std::string game = dir.path() + "Keeper/";
        e2etest::writeDemoStartup(game);
        apptest::writeFile(game + "plugins/p.js", kStoragePlugin);
    }
    void TearDown() override {
        stopPlayer();
        PlayerFixture::TearDown();
    }

    // Starts the player on the fixture and runs past its logo into scene
    // 20; the store is the writable folder's.
    void startPlayer(std::chrono::steady_clock::duration budget = engine::ScriptingCore::TIME_BUDGET,
                     std::chrono::steady_clock::duration ceiling = engine::ScriptingCore::WAIT_CEILING) {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        engine::ScriptingCore::getInstance()->setTimeBudget(budget);
        engine::ScriptingCore::getInstance()->setWaitCeiling(ceiling);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
        store = engine::FileUtils::getInstance()->getWritablePath() + "jsb.sqlite";
    }
    // The player's normal stop.
    void stopPlayer() {
        _app.reset();
        GameManager::purge();
        engine::Director::purge();
    }

    static void eval(const std::string& source) {
        ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString(source)) << source;
    }
    static std::string storedItem(const std::string& key) {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        JS::RootedValue value(core->getGlobalContext());
        if (!core->evalString("String(sys.localStorage.getItem('" + key + "'))", &value) || !value.isString())
            return "<failed>";
        std::string text;
        return engine::fromScript(core->getGlobalContext(), value, text) ? text : "<failed>";
    }
    static uint64_t stops() { return engine::ScriptingCore::getInstance()->getStopCount(); }

    std::string store;

private:
    std::unique_ptr<AppDelegate> _app;
};

// Ten writes a frame for a minute of frames, through the player's frames
// and then through the plugins' update hook one frame at a time, each
// measured; the typical frame's writes cost well under a millisecond each.
// After a normal stop the store's log is folded into its file, and the next
// start reads what was written.
TEST_F(ValidGameStorageTest, TenStorageWritesAFrameCostWellUnderAMillisecondEachAndOutliveANormalStop) {
    const ResourceMeter meter;
    ASSERT_TRUE(meter.hasPeak());
    startPlayer();
    eval("Zerv.writing = true;");
    runFrames(FRAMES);
    EXPECT_EQ(storedItem("slot9"), "frame " + std::to_string(FRAMES));

    // The same updates without the writes, then with them.
    std::vector<double> idle, writing;
    for (bool writes : {false, true}) {
        eval(writes ? "Zerv.writing = true;" : "Zerv.writing = false;");
        for (int frame = 0; frame < FRAMES; ++frame) {
            const double start = workSeconds();
            updateJsPlugins(FRAME);
            (writes ? writing : idle).push_back(workSeconds() - start);
        }
    }
    EXPECT_EQ(stops(), 0u);
    const double perWrite = (median(writing) - median(idle)) / WRITES_PER_FRAME;
    double total = 0;
    for (size_t i = 0; i < writing.size(); ++i) total += writing[i] - idle[i];
    const double meanPerWrite = total / (FRAMES * WRITES_PER_FRAME);
    EXPECT_LT(perWrite, MAX_WRITE_SECONDS) << "the typical frame's writes";
    RecordProperty("a write's processor and wait time, typical frame / mean (ms)",
                   std::to_string(perWrite * 1e3) + " / " + std::to_string(meanPerWrite * 1e3));
    EXPECT_LT(meter.growthBytes(), MAX_GROWTH_BYTES + ResourceMeter::FREED_HELD_BYTES);
    RecordProperty("peak resident growth MB", std::to_string(meter.growthBytes() / MB));
    const std::string last = "frame " + std::to_string(2 * FRAMES);
    EXPECT_EQ(storedItem("slot9"), last);

    stopPlayer();
    EXPECT_TRUE(fs::exists(store));
    EXPECT_FALSE(fs::exists(store + "-wal") && fs::file_size(store + "-wal") > 0)
        << "the log is folded into the store at a normal stop";
    // The file alone holds what was written.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key='slot9';", -1, &select, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), last);
    sqlite3_finalize(select);
    sqlite3_close(db);

    PlayerFixture::TearDown();
    SetUp();
    startPlayer();
    EXPECT_EQ(countLines(consoleLines(), "stored at load: " + last + ", null"), 1u)
        << ::testing::PrintToString(consoleLines());
}

// The loop of twenty thousand writes in one frame runs to its end within
// the budget. With the store locked by another program, each write waits
// for the lock: the loop is stopped at the wait ceiling, with a line telling
// how long it ran, and the plugin is turned off.
TEST_F(ValidGameStorageTest, AStorageLoopRunsToItsEndAndOneThatWaitsIsStoppedAtTheWaitCeiling) {
    startPlayer();
    eval("Zerv.loop = true;");
    const double work = workSeconds();
    const double cpu = ResourceMeter::threadCpuSeconds();
    runFrames(1);
    const double loopProcessor = ResourceMeter::threadCpuSeconds() - cpu;
    EXPECT_EQ(stops(), 0u);
    EXPECT_EQ(storedItem("a"), "b19999");
    // Well within the budget of processor time.
    EXPECT_LT(loopProcessor, 0.5 * std::chrono::duration<double>(engine::ScriptingCore::TIME_BUDGET).count());
    RecordProperty("twenty thousand writes in a frame: processor / processor and wait seconds",
                   std::to_string(loopProcessor) + " / " + std::to_string(workSeconds() - work));

    // A ceiling of a few seconds, above a budget of one.
    constexpr auto CEILING = 3s;
    engine::ScriptingCore::getInstance()->setTimeBudget(1s);
    engine::ScriptingCore::getInstance()->setWaitCeiling(CEILING);
    // Another program holds the store's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const ResourceMeter meter;
    eval("Zerv.loop = true;");
    const auto wallStart = std::chrono::steady_clock::now();
    runFrames(1);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Stopped at the first write to return past the ceiling: within the
    // ceiling and one wait for the lock, and a wide margin for the machine.
    const double stated = std::chrono::duration<double>(CEILING).count() +
                          engine::LocalStorage::LOCK_WAIT_MILLISECONDS / 1000.0;
    EXPECT_LT(wall, stated + 10.0);
    EXPECT_EQ(stops(), 1u);
    const std::vector<std::string> lines = consoleLines();
    const auto stop = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("plugins/p.js:", 0) == 0 &&
               line.find(":script stopped after ") != std::string::npos;
    });
    ASSERT_NE(stop, lines.end()) << ::testing::PrintToString(lines);
    double ran = 0, processor = 0;
    ASSERT_EQ(std::sscanf(stop->c_str() + stop->find("after ") + 6, "%lf s (%lf s of processor time)", &ran,
                          &processor),
              2)
        << *stop;
    EXPECT_GE(ran, std::chrono::duration<double>(CEILING).count()) << *stop;
    EXPECT_LE(ran, wall + 0.05) << *stop;
    EXPECT_LT(processor, 1.0) << *stop;
    RecordProperty("the waiting loop: stopped after (s) / its line", std::to_string(wall) + " / " + *stop);
    EXPECT_EQ(countLines(lines,
                         "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 (plugins/p.js); "
                         "plugin 1 is turned off."),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_LT(meter.growthBytes(), MAX_GROWTH_BYTES + ResourceMeter::FREED_HELD_BYTES);

    // The store is the player's again.
    eval("sys.localStorage.setItem('after', 'kept');");
    EXPECT_EQ(storedItem("after"), "kept");
    EXPECT_EQ(storedItem("a"), "b19999");
}

}  // namespace
