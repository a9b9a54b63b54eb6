#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "PluginGameSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/JsonFile.h"
#include "app/SaveDataFormat.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

namespace fs = std::filesystem;

using zerv::data::EnumProjectSystemSwitch;
using zerv::data::EnumProjectSystemVariable;

std::string projectJson() {
    return e2etest::projectOpening("Keeper", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "keeper", "folder": false, "filename": "plugins/keeper.js",
                      "enabled": true}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// A plugin that keeps whatever text it holds in the saves.
constexpr const char* kKeeperPlugin = R"(({
  name: 'keeper',
  load: function () { this.data = ''; },
  getInternal: function () { return this.data; },
  setInternal: function (value) { this.data = value; }
}))";

// Saves of a game whose plugin keeps megabytes: through the player, the
// demo's plugin manager and the slot files on the disk.
class ValidGameSaveTest : public e2etest::PlayerFixture {
protected:
    ValidGameSaveTest() : PlayerFixture("Keeper", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        const std::string game = dir.path() + "Keeper/";
        e2etest::writeDemoStartup(game);
        apptest::writeFile(game + "plugins/keeper.js", kKeeperPlugin);
    }

    static void start(AppDelegate& app) {
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
        ASSERT_TRUE(isJsPluginsLoaded());
    }

    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    static bool fileExists() {
        return playData()
            ->getCommonSwitchData(static_cast<int>(EnumProjectSystemSwitch::FileExists))
            ->getValue();
    }
    static std::string slotPath(int slot) { return GameManager::getInstance()->getSaveFilePath(slot); }
    // Turns the game's switch on and lets the player serve it.
    static void request(EnumProjectSystemSwitch id, int slot) {
        playData()
            ->getCommonVariableData(static_cast<int>(EnumProjectSystemVariable::FileSlot))
            ->setValue(slot);
        playData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        runFrames(2);
    }
    static void script(const std::string& source) {
        ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString(source)) << source.substr(0, 200);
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
    // Sets the keeper's data to the value of a script expression.
    static void keep(const std::string& expression) {
        script("Zerv.plugins.find(1).plugin.data = " + expression + ";");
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
};

// Data of every kind a plugin may keep: quotes, backslashes, control
// characters, accents, CJK, characters outside the basic plane and the line
// separator, which JSON writes escaped or as several bytes.
constexpr const char* kMixedData =
    "(function () { var unit = 'a\"b\\\\c\\n\\t\\u0001\\u00e9\\u65e5\\ud83d\\ude00\\u2028{}[],: ';"
    " var parts = []; for (var i = 0; parts.length * unit.length < (1 << 21); i++) parts.push(unit + i);"
    " return parts.join(''); })()";

TEST_F(ValidGameSaveTest, ASaveKeepsTwoMegabytesOfPluginDataAndTheLoadGivesThemBackByteForByte) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(start(app));
    keep(kMixedData);
    script("globalThis.kept = Zerv.plugins.find(1).plugin.data;");
    const std::shared_ptr<const std::string> before = getJsPluginInternals().text;
    ASSERT_TRUE(before);
    ASSERT_GT(before->size(), size_t{2} << 20);

    // The save and the load of 2 MiB take a few times that, no more.
    constexpr int64_t BUDGET = int64_t{64} << 20;
    testsupport::ResourceMeter meter;
    testsupport::LogCapture log(testsupport::LogCapture::Filter::WarningsAndErrors);
    request(EnumProjectSystemSwitch::SaveFile, 1);
    EXPECT_TRUE(fileExists());
    EXPECT_TRUE(savedInternals(1) == *before) << savedInternals(1).size() << " bytes saved";

    keep("'changed'");
    request(EnumProjectSystemSwitch::LoadFile, 1);
    EXPECT_EQ(scriptText("String(Zerv.plugins.find(1).plugin.data === globalThis.kept)"), "true");
    const std::shared_ptr<const std::string> after = getJsPluginInternals().text;
    ASSERT_TRUE(after);
    EXPECT_TRUE(*after == *before) << after->size() << " bytes after the load";
    EXPECT_EQ(log.all(), "");
    const int64_t growth = meter.growthBytes() - testsupport::ResourceMeter::FREED_HELD_BYTES;
    std::printf(
        "[ figures ] save and load of %zu bytes of plugin data: peak growth %.1f MiB (budget %lld MiB)\n",
        before->size(), static_cast<double>(growth) / (1 << 20), static_cast<long long>(BUDGET >> 20));
    EXPECT_LT(growth, BUDGET);
}

