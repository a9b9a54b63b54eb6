// Code runs as the plugin whose file holds it, played through the player
// with the demo's plugin manager beside a quiet plugin. Each row is a game
// whose plugins reach one another's code, where one of them runs away or
// keeps memory without end: in the place of one of the manager's hooks (a
// wrapper function, a proxy, a bound function, an accessor, each calling
// what it replaced, chained through other plugins), in a callback a library
// calls or defers through a promise, in a weak map, or as text it writes
// into a library's array, object or Map (in its update, a promise reaction
// of its own, after an await, or in a callback the library calls in its
// own update) beside a plugin that writes a little there
// and makes much garbage. The plugin whose code it is alone is
// turned off; what it put in a hook's place gives way to what it replaced;
// the quiet plugin and every plugin left on update every frame of a long
// run, a save and a load reach every live plugin's data, and no stop names
// no one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PluginBlameFixture.h"
#include "script/JsPluginHooks.h"
#include "script/JsPlugins.h"
#include "support/LogCapture.h"

namespace {

using e2etest::consoleLines;
using e2etest::countLines;
using zerv::data::EnumProjectSystemSwitch;

constexpr uint64_t MB = uint64_t{1} << 20;
constexpr uint64_t GB = uint64_t{1} << 30;

// The game with these plugin records in place of the fixture's four.
std::string projectJson(const std::string& plugins) {
    return e2etest::projectOpening("Blame", 320, 180) + R"(,
      "pluginList": [)" +
           plugins + R"(],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// The fixture's quiet plugin that also keeps data in a save.
const char* const kQuietWithData = R"(({
  name: 'quiet', frames: 0, data: 'quiet-first',
  update: function () { this.frames++; Zerv.quietFrames = this.frames; },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";

class PluginOwnerGameTest : public e2etest::PluginBlameGameTest {
protected:
    void SetUp() override {
        PluginBlameGameTest::SetUp();
        if (IsSkipped()) return;
        apptest::writeFile(game() + "plugins/quiet.js", kQuietWithData);
    }

    static std::string member(int id, const char* name) {
        return "Zerv.plugins.find(" + std::to_string(id) + ").plugin." + name;
    }

    // Each plugin on whose data is a text: changed after a save, and back
    // as the save kept it after a load.
    void expectSaveAndLoadReachEveryLivePlugin() {
        std::vector<std::pair<int, std::string>> data;
        for (int id = 1; id <= 4; ++id) {
            if (isJsPluginTurnedOff(id) || text("typeof " + member(id, "data")) != "string") continue;
            data.emplace_back(id, text(member(id, "data")));
        }
        ASSERT_FALSE(data.empty());
        request(EnumProjectSystemSwitch::SaveFile, 1);
        for (const auto& [id, saved] : data)
            ASSERT_TRUE(core()->evalString(member(id, "data") + " = 'changed';"));
        request(EnumProjectSystemSwitch::LoadFile, 1);
        for (const auto& [id, saved] : data) EXPECT_EQ(text(member(id, "data")), saved) << "plugin " << id;
    }
};

// A plugin that wraps updatePlugins in its load with a function that
// counts its calls, does `more` and calls what it replaced.
std::string wrapperPlugin(const std::string& name, const std::string& more = "") {
    return "({ name: '" + name + "', calls: 0, frames: 0, data: '" + name +
           "-first',\n"
           "  load: function () {\n"
           "    var self = this, update = Zerv.plugins.updatePlugins, kept = [];\n"
           "    Zerv.plugins.updatePlugins = function (seconds) {\n"
           "      self.calls++; " +
           more +
           "\n"
           "      return update.call(this, seconds); };\n"
           "  },\n"
           "  update: function () { this.frames++; },\n"
           "  getInternal: function () { return this.data; },\n"
           "  setInternal: function (value) { this.data = value; } })";
}
const char* const kRunsAway = "if (self.calls === 30) { for (;;) {} }";
const char* const kKeepsMemory = "kept.push(new Array(1 << 20).fill(1));";

// Counts its frames and keeps data in a save.
const char* const kOther = R"(({ name: 'other', frames: 0, data: 'other-first',
  update: function () { this.frames++; },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; } }))";

