#pragma once

// A game of four plugins played through the player with the demo's plugin
// manager, for the tests of the stops that name a plugin: plugin 1 is a
// quiet plugin that counts its frames (Zerv.quietFrames) and logs a line
// every 60 of them; plugins 2 to 4 (plugins/leak.js, other.js, spare.js)
// are each test's.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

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

namespace e2etest {

inline std::string pluginBlameProjectJson() {
    return projectOpening("Blame", 320, 180) + R"(,
      "pluginList": [
        {"id": 1, "name": "quiet", "folder": false, "filename": "plugins/quiet.js", "enabled": true},
        {"id": 2, "name": "leak", "folder": false, "filename": "plugins/leak.js", "enabled": true},
        {"id": 3, "name": "other", "folder": false, "filename": "plugins/other.js", "enabled": true},
        {"id": 4, "name": "spare", "folder": false, "filename": "plugins/spare.js", "enabled": true}],
      "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
        "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// Logs a line every 60 frames, and counts its frames where the test reads
// them.
inline const char* const kQuiet = R"(({
  name: 'quiet', frames: 0,
  update: function () {
    this.frames++;
    Zerv.quietFrames = this.frames;
    if (this.frames % 60 === 0) Zerv.log('quiet: frame ' + this.frames);
  }
}))";
inline const char* const kNothing = "({ name: 'other' })";

class PluginBlameGameTest : public e2etest::PlayerFixture {
protected:
    PluginBlameGameTest() : PlayerFixture("Blame", pluginBlameProjectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        writeDemoStartup(game());
        apptest::writeFile(game() + "plugins/quiet.js", kQuiet);
        apptest::writeFile(game() + "plugins/other.js", kNothing);
        apptest::writeFile(game() + "plugins/spare.js", "({ name: 'spare' })");
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }

    std::string game() const { return dir.path() + "Blame/"; }
    void writePlugins(const std::string& leak, const std::string& other = kNothing) const {
        apptest::writeFile(game() + "plugins/leak.js", leak);
        apptest::writeFile(game() + "plugins/other.js", other);
    }

    // Starts the player as on a machine that allows it `machineBytes` (0:
    // this machine), a call allowed `timeBudget` of processor time (zero:
    // the player's own budget), and runs into scene 20.
    void startPlayer(uint64_t machineBytes, std::chrono::steady_clock::duration timeBudget = {}) {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        if (machineBytes > 0) core()->fitToMachine(machineBytes);
        if (timeBudget.count() > 0) core()->setTimeBudget(timeBudget);
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
    }

    static engine::ScriptingCore* core() { return engine::ScriptingCore::getInstance(); }
    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    static std::string slotPath(int slot) { return GameManager::getInstance()->getSaveFilePath(slot); }
    // Turns the game's switch on and lets the player serve it.
    static void request(zerv::data::EnumProjectSystemSwitch id, int slot) {
        playData()
            ->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))
            ->setValue(slot);
        playData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        runFrames(2);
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
    static std::string text(const std::string& expression) {
        JS::RootedValue value(core()->getGlobalContext());
        std::string out;
        if (!core()->evalString(expression, &value) ||
            !engine::scriptValueToString(core()->getGlobalContext(), value, out))
            return "(failed)";
        return out;
    }
    // Runs frames until the stop, at most `frames`.
    static void runToStop(int frames) {
        for (int frame = 0; frame < frames && core()->getStopCount() == 0; ++frame) runFrames(1);
    }
    static double number(const std::string& expression) {
        JS::RootedValue value(core()->getGlobalContext());
        if (!core()->evalString(expression, &value) || !value.isNumber()) return -1;
        return value.toNumber();
    }

private:
    std::unique_ptr<AppDelegate> _app;
};

}  // namespace e2etest
