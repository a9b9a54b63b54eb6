// Game folders whose scripts are made to take the player down, run through
// the player: project scripts and plugins that run away or fill the heap,
// a 200 MB local storage write, start-up scripts that are stopped or do not
// compile, and a native plugin whose library beside it is cut short. Each is
// stopped or refused with its line, what ran away is turned off, and the
// game goes on; the time (main-thread CPU, counted stops) and the memory
// (peak resident) each takes are bounded.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/script/ScriptingCore.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/JsPlugins.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2etest::consoleLines;
using e2etest::countLines;
using testsupport::ResourceMeter;

constexpr size_t MB = size_t{1} << 20;
// The time budget of a script call in these cases.
constexpr auto BUDGET = 1s;
// Main-thread CPU that frames without a runaway script stay well below: half
// a budget for a second of frames, on a loaded machine. Like every budget of
// time and memory here it is checked in plain builds: a sanitized build
// measures the sanitizer as much as the player.
constexpr double FAST_FRAMES_SECONDS = 0.5;

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The guard (object 1) of scene 20, in its action 1, with one link to
// action 2 per condition script: link 4 + i with script condition 6 + i.
std::string projectJson(const std::vector<std::string>& conditions) {
    std::string links;
    for (size_t i = 0; i < conditions.size(); ++i) {
        if (i > 0) links += ",";
        links += R"({"id": )" + std::to_string(4 + i) +
                 R"(, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0, "linkConditionList": [
            {"id": )" + std::to_string(6 + i) +
                 R"(, "type": 24, "condAnd": false, "script": {"script": )" + jsonString(conditions[i]) + "}}]}";
    }
    return e2etest::projectOpening("Hostile", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "p", "folder": false, "filename": "plugins/p.js", "enabled": true}],
      "objectList": [{"id": 1, "name": "Guard", "folder": false, "group": 1, "appearCondition": 1,
        "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle"}, {"id": 2, "name": "Alert"}],
        "actionLinkList": [)" + links + R"(]}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}},
        "scenePartList": [{"id": 5, "name": "guard", "folder": false, "partType": 0, "layerIndex": 0,
          "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 50, "y": 50,
          "scalingX": 100, "scalingY": 100}]}]})";
}

class HostileScriptGameTest : public e2etest::PlayerFixture {
protected:
    HostileScriptGameTest() : PlayerFixture("Hostile", projectJson({"false"})) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        e2etest::writeDemoStartup(game());
        writePlugin("({ name: 'p' })");
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }

    std::string game() const { return dir.path() + "Hostile/"; }
    void writeProject(const std::vector<std::string>& conditions) const {
        apptest::writeFile(project, projectJson(conditions));
    }
    void writePlugin(const std::string& source) const { apptest::writeFile(game() + "plugins/p.js", source); }
    void addNative(const std::string& file, const std::string& name) const {
        fs::create_directories(game() + "plugins/linux");
        fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/" + file, game() + "plugins/linux/" + name,
                      fs::copy_options::overwrite_existing);
    }

    // Starts the player on the fixture under a budget of BUDGET and runs
    // past its logo into scene 20.
    void startPlayer(std::chrono::steady_clock::duration budget = BUDGET) {
        _app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        engine::ScriptingCore::getInstance()->setTimeBudget(budget);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
    }
    void restartCase() {
        TearDown();
        SetUp();
    }

    static uint64_t stops() { return engine::ScriptingCore::getInstance()->getStopCount(); }
    static int guardAction() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer) return -1;
        for (const auto& object : layer->getObjectList()) {
            if (object->getScenePartObjectData() && object->getScenePartObjectData()->getId() == 5)
                return object->getCurrentObjectAction() ? object->getCurrentObjectAction()->getId() : -1;
        }
        return -1;
    }
    // Runs 60 frames; the main-thread CPU seconds they took.
    static double timedSecond() {
        const double start = ResourceMeter::threadCpuSeconds();
        runFrames(60);
        return ResourceMeter::threadCpuSeconds() - start;
    }
    // Runs 60 frames and, in plain builds, expects them to take less than
    // `budget` main-thread CPU seconds; the seconds they took.
    static double secondWithin(double budget, const char* what) {
        const double seconds = timedSecond();
        if (!ResourceMeter::SANITIZED) {
            EXPECT_LT(seconds, budget) << what;
        }
        return seconds;
    }