enum class Stop {
    // An endless loop, in a call allowed 200 ms.
    Runaway,
    // Memory kept without end, on a machine of 1 GB (a scripts' ceiling of
    // 256 MB).
    Memory,
};

struct OwnerRow {
    const char* name;
    // plugins/leak.js (2) and plugins/other.js (3).
    std::string leak;
    std::string other;
    // The plugin turned off, and how.
    int turnedOff;
    Stop stop;
    // The links of updatePlugins' chain left after (the manager's own
    // counted), and whether the turn-off line says a hook could not be
    // given back.
    size_t linksAfter = 1;
    bool keptInPlace = false;
    // plugins/spare.js (4).
    std::string spare = "({ name: 'spare' })";
    // A line the stop or the turn-off gives (empty: none looked for).
    std::string line;
    // Whether what the plugin turned off wrote stays held by another
    // plugin (counted against it: the others keep their room).
    bool heldByAnother = false;
};

void PrintTo(const OwnerRow& row, std::ostream* out) {
    *out << row.name;
}

// A library other plugins call: it defers what they hand it through a
// promise, and calls each callback they give it in its own update.
const char* const kLibrary = R"(({ name: 'lib', frames: 0, data: 'lib-first',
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
  setInternal: function (value) { this.data = value; } }))";
// Uses the library every frame, as a valid plugin does.
const char* const kCalm = R"(({ name: 'calm', frames: 0, called: 0, deferred: 0,
  load: function () { var self = this; Lib.on(function () { self.called++; }); },
  update: function () {
    this.frames++;
    var self = this;
    Lib.later(function () { self.deferred++; });
  } }))";

