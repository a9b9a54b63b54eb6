#include <chrono>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"

namespace {

using namespace std::chrono_literals;
using scripttest::ZervFixture;
using Source = JsPluginInternals::Source;

// A small plugin manager as the start-up scripts define one: it records
// what the host hands it and passes the frame and the life cycle on to its
// plugins.
constexpr const char* kPluginManager = R"(
Zerv.plugins = {
  list: [], calls: [], updates: 0, unloads: 0, internals: undefined,
  reload: function (plugin, id, locale, internal, params) {
    this.calls.push([plugin.name, id, locale, internal, params]);
    this.list.push(plugin);
    if (plugin.start) plugin.start(id, params);
  },
  updatePlugins: function (dt) {
    this.updates++;
    this.lastDt = dt;
    this.list.forEach(function (p) { if (p.update) p.update(dt); });
  },
  unloadPlugins: function () {
    this.unloads++;
    this.list.forEach(function (p) { if (p.unload) p.unload(); });
    this.list = [];
  },
  setLocalePlugins: function (locale) { this.locale = locale; },
  getPluginInternals: function () { return this.internals; },
  setPluginInternals: function (text) { this.restored = text; },
};
)";

class JsPluginsTest : public ZervFixture {
protected:
    void SetUp() override {
        ZervFixture::SetUp();
        ASSERT_TRUE(buildZerv());
        run(kPluginManager);
    }

    // The text a save would get.
    static std::string saveText() {
        const JsPluginInternals internals = getJsPluginInternals();
        return internals.text ? *internals.text : "(none)";
    }

    // One plugin record: "id, name, filename, enabled" plus further members.
    static std::string record(int id, const std::string& filename, bool enabled = true,
                              const std::string& more = R"("internalJson": {}, "paramValueJson": {})") {
        return "{\"id\": " + std::to_string(id) + ", \"name\": \"p" + std::to_string(id) +
               "\", \"folder\": false, \"filename\": \"" + filename +
               "\", \"enabled\": " + (enabled ? "true" : "false") + (more.empty() ? "" : ", " + more) + "}";
    }
};