private:
    std::unique_ptr<AppDelegate> _app;
};

// A project script that runs away is stopped once and turned off with one
// line naming it; what it ran in goes with it (a plugin, or the executor of
// the start-up scripts). The later frames cost no budget: the watchdog
// fires once over the whole run.
TEST_F(HostileScriptGameTest, ARunawayProjectScriptIsTurnedOffAfterOneStopAndTheLaterFramesAreFast) {
    struct Case {
        const char* name;
        const char* condition;
        const char* plugin;
        const char* topOfInit;
        const char* turnOffLine;
        const char* stopLine;  // where it was stopped (the engine's line of a loop may be its function's)
        const char* stopMessage;
        // The time budget of a call: the allocation's is long, so that its
        // memory bound stops it first however slowly it allocates (under a
        // sanitizer).
        std::chrono::steady_clock::duration budget = BUDGET;
    };
    const Case cases[] = {
        {"endless loop", "(function(){for(;;){}})()", "({ name: 'p' })", "",
         "Runtime error: the condition script of object 1, link 4, condition 6 was stopped; it is turned off.",
         "objectLinkConditionScript['1,4,6']:", "script stopped after 1 s"},
        {"endless allocation", "(function(){ var kept = []; for (;;) kept.push(new Uint8Array(1 << 20)); })()",
         "({ name: 'p' })", "",
         "Runtime error: the condition script of object 1, link 4, condition 6 was stopped; it is turned off.",
         // Whichever of the two 1024 MB bounds the collector's timing meets
         // first: what the scripts hold, or what the call took.
         "", "1024 MB", 120s},
        {"endless loop in a plugin it calls", "Zerv.spin()",
         "({ name: 'p', load: function () { Zerv.spin = function () {\n for (;;) {} }; } })", "",
         "Runtime error: the condition script of object 1, link 4, condition 6 was stopped in plugin 1 "
         "(plugins/p.js); it and plugin 1 are turned off.",
         "plugins/p.js:", "script stopped after 1 s"},
        // The start-up scripts' executor itself, which every condition
        // script passes, runs away.
        {"endless executor", "true", "({ name: 'p' })",
         "Zerv.scriptFunctions.execObjectLinkConditionScript = function () {\n  for (;;) {}\n};\n",
         "Runtime error: the condition script of object 1, link 4, condition 6 was stopped in plugins/init.js; "
         "it and Zerv.scriptFunctions.execObjectLinkConditionScript are turned off.",
         "plugins/init.js:", "script stopped after 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartCase();
        writeProject({c.condition});
        writePlugin(c.plugin);
        e2etest::writeDemoStartup(game(), c.topOfInit);
        const ResourceMeter meter;
        ASSERT_TRUE(meter.hasPeak());
        startPlayer(c.budget);
        ASSERT_EQ(currentSceneId(), 20);
        const uint64_t stopsAtScene = stops();
        const double seconds = secondWithin(FAST_FRAMES_SECONDS + 1.5, "the second with the stop");
        const double later = secondWithin(FAST_FRAMES_SECONDS, "a later second");
        if (!ResourceMeter::SANITIZED) {
            EXPECT_LT(timedSecond(), FAST_FRAMES_SECONDS) << "a later second";
        }
        RecordProperty(std::string(c.name) + ": main-thread seconds of the second with the stop / a later one",
                       std::to_string(seconds) + " / " + std::to_string(later));
        EXPECT_EQ(stops(), 1u);
        EXPECT_LE(stopsAtScene, 1u);
        const std::vector<std::string> lines = consoleLines();
        EXPECT_EQ(countLines(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.rfind(c.stopLine, 0) == 0 &&
                                           line.find(c.stopMessage) != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(lines);
        EXPECT_EQ(countLines(lines, c.turnOffLine), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(countLines(lines, "Runtime error in linkConditionScript"), 0u)
            << ::testing::PrintToString(lines);
        EXPECT_EQ(guardAction(), 1);
        EXPECT_EQ(currentSceneId(), 20);
        // A memory bound ends the allocation well before the machine's
        // memory: at most the 1024 MB a call may take, and the step past it.
        EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(1152 * MB) + ResourceMeter::FREED_HELD_BYTES);
        RecordProperty(std::string(c.name) + ": peak resident growth MB",
                       std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)));
    }
}

// However many project scripts run away, the game loses MAX_SCRIPT_STOPS
// budgets: then every script is turned off with one line.
TEST_F(HostileScriptGameTest, ScriptsStoppedFourTimesTurnEveryScriptOff) {
    writeProject(std::vector<std::string>(8, "(function(){for(;;){}})()"));
    writePlugin("({ name: 'p', update: function () { Zerv.updates = (Zerv.updates || 0) + 1; } })");
    startPlayer();
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(10);
    EXPECT_EQ(stops(), MAX_SCRIPT_STOPS);
    secondWithin(FAST_FRAMES_SECONDS, "a later second");
    EXPECT_EQ(stops(), MAX_SCRIPT_STOPS);
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(countLines(lines, "was stopped; it is turned off."), MAX_SCRIPT_STOPS)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines,
                         "Runtime error: scripts have been stopped 4 times; no plugin or project script runs "
                         "until the game restarts."),
              1u)
        << ::testing::PrintToString(lines);
    // The plugins' update is off as well.
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    JS::RootedValue before(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("Zerv.updates || 0", &before));
    runFrames(5);
    JS::RootedValue after(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("Zerv.updates || 0", &after));
    ASSERT_TRUE(before.isNumber() && after.isNumber());
    EXPECT_EQ(before.toNumber(), after.toNumber());
    EXPECT_EQ(currentSceneId(), 20);
}

