// Code runs as the plugin whose file holds it, played through the player
// with the demo's plugin manager: each row is a game whose plugins reach
// one another's code (a library calling callbacks, deferring them through
// promises, a hook put in the manager's place, a shared object written by
// several), and one plugin runs away or leaks there. The plugin whose code
// it is is named and turned off, alone; the quiet plugin and every plugin
// left on update every frame of a long run after, a save and a load reach
// every live plugin's data, and no stop names no one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"

namespace {

using namespace std::chrono_literals;
using e2etest::consoleLines;
using e2etest::countLines;
using zerv::data::EnumProjectSystemSwitch;
using zerv::data::EnumProjectSystemVariable;

constexpr uint64_t MB = uint64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;
constexpr int FRAMES_AFTER = 600;

std::string projectJson() {
    return e2etest::projectOpening("Owners", 320, 180) + R"(,
      "pluginList": [
        {"id": 1, "name": "quiet", "folder": false, "filename": "plugins/quiet.js", "enabled": true},
        {"id": 2, "name": "lib", "folder": false, "filename": "plugins/lib.js", "enabled": true},
        {"id": 3, "name": "leak", "folder": false, "filename": "plugins/leak.js", "enabled": true},
        {"id": 4, "name": "calm", "folder": false, "filename": "plugins/calm.js", "enabled": true}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// Logs a line every 60 frames, counts its frames where the test reads them,
// and keeps a datum in saves.
const char* const kQuiet = R"(({
  name: 'quiet', frames: 0, data: 'quiet',
  update: function () {
    this.frames++;
    Zerv.quietFrames = this.frames;
    if (this.frames % 60 === 0) Zerv.log('quiet: frame ' + this.frames);
  },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";

enum class Kind {
    // Runs away: stopped at the call's time budget (short here).
    Runaway,
    // Keeps memory: stopped past the scripts' bound (256 MB, as on a
    // machine that allows the player 1 GB).
    Leak,
};

struct Row {
    const char* name;
    Kind kind;
    // plugins/lib.js (2), plugins/leak.js (3) and plugins/calm.js (4).
    const char* lib;
    const char* leak;
    const char* calm;
    // The plugins turned off, and what the lines say (each once).
    std::vector<int> turnedOff;
    std::vector<std::string> lines;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// A library other plugins call: it defers what they hand it through a
// promise, and calls every callback they give it in its own update.
const char* const kLibrary = R"(({ name: 'lib', frames: 0, data: 'lib',
  load: function () {
    globalThis.Lib = {
      callbacks: [],
      later: function (f) { Promise.resolve().then(f); },
      on: function (f) { this.callbacks.push(f); }
    };
  },
  update: function () {
    this.frames++;
    Lib.callbacks.forEach(function (f) { try { f(); } catch (e) {} });
  },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";
// A plugin that uses the library every frame, as a valid one does.
const char* const kCalm = R"(({ name: 'calm', frames: 0, called: 0, deferred: 0, data: 'calm',
  load: function () { var self = this; Lib.on(function () { self.called++; }); },
  update: function () {
    this.frames++;
    var self = this;
    Lib.later(function () { self.deferred++; });
  },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";

const Row kRows[] = {
    {"a runaway callback deferred through the library's then", Kind::Runaway, kLibrary,
     "({ name: 'user', frames: 0, update: function () {\n"
     "  this.frames++; if (this.frames === 30) Lib.later(function () { for (;;) {} });\n} })",
     kCalm,
     {3},
     {"a script call was stopped in plugin 3 (plugins/leak.js); plugin 3 is turned off."}},
    {"a runaway callback the library calls in its own update", Kind::Runaway, kLibrary,
     "({ name: 'user', frames: 0, load: function () {\n"
     "  var calls = 0; Lib.on(function () { if (++calls >= 120) for (;;) {} });\n},\n"
     "  update: function () { this.frames++; } })",
     kCalm,
     {3},
     {"Zerv.plugins.updatePlugins was stopped in plugin 3 (plugins/leak.js); plugin 3 is turned off."}},
};

class PluginOwnerGameTest : public e2etest::PlayerFixture, public ::testing::WithParamInterface<Row> {
protected:
    PluginOwnerGameTest() : PlayerFixture("Owners", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        e2etest::writeDemoStartup(game());
        apptest::writeFile(game() + "plugins/quiet.js", kQuiet);
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }

    std::string game() const { return dir.path() + "Owners/"; }

    void startPlayer(const Row& row) {
        apptest::writeFile(game() + "plugins/lib.js", row.lib);
        apptest::writeFile(game() + "plugins/leak.js", row.leak);
        apptest::writeFile(game() + "plugins/calm.js", row.calm);
        _app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        if (row.kind == Kind::Leak) core()->fitToMachine(1 * GB);
        if (row.kind == Kind::Runaway) core()->setTimeBudget(200ms);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
    }

    static engine::ScriptingCore* core() { return engine::ScriptingCore::getInstance(); }
    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    static void request(EnumProjectSystemSwitch id, int slot) {
        playData()
            ->getCommonVariableData(static_cast<int>(EnumProjectSystemVariable::FileSlot))
            ->setValue(slot);
        playData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        runFrames(2);
    }
    static std::string text(const std::string& expression) {
        JS::RootedValue value(core()->getGlobalContext());
        std::string out;
        if (!core()->evalString(expression, &value) ||
            !engine::scriptValueToString(core()->getGlobalContext(), value, out))
            return "(failed)";
        return out;
    }
    static double number(const std::string& expression) {
        JS::RootedValue value(core()->getGlobalContext());
        if (!core()->evalString(expression, &value) || !value.isNumber()) return -1;
        return value.toNumber();
    }
    static std::string member(int id, const char* name) {
        return "Zerv.plugins.find(" + std::to_string(id) + ").plugin." + name;
    }

private:
    std::unique_ptr<AppDelegate> _app;
};

INSTANTIATE_TEST_SUITE_P(Runaways, PluginOwnerGameTest, ::testing::ValuesIn(kRows));

TEST_P(PluginOwnerGameTest, ThePluginWhoseCodeItIsIsTurnedOffAloneAndTheRestGoOn) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startPlayer(row));
    const auto allOff = [&row] {
        return std::all_of(row.turnedOff.begin(), row.turnedOff.end(),
                           [](int id) { return isJsPluginTurnedOff(id); });
    };
    const int framesToStop = row.kind == Kind::Leak ? static_cast<int>(core()->getHeapLimit() / MB) + 64 : 240;
    for (int frame = 0; frame < framesToStop && !allOff(); ++frame) runFrames(1);
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(allOff()) << ::testing::PrintToString(lines);
    const uint64_t stops = core()->getStopCount();
    // Every plugin left on that counts its frames, the quiet one among them.
    std::map<int, double> framesAtStop;
    for (int id = 1; id <= 4; ++id) {
        if (!isJsPluginTurnedOff(id) && text("typeof " + member(id, "frames")) == "number")
            framesAtStop[id] = number(member(id, "frames"));
    }
    runFrames(FRAMES_AFTER);
    lines = consoleLines();

    for (int id = 1; id <= 4; ++id) {
        const bool off = std::find(row.turnedOff.begin(), row.turnedOff.end(), id) != row.turnedOff.end();
        EXPECT_EQ(isJsPluginTurnedOff(id), off) << id << ::testing::PrintToString(lines);
    }
    for (const auto& [id, frames] : framesAtStop)
        EXPECT_EQ(number(member(id, "frames")) - frames, FRAMES_AFTER) << id << ::testing::PrintToString(lines);
    EXPECT_EQ(core()->getStopCount(), stops) << ::testing::PrintToString(lines);
    for (const std::string& line : row.lines)
        EXPECT_EQ(countLines(lines, line), 1u) << line << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "scripts have been stopped"), 0u) << ::testing::PrintToString(lines);
    // One line of the player's for each plugin turned off.
    const auto turnedOffLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Runtime error:", 0) == 0 && line.find("turned off") != std::string::npos;
    });
    EXPECT_EQ(static_cast<size_t>(turnedOffLines), row.turnedOff.size()) << ::testing::PrintToString(lines);

    // A save and a load reach every live plugin's data.
    request(EnumProjectSystemSwitch::SaveFile, 1);
    std::map<int, std::string> saved;
    for (int id = 1; id <= 4; ++id) {
        if (isJsPluginTurnedOff(id) || text("typeof " + member(id, "data")) != "string") continue;
        saved[id] = text(member(id, "data"));
        ASSERT_TRUE(core()->evalString(member(id, "data") + " = 'changed';"));
    }
    EXPECT_FALSE(saved.empty());
    request(EnumProjectSystemSwitch::LoadFile, 1);
    for (const auto& [id, data] : saved) EXPECT_EQ(text(member(id, "data")), data) << id;
    if (row.kind == Kind::Leak) {
        core()->garbageCollect();
        EXPECT_LT(core()->getHeldBytes(), core()->getHeapLimit() + core()->getHeapLimit() / 4);
    }
}

}  // namespace
