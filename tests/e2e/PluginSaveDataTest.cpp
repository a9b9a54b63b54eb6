// Saves of a game whose plugins cannot always give their data, through the
// player, the demo's plugin manager and the slot files on the disk: a plugin
// whose getInternal throws, runs away or is turned off keeps the data it last
// had in the save, and a getPluginInternals of the manager that is stopped,
// throws or gives no text keeps what the plugins last gave or were handed at
// a load; each is told on one line, and no save is written as if the plugins
// had no data. A plugin whose file fails to run keeps, in the next saves, the
// data the loaded save held for it.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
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
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using e2etest::consoleLines;
using e2etest::countLines;
using zerv::data::EnumProjectSystemSwitch;
using zerv::data::EnumProjectSystemVariable;

// Plugin 1 always gives its data; plugin 2 is loaded with {"start": 1} from
// its record and fails as globalThis.fickle says.
std::string projectJson() {
    return e2etest::projectOpening("Fickle", 320, 180) + R"(,
      "pluginList": [
        {"id": 1, "name": "keeper", "folder": false, "filename": "plugins/keeper.js", "enabled": true},
        {"id": 2, "name": "fickle", "folder": false, "filename": "plugins/fickle.js", "enabled": true,
         "internalJson": {"start": 1}}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

constexpr const char* kKeeperPlugin = R"(({
  name: 'keeper',
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";

constexpr const char* kFicklePlugin = R"(({
  name: 'fickle',
  load: function (id, locale, internal) { this.data = internal; },
  update: function () {
    if (globalThis.fickle === 'update runs away') for (;;) {}
  },
  getInternal: function () {
    switch (globalThis.fickle) {
      case 'throws': throw new Error('lost');
      case 'runs away': for (;;) {}
      case 'cycle': var value = {}; value.self = value; return value;
    }
    return this.data;
  },
  setInternal: function (value) { this.data = value; }
}))";

// Put at the end of the demo's init.js: the manager's own getPluginInternals
// fails as globalThis.manager says.
constexpr const char* kFickleManager = R"(
(function () {
  var get = Zerv.plugins.getPluginInternals;
  Zerv.plugins.getPluginInternals = function () {
    switch (globalThis.manager) {
      case 'runs away': for (;;) {}
      case 'throws': throw new Error('broken');
      case 'gives an object': return {};
    }
    return get.apply(this, arguments);
  };
})();
)";

constexpr auto BUDGET = 250ms;

class PluginSaveDataTest : public e2etest::PlayerFixture {
protected:
    PluginSaveDataTest() : PlayerFixture("Fickle", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        const std::string game = dir.path() + "Fickle/";
        e2etest::writeDemoStartup(game);
        apptest::writeFile(game + "plugins/init.js",
                           apptest::readFile(game + "plugins/init.js") + kFickleManager);
        apptest::writeFile(game + "plugins/keeper.js", kKeeperPlugin);
        apptest::writeFile(game + "plugins/fickle.js", kFicklePlugin);
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }
    void restartCase() {
        TearDown();
        SetUp();
    }