// The write is refused before the string is copied: the start takes no
// more memory than the player's own, and no budget.
TEST_F(HostileScriptGameTest, AStorageWriteOf200MBInAPluginsLoadIsRefusedWithALine) {
    writePlugin(R"(({ name: 'p', load: function () {
  var big = 'x'.repeat(200 * 1024 * 1024);
  sys.localStorage.setItem('save', big);
  sys.localStorage.setItem('small', 'kept');
  Zerv.log('loaded: ' + sys.localStorage.getItem('small') + ', ' + sys.localStorage.getItem('save'));
} }))");
    const ResourceMeter meter;
    ASSERT_TRUE(meter.hasPeak());
    const double start = ResourceMeter::threadCpuSeconds();
    startPlayer();
    const double seconds = ResourceMeter::threadCpuSeconds() - start;
    ASSERT_EQ(currentSceneId(), 20);
    EXPECT_LT(meter.growthBytes(), static_cast<int64_t>(64 * MB) + ResourceMeter::FREED_HELD_BYTES);
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(seconds, 5.0);
    }
    RecordProperty("start: peak resident growth MB / main-thread seconds",
                   std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)) + " / " + std::to_string(seconds));
    EXPECT_EQ(stops(), 0u);
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(
        countLines(lines,
                   "plugins/p.js:3:sys.localStorage.setItem: a value of 209715200 characters is refused; "
                   "an item holds at most 1048576 bytes"),
        1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "loaded: kept, null"), 1u) << ::testing::PrintToString(lines);
}

// A plugin whose load or update runs inside one of the engine's built-ins
// past the call's budgets is stopped inside it, within the budget and a
// stated margin of processor time and memory, with one line naming the
// plugin's own file (not plugins/init.js, which calls it).
struct BuiltinCase {
    const char* name;
    const char* statement;
    const char* stopMessage;
    // The time budget of the call (the memory cases' is long, so that
    // their memory bound stops them however slowly they allocate), the
    // main-thread seconds the stopped second or start may take, and its
    // peak resident growth.
    std::chrono::steady_clock::duration budget;
    double seconds;
    int64_t growth;
    // The plugin's hook that runs it: "load" or "update".
    const char* hook;
};