// A library that keeps a namespace of its own, made as it loads.
std::string library(const char* made) {
    return std::string("({ name: 'lib', frames: 0, load: function () { globalThis.Lib = ") + made +
           "; },\n  update: function () { this.frames++; } })";
}
// Writes `megabytes` of new text a frame into the library with `write`
// (`text` the new text), read once so that it has characters of its own.
std::string writer(int megabytes, const char* write) {
    return std::string(
               "({ name: 'writer', frames: 0, update: function () {\n  this.frames++; var text = "
               "'x'.repeat(") +
           std::to_string(megabytes) + " << 20) + this.frames; text.charCodeAt(0);\n  " + write + "\n} })";
}
const char* const kNamedLeak = "plugin 2 (plugins/leak.js) kept at least ";
const OwnerRow kRows[] = {
    {"a proxy whose apply trap calls through, running away",
     "({ name: 'proxy', calls: 0, load: function () {\n"
     "  var self = this;\n"
     "  Zerv.plugins.updatePlugins = new Proxy(Zerv.plugins.updatePlugins, { apply: function (target, t, "
     "args) {\n"
     "    if (++self.calls === 30) { for (;;) {} }\n"
     "    return Reflect.apply(target, t, args); } });\n} })",
     kOther, 2, Stop::Runaway},
    {"a proxy that keeps memory in its apply trap",
     "({ name: 'proxy', load: function () {\n"
     "  var kept = [];\n"
     "  Zerv.plugins.updatePlugins = new Proxy(Zerv.plugins.updatePlugins, { apply: function (target, t, "
     "args) {\n"
     "    kept.push(new Array(1 << 20).fill(1));\n"
     "    return Reflect.apply(target, t, args); } });\n} })",
     kOther, 2, Stop::Memory},
    {"a bound function",
     "({ name: 'bound', calls: 0, load: function () {\n"
     "  var update = Zerv.plugins.updatePlugins;\n"
     "  Zerv.plugins.updatePlugins = function (seconds) {\n"
     "    if (++this.calls === 30) { for (;;) {} }\n"
     "    return update.call(Zerv.plugins, seconds); }.bind(this);\n} })",
     kOther, 2, Stop::Runaway},
    {"an accessor pair",
     "({ name: 'accessor', calls: 0, load: function () {\n"
     "  var self = this, update = Zerv.plugins.updatePlugins;\n"
     "  var mine = function (seconds) {\n"
     "    if (++self.calls === 30) { for (;;) {} }\n"
     "    return update.call(this, seconds); };\n"
     "  Object.defineProperty(Zerv.plugins, 'updatePlugins', { configurable: true, enumerable: true,\n"
     "    get: function () { return mine; }, set: function (value) { update = value; } });\n} })",
     kOther, 2, Stop::Runaway},
    {"a wrapper of a plugin stopped in its load by an endless loop",
     "({ name: 'loader', load: function () {\n"
     "  var update = Zerv.plugins.updatePlugins;\n"
     "  Zerv.plugins.updatePlugins = function (seconds) { return update.call(this, seconds); };\n"
     "  for (;;) {}\n} })",
     kOther, 2, Stop::Runaway},
    {"a wrapper of a plugin stopped in its load for the memory it keeps",
     "({ name: 'loader', load: function () {\n"
     "  var update = Zerv.plugins.updatePlugins, kept = [];\n"
     "  Zerv.plugins.updatePlugins = function (seconds) { return update.call(this, seconds); };\n"
     "  for (;;) kept.push(new Array(1 << 20).fill(1));\n} })",
     kOther, 2, Stop::Memory},
    // Plugin 2 wraps the manager's, plugin 3 wraps plugin 2's.
    {"the lower of two wrappers, running away", wrapperPlugin("lower", kRunsAway), wrapperPlugin("upper"), 2,
     Stop::Runaway, 2},
    {"the lower of two wrappers, keeping memory", wrapperPlugin("lower", kKeepsMemory),
     wrapperPlugin("upper"), 2, Stop::Memory, 2},
    {"the upper of two wrappers", wrapperPlugin("lower"), wrapperPlugin("upper", kRunsAway), 3, Stop::Runaway,
     2},
    // Its wrappers, one over another, are one link of the chain.
    {"a fresh wrapper every frame",
     "({ name: 'fresh', frames: 0, update: function () {\n"
     "  var update = Zerv.plugins.updatePlugins;\n"
     "  if (++this.frames === 300) { for (;;) {} }\n"
     "  Zerv.plugins.updatePlugins = function (seconds) { return update.call(this, seconds); };\n} })",
     kOther, 2, Stop::Runaway},
    // Its wrapper stays in place, passed by: the line says so.
    {"a wrapper that cannot be taken out of its place",
     "({ name: 'fixed', load: function () {\n"
     "  var update = Zerv.plugins.updatePlugins, kept = [];\n"
     "  Object.defineProperty(Zerv.plugins, 'updatePlugins', { writable: false, configurable: false,\n"
     "    value: function (seconds) {\n"
     "      kept.push(new Array(1 << 20).fill(1)); return update.call(this, seconds); } });\n} })",
     kOther, 2, Stop::Memory, 2, true, "({ name: 'spare' })",
     "Zerv.plugins.updatePlugins could not be given back to what it replaced"},
    // An accessor whose setter puts what is assigned over it: a classic
    // wrapper (plugin 3) then stands over it, holding the function its
    // getter gave, which the player noted as it was given: that function
    // gives way to what the accessor replaced.
    {"an accessor below a wrapper",
     "({ name: 'accessor', calls: 0, load: function () {\n"
     "  var self = this, update = Zerv.plugins.updatePlugins;\n"
     "  var mine = function (seconds) {\n"
     "    if (++self.calls === 30) { for (;;) {} }\n"
     "    return update.call(this, seconds); };\n"
     "  Object.defineProperty(Zerv.plugins, 'updatePlugins', { configurable: true,\n"
     "    get: function () { return mine; },\n"
     "    set: function (value) { Object.defineProperty(Zerv.plugins, 'updatePlugins',\n"
     "      { value: value, writable: true, configurable: true, enumerable: true }); } });\n} })",
     wrapperPlugin("upper"), 2, Stop::Runaway, 2},
    // A library's helper builds the wrapper around the plugin's function
    // (the wrapper is the library's code, put in place by the plugin's
    // call); a classic wrapper (plugin 4) stands over it.
    {"a library's wrapper around a plugin's function",
     "({ name: 'hooks', frames: 0, load: function () {\n"
     "  globalThis.Hooks = { around: function (object, name, fn) {\n"
     "    var old = object[name];\n"
     "    object[name] = function () { return fn.call(this, old, arguments); }; } };\n"
     "}, update: function () { this.frames++; } })",
     "({ name: 'user', calls: 0, load: function () {\n"
     "  var self = this;\n"
     "  Hooks.around(Zerv.plugins, 'updatePlugins', function (old, args) {\n"
     "    if (++self.calls === 30) { for (;;) {} }\n"
     "    return old.apply(this, args); });\n} })",
     3, Stop::Runaway, 2, false, wrapperPlugin("upper")},
    // A manager of its own put in the manager's place, made from it.
    {"a manager made with Object.create from the manager",
     "({ name: 'manager', calls: 0, load: function () {\n"
     "  var self = this, base = Zerv.plugins, mine = Object.create(base);\n"
     "  mine.updatePlugins = function (seconds) {\n"
     "    if (++self.calls === 30) { for (;;) {} }\n"
     "    return base.updatePlugins.call(this, seconds); };\n"
     "  Zerv.plugins = mine;\n} })",
     kOther, 2, Stop::Runaway},
    // A proxy of the manager itself, or of Zerv, in its place, whose get
    // trap runs away: what it covered is put back.
    {"a proxy of the manager in its place",
     "({ name: 'proxy', calls: 0, load: function () {\n"
     "  var self = this;\n"
     "  Zerv.plugins = new Proxy(Zerv.plugins, { get: function (target, key) {\n"
     "    if (key === 'updatePlugins' && ++self.calls === 30) { for (;;) {} }\n"
     "    return Reflect.get(target, key, target); } });\n} })",
     kOther, 2, Stop::Runaway},
    {"a proxy of Zerv in its place",
     "({ name: 'proxy', calls: 0, load: function () {\n"
     "  var self = this;\n"
     "  globalThis.Zerv = new Proxy(Zerv, { get: function (target, key) {\n"
     "    if (key === 'plugins' && ++self.calls === 30) { for (;;) {} }\n"
     "    return Reflect.get(target, key, target); } });\n} })",
     kOther, 2, Stop::Runaway},
    // A runaway callback is its maker's, whoever calls it: the library
    // (plugin 2) defers it through its own `then`, or calls it in its own
    // update; the library and its other users go on.
    {"a runaway callback deferred through a library's then", kLibrary,
     "({ name: 'user', frames: 0, update: function () {\n"
     "  this.frames++; if (this.frames === 30) Lib.later(function () { for (;;) {} });\n} })",
     3, Stop::Runaway, 1, false, kCalm,
     "a script call was stopped in plugin 3 (plugins/other.js); plugin 3 is turned off."},
    {"a runaway callback a library calls in its own update", kLibrary,
     "({ name: 'user', load: function () {\n"
     "  var calls = 0; Lib.on(function () { if (++calls >= 120) for (;;) {} });\n} })",
     3, Stop::Runaway, 1, false, kCalm,
     "Zerv.plugins.updatePlugins was stopped in plugin 3 (plugins/other.js); plugin 3 is turned off."},
    // Memory its code made, wherever it keeps it: in a weak map of its own
    // under a key it keeps, as text it grows in place in a library's
    // (plugin 3's) array, Map or object, the last beside a plugin (4) that
    // writes a little into the same object each frame and makes 8 MB of
    // garbage.
    {"memory kept through a weak map of its own",
     "({ name: 'leak', key: {}, map: new WeakMap(), frames: 0, update: function () {\n"
     "  this.frames++; var kept = this.map.get(this.key); if (!kept) this.map.set(this.key, kept = []);\n"
     "  kept.push(new Array(1 << 20).fill(1));\n} })",
     kOther, 2, Stop::Memory, 1, false, "({ name: 'spare' })", kNamedLeak},
    {"text grown in place in a library's array", writer(4, "Lib.lines[0] += text;"),
     library("{ lines: [''] }"), 2, Stop::Memory, 1, false, "({ name: 'spare' })", kNamedLeak, true},
    // The same text written in a promise reaction of its own, and after an
    // await of its async update: its code all the same.
    {"text grown in place in a library's array from a promise reaction",
     writer(4, "Promise.resolve().then(function () { Lib.lines[0] += text; });"), library("{ lines: [''] }"),
     2, Stop::Memory, 1, false, "({ name: 'spare' })", kNamedLeak, true},
    {"text grown in place in a library's array after an await",
     "({ name: 'writer', frames: 0, update: async function () {\n"
     "  this.frames++; var text = 'x'.repeat(4 << 20) + this.frames; text.charCodeAt(0);\n"
     "  await null; Lib.lines[0] += text;\n} })",
     library("{ lines: [''] }"), 2, Stop::Memory, 1, false, "({ name: 'spare' })", kNamedLeak, true},
    // The same text written by a callback the library (plugin 2) calls in
    // its own update: the callback's code, not the library's. The library,
    // the quiet plugin and the spare go on.
    {"text grown in place in a library's array by a callback it calls in its update",
     "({ name: 'lib', frames: 0, load: function () {\n"
     "  globalThis.Lib = { lines: [''], callbacks: [], on: function (f) { this.callbacks.push(f); } };\n"
     "}, update: function () {\n"
     "  this.frames++; Lib.callbacks.forEach(function (f) { f(); });\n} })",
     "({ name: 'user', frames: 0, load: function () {\n"
     "  var self = this; Lib.on(function () {\n"
     "    var text = 'x'.repeat(4 << 20) + (++self.frames); text.charCodeAt(0); Lib.lines[0] += text; });\n"
     "} })",
     3, Stop::Memory, 1, false, "({ name: 'spare', frames: 0, update: function () { this.frames++; } })",
     "plugin 3 (plugins/other.js) kept at least ", true},
    {"a Map value grown in place in a library's Map",
     writer(4, "Lib.map.set('log', Lib.map.get('log') + text);"),
     library("{ map: new Map([['log', ''], ['status', '']]) }"), 2, Stop::Memory, 1, false,
     "({ name: 'spare' })", kNamedLeak, true},
    {"text grown in a library's object beside a plugin that writes a little there and makes garbage",
     writer(2, "Lib.board.log += text;"), library("{ board: { log: '', status: '' } }"), 2, Stop::Memory, 1,
     false,
     "({ name: 'status', frames: 0, update: function () {\n"
     "  this.frames++; Lib.board.status = 'frame ' + this.frames;\n"
     "  var garbage = new Float64Array(1 << 20); this.made = garbage.length;\n} })",
     kNamedLeak, true},
};

