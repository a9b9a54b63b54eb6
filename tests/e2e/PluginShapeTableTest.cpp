// Every shape of code a plugin may put in the place of the manager's
// updatePlugins, wherever it puts it there, alone or under another
// plugin's classic wrapper, running away or keeping memory: one game a row,
// the rows made from the four lists below. Whatever the row, the faulty
// plugin alone is turned off, in one stop; what it put in the hook's place
// is passed by (given back, or told as not given back, and then never as
// if the rest went on), so every other plugin updates every frame after,
// handed its seconds; a save and a load reach every live plugin's data;
// and what the faulty plugin kept is let go.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "PluginTableFixture.h"

namespace {

using e2etest::consoleLines;
using e2etest::countLines;
using e2etest::kFaultFrom;
using e2etest::kFramesAfter;
using e2etest::kLibPlugin;
using e2etest::kMachineBytes;
using e2etest::kQuietPlugin;
using e2etest::kUpperPlugin;
using e2etest::TablePlugin;

constexpr TablePlugin kFaultyPlugin{3, "plugins/faulty.js"};

// The hook's code, made in the faulty plugin's install(), where `self` is
// the plugin's object and `kept` an array of the closure the code is made
// in; FAULT stands for the row's fault. Each calls what it replaced with
// the manager as `this`.
struct Shape {
    const char* name;
    // Statements run first.
    const char* prelude;
    // What is put in updatePlugins' place: a value, or (accessor) a
    // descriptor.
    const char* update;
    bool accessor = false;
    // What is put in setPluginInternals' place, if anything.
    const char* setInternals = nullptr;
    // A method of the plugin the hook's code is, if any: its closure is
    // the file's.
    const char* method = nullptr;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

const Shape kShapes[] = {
    {"PlainFunction", "var old = Zerv.plugins.updatePlugins;",
     "function (seconds) { FAULT return old.call(this, seconds); }"},
    {"Arrow", "var old = Zerv.plugins.updatePlugins;",
     "(seconds) => { FAULT return old.call(Zerv.plugins, seconds); }"},
    {"BoundFunction", "var old = Zerv.plugins.updatePlugins;",
     "function (seconds) { FAULT return old.call(Zerv.plugins, seconds); }.bind(this)"},
    {"BoundWithArguments", "", "this.onUp.bind(this, Zerv.plugins.updatePlugins)", false, nullptr,
     "onUp: function (old, seconds) { var self = this; FAULT return old.call(Zerv.plugins, seconds); },"},
    {"Proxy", "",
     "new Proxy(Zerv.plugins.updatePlugins, { apply: function (target, that, args) {\n"
     "      FAULT return Reflect.apply(target, that, args); } })"},
    // One handler over two hooks, the fault in the update calls alone.
    {"SharedProxyHandler",
     "var update = Zerv.plugins.updatePlugins;\n"
     "    var handler = { apply: function (target, that, args) {\n"
     "      if (target === update) { FAULT } return Reflect.apply(target, that, args); } };",
     "new Proxy(update, handler)", false, "new Proxy(Zerv.plugins.setPluginInternals, handler)"},
    // Its getter gives its wrapper until another plugin puts one of its
    // own over it, which its setter keeps and its getter gives from then
    // on: a classic wrapper over it calls it in turn.
    {"AccessorPair",
     "var below = Zerv.plugins.updatePlugins, over = null;\n"
     "    var mine = function (seconds) { FAULT return below.call(this, seconds); };",
     "{ configurable: true,\n"
     "      get: function () { return over || mine; }, set: function (value) { over = value; } }",
     true},
};

// From the hook's kFaultFrom-th call on.
enum class Fault { RunsAway, KeepsOnItsObject, KeepsInItsClosure };
// Where the faulty plugin puts its hook: in its load, in its first
// update, in a promise reaction of its load, or through a library's
// helper (plugins/lib.js, listed first) it calls in its load.
enum class Where { Load, FirstUpdate, PromiseReaction, LibraryHelper };
// Alone, or under a classic wrapper that plugins/upper.js (listed after
// it) puts over it the same way (in its load for a library's helper).
enum class Stand { Alone, UnderAWrapper };

const char* nameOf(Fault fault) {
    switch (fault) {
        case Fault::RunsAway:
            return "RunningAway";
        case Fault::KeepsOnItsObject:
            return "KeepingMemoryOnItsObject";
        case Fault::KeepsInItsClosure:
            return "KeepingMemoryInItsClosure";
    }
    return "";
}
const char* nameOf(Where where) {
    switch (where) {
        case Where::Load:
            return "InItsLoad";
        case Where::FirstUpdate:
            return "InItsFirstUpdate";
        case Where::PromiseReaction:
            return "InAPromiseReaction";
        case Where::LibraryHelper:
            return "ThroughALibrarysHelper";
    }
    return "";
}
const char* nameOf(Stand stand) {
    return stand == Stand::Alone ? "Alone" : "UnderAWrapper";
}

void PrintTo(Fault fault, std::ostream* out) {
    *out << nameOf(fault);
}
void PrintTo(Where where, std::ostream* out) {
    *out << nameOf(where);
}
void PrintTo(Stand stand, std::ostream* out) {
    *out << nameOf(stand);
}

std::string faultCode(Fault fault) {
    const std::string from = "if (++self.calls >= " + std::to_string(kFaultFrom) + ") ";
    switch (fault) {
        case Fault::RunsAway:
            return from + "{ for (;;) {} }";
        case Fault::KeepsOnItsObject:
            return from + "self.kept.push(new Array(1 << 20).fill(1));";
        case Fault::KeepsInItsClosure:
            return from + "kept.push(new Array(1 << 20).fill(1));";
    }
    return "";
}

std::string withFault(std::string code, Fault fault) {
    const std::string marker = "FAULT";
    for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at))
        code.replace(at, marker.size(), faultCode(fault));
    return code;
}