// The largest save a slot holds is written and read back whole; one byte
// more is refused whole: the old slot stays as it was on the disk, one line
// tells why, and FileExists shows the game that no save was written where
// there was none.
TEST_F(ValidGameSaveTest, TheLargestSaveASlotHoldsPlaysAndOneBytePastIsRefusedWholeWithOneLine) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(start(app));
    constexpr int64_t MOST = savedata::MAX_FILE_SIZE;
    // Each plain character of the data adds one byte to the file: the file
    // of empty data tells how many the rest takes.
    request(EnumProjectSystemSwitch::SaveFile, 5);
    const int64_t rest = static_cast<int64_t>(fs::file_size(slotPath(5)));
    const int64_t largest = MOST - rest;
    ASSERT_GT(largest, 0);

    // Slot 2 holds an old save.
    keep("'old'");
    request(EnumProjectSystemSwitch::SaveFile, 2);
    const std::string old = apptest::readFile(slotPath(2));
    ASSERT_NE(old.find("old"), std::string::npos);

    struct Case {
        const char* name;
        int64_t characters;
        int slot;
        bool written;
        const char* line;  // of the refusal
    };
    const Case cases[] = {
        {"the largest, over the old save", largest, 2, true, nullptr},
        {"one byte past, over the old save", largest + 1, 2, false,
         "could not be written: its text is more than"},
        {"one byte past, in an empty slot", largest + 1, 3, false,
         "could not be written: its text is more than"},
        {"data past what a save holds", MOST + 1, 3, false, "is not written: the plugins' internal data of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the old save in slot 2.
        apptest::writeFile(slotPath(2), old);
        keep("'x'.repeat(" + std::to_string(c.characters) + ")");
        const std::vector<std::string> consoleBefore = e2etest::consoleLines();
        testsupport::ResourceMeter meter;
        testsupport::LogCapture log(testsupport::LogCapture::Filter::WarningsAndErrors);
        request(EnumProjectSystemSwitch::SaveFile, c.slot);
        const int64_t growth = meter.growthBytes() - testsupport::ResourceMeter::FREED_HELD_BYTES;
        const std::vector<std::string> console = e2etest::consoleLines();
        if (c.written) {
            EXPECT_EQ(static_cast<int64_t>(fs::file_size(slotPath(c.slot))), MOST);
            EXPECT_TRUE(fileExists());
            EXPECT_EQ(log.all(), "");
            // Read back whole: the plugin gets every character.
            keep("''");
            request(EnumProjectSystemSwitch::LoadFile, c.slot);
            EXPECT_EQ(scriptText("String(Zerv.plugins.find(1).plugin.data.length)"),
                      std::to_string(c.characters));
            EXPECT_EQ(log.all(), "");
            EXPECT_EQ(console, consoleBefore);
        } else {
            EXPECT_EQ(log.count(c.line), 1) << log.all();
            EXPECT_EQ(log.snapshot().size(), 1u) << log.all();
            // The console, where the game maker reads the other save lines,
            // is told as well.
            EXPECT_EQ(console.size(), consoleBefore.size() + 1) << ::testing::PrintToString(console);
            if (!console.empty()) {
                EXPECT_NE(console.back().find(c.line), std::string::npos) << console.back();
            }
            if (c.slot == 2) {
                EXPECT_TRUE(apptest::readFile(slotPath(2)) == old);
                EXPECT_TRUE(fileExists()) << "the old save is still there";
            } else {
                EXPECT_FALSE(fs::exists(slotPath(c.slot)));
                EXPECT_FALSE(fileExists()) << "the game sees no save";
            }
        }
        // The plugins' text in the script (the data and its JSON) and its
        // copy, the slot's text, its check and, for the largest, the load's
        // read, parse and handing back: eight times the slot at the most.
        constexpr int64_t BUDGET = int64_t{8} * MOST;
        std::printf("[ figures ] %s: %lld characters, peak growth %.1f MiB (budget %lld MiB)\n", c.name,
                    static_cast<long long>(c.characters), static_cast<double>(growth) / (1 << 20),
                    static_cast<long long>(BUDGET >> 20));
        EXPECT_LT(growth, BUDGET);
    }
    // No temporary file is left beside the slots.
    for (const auto& entry : fs::directory_iterator(fs::path(slotPath(2)).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

}  // namespace