class PluginOwnerRowTest : public PluginOwnerGameTest, public ::testing::WithParamInterface<OwnerRow> {};

INSTANTIATE_TEST_SUITE_P(Owners, PluginOwnerRowTest, ::testing::ValuesIn(kRows));

TEST_P(PluginOwnerRowTest, ThePluginWhoseCodeItIsIsTurnedOffAloneAndTheRestGoOn) {
    const OwnerRow& row = GetParam();
    writePlugins(row.leak, row.other);
    apptest::writeFile(game() + "plugins/spare.js", row.spare);
    if (row.stop == Stop::Memory) {
        ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    } else {
        ASSERT_NO_FATAL_FAILURE(startPlayer(0, std::chrono::milliseconds(200)));
    }
    for (int frame = 0; frame < 600 && !isJsPluginTurnedOff(row.turnedOff); ++frame) {
        // Its wrappers, however many, stay one link over the manager's.
        EXPECT_LE(jsPluginHookLinks("updatePlugins"), 3u);
        runFrames(1);
    }
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(isJsPluginTurnedOff(row.turnedOff)) << ::testing::PrintToString(lines);
    const uint64_t stops = core()->getStopCount();
    // The frames of the quiet plugin and of each plugin left on that counts
    // them (or the calls of its wrapper).
    std::vector<std::string> counters = {"Zerv.quietFrames"};
    for (int id : {2, 3, 4}) {
        for (const char* name : {"frames", "calls"}) {
            if (!isJsPluginTurnedOff(id) && text("typeof " + member(id, name)) == "number")
                counters.push_back(member(id, name));
        }
    }
    std::vector<double> before;
    for (const std::string& counter : counters) before.push_back(number(counter));
    runFrames(600);
    lines = consoleLines();

    for (size_t i = 0; i < counters.size(); ++i)
        EXPECT_EQ(number(counters[i]) - before[i], 600.0) << counters[i] << ::testing::PrintToString(lines);
    EXPECT_EQ(core()->getStopCount(), stops) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << ::testing::PrintToString(lines);
    if (!row.line.empty())
        EXPECT_EQ(countLines(lines, row.line), 1u) << row.line << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "updatePlugins is turned off"), 0u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "could not be given back"), row.keptInPlace ? 1u : 0u)
        << ::testing::PrintToString(lines);
    if (row.keptInPlace) {
        EXPECT_EQ(countLines(lines, "and the rest goes on"), 0u) << ::testing::PrintToString(lines);
    }
    EXPECT_EQ(jsPluginHookLinks("updatePlugins"), row.linksAfter);
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(isJsPluginTurnedOff(id), id == row.turnedOff) << id;
    // What it wrote that another still holds is counted against it alone,
    // and the scripts hold no more than that past their bound.
    if (row.heldByAnother) EXPECT_GT(core()->getHeapAllowance(), 16 * MB);
    if (row.stop == Stop::Memory) {
        core()->garbageCollect();
        EXPECT_LT(core()->getHeldBytes(), core()->getHeapLimit() + core()->getHeapLimit() / 4);
    }
    ASSERT_NO_FATAL_FAILURE(expectSaveAndLoadReachEveryLivePlugin());
    EXPECT_EQ(core()->getStopCount(), stops) << ::testing::PrintToString(consoleLines());
}