// The statement that puts `value` in the manager's hook `name`, there or
// through the library's helper.
std::string put(Where where, const char* name, const std::string& value, bool accessor) {
    const std::string quoted = std::string("'") + name + "'";
    if (where == Where::LibraryHelper)
        return std::string(accessor ? "Lib.define" : "Lib.install") + "(Zerv.plugins, " + quoted + ", " +
               value + ");";
    if (accessor) return "Object.defineProperty(Zerv.plugins, " + quoted + ", " + value + ");";
    return std::string("Zerv.plugins.") + name + " = " + value + ";";
}

// A plugin's load and onFirstUpdate (which its first update calls) that
// call its `method` where `where` says.
std::string callsIn(Where where, const std::string& method) {
    const std::string call = "this." + method + "();";
    switch (where) {
        case Where::Load:
        case Where::LibraryHelper:
            return "  load: function () { " + call + " },\n  onFirstUpdate: function () {},\n";
        case Where::FirstUpdate:
            return "  load: function () {},\n  onFirstUpdate: function () { " + call + " },\n";
        case Where::PromiseReaction:
            return "  load: function () { var self = this; Promise.resolve().then(function () { self." +
                   method + "(); }); },\n  onFirstUpdate: function () {},\n";
    }
    return "";
}

std::string faultyPlugin(const Shape& shape, Where where, Fault fault) {
    const bool fileClosure = shape.method != nullptr;
    std::string install = std::string(shape.prelude) + "\n    ";
    if (shape.setInternals) install += put(where, "setPluginInternals", shape.setInternals, false) + "\n    ";
    install += put(where, "updatePlugins", shape.update, shape.accessor);
    const std::string object = "{ name: 'faulty', calls: 0, frames: 0, kept: [], data: 'faulty-first',\n" +
                               callsIn(where, "install") +
                               "  update: function () { if (++this.frames === 1) this.onFirstUpdate(); },\n"
                               "  install: function () {\n"
                               "    var self = this" +
                               (fileClosure ? "" : ", kept = []") + ";\n    " + withFault(install, fault) +
                               "\n  },\n" +
                               (fileClosure ? "  " + withFault(shape.method, fault) + "\n" : "") +
                               "  getInternal: function () { return this.data; },\n"
                               "  setInternal: function (value) { this.data = value; } }";
    if (fileClosure) return "(function () {\n  var kept = [];\n  return " + object + ";\n})()";
    return "(" + object + ")";
}

// Wraps updatePlugins the classic way where `where` says, counting the
// wrapper's calls.
std::string upperPlugin(Where where) {
    return "({ " + e2etest::tickerMembers("upper", "if (this.frames === 1) this.onFirstUpdate();") +
           "  calls: 0,\n" + callsIn(where == Where::LibraryHelper ? Where::Load : where, "wrap") +
           "  wrap: function () {\n"
           "    var self = this, old = Zerv.plugins.updatePlugins;\n"
           "    Zerv.plugins.updatePlugins = function () { self.calls++; return old.apply(this, arguments); "
           "};\n"
           "  } })";
}