    void startPlayer() {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        // Runaway rows cost a short budget each.
        engine::ScriptingCore::getInstance()->setTimeBudget(BUDGET);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
        ASSERT_TRUE(isJsPluginsLoaded());
    }

    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    static std::string slotPath(int slot) { return GameManager::getInstance()->getSaveFilePath(slot); }
    static bool fileExists() {
        return playData()
            ->getCommonSwitchData(static_cast<int>(EnumProjectSystemSwitch::FileExists))
            ->getValue();
    }
    // Turns the game's switch on and lets the player serve it.
    static void request(EnumProjectSystemSwitch id, int slot) {
        playData()
            ->getCommonVariableData(static_cast<int>(EnumProjectSystemVariable::FileSlot))
            ->setValue(slot);
        playData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        runFrames(2);
    }
    static void script(const std::string& source) {
        ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString(source)) << source;
    }
    static std::string scriptText(const std::string& source) {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        JS::RootedValue value(core->getGlobalContext());
        std::string text;
        if (!core->evalString(source, &value) ||
            !engine::scriptValueToString(core->getGlobalContext(), value, text))
            return "(failed)";
        return text;
    }
    // The two plugins' data.
    static void keep(const std::string& keeper, const std::string& fickle) {
        script("Zerv.plugins.find(1).plugin.data = '" + keeper + "'; Zerv.plugins.find(2).plugin.data = '" +
               fickle + "';");
    }
    static std::string savedInternals(int slot) {
        rapidjson::Document document;
        if (!JsonFile::parse(apptest::readFile(slotPath(slot)), document, slotPath(slot)) ||
            !document.IsObject() || !document.HasMember("scriptPluginInternals") ||
            !document["scriptPluginInternals"].IsString())
            return "(none)";
        const rapidjson::Value& text = document["scriptPluginInternals"];
        return std::string(text.GetString(), text.GetStringLength());
    }
    static uint64_t stops() { return engine::ScriptingCore::getInstance()->getStopCount(); }

private:
    std::unique_ptr<AppDelegate> _app;
};