// A plugin that put functions of its own in place of the manager's
// updatePlugins and setPluginInternals (and keeps memory in the first), and
// another that wrapped updatePlugins after it: once the first is turned off
// its functions give way to what they wrapped, so every other plugin
// updates every frame, and a save and a load hand every other plugin its
// data.
TEST_F(PluginOwnerGameTest, AHookATurnedOffPluginWrappedGoesOnForEveryOtherPlugin) {
    writePlugins(
        "({ name: 'wrapper', kept: [], load: function () {\n"
        "  var self = this, update = Zerv.plugins.updatePlugins, set = Zerv.plugins.setPluginInternals;\n"
        "  Zerv.plugins.updatePlugins = function (seconds) {\n"
        "    self.kept.push(new Array(1 << 20).fill(1)); return update.call(this, seconds); };\n"
        "  Zerv.plugins.setPluginInternals = function (text, off) { return set.call(this, text, off); };\n"
        "} })",
        "({ name: 'other', frames: 0, data: 'first',\n"
        "  update: function () { this.frames++; },\n"
        "  getInternal: function () { return this.data; },\n"
        "  setInternal: function (value) { this.data = value; } })");
    apptest::writeFile(game() + "plugins/spare.js",
                       "({ name: 'spare', calls: 0, load: function () {\n"
                       "  var self = this, update = Zerv.plugins.updatePlugins;\n"
                       "  Zerv.plugins.updatePlugins = function (seconds) { self.calls++; "
                       "return update.call(this, seconds); };\n} })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(1 * GB));
    for (int frame = 0; frame < 256 && !isJsPluginTurnedOff(2); ++frame) runFrames(1);
    ASSERT_TRUE(isJsPluginTurnedOff(2)) << ::testing::PrintToString(consoleLines());
    const double quiet = number("Zerv.quietFrames");
    const double frames = number("Zerv.plugins.find(3).plugin.frames");
    const double calls = number("Zerv.plugins.find(4).plugin.calls");
    core()->garbageCollect();
    const uint64_t heldAtStop = core()->getHeldBytes();
    runFrames(60);
    EXPECT_EQ(number("Zerv.quietFrames") - quiet, 60.0);
    EXPECT_EQ(number("Zerv.plugins.find(3).plugin.frames") - frames, 60.0);
    EXPECT_EQ(number("Zerv.plugins.find(4).plugin.calls") - calls, 60.0);
    // Its function keeps nothing more.
    core()->garbageCollect();
    EXPECT_LT(core()->getHeldBytes(), heldAtStop + 4 * MB);

    request(EnumProjectSystemSwitch::SaveFile, 1);
    ASSERT_TRUE(core()->evalString("Zerv.plugins.find(3).plugin.data = 'changed';"));
    request(EnumProjectSystemSwitch::LoadFile, 1);
    EXPECT_EQ(text("Zerv.plugins.find(3).plugin.data"), "first");
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
    EXPECT_FALSE(isJsPluginTurnedOff(3));
    EXPECT_FALSE(isJsPluginTurnedOff(4));
    EXPECT_EQ(countLines(lines, "plugin 2 (plugins/leak.js) kept at least "), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "could not be given back"), 0u) << ::testing::PrintToString(lines);
}