void PrintTo(const BuiltinCase& c, std::ostream* out) {
    *out << c.name << " in " << c.hook;
}

std::vector<BuiltinCase> builtinCases() {
    const BuiltinCase cases[] = {
        {"sort of a sparse array 1e9 long", "var a = []; a.length = 1e9; a[7] = 1; a.sort();",
         "script stopped after 1 s", BUDGET, 3.0, static_cast<int64_t>(96 * MB), ""},
        {"catastrophic regular expression", "/(a+)+b/.test('a'.repeat(40));", "script stopped after 1 s",
         BUDGET, 3.0, static_cast<int64_t>(96 * MB), ""},
        // Two gigabytes of text (a billion characters of two bytes) built by
        // one join: whichever of the two 1024 MB bounds meets it first, far
        // inside its 120 s budget. Its processor time grows with the load on
        // the machine's memory: 8.5 to 13.6 s measured beside a sanitizer
        // test run and eight busy loops.
        {"string building", "new Array(1 << 26).join('\\u0100123456789abcdef');", "1024 MB", 120s, 30.0,
         static_cast<int64_t>(1280 * MB), ""},
    };
    std::vector<BuiltinCase> all;
    for (const BuiltinCase& c : cases) {
        for (const char* hook : {"load", "update"}) {
            all.push_back(c);
            all.back().hook = hook;
        }
    }
    return all;
}

class HostileBuiltinGameTest : public HostileScriptGameTest, public ::testing::WithParamInterface<BuiltinCase> {};

// Each case an entry of its own: a case takes a few seconds of a stopped
// budget, and the string building one a gigabyte.
INSTANTIATE_TEST_SUITE_P(Builtins, HostileBuiltinGameTest, ::testing::ValuesIn(builtinCases()));

TEST_P(HostileBuiltinGameTest, ScriptBuiltinsThatRunPastTheBudgetsAreStoppedInsideWithALineNamingThePlugin) {
    const BuiltinCase& c = GetParam();
    const std::string hook = c.hook;
    writePlugin("({ name: 'p', " + hook + ": function () {\n  " + c.statement + "\n} })");
    const ResourceMeter meter;
    ASSERT_TRUE(meter.hasPeak());
    const double start = ResourceMeter::threadCpuSeconds();
    startPlayer(c.budget);
    ASSERT_EQ(currentSceneId(), 20);
    // The start and its frames hold the stop, beside the player's own work.
    const bool inLoad = hook == "load";
    const double seconds = ResourceMeter::threadCpuSeconds() - start;
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(seconds, c.seconds + FAST_FRAMES_SECONDS + 1.5);
        EXPECT_LT(meter.growthBytes(), c.growth + ResourceMeter::FREED_HELD_BYTES);
    }
    RecordProperty(std::string(c.name) + " in " + hook + ": main-thread seconds / peak resident growth MB",
                   std::to_string(seconds) + " / " + std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)));
    secondWithin(FAST_FRAMES_SECONDS, "a later second");
    EXPECT_EQ(stops(), 1u);
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                // Sanitized, the memory the engine takes is not seen and the
                                // time budget may stop it first.
                                const char* const message = ResourceMeter::SANITIZED ? "script stopped" : c.stopMessage;
                                return line.rfind("plugins/p.js:2:", 0) == 0 && line.find(message) != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, inLoad ? "Runtime error: Zerv.plugins.reload("
                                       : "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 "
                                         "(plugins/p.js); plugin 1 is turned off."),
              1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(currentSceneId(), 20);
}

// A plugin that makes a call on line 3, in its load or once in its first
// update, and counts its updates.
std::string withHookAndCall(const std::string& hook, const std::string& call) {
    std::string plugin = R"(({ name: 'p', updates: 0, tried: false,
  parse: function () {
    CALL
    Zerv.log('went on');
  },
  load: function () { if ('HOOK' === 'load') this.parse(); },
  update: function () {
    this.updates++;
    if ('HOOK' === 'update' && !this.tried) { this.tried = true; this.parse(); }
  } }))";
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"CALL", call}, {"HOOK", hook}}) {
        for (size_t at = plugin.find(key); at != std::string::npos; at = plugin.find(key, at + value.size()))
            plugin.replace(at, key.size(), value);
    }
    return plugin;
}