std::string libraryPlugin() {
    return "({ " + e2etest::tickerMembers("lib") +
           "  load: function () {\n"
           "    globalThis.Lib = {\n"
           "      install: function (object, name, value) { object[name] = value; },\n"
           "      define: function (object, name, descriptor) { Object.defineProperty(object, name, "
           "descriptor); }\n"
           "    };\n"
           "  } })";
}

using Row = std::tuple<Shape, Where, Stand, Fault>;

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    const auto& [shape, where, stand, fault] = info.param;
    return std::string(shape.name) + nameOf(where) + nameOf(stand) + nameOf(fault);
}

class PluginShapeTableTest : public e2etest::PluginTableGameTest,
                             public ::testing::WithParamInterface<Row> {};

INSTANTIATE_TEST_SUITE_P(EveryShape, PluginShapeTableTest,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::Values(Where::Load, Where::FirstUpdate,
                                                              Where::PromiseReaction, Where::LibraryHelper),
                                            ::testing::Values(Stand::Alone, Stand::UnderAWrapper),
                                            ::testing::Values(Fault::RunsAway, Fault::KeepsOnItsObject,
                                                              Fault::KeepsInItsClosure)),
                         rowName);

TEST_P(PluginShapeTableTest, TheFaultyPluginAloneIsTurnedOffAndTheRestGoOn) {
    const auto& [shape, where, stand, fault] = GetParam();
    std::vector<Written> plugins;
    if (where == Where::LibraryHelper) plugins.push_back({kLibPlugin, libraryPlugin()});
    plugins.push_back({kQuietPlugin, e2etest::quietTicker()});
    plugins.push_back({kFaultyPlugin, faultyPlugin(shape, where, fault)});
    if (stand == Stand::UnderAWrapper) plugins.push_back({kUpperPlugin, upperPlugin(where)});
    writeGame(plugins);
    const bool runsAway = fault == Fault::RunsAway;
    ASSERT_NO_FATAL_FAILURE(
        startPlayer(kMachineBytes, runsAway ? std::chrono::milliseconds(200) : std::chrono::milliseconds(0)));
    const int faulty = kFaultyPlugin.id;
    // The row plays as meant: its hook is in place and called, under the
    // wrapper where it stands under one, and its fault is still to come.
    std::string shown = ::testing::PrintToString(consoleLines());
    ASSERT_EQ(core()->getStopCount(), 0u) << shown;
    ASSERT_GT(number(member(faulty, "calls")), 0.0) << shown;
    ASSERT_LT(number(member(faulty, "calls")), kFaultFrom - 4) << shown;
    if (stand == Stand::UnderAWrapper) {
        ASSERT_GT(number(member(kUpperPlugin.id, "calls")), 0.0) << shown;
    }
    core()->garbageCollect();
    const uint64_t heldBefore = core()->getHeldBytes();

    runToStopAfter(0, kFaultFrom + 64);
    shown = ::testing::PrintToString(consoleLines());
    ASSERT_EQ(core()->getStopCount(), 1u) << shown;
    const auto before = counters({"calls"});
    runFrames(kFramesAfter);
    const std::vector<std::string> lines = consoleLines();
    shown = ::testing::PrintToString(lines);

    // The faulty plugin alone is turned off.
    expectAloneTurnedOff(faulty, {}, shown);
    // Its hook is passed by: every other plugin (and the wrapper over it)
    // runs every frame, handed a number of seconds.
    expectOthersUpdateOn(before, kFramesAfter, shown);
    // What could not be given back is named, and the rest is not said to
    // go on.
    size_t notGivenBack = 0;
    for (const std::string& line : lines) {
        if (line.find("not be given back") == std::string::npos) continue;
        ++notGivenBack;
        EXPECT_NE(line.find(", but Zerv"), std::string::npos) << line;
    }
    if (notGivenBack > 0) {
        EXPECT_EQ(countLines(lines, "and the rest goes on"), 0u) << shown;
    }
    // One stop, for its time or for the memory it kept, naming it.
    EXPECT_EQ(core()->getStopCount(), 1u) << shown;
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << shown;
    EXPECT_EQ(countLines(lines, "script stopped after"), runsAway ? 1u : 0u) << shown;
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << shown;
    ASSERT_NO_FATAL_FAILURE(expectSaveAndLoadReachEveryLivePlugin());
    // What it kept is let go.
    core()->garbageCollect();
    EXPECT_LT(core()->getHeldBytes(), heldBefore + core()->getHeapLimit() / 4)
        << "held MB before " << heldBefore / (1 << 20) << ", after " << core()->getHeldBytes() / (1 << 20);
    EXPECT_EQ(core()->getStopCount(), 1u) << ::testing::PrintToString(consoleLines());
}

}  // namespace