// What the manager reaches through a plugin runs as that plugin's code: a
// name whose conversion to text never returns (the manager names a plugin
// whose update threw) and an update that is a getter that never returns
// each turn off their own plugin; the manager's update goes on for the
// quiet plugin every frame.
TEST_F(PluginOwnerGameTest, AConversionOrAGetterTheManagerReachesRunsAsItsPlugin) {
    writePlugins(
        "({ name: { toString: function () { while (true) {} } },\n"
        "  update: function () { throw new Error('bad'); } })",
        "({ name: 'getter', get update() { while (true) {} } })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(0, std::chrono::milliseconds(200)));
    const std::vector<std::string> lines = consoleLines();
    EXPECT_TRUE(isJsPluginTurnedOff(2)) << ::testing::PrintToString(lines);
    EXPECT_TRUE(isJsPluginTurnedOff(3)) << ::testing::PrintToString(lines);
    EXPECT_EQ(core()->getStopCount(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugins/leak.js:1:script stopped"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugins/other.js:1:script stopped"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "updatePlugins is turned off"), 0u) << ::testing::PrintToString(lines);
    const double quiet = number("Zerv.quietFrames");
    runFrames(30);
    EXPECT_EQ(number("Zerv.quietFrames") - quiet, 30.0);
    EXPECT_EQ(core()->getStopCount(), 2u);
}

// Two records of one file are two plugins: the second is compiled under a
// name of its own, so that a stop in it names it, turns it off alone and
// silences its code alone; the first plays on.
TEST_F(PluginOwnerGameTest, TwoRecordsOfOneFileAreTwoPlugins) {
    apptest::writeFile(project, projectJson(R"(
        {"id": 1, "name": "quiet", "folder": false, "filename": "plugins/quiet.js", "enabled": true},
        {"id": 2, "name": "twice", "folder": false, "filename": "plugins/twice.js", "enabled": true},
        {"id": 3, "name": "twice again", "folder": false, "filename": "plugins/twice.js", "enabled": true})"));
    apptest::writeFile(game() + "plugins/twice.js",
                       "({ name: 'twice', frames: 0, load: function (id) { this.id = id; },\n"
                       "  update: function () {\n"
                       "    this.frames++; if (this.id === 3 && this.frames === 30) { for (;;) {} } } })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(0, std::chrono::milliseconds(200)));
    for (int frame = 0; frame < 400 && !isJsPluginTurnedOff(3); ++frame) runFrames(1);
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(isJsPluginTurnedOff(3)) << ::testing::PrintToString(lines);
    EXPECT_FALSE(isJsPluginTurnedOff(2));
    EXPECT_EQ(jsPluginOfFile("plugins/twice.js"), 2);
    EXPECT_EQ(jsPluginOfFile("plugins/twice.js (plugin 3)"), 3);
    const double quiet = number("Zerv.quietFrames");
    const double frames = number(member(2, "frames"));
    runFrames(600);
    lines = consoleLines();
    EXPECT_EQ(number("Zerv.quietFrames") - quiet, 600.0);
    EXPECT_EQ(number(member(2, "frames")) - frames, 600.0);
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "plugins/twice.js (plugin 3):3:script stopped"), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "in plugin 3 (plugins/twice.js (plugin 3)); plugin 3 is turned off."), 1u)
        << ::testing::PrintToString(lines);
}