// A plugin's JSON.parse given a text past the parse's bounds is refused
// before the parse makes anything: one line names the plugin's own file,
// and the plugin catches the RangeError and goes on or, when it does not,
// its hook fails as on any other error. Nothing is stopped or turned off:
// its update goes on running.
TEST_F(HostileScriptGameTest, AJsonParsePastItsBoundsIsRefusedWithALineNamingThePluginWhichGoesOn) {
    struct Case {
        const char* name;
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        {"10,000,000 nested arrays", "'['.repeat(1e7) + ']'.repeat(1e7)",
         "JSON.parse was given a text nested more than 10000 deep"},
        // More objects than the engine's parser makes in a few seconds.
        {"five million objects", "'[' + '{},'.repeat(5e6) + '{}]'",
         "JSON.parse was given a text of 5000002 arrays, objects and strings; it makes at most 4194304"},
    };
    for (const Case& c : cases) {
        for (const char* hook : {"load", "update"}) {
            for (const bool caught : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + " in " + hook + (caught ? ", caught" : ", not caught"));
                restartCase();
                const std::string parse = std::string("JSON.parse(") + c.text + ");";
                writePlugin(withHookAndCall(
                    hook,
                    caught ? "try { " + parse + " } catch (e) { Zerv.log('caught: ' + e.name); }" : parse));
                const ResourceMeter meter;
                ASSERT_TRUE(meter.hasPeak());
                const double start = ResourceMeter::threadCpuSeconds();
                startPlayer();
                ASSERT_EQ(currentSceneId(), 20);
                const double seconds = ResourceMeter::threadCpuSeconds() - start;
                if (!ResourceMeter::SANITIZED) {
                    EXPECT_LT(seconds, 2.0 + FAST_FRAMES_SECONDS + 1.5);
                    EXPECT_LT(meter.growthBytes(),
                              static_cast<int64_t>(96 * MB) + ResourceMeter::FREED_HELD_BYTES);
                }
                secondWithin(FAST_FRAMES_SECONDS, "a later second");
                EXPECT_EQ(stops(), 0u);
                const std::vector<std::string> lines = consoleLines();
                EXPECT_EQ(countLines(lines, std::string("plugins/p.js:3:") + c.refusal), 1u)
                    << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, c.refusal), caught ? 1u : 2u) << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, "caught: RangeError"), caught ? 1u : 0u)
                    << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, std::string("p: ") + hook + " failed: RangeError: " + c.refusal),
                          caught ? 0u : 1u)
                    << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, "went on"), caught ? 1u : 0u) << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, "script stopped"), 0u) << ::testing::PrintToString(lines);
                EXPECT_EQ(countLines(lines, "turned off"), 0u) << ::testing::PrintToString(lines);
                EXPECT_FALSE(isJsPluginTurnedOff(1));
                // The plugin's update goes on.
                engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
                JS::RootedValue before(core->getGlobalContext());
                ASSERT_TRUE(core->evalString("Zerv.plugins.find(1).plugin.updates", &before));
                runFrames(5);
                JS::RootedValue after(core->getGlobalContext());
                ASSERT_TRUE(core->evalString("Zerv.plugins.find(1).plugin.updates", &after));
                ASSERT_TRUE(before.isNumber() && after.isNumber());
                EXPECT_EQ(after.toNumber() - before.toNumber(), 5.0);
                EXPECT_EQ(currentSceneId(), 20);
            }
        }
    }
}

