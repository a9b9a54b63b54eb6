// Game folders made to take the player down, run through the player: an
// outsize scene, plugin scripts that run away, a truncated native library
// and one that refuses after defining a function. Each is refused or
// stopped with its line and the game goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "../support/LogCapture.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The flow enters scene 20, of the given screen counts, at once; the
// project lists one script plugin, plugins/p.js.
std::string projectJson(int horzScreenCount, int vertScreenCount) {
    return e2etest::projectOpening("Hostile", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "p", "folder": false, "filename": "plugins/p.js", "enabled": true}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": )" +
           std::to_string(horzScreenCount) + R"(, "vertScreenCount": )" + std::to_string(vertScreenCount) +
           R"(, "layer1": {"name": "front", "tile": {}}}]})";
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostileGameFolderTest : public e2etest::PlayerFixture {
protected:
    explicit HostileGameFolderTest(int screens = 1) : PlayerFixture("Hostile", projectJson(screens, screens)) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        // The demo game's start-up pair, and a plugin that does nothing.
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        for (const char* name : {"prepare.js", "init.js"})
            apptest::writeFile(game() + "plugins/" + name, readText(demo + name));
        writePlugin("({ name: 'p' })");
    }
    void TearDown() override {
        _app.reset();
        PlayerFixture::TearDown();
    }

    std::string game() const { return dir.path() + "Hostile/"; }
    void writePlugin(const std::string& source) const { apptest::writeFile(game() + "plugins/p.js", source); }
    void addNative(const std::string& form, const std::string& name) const {
        fs::create_directories(game() + "plugins/linux");
        fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/" + form + ".so", game() + "plugins/linux/" + name,
                      fs::copy_options::overwrite_existing);
    }

    // Starts the player on the fixture and runs past its logo.
    void startPlayer() {
        _app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runFrames(101);
    }

    static std::vector<std::string> console() {
        std::vector<std::string> lines =
            zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
        for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
        return lines;
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static void tapKey(int internalKey) {
        int code = -1;
        for (int c = 0; c < InputKeyboardData::KEY_CODE_COUNT && code < 0; ++c)
            if (InputKeyboardData::getInternalKeyCode(c) == internalKey) code = c;
        InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
        raw->registerKeyPressed(code, 0);
        runFrames(1);
        raw->registerKeyReleased(code, 0);
        runFrames(1);
    }

private:
    std::unique_ptr<AppDelegate> _app;
};

class OutsizeSceneTest : public HostileGameFolderTest {
protected:
    OutsizeSceneTest() : HostileGameFolderTest(100000) {}
};

TEST_F(OutsizeSceneTest, ASceneOfAHundredThousandScreensSquareIsRefusedAndThePlayerRunsOn) {
    testsupport::WarningCapture log;
    startPlayer();
    runFrames(30);
    EXPECT_EQ(log.count("project.json: scene 20: \"horzScreenCount\" 100000 gives the scene 32000000 pixels, "
                        "more than 1048576; the scene is refused"),
              1)
        << log.all();
    EXPECT_EQ(currentSceneId(), -1);
}

// Runaway plugin scripts under a one-second budget (64 MB for memory, with
// time enough that memory runs out first): each is stopped once, and what
// ran away is turned off, so the scene runs on.
TEST_F(HostileGameFolderTest, ARunawayPluginCostsTheGameOneBudgetAndTheSceneRunsOn) {
    struct Case {
        const char* name;
        const char* source;
        const char* stopLine;
        const char* turnOffLine;  // null: none
        std::chrono::seconds budget = 1s;
    };
    const Case cases[] = {
        {"endless loop in load", "({ name: 'p', load: function () { for (;;) {} } })",
         "plugins/p.js:1:script stopped after 1 s", nullptr},
        {"endless loop in update", "({ name: 'p', update: function () { for (;;) {} } })",
         "plugins/p.js:1:script stopped after 1 s",
         "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 (plugins/p.js); plugin 1 is turned "
         "off."},
        {"endless loop in a replaced hook",
         "({ name: 'p', load: function () { Zerv.plugins.updatePlugins = function () { for (;;) {} }; } })",
         "plugins/p.js:1:script stopped after 1 s",
         "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 (plugins/p.js)"},
        {"endless allocation in update",
         "({ name: 'p', update: function () { var kept = []; for (;;) { var row = []; "
         "for (var i = 0; i < 4096; i++) row.push(i); kept.push(row); } } })",
         "script stopped: it took more than 64 MB",
         "Runtime error: Zerv.plugins.updatePlugins was stopped in plugin 1 (plugins/p.js)", 60s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writePlugin(c.source);
        engine::ScriptingCore::getInstance()->setTimeBudget(c.budget);
        engine::ScriptingCore::getInstance()->setMemoryBudget(size_t{64} << 20);
        startPlayer();
        ASSERT_EQ(currentSceneId(), 20);
        runFrames(60);
        const std::vector<std::string> lines = console();
        EXPECT_EQ(count(lines, "script stopped"), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(count(lines, c.stopLine), 1u) << ::testing::PrintToString(lines);
        if (c.turnOffLine) {
            EXPECT_EQ(count(lines, c.turnOffLine), 1u) << ::testing::PrintToString(lines);
        }
        EXPECT_EQ(currentSceneId(), 20);
    }
}

// A library cut off at 4 KB (which the loader would map and fault on) is
// refused by name; a library that defines a function and then refuses, and
// one that defines one and is finalised by a restart, keep their functions
// callable; the intact library loads beside them.
TEST_F(HostileGameFolderTest, UnfitNativeLibrariesAreRefusedAndTheFunctionsOfLibrariesThatRanStayCallable) {
    addNative("a", "a.so");
    addNative("refuses", "refuses.so");
    const std::string whole = readText(std::string(ZERV_TEST_PLUGIN_DIR) + "/b.so");
    ASSERT_GT(whole.size(), 4096u);
    apptest::writeFile(game() + "plugins/linux/cut.so", whole.substr(0, 4096));
    // The start-up script runs before the libraries load: at a restart it
    // finds the function a.so defined at the first start.
    apptest::writeFile(game() + "plugins/prepare.js",
                       "var early = typeof native_a === 'function' ? native_a() : 'none';\n" +
                           readText(game() + "plugins/prepare.js"));
    writePlugin(R"(({ name: 'p', update: function () {
  if (this.said) return;
  this.said = true;
  Zerv.log(native_refuses() + ', ' + native_a() + ', early: ' + early);
} }))");

    startPlayer();
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(10);
    std::vector<std::string> lines = console();
    EXPECT_EQ(count(lines, "Native plugin cut.so is not loaded: the section headers of"), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "Native plugin refuses.so is not loaded: its \"initialize\" returned false."), 1u);
    EXPECT_EQ(count(lines, "refuses answers, a answers, early: none"), 1u) << ::testing::PrintToString(lines);

    // F5: the plugins stop (a.so is finalised) and start again.
    tapKey(InputKeyboardData::KEY_F5);
    runFrames(10);
    lines = console();
    EXPECT_EQ(count(lines, "a: finalize"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "refuses answers, a answers, early: a answers"), 1u)
        << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "Native plugin cut.so is not loaded"), 2u);
    EXPECT_EQ(currentSceneId(), 20);
}

}  // namespace