// The quiet plugin's record, then records `first` to `last` of one file.
std::string records(int first, int last, const char* file) {
    std::string list =
        R"({"id": 1, "name": "quiet", "folder": false, "filename": "plugins/quiet.js", "enabled": true})";
    for (int id = first; id <= last; ++id) {
        list += R"(, {"id": )" + std::to_string(id) + R"(, "name": "p)" + std::to_string(id) +
                R"(", "folder": false, "filename": ")" + file + R"(", "enabled": true})";
    }
    return list;
}

// A hundred plugins each put one wrapper of updatePlugins in place, one over
// another: every link is kept, so when the lowest runs away its wrapper
// gives way to the manager's and the 99 above it update on.
TEST_F(PluginOwnerGameTest, EveryOneOfManyWrappersOneOverAnotherGivesWay) {
    testsupport::WarningCapture log;
    constexpr int kLast = 101;
    apptest::writeFile(project, projectJson(records(2, kLast, "plugins/wrap.js")));
    apptest::writeFile(game() + "plugins/wrap.js",
                       "({ name: 'wrap', calls: 0, load: function (id) {\n"
                       "  var self = this, update = Zerv.plugins.updatePlugins;\n"
                       "  Zerv.plugins.updatePlugins = function (seconds) {\n"
                       "    if (++self.calls === 30 && id === 2) { for (;;) {} }\n"
                       "    return update.call(this, seconds); };\n} })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(0, std::chrono::milliseconds(200)));
    EXPECT_EQ(jsPluginHookLinks("updatePlugins"), static_cast<size_t>(kLast));
    for (int frame = 0; frame < 400 && !isJsPluginTurnedOff(2); ++frame) runFrames(1);
    std::vector<std::string> lines = consoleLines();
    ASSERT_TRUE(isJsPluginTurnedOff(2)) << ::testing::PrintToString(lines);
    EXPECT_EQ(jsPluginHookLinks("updatePlugins"), static_cast<size_t>(kLast - 1));
    const double quiet = number("Zerv.quietFrames");
    std::vector<double> calls;
    for (int id = 3; id <= kLast; ++id) calls.push_back(number(member(id, "calls")));
    runFrames(300);
    lines = consoleLines();
    EXPECT_EQ(number("Zerv.quietFrames") - quiet, 300.0) << ::testing::PrintToString(lines);
    for (int id = 3; id <= kLast; ++id) EXPECT_EQ(number(member(id, "calls")) - calls[id - 3], 300.0) << id;
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(log.count("forgotten"), 0) << log.all();
    EXPECT_EQ(countLines(lines, "plugin 2 is turned off."), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "could not be given back"), 0u) << ::testing::PrintToString(lines);
}