// What stops or refuses a script while the plugins start is told on the log
// (as an error of plugins/prepare.js is), and the game starts all the same.
TEST_F(HostileScriptGameTest, ScriptsStoppedOrRefusedWhileThePluginsStartAreToldOnTheLog) {
    struct Case {
        const char* name;
        const char* topOfInit;
        const char* plugin;
        std::vector<const char*> logLines;
        uint64_t stops;
    };
    const Case cases[] = {
        {"endless loop at the top of init.js", "for (;;) {}\n", "({ name: 'p' })",
         {"plugins/init.js:1:script stopped after 1 s"}, 1},
        {"endless loop in load", "", "({ name: 'p', load: function () { for (;;) {} } })",
         {"plugins/p.js:1:script stopped after 1 s", "Plugin 1 (plugins/p.js) is not loaded"}, 1},
        {"syntax error", "", "({ name: 'p', load: function () { ) })",
         {"plugins/p.js:1:SyntaxError", "Plugin 1 (plugins/p.js) is not loaded"}, 0},
        // Each job queues two more: jobs are waiting when the drain stops.
        {"endless promise chain", "",
         "({ name: 'p', load: function () { (function f() { Promise.resolve().then(f); Promise.resolve().then(f); "
         "})(); } })",
         {"script stopped after 1 s", "Runtime error: the promise jobs were stopped, and the "}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartCase();
        e2etest::writeDemoStartup(game(), c.topOfInit);
        writePlugin(c.plugin);
        testsupport::WarningCapture log;
        startPlayer();
        ASSERT_EQ(currentSceneId(), 20);
        secondWithin(FAST_FRAMES_SECONDS, "the second after the start");
        for (const char* line : c.logLines) EXPECT_EQ(log.count(line), 1) << line << "\n" << log.all();
        EXPECT_EQ(stops(), c.stops);
    }
}

// A native plugin's library beside it, found through $ORIGIN, is checked
// whole before the loader sees either: cut at 4 KB it refuses the plugin by
// name (the loader would fault on it); whole, the plugin loads and uses it.
// A FIFO named like a library is told, not opened.
TEST_F(HostileScriptGameTest, ANativePluginWhoseLibraryBesideItIsCutIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        bool cut;
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"cut", true, "Native plugin withdep.so is not loaded: its library libdep.so.1 is not whole: ", "none"},
        {"whole", false, nullptr, "withdep answers 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartCase();
        addNative("withdep.so", "withdep.so");
        const std::string dependency = apptest::readFile(std::string(ZERV_TEST_PLUGIN_DIR) + "/libdep.so.1");
        ASSERT_GT(dependency.size(), 4096u);
        apptest::writeFile(game() + "plugins/linux/libdep.so.1", c.cut ? dependency.substr(0, 4096) : dependency);
        fs::remove(game() + "plugins/linux/pipe.so");
        ASSERT_EQ(::mkfifo((game() + "plugins/linux/pipe.so").c_str(), 0600), 0);
        writePlugin(R"(({ name: 'p', update: function () {
  if (this.said) return;
  this.said = true;
  Zerv.log('native: ' + (typeof native_withdep === 'function' ? native_withdep() : 'none'));
} }))");
        const ResourceMeter meter;
        startPlayer();
        ASSERT_EQ(currentSceneId(), 20);
        runFrames(5);
        // The start with the check, within the budget of the table's other
        // rows.
        EXPECT_LE(meter.elapsedCpuSeconds(), 30.0);
        EXPECT_LE(meter.growthBytes(), static_cast<int64_t>(256 * MB) + ResourceMeter::FREED_HELD_BYTES);
        RecordProperty(std::string(c.name) + ": CPU seconds / peak resident growth MB",
                       std::to_string(meter.elapsedCpuSeconds()) + " / " +
                           std::to_string(meter.growthBytes() / static_cast<int64_t>(MB)));
        const std::vector<std::string> lines = consoleLines();
        EXPECT_EQ(countLines(lines, "Native plugin pipe.so is not loaded: it is a FIFO."), 1u)
            << ::testing::PrintToString(lines);
        if (c.line) {
            EXPECT_EQ(countLines(lines, c.line), 1u) << ::testing::PrintToString(lines);
        }
        EXPECT_EQ(countLines(lines, std::string("native: ") + c.answer), 1u)
            << ::testing::PrintToString(lines);
    }
}

}  // namespace
