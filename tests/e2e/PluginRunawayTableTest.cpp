// A plugin whose code loops for ever, however it comes to run: in its own
// update, calling a library's helper, calling a function of a plugin
// already turned off, as a subscriber a library calls in its own update,
// or deferred through a library's promise. The stop names the plugin whose
// loop it is (plugins/user.js), which alone is turned off; the library
// (plugins/lib.js, listed first) and the quiet plugin update on.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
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
using e2etest::TablePlugin;

constexpr TablePlugin kUserPlugin{3, "plugins/user.js"};

struct RunawayRow {
    const char* name;
    // plugins/user.js, whose loop begins at its kFaultFrom-th update (or
    // call) where FROM stands.
    const char* user;
    // Whether the library keeps 8 MB a frame, to be turned off for it
    // (within the start, on the rows' machine) before the loop begins.
    bool libraryKeepsMemory = false;
};

void PrintTo(const RunawayRow& row, std::ostream* out) {
    *out << row.name;
}

const RunawayRow kRows[] = {
    {"ALoopInItsOwnUpdate",
     "({ name: 'user', frames: 0, update: function () {\n"
     "  if (++this.frames >= FROM) { for (;;) {} }\n} })"},
    // Most of the loop's time is in the library's code.
    {"ALoopCallingALibrarysHelper",
     "({ name: 'user', frames: 0, update: function () {\n"
     "  if (++this.frames < FROM) return;\n"
     "  var list = new Array(10000).fill(1);\n"
     "  while (Lib.sum(list) !== 0) {}\n} })"},
    // The library's functions, turned off, give undefined.
    {"ALoopCallingAPluginAlreadyOff",
     "({ name: 'user', frames: 0, update: function () {\n"
     "  if (++this.frames >= FROM) { while (!Lib.ready()) {} }\n} })",
     true},
    {"ASubscriberLoopingInALibrarysUpdate",
     "({ name: 'user', frames: 0, heard: 0, load: function () {\n"
     "  var self = this;\n"
     "  Lib.on(function () { if (++self.heard >= FROM) { for (;;) {} } });\n},\n"
     "  update: function () { this.frames++; } })"},
    {"ACallbackDeferredThroughALibrarysThen",
     "({ name: 'user', frames: 0, update: function () {\n"
     "  if (++this.frames === FROM) Lib.later(function () { for (;;) {} });\n} })"},
};

// A ticker that offers the library's functions, and calls each callback
// handed to Lib.on in its own update.
std::string libraryPlugin(bool keepsMemory) {
    return "({ " +
           e2etest::tickerMembers(
               "lib", std::string(keepsMemory ? "this.kept.push(new Array(1 << 20).fill(1));\n    " : "") +
                          "this.callbacks.forEach(function (f) { f(); });") +
           "  callbacks: [], kept: [],\n"
           "  load: function () {\n"
           "    var self = this;\n"
           "    globalThis.Lib = {\n"
           "      sum: function (list) { var total = 0; for (var i = 0; i < list.length; i++) total += "
           "list[i];"
           " return total; },\n"
           "      ready: function () { return true; },\n"
           "      on: function (f) { self.callbacks.push(f); },\n"
           "      later: function (f) { return Promise.resolve().then(f); }\n"
           "    };\n"
           "  } })";
}

std::string userPlugin(const RunawayRow& row) {
    std::string code = row.user;
    const std::string marker = "FROM";
    for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at))
        code.replace(at, marker.size(), std::to_string(kFaultFrom));
    return code;
}

class PluginRunawayTableTest : public e2etest::PluginTableGameTest,
                               public ::testing::WithParamInterface<RunawayRow> {};

INSTANTIATE_TEST_SUITE_P(EveryWayToRun, PluginRunawayTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RunawayRow>& info) { return info.param.name; });

TEST_P(PluginRunawayTableTest, TheStopNamesThePluginWhoseLoopItIsAndTheOthersGoOn) {
    const RunawayRow& row = GetParam();
    writeGame({{kLibPlugin, libraryPlugin(row.libraryKeepsMemory)},
               {kQuietPlugin, e2etest::quietTicker()},
               {kUserPlugin, userPlugin(row)}});
    ASSERT_NO_FATAL_FAILURE(startPlayer(kMachineBytes, std::chrono::milliseconds(200)));
    // The game as the loop finds it: the library turned off for its memory
    // where the row says, no other stop, and the loop still to come.
    if (row.libraryKeepsMemory) runToStopAfter(0, kFaultFrom);
    std::string shown = ::testing::PrintToString(consoleLines());
    const uint64_t stopsBefore = core()->getStopCount();
    ASSERT_EQ(stopsBefore, row.libraryKeepsMemory ? 1u : 0u) << shown;
    ASSERT_EQ(isJsPluginTurnedOff(kLibPlugin.id), row.libraryKeepsMemory) << shown;
    ASSERT_LT(number(member(kUserPlugin.id, "frames")), kFaultFrom - 4) << shown;
    std::vector<int> offBefore;
    if (row.libraryKeepsMemory) offBefore.push_back(kLibPlugin.id);
    const size_t linesBefore = consoleLines().size();

    runToStopAfter(stopsBefore, kFaultFrom + 64);
    shown = ::testing::PrintToString(linesFrom(linesBefore));
    ASSERT_EQ(core()->getStopCount(), stopsBefore + 1) << shown;
    const auto before = counters();
    runFrames(kFramesAfter);
    const std::vector<std::string> lines = linesFrom(linesBefore);
    shown = ::testing::PrintToString(lines);

    expectAloneTurnedOff(kUserPlugin.id, offBefore, shown);
    expectOthersUpdateOn(before, kFramesAfter, shown);
    // One stop, for its time, named after the plugin: neither the library
    // nor the silencer is named, nor the hook turned off.
    EXPECT_EQ(core()->getStopCount(), stopsBefore + 1) << shown;
    EXPECT_EQ(countLines(lines, "script stopped after"), 1u) << shown;
    EXPECT_EQ(countLines(lines, "script stopped"), 1u) << shown;
    EXPECT_EQ(countLines(lines, "stopped in plugin 3 (plugins/user.js)"), 1u) << shown;
    EXPECT_EQ(countLines(lines, "plugin 1 (plugins/lib.js)"), 0u) << shown;
    EXPECT_EQ(countLines(lines, "silencer"), 0u) << shown;
    EXPECT_EQ(countLines(lines, "the plugins' "), 0u) << shown;
    EXPECT_EQ(countLines(lines, "no plugin can be named"), 0u) << shown;
}

}  // namespace