// Two plugins that each put a fresh wrapper in place every frame, by turns:
// each keeps its newest links up to the bound, the oldest forgotten (told
// once), and every plugin updates on.
TEST_F(PluginOwnerGameTest, PluginsThatWrapAHookByTurnsKeepABoundedChain) {
    testsupport::WarningCapture log;
    apptest::writeFile(project, projectJson(records(2, 3, "plugins/rewrap.js")));
    apptest::writeFile(
        game() + "plugins/rewrap.js",
        "({ name: 'rewrap', frames: 0, update: function () {\n"
        "  this.frames++; var update = Zerv.plugins.updatePlugins;\n"
        "  Zerv.plugins.updatePlugins = function (seconds) { return update.call(this, seconds); };\n"
        "} })");
    ASSERT_NO_FATAL_FAILURE(startPlayer(0));
    size_t most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        runFrames(1);
        most = std::max(most, jsPluginHookLinks("updatePlugins"));
    }
    const size_t bound = 1 + 2 * JsPluginHooks::MAX_LINKS_PER_PLUGIN;
    EXPECT_EQ(most, bound);
    EXPECT_EQ(jsPluginHookLinks("updatePlugins"), bound);
    EXPECT_EQ(
        log.count("put more than 8 functions in its place between others'; the oldest of them is forgotten"),
        1)
        << log.all();
    std::vector<double> frames;
    for (const std::string& counter :
         {std::string("Zerv.quietFrames"), member(2, "frames"), member(3, "frames")})
        frames.push_back(number(counter));
    runFrames(60);
    EXPECT_EQ(jsPluginHookLinks("updatePlugins"), bound);
    EXPECT_EQ(number("Zerv.quietFrames") - frames[0], 60.0);
    EXPECT_EQ(number(member(2, "frames")) - frames[1], 60.0);
    EXPECT_EQ(number(member(3, "frames")) - frames[2], 60.0);
    EXPECT_EQ(core()->getStopCount(), 0u) << log.all();
}

}  // namespace