TEST_F(JsPluginsTest, EachEnabledPluginIsHandedToReloadAndEveryBadOneIsOneConsoleLine) {
    writeFile("plugins/first.js", "({name: \"first\"})\n");
    writeFile("plugins/Second.js", "({name: \"second\"})\n");
    writeFile("p.js", "({name: \"short\"})");
    writeFile("plugins/nothing.js", "null\n");
    writeFile("plugins/broken.js", "({name: \"broken\",\n");
    // A last line comment without a line feed after it.
    writeFile("plugins/comment.js", "({name: \"comment\"}) // the end");
    writeFile("plugins/hostile.js", "({name: \"hostile\"})\n");
    writeFile("plugins/disabled.js", "({name: \"disabled\"})\n");
    writeFile("plugins/throws.js", "(function () {\n  throw new Error(\"boom\");\n})()\n");
    writeFile("plugins/empty.js", "");
    writeFile("plugins/last.js", "\xEF\xBB\xBF({name: \"last\"})\n");
    loadProject(R"("pluginList": [)" +
                record(1, "plugins/first.js", true,
                       R"("internalJson": {"saved": 3}, "paramValueJson": {"speed": 2})") +
                ", " + record(2, "plugins/Second.COFFEE") + ", " + record(3, "p.js") + ", " +
                record(4, "plugins/missing.js") + ", " + record(5, "plugins/nothing.js") + ", " +
                record(6, "plugins/broken.js") + ", " + record(7, "plugins/comment.js") + ", " +
                record(8, "plugins/hostile.js", true, R"("paramValueJson": "\"); globalThis.hit = 1; (\"")") +
                ", " + record(9, "plugins/disabled.js", false) + ", " + record(10, "plugins/throws.js") +
                ", " + record(11, "../outside.js") + ", " + record(12, "plugins/empty.js") + ", " +
                record(13, "plugins/last.js", true, "") + "],");
    ASSERT_FALSE(isJsPluginsLoaded());

    loadJsPlugins();

    EXPECT_TRUE(isJsPluginsLoaded());
    EXPECT_EQ(eval("Zerv.plugins.calls"),
              R"([["first",1,"ja_JP",{"saved":3},{"speed":2}],["second",2,"ja_JP",{},{}],)"
              R"(["short",3,"ja_JP",{},{}],["comment",7,"ja_JP",{},{}],)"
              R"(["hostile",8,"ja_JP",null,"\"); globalThis.hit = 1; (\""],["last",13,"ja_JP",null,null]])");
    EXPECT_EQ(eval("typeof hit"), "\"undefined\"");

    const auto lines = console();
    ASSERT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Runtime error: " + folder + "plugins/missing.js is not found or empty.");
    EXPECT_EQ(lines[1].rfind("plugins/broken.js:3:SyntaxError", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Runtime error: Zerv.plugins.reload(({name: \"broken\",\n, 6, \"ja_JP\", {}, {})");
    EXPECT_EQ(lines[3], "plugins/throws.js:2:Error: boom\n");
    EXPECT_EQ(lines[4].rfind("Runtime error: Zerv.plugins.reload((function () {\n", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "Runtime error: plugin 11 is refused: its file name leaves the project folder.");
    EXPECT_EQ(lines[6], "Runtime error: " + folder + "plugins/empty.js is not found or empty.");
}

TEST_F(JsPluginsTest, WithoutRecordsTheFlagIsSetAndFramesReachUpdatePlugins) {
    loadProject("");
    updateJsPlugins(0.5f);
    EXPECT_EQ(eval("Zerv.plugins.updates"), "0");

    loadJsPlugins();
    EXPECT_TRUE(isJsPluginsLoaded());
    updateJsPlugins(1.0f / 60.0f);
    updateJsPlugins(0.25f);
    EXPECT_EQ(eval("[Zerv.plugins.updates, Zerv.plugins.lastDt]"), "[2,0.25]");

    setJsPluginsLocale("en_US");
    setJsPluginInternals(R"({"b":2})");
    EXPECT_EQ(eval("[Zerv.plugins.locale, Zerv.plugins.restored]"), R"(["en_US","{\"b\":2}"])");

    unloadJsPlugins();
    EXPECT_FALSE(isJsPluginsLoaded());
    updateJsPlugins(0.5f);
    unloadJsPlugins();
    EXPECT_EQ(eval("[Zerv.plugins.updates, Zerv.plugins.unloads]"), "[2,1]");

    // Missing pieces along the way are skipped without a line; the save
    // then keeps what the plugins last gave in this run (the earlier run's
    // data is gone), with no reason to tell.
    loadJsPlugins();
    EXPECT_EQ(getJsPluginInternals().source, Source::None);
    run(R"(Zerv.plugins.internals = '{"c":3}';)");
    struct Case {
        const char* script;
        Source source;
    };
    const Case cases[] = {
        {"Zerv.plugins.updatePlugins = 3;", Source::Given},
        {"Zerv.plugins = 'x';", Source::LastSave},
        {"Zerv = null;", Source::LastSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        run(c.script);
        updateJsPlugins(0.5f);
        const JsPluginInternals internals = getJsPluginInternals();
        EXPECT_EQ(internals.source, c.source);
        EXPECT_EQ(*internals.text, R"({"c":3})");
        EXPECT_EQ(internals.failure, "");
    }
    EXPECT_TRUE(console().empty()) << ::testing::PrintToString(console());
}

// A save never gets an empty object in place of data the plugins cannot give
// now: it gets what they last gave (at a save) or were handed (at a load),
// and why; "{}" only when they have had none since they were loaded.
TEST_F(JsPluginsTest, InternalsAreTheTextGetPluginInternalsGivesOrWhatThePluginsLastHad) {
    loadProject("");
    run(R"(Zerv.plugins.internals = '{"a":1}';)");
    EXPECT_EQ(getJsPluginInternals().source, Source::Given) << "before the plugins are loaded";
    EXPECT_EQ(saveText(), "{}");
    loadJsPlugins();
    const std::string gave = "Zerv.plugins.getPluginInternals gave ";
    struct Case {
        const char* internals;  // what getPluginInternals gives
        const char* text;
        Source source;
        std::string failure;
    };
    const Case cases[] = {
        {"({a: 1})", "{}", Source::None, gave + "an object, not a text"},
        {"'not json'", "not json", Source::Given, ""},
        {"''", "", Source::Given, ""},
        {R"('{"a":1}')", R"({"a":1})", Source::Given, ""},
        {"5", R"({"a":1})", Source::LastSave, gave + "a number, not a text"},
        {"null", R"({"a":1})", Source::LastSave, gave + "null, not a text"},
        {"undefined", R"({"a":1})", Source::LastSave, gave + "undefined, not a text"},
        {"false", R"({"a":1})", Source::LastSave, gave + "a boolean, not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.internals);
        run(std::string("Zerv.plugins.internals = ") + c.internals + ";");
        const JsPluginInternals internals = getJsPluginInternals();
        ASSERT_TRUE(internals.text);
        EXPECT_EQ(*internals.text, c.text);
        EXPECT_EQ(internals.source, c.source);
        EXPECT_EQ(internals.failure, c.failure);
    }
    // A load's text is what the plugins last had, handed on with the ids of
    // the plugins turned off (none).
    setJsPluginInternals(R"({"b":2})");
    EXPECT_EQ(eval("Zerv.plugins.restored"), R"("{\"b\":2}")");
    EXPECT_EQ(saveText(), R"({"b":2})");
    EXPECT_EQ(getJsPluginInternals().source, Source::LastLoad);

    run("Zerv.plugins.getPluginInternals = function () { throw new TypeError('no'); };");
    JsPluginInternals internals = getJsPluginInternals();
    EXPECT_EQ(*internals.text, R"({"b":2})");
    EXPECT_EQ(internals.failure, "Zerv.plugins.getPluginInternals failed");
    ASSERT_EQ(console().size(), 1u);
    EXPECT_EQ(console()[0], "no filename:1:TypeError: no\n");
    // A manager without the hook has not failed: no reason to tell.
    run("delete Zerv.plugins.getPluginInternals;");
    internals = getJsPluginInternals();
    EXPECT_EQ(*internals.text, R"({"b":2})");
    EXPECT_EQ(internals.failure, "");
}

// A stop in a plugin's getInternal turns that plugin off alone and the call
// is made once more, the manager told which plugins are off: the other
// plugins still give their data. A manager that calls the plugin all the
// same calls one that does nothing; a stop in the manager turns its hook off
// at once. Each stop is one console line, and a hook turned off costs no
// budget again.
TEST_F(JsPluginsTest, AStopInAPluginsSaveDataTurnsThePluginOffAndTheHookPassesItBy) {
    core()->setTimeBudget(200ms);
    const std::string stoppedIn =
        "Runtime error: Zerv.plugins.getPluginInternals was stopped in plugin 1 (plugins/p.js); plugin 1 ";
    struct Case {
        const char* name;
        const char* skip;  // the manager's test of a plugin id against the list `off`
        const char* getInternals;
        std::vector<std::string> lines;  // each console line holds its text
        uint64_t stops;
        Source source;  // of the first save
        const char* failure;
        const char* secondSave;
        bool pluginOff;
    };
    const Case cases[] = {
        {"the manager passes turned-off plugins by",
         "off.indexOf(id) >= 0",
         "",
         {"plugins/p.js:1:script stopped", stoppedIn + "is turned off."},
         1,
         Source::Given,
         "",
         R"({"calls":3})",
         true},
        {"the manager calls them all the same",
         "false",
         "",
         {"plugins/p.js:1:script stopped", stoppedIn + "is turned off."},
         1,
         Source::Given,
         "",
         R"({"calls":3})",
         true},
        {"the manager itself runs away",
         "false",
         "for (;;) {}",
         {"script stopped", "the plugins' getPluginInternals is turned off."},
         1,
         Source::None,
         "Zerv.plugins.getPluginInternals was stopped",
         "{}",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string(R"(
Zerv.plugins = {
  list: [], calls: 0,
  reload: function (plugin, id) { plugin.id = id; this.list.push(plugin); },
  getPluginInternals: function (off) {
    )") + c.getInternals +
            R"(
    this.calls++;
    this.off = off;
    this.list.forEach(function (plugin) {
      var id = plugin.id;
      if (!()" +
            c.skip + R"()) plugin.getInternal();
    });
    return JSON.stringify({calls: this.calls});
  },
  setPluginInternals: function (text, off) { this.restoredOff = off; },
};)");
        zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->clear();
        writeFile("plugins/p.js", "({ getInternal: function () { for (;;) {} } })");
        loadProject(R"("pluginList": [)" + record(1, "plugins/p.js") + "],");
        loadJsPlugins();
        const uint64_t stops = core()->getStopCount();

        const JsPluginInternals first = getJsPluginInternals();
        EXPECT_EQ(core()->getStopCount() - stops, c.stops);
        EXPECT_EQ(first.source, c.source);
        EXPECT_EQ(first.failure, c.failure);
        if (c.source == Source::Given) {
            EXPECT_EQ(*first.text, R"({"calls":2})");
            EXPECT_EQ(eval("Zerv.plugins.off"), "[1]");
        }
        const std::vector<std::string> lines = console();
        ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];

        EXPECT_EQ(saveText(), c.secondSave);
        EXPECT_EQ(core()->getStopCount() - stops, c.stops) << "no budget again";
        EXPECT_EQ(isJsPluginTurnedOff(1), c.pluginOff);
        setJsPluginInternals("{}");
        EXPECT_EQ(eval("Zerv.plugins.restoredOff"), c.pluginOff ? "[1]" : "[]");
        setJsPluginsLoaded(false);
    }
}

// What a save keeps of the plugins' data is what a save slot holds: the
// most goes through whole; more is refused (a rope of many megabytes before
// it is copied), so that the save can be refused whole, and its length is
// told for the save's line.
TEST_F(JsPluginsTest, InternalsUpToWhatASaveHoldsGoThroughWholeAndMoreAreRefused) {
    loadProject("");
    loadJsPlugins();
    const size_t most = MAX_PLUGIN_INTERNALS_BYTES;
    ASSERT_EQ(most, size_t{16} << 20);
    struct Case {
        const char* name;
        std::string internals;
        bool kept;
        size_t length;          // in characters
        const char* unit = "";  // of the text kept, repeated
    };
    const Case cases[] = {
        {"the most", "'x'.repeat(" + std::to_string(most) + ")", true, most, "x"},
        {"the most, past the old 1 MiB", "'\\u00e9'.repeat(" + std::to_string(most / 2) + ")", true, most / 2,
         "\xc3\xa9"},
        {"one byte more", "'x'.repeat(" + std::to_string(most + 1) + ")", false, most + 1},
        {"a rope of 200 MB", "'x'.repeat(200 << 20)", false, size_t{200} << 20},
        // Fewer characters than bytes.
        {"wide characters", "'\\u00e9'.repeat(" + std::to_string(most / 2 + 1) + ")", false, most / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("Zerv.plugins.internals = " + c.internals + ";");
        const size_t lines = console().size();
        const JsPluginInternals internals = getJsPluginInternals();
        EXPECT_EQ(internals.source, c.kept ? Source::Given : Source::TooLarge);
        EXPECT_EQ(internals.length, c.length);
        ASSERT_EQ(internals.text != nullptr, c.kept);
        if (c.kept) {
            std::string expected;
            for (size_t i = 0; expected.size() < most; ++i) expected += c.unit;
            EXPECT_TRUE(*internals.text == expected) << internals.text->size() << " bytes";
        }
        // The save that asked tells; here nothing is written.
        EXPECT_EQ(console().size(), lines);
    }
    run("Zerv.plugins.internals = undefined;");
}

// Script hazards in a plugin: each is stopped once, with the host's line, and
// what ran away is turned off with one console line, so three frames cost
// one budget; a plugin that only throws stays on. The manager counts the
// frames it is called for and each plugin its own updates. The manager
// here calls its plugins without a guard: a plugin turned off still does
// nothing through it, and the manager's update goes on.
TEST_F(JsPluginsTest, ARunawayPluginIsStoppedOnceAndTurnedOffWhileAThrowingOneStaysOn) {
    const std::string stoppedUpdate =
        "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 (plugins/p.js); plugin 1 is "
        "turned "
        "off.";
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> lines;  // each console line holds its text
        const char* managerUpdates;
        const char* pluginUpdates;
    };
    const Case cases[] = {
        {"endless loop in load",
         "({\n  name: \"p\", count: 0,\n  start: function () {\n    while (true) {}\n  },\n"
         "  update: function () { this.count++; }\n})",
         {"plugins/p.js:4:script stopped after 0.2 s\n", "Runtime error: Zerv.plugins.reload("},
         "3",
         "0"},
        {"endless loop in update",
         "({\n  name: \"p\", count: 0,\n  update: function (dt) {\n    this.count++;\n    while (true) {}\n"
         "  }\n})",
         {"plugins/p.js:5:script stopped after 0.2 s\n", stoppedUpdate},
         "3",
         "1"},
        // The hook the plugin put in the manager's place is a function of its
        // file: the plugin's code, turned off with it; the manager's own
        // hook goes on in its place from the next frame.
        {"endless loop in a replaced hook",
         "({\n  name: \"p\", count: 0,\n  start: function () {\n    Zerv.plugins.updatePlugins = function () "
         "{\n      while (true) {}\n    };\n  }\n})",
         {"plugins/p.js:5:script stopped after 0.2 s\n", stoppedUpdate},
         "2",
         "0"},
        {"endless allocation in update",
         "({\n  name: \"p\", count: 0,\n  update: function () {\n    this.count++;\n    var kept = [];\n"
         "    while (true) {\n      var row = [];\n      for (var i = 0; i < 4096; i++) row.push(i);\n"
         "      kept.push(row);\n    }\n  }\n})",
         {"script stopped: it took more than 64 MB\n", stoppedUpdate},
         "3",
         "1"},
        // A promise job runs as the code of the plugin that queued it.
        {"endless loop in a promise reaction",
         "({\n  name: \"p\", count: 0,\n  update: function () {\n    this.count++;\n"
         "    Promise.resolve().then(function () { while (true) {} });\n  }\n})",
         {"plugins/p.js:5:script stopped after 0.2 s\n",
          "Runtime error: a script call was stopped in plugin 1 (plugins/p.js); plugin 1 is turned off."},
         "3",
         "1"},
        // A getter, or the trap of a plugin that is a proxy itself, that the
        // manager reaches through the plugin runs as the plugin's code: the
        // plugin is turned off, not the hook.
        {"endless getter of update",
         "({\n  name: \"p\", count: 0,\n  get update() {\n    this.count++;\n    while (true) {}\n  }\n})",
         {"plugins/p.js:5:script stopped after 0.2 s\n", stoppedUpdate},
         "3",
         "1"},
        {"endless trap of a plugin that is a proxy",
         "new Proxy({ name: \"p\", count: 0 }, {\n  get: function (target, key) {\n"
         "    if (key === \"update\") { while (true) {} }\n    return target[key];\n  }\n})",
         {"plugins/p.js:3:script stopped after 0.2 s\n", stoppedUpdate},
         "3",
         "undefined"},
        {"throwing update",
         "({\n  name: \"p\", count: 0,\n  update: function () {\n    this.count++;\n"
         "    throw new Error(\"bad\");\n  }\n})",
         {"plugins/p.js:5:Error: bad\n", "plugins/p.js:5:Error: bad\n", "plugins/p.js:5:Error: bad\n"},
         "3",
         "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool allocates = std::string(c.name).find("allocation") != std::string::npos;
        // The allocation is stopped for its memory long before its time runs out.
        core()->setTimeBudget(allocates ? std::chrono::steady_clock::duration(60s) : 200ms);
        core()->setMemoryBudget(size_t{64} << 20);
        run(kPluginManager);
        zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->clear();
        writeFile("plugins/p.js", c.source);
        loadProject(R"("pluginList": [)" + record(1, "plugins/p.js") + "],");
        loadJsPlugins();
        for (int frame = 0; frame < 3; ++frame) {
            updateJsPlugins(0.5f);
            core()->runPendingJobs();
        }

        const std::vector<std::string> lines = console();
        ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        EXPECT_EQ(eval("Zerv.plugins.updates"), c.managerUpdates);
        EXPECT_EQ(eval("Zerv.plugins.list[0].count"), c.pluginUpdates);
        // The plugins' other hooks are still called.
        setJsPluginsLocale("ja_JP");
        EXPECT_EQ(eval("Zerv.plugins.locale"), "\"ja_JP\"");
        setJsPluginsLoaded(false);
    }
    // Loading the plugins again turns everything back on.
    run(kPluginManager);
    writeFile("plugins/p.js", "({ name: \"p\", count: 0, update: function () { this.count++; } })");
    loadJsPlugins();
    updateJsPlugins(0.5f);
    EXPECT_EQ(eval("Zerv.plugins.list[0].count"), "1");
}

TEST_F(JsPluginsTest, APluginLivesFromLoadToUnloadWithItsLogLinesInTheConsole) {
    writeFile("plugins/greeter.js", R"(({
  name: "greeter",
  start: function (id, params) { Zerv.log("start", id, params.greeting); },
  update: function (dt) { Zerv.log("update", dt); },
  unload: function () { Zerv.log("unload"); }
}))");
    loadProject(R"("pluginList": [)" +
                record(4, "plugins/greeter.js", true, R"("paramValueJson": {"greeting": "hello"})") + "],");
    loadJsPlugins();
    updateJsPlugins(0.5f);
    unloadJsPlugins();
    updateJsPlugins(0.5f);
    EXPECT_EQ(console(), (std::vector<std::string>{"start, 4, hello", "update, 0.500000", "unload"}));
}

// Plugins stopped for their leaks are named and turned off one each: more
// of them than the stops the game takes leave the rest of the scripts
// running, and a runaway after them is still stopped and counted.
TEST_F(JsPluginsTest, PluginsStoppedForTheirLeaksDoNotCountTowardsTheStopsThatEndTheScripts) {
    core()->setHeapLimit(size_t{64} << 20);
    core()->setGcHeapLimit(size_t{64} << 20);
    core()->setTimeBudget(200ms);
    std::string records;
    for (int id = 1; id <= 6; ++id) {
        const std::string file = "plugins/p" + std::to_string(id) + ".js";
        writeFile(file, id <= 5 ? "({ name: 'leak', kept: [], update: function () {\n"
                                  "  this.kept.push(new Array(1 << 17).fill(1)); } })"
                                : "({ name: 'counter', count: 0, update: function () { this.count++; } })");
        records += (id > 1 ? ", " : "") + record(id, file);
    }
    loadProject(R"("pluginList": [)" + records + "],");
    loadJsPlugins();
    for (int frame = 0; frame < 200 && !isJsPluginTurnedOff(5); ++frame) updateJsPlugins(0.5f);
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(isJsPluginTurnedOff(id)) << id;
    EXPECT_FALSE(isJsPluginTurnedOff(6));
    EXPECT_GE(core()->getStopCount(), static_cast<uint64_t>(MAX_SCRIPT_STOPS) + 1);
    EXPECT_TRUE(mayCallScripts());
    const std::string before = eval("Zerv.plugins.list[5].count");
    updateJsPlugins(0.5f);
    EXPECT_EQ(std::stoi(eval("Zerv.plugins.list[5].count")), std::stoi(before) + 1);
    // A runaway stop counts as ever.
    const uint64_t stops = core()->getStopCount();
    EXPECT_FALSE(core()->evalString("for (;;) {}"));
    EXPECT_EQ(core()->getStopCount(), stops + 1);
    EXPECT_EQ(core()->getNamedHeapStopCount(), 5u);
    for (const std::string& line : console()) EXPECT_EQ(line.find("scripts have been stopped"), std::string::npos);
}

}  // namespace