// Three saves into one slot with the plugins' data changed before each; the
// row breaks something before the save `breakAt` and leaves it broken.
// Every save is written, with the data each plugin last had.
TEST_F(PluginSaveDataTest, APluginThatCannotGiveItsDataKeepsWhatItLastHadInEverySave) {
    const std::string firstSave = R"({"1":"one","2":"a"})";
    const std::string keptWhole =
        "keeps the plugins' internal data of the last save: Zerv.plugins.getPluginInternals ";
    struct Line {
        std::string text;
        size_t times;  // on the console over the three saves
        bool logged;   // in the engine log as well, as often
    };
    struct Row {
        const char* name;
        const char* breaks;  // a script
        int breakAt;
        std::vector<std::string> saved;  // the slot's plugin data after each save
        std::vector<Line> lines;
        uint64_t stops;
    };
    const std::string fickleKeeps =
        "fickle: getInternal failed: Error: lost; the save keeps the data it last had";
    const std::string fickleOff = "fickle: it is turned off; the save keeps the data it last had";
    const Row rows[] = {
        {"a plugin's getInternal throws",
         "globalThis.fickle = 'throws';",
         2,
         {firstSave, R"({"1":"two","2":"a"})", R"({"1":"three","2":"a"})"},
         {{fickleKeeps, 2, false}},
         0},
        {"a plugin's getInternal throws from the first save: its record's data",
         "globalThis.fickle = 'throws';",
         1,
         {R"({"1":"one","2":{"start":1}})", R"({"1":"two","2":{"start":1}})",
          R"({"1":"three","2":{"start":1}})"},
         {{fickleKeeps, 3, false}},
         0},
        {"a plugin's getInternal gives what JSON cannot hold",
         "globalThis.fickle = 'cycle';",
         2,
         {firstSave, R"({"1":"two","2":"a"})", R"({"1":"three","2":"a"})"},
         {{"fickle: its data cannot be saved: TypeError", 2, false}},
         0},
        {"a plugin's getInternal runs away: it is turned off, the others still give theirs",
         "globalThis.fickle = 'runs away';",
         2,
         {firstSave, R"({"1":"two","2":"a"})", R"({"1":"three","2":"a"})"},
         {{"plugins/fickle.js:", 1, true},
          {"Runtime error: Zerv.plugins.getPluginInternals was stopped in plugin 2 (plugins/fickle.js); "
           "plugin 2 "
           "is turned off.",
           1, true},
          {fickleOff, 2, false}},
         1},
        {"a plugin turned off by a stop in its update",
         "globalThis.fickle = 'update runs away';",
         2,
         {firstSave, R"({"1":"two","2":"a"})", R"({"1":"three","2":"a"})"},
         {{"Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 2 (plugins/fickle.js); plugin 2 "
           "is turned off.",
           1, true},
          {fickleOff, 2, false}},
         1},
        {"the manager's getPluginInternals runs away",
         "globalThis.manager = 'runs away';",
         2,
         {firstSave, firstSave, firstSave},
         {{"plugins/init.js:", 1, true},
          {"Runtime error: Zerv.plugins.getPluginInternals was stopped in plugins/init.js; the plugins' "
           "getPluginInternals is turned off.",
           1, true},
          {keptWhole + "was stopped", 1, true},
          {keptWhole + "is turned off since a call of it was stopped", 1, true}},
         1},
        {"the manager's getPluginInternals runs away at the first save",
         "globalThis.manager = 'runs away';",
         1,
         {"{}", "{}", "{}"},
         {{"holds no plugin data: Zerv.plugins.getPluginInternals was stopped, and the plugins have given "
           "none "
           "since they were loaded",
           1, true},
          {"holds no plugin data: Zerv.plugins.getPluginInternals is turned off", 2, true}},
         1},
        {"the manager's getPluginInternals throws",
         "globalThis.manager = 'throws';",
         2,
         {firstSave, firstSave, firstSave},
         {{"plugins/init.js:", 2, false}, {keptWhole + "failed", 2, true}},
         0},
        {"the manager's getPluginInternals gives an object",
         "globalThis.manager = 'gives an object';",
         2,
         {firstSave, firstSave, firstSave},
         {{keptWhole + "gave an object, not a text", 2, true}},
         0},
    };
    const char* data[][2] = {{"one", "a"}, {"two", "b"}, {"three", "c"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restartCase();
        ASSERT_NO_FATAL_FAILURE(startPlayer());
        const uint64_t stopsAtStart = stops();
        testsupport::WarningCapture log;
        for (int save = 1; save <= 3; ++save) {
            SCOPED_TRACE("save " + std::to_string(save));
            keep(data[save - 1][0], data[save - 1][1]);
            if (save == row.breakAt) {
                script(row.breaks);
                runFrames(1);
            }
            request(EnumProjectSystemSwitch::SaveFile, 1);
            EXPECT_TRUE(fileExists());
            EXPECT_EQ(savedInternals(1), row.saved[save - 1]);
        }
        const std::vector<std::string> lines = consoleLines();
        for (const Line& line : row.lines) {
            EXPECT_EQ(countLines(lines, line.text), line.times) << line.text << "\n"
                                                                << ::testing::PrintToString(lines);
            if (line.logged)
                EXPECT_EQ(log.count(line.text), static_cast<int>(line.times)) << line.text << "\n"
                                                                              << log.all();
        }
        EXPECT_EQ(stops() - stopsAtStart, row.stops);
        // The game goes on, its saves whole.
        EXPECT_EQ(currentSceneId(), 20);
    }
}

// A load hands the save's data back to the plugins, and it is what they
// last had: a save whose data they cannot give then keeps it. A plugin
// turned off is not called, but its value of the load is kept all the same.
// Data in a save that is no text is not handed at all, with one line.
TEST_F(PluginSaveDataTest, TheDataALoadHandsBackIsWhatAFailedSaveKeeps) {
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    keep("one", "a");
    request(EnumProjectSystemSwitch::SaveFile, 1);
    const std::string saved = apptest::readFile(slotPath(1));
    const std::string savedText = R"({\"1\":\"one\",\"2\":\"a\"})";
    ASSERT_NE(saved.find(savedText), std::string::npos) << saved;
    const auto slotWith = [&](int slot, const std::string& internals) {
        std::string text = saved;
        text.replace(text.find(savedText) - 1, savedText.size() + 2, internals);
        apptest::writeFile(slotPath(slot), text);
    };
    slotWith(4, R"("{\"1\":\"loaded\",\"2\":\"z\"}")");
    slotWith(5, "5");

    // Plugin 2 is turned off by a stop in its update.
    script("globalThis.fickle = 'update runs away';");
    runFrames(1);
    ASSERT_EQ(isJsPluginTurnedOff(2), true);
    keep("two", "b");
    testsupport::WarningCapture log;
    request(EnumProjectSystemSwitch::LoadFile, 4);
    EXPECT_EQ(scriptText("Zerv.plugins.find(1).plugin.data"), "loaded");
    EXPECT_EQ(scriptText("Zerv.plugins.find(2).plugin.data"), "b") << "not called";

    // The manager now fails: the save keeps the load's data.
    script("globalThis.manager = 'throws';");
    request(EnumProjectSystemSwitch::SaveFile, 1);
    EXPECT_EQ(savedInternals(1), R"({"1":"loaded","2":"z"})");
    const std::string keptLine =
        "keeps the plugins' internal data of the last load: Zerv.plugins.getPluginInternals failed";
    EXPECT_EQ(log.count(keptLine), 1) << log.all();

    // Data that is no text: the plugins keep theirs, and a failed save
    // still keeps the last load's.
    keep("three", "c");
    request(EnumProjectSystemSwitch::LoadFile, 5);
    EXPECT_EQ(scriptText("Zerv.plugins.find(1).plugin.data"), "three");
    EXPECT_EQ(log.count("the save " + slotPath(5) +
                        " holds plugin data that is not a text; the plugins keep theirs"),
              1)
        << log.all();
    request(EnumProjectSystemSwitch::SaveFile, 1);
    EXPECT_EQ(savedInternals(1), R"({"1":"loaded","2":"z"})");
    EXPECT_EQ(log.count(keptLine), 2) << log.all();

    // The manager mended: plugin 1 gives its data, plugin 2 (off) keeps the
    // load's.
    script("globalThis.manager = undefined;");
    request(EnumProjectSystemSwitch::SaveFile, 1);
    EXPECT_EQ(savedInternals(1), R"({"1":"three","2":"z"})");
    const std::vector<std::string> lines = consoleLines();
    EXPECT_EQ(countLines(lines, keptLine), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(countLines(lines, "fickle: it is turned off; the save keeps the data it last had"), 1u)
        << ::testing::PrintToString(lines);
}

// A plugin that never joins the manager (its file throws, runs away or does
// not compile, as after an update of the game with a broken plugin) keeps
// in every later save the data the loaded save held for it, told on one
// line; the plugin that loads gives its own.
TEST_F(PluginSaveDataTest, APluginThatFailsToLoadKeepsWhatTheLoadedSaveHeldForIt) {
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    keep("one", "a");
    request(EnumProjectSystemSwitch::SaveFile, 1);
    std::string saved = apptest::readFile(slotPath(1));
    const std::string savedText = R"({\"1\":\"one\",\"2\":\"a\"})";
    const size_t at = saved.find(savedText);
    ASSERT_NE(at, std::string::npos) << saved;
    saved.replace(at, savedText.size(), R"({\"1\":\"loaded\",\"2\":{\"kept\":[1,2]}})");
    apptest::writeFile(slotPath(4), saved);

    struct Row {
        const char* name;
        const char* fickle;
        uint64_t stops;
    };
    const Row rows[] = {
        {"its file throws", "(function () { throw new Error('broken'); })()", 0},
        {"its file runs away", "(function () { for (;;) {} })()", 1},
        {"its file does not compile", "({ name: 'fickle', ", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restartCase();
        apptest::writeFile(dir.path() + "Fickle/plugins/fickle.js", row.fickle);
        ASSERT_NO_FATAL_FAILURE(startPlayer());
        EXPECT_EQ(stops(), row.stops);
        EXPECT_EQ(scriptText("Zerv.plugins.find(2)"), "null");
        request(EnumProjectSystemSwitch::LoadFile, 4);
        EXPECT_EQ(scriptText("Zerv.plugins.find(1).plugin.data"), "loaded");
        for (int slot : {2, 3}) {
            request(EnumProjectSystemSwitch::SaveFile, slot);
            EXPECT_EQ(savedInternals(slot), R"({"1":"loaded","2":{"kept":[1,2]}})");
        }
        const std::vector<std::string> lines = consoleLines();
        EXPECT_EQ(countLines(lines, "plugin 2: it is not loaded; the save keeps the data the loaded save held for it"),
                  2u)
            << ::testing::PrintToString(lines);
    }
}

}  // namespace
