/*
 * Drives the game manager singleton through its frame update, project loading, canvas and physics
 * stepping, save slots, script plugins, translations and teardown. The base fixture points the
 * process-wide paths and the manager's clock at values it controls, and puts them back after each
 * test. Most tests that need a project write its JSON under the temporary folder, load it and then
 * read the project and play data back from the manager. Those objects belong to the loaded state,
 * so code that purges the manager has to fetch them again. A second fixture adds an entered canvas
 * whose physics world moves only when the manager steps it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/ThreadManager.h"
#include "data/GameInformationData.h"
#include "data/InputMappingData.h"
#include "data/OperationKey.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/Timer.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputController.h"
#include "input/InputManager.h"
#include "platform/AppFolders.h"
#include "presentation/FontManager.h"
#include "script/JsPlugins.h"

namespace {

// The time sits at file scope so that fakeClock, a plain function, can read it. It stands still
// until a test adds to it.
int64_t s_fakeSeconds = 0;
int64_t fakeClock() {
    return s_fakeSeconds;
}

// A game manager whose logs and writable folder live in a temporary folder.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftover singletons go first, so that the manager a test creates with its first
        // getInstance() starts out with the temporary folder and the fake clock.
        engine::Director::purge();
        GameManager::purge();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());
        // Comes after the path change, since the tests read the log from the temporary folder and
        // count its lines from the start.
        ActionLog::restart();
        s_fakeSeconds = 1000;
        GameManager::monotonicSeconds = &fakeClock;
    }
    void TearDown() override {
        // The manager goes while the fake clock and the temporary paths are still in place; only
        // then are the real ones restored.
        GameManager::purge();
        engine::Director::purge();
        GameManager::monotonicSeconds = &GameManager::steadyClockSeconds;
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
        // The flag is set through a free function and not on the manager, so it is cleared here in
        // case a test stopped early with it on.
        setJsPluginsLoaded(false);
    }

    // The game argument names a subfolder, which lets one test keep several projects side by side.
    std::string writeProject(const std::string& text, const std::string& game = "Game") {
        const std::string path = dir.path() + game + "/data/project.json";
        apptest::writeFile(path, text);
        return path;
    }

    std::string actionLogText() const { return apptest::readFile(dir.path() + "action_log.txt"); }

    apptest::TempDir dir;

private:
    std::string _writable;
};

TEST_F(GameManagerTest, CreationSchedulesTheUpdateBetweenInputAndGameSceneAndLogsTheManager) {
    GameManager* manager = GameManager::getInstance();
    EXPECT_EQ(manager, GameManager::getInstance());
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    ASSERT_TRUE(scheduler->isScheduledUpdate(manager));

    // Priority 0 runs before the manager counts the frame, priority 2 after.
    std::vector<int> seen;
    // The two ints serve only through their addresses, as the keys under which the callbacks are
    // scheduled and later removed.
    int before = 0;
    int after = 0;
    scheduler->schedulePerFrame([&](float) { seen.push_back(manager->getFrame()); }, &before, 0, false);
    scheduler->schedulePerFrame([&](float) { seen.push_back(manager->getFrame()); }, &after, 2, false);
    scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // The callbacks capture the local vector by reference, so they must be off the scheduler
    // before the test returns.
    scheduler->unscheduleUpdate(&before);
    scheduler->unscheduleUpdate(&after);

    // The thread log names the thread that made the manager, not where the
    // manager lies in memory.
    const std::string threadLog = apptest::readFile(dir.path() + "thread.log");
    EXPECT_NE(threadLog.find("_gameManager: made on thread " + std::to_string(::gettid()) + "\r\n"),
              std::string::npos)
        << threadLog;
    EXPECT_EQ(threadLog.find("0x"), std::string::npos) << threadLog;

    EXPECT_EQ(manager->getPrevSceneId(), -1);
    EXPECT_EQ(manager->getNextSceneId(), -1);
    EXPECT_EQ(manager->getLoadBit(), 15);
    EXPECT_EQ(manager->getFrameRate(), 60);
    EXPECT_EQ(manager->getEditorLocale(), "en_US");
    EXPECT_FALSE(manager->isSceneChanging());
    ASSERT_NE(manager->getTimer(), nullptr);
    EXPECT_EQ(manager->getTimer()->getState(), zerv::Timer::EnumState::Running);
    EXPECT_NE(manager->getLoadingTimer(), nullptr);
}

TEST_F(GameManagerTest, FramesCountOutsideMovesAndPlayTimeGrowsByWholeSeconds) {
    GameManager* manager = GameManager::getInstance();
    // The clock has not moved since the manager was made, so this update counts a frame but adds
    // no play time. The 1/60 passed in does not feed the play time.
    manager->update(1.0f / 60.0f);
    EXPECT_EQ(manager->getFrame(), 1);
    EXPECT_EQ(manager->getCurrentTime(), 0.0);

    s_fakeSeconds += 1;
    manager->update(1.0f / 60.0f);
    EXPECT_EQ(manager->getFrame(), 2);
    EXPECT_EQ(manager->getCurrentTime(), 1.0);

    // During a scene move the frame stops; the clock does not.
    manager->setIsSceneMoving(true);
    EXPECT_TRUE(manager->isSceneChanging());
    // The clock goes from 1001 to 1004, and the 3 seconds are added to the 1 already counted,
    // which gives 4.
    s_fakeSeconds += 3;
    manager->update(1.0f / 60.0f);
    EXPECT_EQ(manager->getFrame(), 2);
    EXPECT_EQ(manager->getCurrentTime(), 4.0);

    manager->setIsSceneMoving(false);
    manager->setIsPortalMoving(true);
    EXPECT_TRUE(manager->isSceneChanging());
    manager->update(1.0f / 60.0f);
    EXPECT_EQ(manager->getFrame(), 2);

    manager->setIsPortalMoving(false);
    manager->update(1.0f / 60.0f);
    EXPECT_EQ(manager->getFrame(), 3);
    EXPECT_EQ(manager->getCurrentTime(), 4.0);
}

TEST_F(GameManagerTest, NextSceneIdMovesToPrevious) {
    GameManager* manager = GameManager::getInstance();
    // The return value is the id being replaced, the same one that becomes the previous id: -1
    // while nothing was set, then 0 when 5 takes its place.
    EXPECT_EQ(manager->setNextSceneId(0), -1);
    EXPECT_EQ(manager->getPrevSceneId(), -1);
    EXPECT_EQ(manager->getNextSceneId(), 0);
    EXPECT_EQ(manager->setNextSceneId(5), 0);
    EXPECT_EQ(manager->getPrevSceneId(), 0);
    EXPECT_EQ(manager->getNextSceneId(), 5);
}

TEST(GameManagerSaveFolder, IsTheApplicationFolderNameUnderTheParentOfTheWritableFolder) {
    struct Case {
        const char* writable;
        const char* application;
        const char* save;
    };
    // The last folder of the writable path is swapped for the last folder of the application path,
    // and save/ is added. In the first case x gives way to MyGame. In the second both paths are
    // the same, so the result lies inside that very folder.
    const Case cases[] = {
        {"C:/U/a/AppData/Local/x/", "D:/Games/MyGame/", "C:/U/a/AppData/Local/MyGame/save/"},
        {"/home/u/.local/share/zerv-player/MyGame/", "/home/u/.local/share/zerv-player/MyGame/",
         "/home/u/.local/share/zerv-player/MyGame/save/"},
        {"/data/zerv-player/", "/g/My Game/", "/data/My Game/save/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::saveFolderFor(c.writable, c.application), c.save) << c.writable;
}

TEST_F(GameManagerTest, SaveFolderIsTheGamesSaveFolderAndIsMadeOnDemand) {
    // Folders derived from the user's data home then fall under the temporary folder instead of
    // the real home. The override must live as long as the test uses them.
    apptest::EnvOverride home("XDG_DATA_HOME", dir.path() + "xdg");
    const platform::AppFolders folders =
        platform::AppFolders::forProject(dir.path() + "MyGame/data/project.json");
    engine::FileUtils::getInstance()->setWritablePath(folders.applicationFolder());
    GameManager::setApplicationPath(folders.applicationFolder());

    GameManager* manager = GameManager::getInstance();
    EXPECT_EQ(manager->getSaveDir(), folders.saveFolder());
    // Asking for the path leaves the disk untouched; only createAndGetSaveDir() makes the folder.
    EXPECT_FALSE(std::filesystem::exists(folders.saveFolder()));
    EXPECT_EQ(manager->createAndGetSaveDir(), folders.saveFolder());
    EXPECT_TRUE(std::filesystem::is_directory(folders.saveFolder()));
    // A second run finds it.
    EXPECT_EQ(manager->createAndGetSaveDir(), folders.saveFolder());
    EXPECT_EQ(manager->getFilePath(), folders.applicationFolder() + "game_data.json");
}

TEST_F(GameManagerTest, LoadJsonFileBuildsTheProjectAndPlayState) {
    apptest::ProjectOptions options;
    options.screenWidth = 400;
    const std::string path = writeProject(apptest::projectJson(options));
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(path));
    ASSERT_NE(manager->getProjectData(), nullptr);
    EXPECT_EQ(manager->getProjectData()->getScreenWidth(), 400);
    ASSERT_NE(manager->getPlayData(), nullptr);
    EXPECT_EQ(manager->getProjectFilePath(), path);

    const std::vector<std::string> lines = apptest::lines(actionLogText());
    // A load writes two lines, a label and then the path. The refusal test further down relies on
    // this when it looks for the reason in the third line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("] projectFilePath:"), std::string::npos);
    EXPECT_NE(lines[1].find("] " + path), std::string::npos);

    // A second load keeps the definition and makes a new play state.
    zerv::data::ProjectData* project = manager->getProjectData();
    zerv::data::PlayData* playData = manager->getPlayData();
    // Holding the old play state keeps its memory in use. Were it freed, the new one could land at
    // the same address and the comparison of the two pointers would fail by chance.
    engine::RefPtr<zerv::data::PlayData> keep(playData);
    options.screenWidth = 800;
    ASSERT_TRUE(manager->loadJsonFile(writeProject(apptest::projectJson(options), "Other")));
    EXPECT_EQ(manager->getProjectData(), project);
    EXPECT_EQ(manager->getProjectData()->getScreenWidth(), 400);
    EXPECT_NE(manager->getPlayData(), playData);
}

TEST_F(GameManagerTest, ProjectFilesThatCannotBeLoadedAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* reason;
    };
    // Two cases have no text here: "missing" really gets no file, while "too deep" has its text
    // built in the loop. The truncated text is 20 characters long, so its error at byte 20 lies at
    // the very end of the input. Reasons are matched as part of a line, so a leading piece of the
    // message is enough.
    const Case cases[] = {
        {"missing", nullptr, "the file does not exist"},
        {"empty", "", "JSON parse error at byte 0: The document is empty."},
        {"truncated", "{\"screenWidth\": 320,", "JSON parse error at byte 20"},
        {"not JSON", "screenWidth = 320", "JSON parse error at byte 0: Invalid value."},
        {"too deep", nullptr, "JSON nested deeper than 512 levels"},
        {"not a project", "{\"screenWidth\": 320}", "not a project definition"},
        {"an array", "[]", "not a project definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager makes the null checks below meaningful, and a fresh log makes its lines
        // count from this case alone.
        GameManager::purge();
        ActionLog::restart();
        const std::string path = dir.path() + c.name + "/data/project.json";
        if (c.text) apptest::writeFile(path, c.text);
        // 600 open brackets go past the limit of 512 levels named in the reason, although the text
        // is otherwise well formed.
        if (std::string(c.name) == "too deep")
            apptest::writeFile(path, std::string(600, '[') + std::string(600, ']'));

        apptest::LogCapture log;
        GameManager* manager = GameManager::getInstance();
        EXPECT_FALSE(manager->loadJsonFile(path));
        EXPECT_EQ(manager->getProjectData(), nullptr);
        EXPECT_EQ(manager->getPlayData(), nullptr);

        const std::string expected = "Cannot load the project file " + path + ": " + c.reason;
        EXPECT_TRUE(log.contains(expected)) << expected;
        const std::vector<std::string> lines = apptest::lines(actionLogText());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[2].find(expected), std::string::npos) << lines[2];
    }
}

TEST_F(GameManagerTest, AFailedLoadKeepsTheProjectAlreadyLoaded) {
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(writeProject(apptest::projectJson())));
    zerv::data::ProjectData* project = manager->getProjectData();
    zerv::data::PlayData* playData = manager->getPlayData();
    apptest::LogCapture log;
    // The text breaks off after the opening brace. Both pointers must survive, so a load may
    // replace the old state only once the new file has proved usable.
    EXPECT_FALSE(manager->loadJsonFile(writeProject("{", "Broken")));
    EXPECT_EQ(manager->getProjectData(), project);
    EXPECT_EQ(manager->getPlayData(), playData);
}

TEST_F(GameManagerTest, CanvasIsAPhysicsSceneSteppedByTheManagerHoldingTheGameLayer) {
    GameManager* manager = GameManager::getInstance();
    // The reference has to be held throughout, because the world and the layer read below are
    // plain pointers into this canvas.
    engine::RefPtr<engine::Scene> canvas = manager->createCanvas(0, false);
    ASSERT_TRUE(canvas);
    engine::PhysicsWorld* world = canvas->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(manager->getPhysicsWorld(), world);
    EXPECT_EQ(world->getIterations(), 30);
    EXPECT_EQ(world->getGravity(), engine::Vec2::ZERO);
    // With automatic stepping off, bodies move only through the manager's updatePhysics(), which
    // can therefore skip a step.
    EXPECT_FALSE(world->isAutoStep());

    auto* gameScene = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_NE(gameScene, nullptr);
    EXPECT_EQ(gameScene->getParent(), canvas.get());

    // The second argument chooses the layer, a LoadingScene for true and a GameScene for false.
    // The manager's current layer and physics world follow the newest canvas, even though the
    // first one is still alive here.
    engine::RefPtr<engine::Scene> loadingCanvas = manager->createCanvas(3, true);
    ASSERT_TRUE(loadingCanvas);
    auto* loading = dynamic_cast<LoadingScene*>(manager->getCurrentLayer());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getParent(), loadingCanvas.get());
    EXPECT_EQ(manager->getPhysicsWorld(), loadingCanvas->getPhysicsWorld());
}

// The canvas world with the manager stepping it.
class GameManagerPhysicsTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        manager = GameManager::getInstance();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        canvas->onEnter();
    }
    void TearDown() override {
        // The canvas leaves and is released before the base class purges the manager and the
        // director.
        canvas->onExit();
        canvas = nullptr;
        GameManagerTest::TearDown();
    }

    // The returned pointer is borrowed: the node holds the body and the canvas holds the node, so
    // it is good only while the node stays in the canvas. In the tests below, groups -2 and -3 do
    // not keep the world running, while group 1 does.
    engine::PhysicsBody* addBox(int group, const engine::Vec2& place, const engine::Vec2& velocity) {
        engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createBox(engine::Size(48.0f, 48.0f));
        body->setGroup(group);
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setPosition(place);
        node->setPhysicsBody(body.get());
        canvas->addChild(node.get());
        body->setVelocity(velocity);
        return body.get();
    }

    GameManager* manager = nullptr;
    engine::RefPtr<engine::Scene> canvas;
};

TEST_F(GameManagerPhysicsTest, AWorldOfOnlyTilesAndSlopesIsNotStepped) {
    // The tile is given a speed so that a step would show: 60 units a second over 1/60 second is 1
    // unit. Staying at 100 proves that no step ran.
    engine::PhysicsBody* tile = addBox(-2, {100.0f, 100.0f}, {60.0f, 0.0f});
    addBox(-3, {300.0f, 100.0f}, {0.0f, 0.0f});
    manager->updatePhysics(1.0f / 60.0f);
    EXPECT_FALSE(manager->getAlivePhysicsObj());
    EXPECT_FLOAT_EQ(tile->getPosition().x, 100.0f);

    // A live body makes the world step; when it goes, one more step runs.
    engine::PhysicsBody* object = addBox(1, {500.0f, 100.0f}, {60.0f, 0.0f});
    manager->updatePhysics(1.0f / 60.0f);
    EXPECT_TRUE(manager->getAlivePhysicsObj());
    EXPECT_NEAR(tile->getPosition().x, 101.0f, 1e-3);
    EXPECT_NEAR(object->getPosition().x, 501.0f, 1e-3);

    // Removing the node may free the body, so object is not touched after this. The next update
    // still steps once, which takes the tile from 101 to 102, and the one after that leaves it
    // there.
    object->getNode()->removeFromParent();
    manager->updatePhysics(1.0f / 60.0f);
    EXPECT_FALSE(manager->getAlivePhysicsObj());
    EXPECT_NEAR(tile->getPosition().x, 102.0f, 1e-3);
    manager->updatePhysics(1.0f / 60.0f);
    EXPECT_NEAR(tile->getPosition().x, 102.0f, 1e-3);
}

TEST_F(GameManagerPhysicsTest, AirResistanceSlowsDynamicBodiesByTheSquareOfTheirSpeed) {
    engine::PhysicsBody* body = addBox(1, {100.0f, 100.0f}, {480.0f, -240.0f});
    // A new manager has no air resistance, so the first step leaves the velocity as it was and
    // gives a base for the second.
    manager->updatePhysics(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(body->getVelocity().x, 480.0f);
    EXPECT_FLOAT_EQ(body->getVelocity().y, -240.0f);

    manager->setAirResistance(2.0f);
    manager->updatePhysics(1.0f / 60.0f);
    // u = (10, -5) m/s; r = sqrt(48 * 48 / pi) / 48 m.
    const float radius = std::sqrt(48.0f * 48.0f / std::numbers::pi_v<float>) / 48.0f;
    // The last 2.0 is the resistance set above. Before the division by the mass the product comes
    // to about 0.0346.
    const float factor = 0.5f * 1.225f * 0.05f * radius * 2.0f / body->getMass();
    // Each axis is squared on its own, 10 to 100 and -5 to 25, and the change works against the
    // motion. So x goes down and y goes up, both towards zero.
    EXPECT_NEAR(body->getVelocity().x, 480.0f - 100.0f * factor, 1e-3);
    EXPECT_NEAR(body->getVelocity().y, -240.0f + 25.0f * factor, 1e-3);
}

TEST_F(GameManagerTest, UpdateRunsTheScriptPluginsAndThePromiseJobsAndFinalPluginsRemovesZerv) {
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    ASSERT_TRUE(core->start());
    // The functions of this small Zerv object note their calls in an array, so the test can read
    // back what ran and in which order. Rounding dt times 600 turns 0.1 into a clean 60, although
    // a float cannot hold 0.1 exactly.
    ASSERT_TRUE(
        core->evalString("var calls = [];"
                         "var Zerv = { log: function (t) { calls.push('log ' + t); }, plugins: {"
                         "  updatePlugins: function (dt) { calls.push('update ' + Math.round(dt * 600)); },"
                         "  unloadPlugins: function () { calls.push('unload'); } } };"
                         "Promise.resolve().then(function () { calls.push('job'); });"));
    GameManager* manager = GameManager::getInstance();

    auto calls = [&] {
        // The rooted value keeps the script string from being collected until it is copied into
        // the std::string.
        JS::RootedValue result(core->getGlobalContext());
        EXPECT_TRUE(core->evalString("calls.join(',')", &result));
        std::string text;
        EXPECT_TRUE(engine::fromScript(core->getGlobalContext(), result, text));
        return text;
    };

    // Not loaded: the plugins are not called; the promise job runs anyway.
    manager->update(0.1f);
    EXPECT_EQ(calls(), "job");

    setJsPluginsLoaded(true);
    manager->update(0.1f);
    // The job is not listed again: a promise job runs once, while the plugins are called on each
    // update from here on.
    EXPECT_EQ(calls(), "job,update 60");

    // The order matters: unload runs first, then the log call while Zerv is still an object, as
    // its printed form shows, and only then is the global set to null.
    manager->finalPlugins();
    EXPECT_FALSE(isJsPluginsLoaded());
    EXPECT_EQ(calls(), "job,update 60,unload,log Zerv: [object Object]");
    {
        // Rooted values must go before the context they are rooted in.
        JS::RootedValue zerv(core->getGlobalContext());
        ASSERT_TRUE(core->evalString("Zerv", &zerv));
        EXPECT_TRUE(zerv.isNull());
    }

    // Purging the manager cleans the script host up.
    GameManager::purge();
    EXPECT_FALSE(engine::ScriptingCore::hasInstance());
}

TEST_F(GameManagerTest, FinalPluginsWithoutAnyPluginReportsNothing) {
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    // The engine runs, but no script has defined Zerv, so finalPlugins() has to notice that before
    // it calls anything on it.
    ASSERT_TRUE(core->start());
    std::vector<std::string> errors;
    auto previous =
        engine::ScriptingCore::setErrorSink([&](const std::string& line) { errors.push_back(line); });
    GameManager::getInstance()->finalPlugins();
    // The sink captures the local vector by reference, so the former one goes back before the
    // vector is gone.
    engine::ScriptingCore::setErrorSink(previous);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameManagerTest, PurgeReleasesTheManagersAndUnschedulesThem) {
    GameManager* manager = GameManager::getInstance();
    InputManager* input = InputManager::getInstance();
    // The results of these calls are dropped on purpose; they only bring the singletons into
    // being, so that the purge has something to release.
    zerv::DebugManager::getInstance();
    FontManager::getInstance();
    ThreadManager::getInstance();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    ASSERT_TRUE(scheduler->isScheduledUpdate(input));
    ASSERT_TRUE(scheduler->isScheduled("afterUpdate", input));

    // The extra reference keeps the manager's memory valid for the checks after the purge. A count
    // of 1 at the end means that this is the only reference left.
    engine::RefPtr<GameManager> keep(manager);
    GameManager::purge();
    EXPECT_FALSE(GameManager::hasInstance());
    EXPECT_FALSE(InputManager::hasInstance());
    EXPECT_FALSE(zerv::DebugManager::hasInstance());
    EXPECT_FALSE(FontManager::hasInstance());
    EXPECT_FALSE(scheduler->isScheduledUpdate(manager));
    EXPECT_EQ(keep->getReferenceCount(), 1u);

    // The next call makes a new manager.
    EXPECT_TRUE(GameManager::getInstance());
}

TEST_F(GameManagerTest, TrTranslatesThePlayersOwnTextsIntoTheEditorLocale) {
    GameManager* manager = GameManager::getInstance();
    struct Case {
        const char* locale;
        const char* text;
        const char* context;
        std::string expected;
    };
    // A text is returned unchanged when the locale has no translations, as with de_DE, or when the
    // text has no entry. An unknown context falls back to the empty one before that.
    const Case cases[] = {
        {"ja_JP", "Cancel", "", "キャンセル"},
        {"ja_JP", "OK", "", "OK"},
        {"ja_JP", "x2", "", "２倍"},
        {"zh_CN", "Close", "", "关闭"},
        {"zh_CN", "Object Count: %d", "", "对象数量: %d"},
        {"ja_JP", "Close", "no such context", "閉じる"},  // read in the empty context
        {"en_US", "Cancel", "", "Cancel"},
        {"de_DE", "Cancel", "", "Cancel"},
        {"ja_JP", "Not a text of the menu", "", "Not a text of the menu"},
    };
    for (const Case& c : cases) {
        manager->setEditorLocale(c.locale);
        EXPECT_EQ(GameManager::tr(c.text, c.context), c.expected) << c.locale << " " << c.text;
    }
    const char* missing = "Not a text of the menu";
    // Both sides are const char pointers, so EXPECT_EQ compares addresses and not characters. A
    // copy with the same letters would fail.
    EXPECT_EQ(GameManager::tr(missing, ""), missing) << "the argument itself comes back";

    // Key names: the reserved key names of the input and the built-in
    // operation keys of a loaded project.
    manager->setEditorLocale("ja_JP");
    // The tables keep key names once they are built, so they are cleared around a change of
    // locale; otherwise names in the earlier language could remain.
    InputController::clearReservedTables();
    EXPECT_EQ(InputController::getKeyCodeNamePc(4), "左クリック");
    EXPECT_EQ(InputController::getKeyCodeNamePc(24), "ホイール(上)");
    InputController::clearReservedTables();
    manager->setEditorLocale("zh_CN");
    ASSERT_TRUE(manager->loadJsonFile(writeProject(apptest::projectJson())));
    const zerv::data::InputMappingData* mapping = manager->getProjectData()->getInputMapping();
    ASSERT_NE(mapping, nullptr);
    ASSERT_NE(mapping->getOperationKey(27), nullptr);
    EXPECT_EQ(mapping->getOperationKey(27)->getName(), "取消");
    EXPECT_EQ(mapping->getOperationKey(13)->getName(), "左摇杆(上)");

    // Without a manager the texts stand as they are.
    GameManager::purge();
    // Wrapped in a std::string so that the characters are compared, unlike the pointer check
    // above.
    EXPECT_EQ(std::string(GameManager::tr("Cancel", "")), "Cancel");
}

TEST_F(GameManagerTest, TheGameLanguageFollowsTheSystemLocaleWhenTheProjectOffersIt) {
    struct Case {
        const char* locale;
        const char* languages;
        std::string mainLanguage;
    };
    // In the last case ja_JP stands first in the list and en_US is still chosen, so the order of
    // the list does not decide.
    const Case cases[] = {
        {"de_DE.UTF-8", R"(["en_US", "de_DE"])", "de_DE"},
        {"ja_JP.UTF-8", R"(["en_US", "ja_JP"])", "ja_JP"},
        {"zh_CN.UTF-8", R"(["zh_CN", "en_US"])", "zh_CN"},
        {"fr_FR.UTF-8", R"(["en_US", "de_DE"])", "en_US"},  // not offered: the project's own
        {"C", R"(["ja_JP", "en_US"])", "en_US"},
    };
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset; a value from the
    // machine running the test would otherwise hide the one under test.
    apptest::EnvOverride all("LC_ALL", std::nullopt);
    apptest::EnvOverride messages("LC_MESSAGES", std::nullopt);
    int game = 0;
    for (const Case& c : cases) {
        apptest::EnvOverride lang("LANG", c.locale);
        std::string json = apptest::projectJson();
        const std::string languages = R"("language": ["en_US"])";
        // Relies on projectJson() containing exactly this text. If it does not, find() gives npos
        // and replace() throws std::out_of_range.
        json.replace(json.find(languages), languages.size(), std::string(R"("language": )") + c.languages);
        GameManager* manager = GameManager::getInstance();
        ASSERT_TRUE(manager->loadJsonFile(writeProject(json, "Game" + std::to_string(++game))));
        EXPECT_EQ(manager->getProjectData()->getGameInformation()->getMainLanguage(), c.mainLanguage)
            << c.locale;
        // The player's own texts keep the editor locale.
        EXPECT_EQ(manager->getEditorLocale(), "en_US");
        // Without this the next load would keep the project definition of this case, and its
        // language with it.
        GameManager::purge();
    }
}

TEST_F(GameManagerTest, FileExistsTellsWhetherTheSlotOfFileSlotHasAFile) {
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(writeProject(apptest::projectJson())));
    zerv::data::PlayData* playData = manager->getPlayData();
    zerv::data::PlayVariableData* fileSlot =
        playData->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot));
    zerv::data::PlaySwitchData* fileExists =
        playData->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::FileExists));
    // The least a save holds; a file without it is no save.
    const std::string save = R"({"sceneData": {"sceneId": 1}, "playData": {}})";
    // Slots 2 and -1 get usable saves. Slot 3 gets a file that exists but does not count.
    apptest::writeFile(manager->createAndGetSaveDir() + "play_2.json", save);
    apptest::writeFile(manager->createAndGetSaveDir() + "play_-1.json", save);
    apptest::writeFile(manager->createAndGetSaveDir() + "play_3.json", "{}");
    EXPECT_EQ(manager->getSaveFilePath(2), manager->getSaveDir() + "play_2.json");

    struct Case {
        double slot;
        bool exists;
    };
    // The slot is cut towards zero: 2.7 reads slot 2, and -1.5 reads slot -1, where rounding down
    // would look for -2 and find nothing. NaN and 1e12 have no int value and must give false
    // without being converted. The closing 2.0 shows that the switch comes on again after being
    // off.
    const Case cases[] = {
        {2.7, true}, {3.0, false}, {-1.5, true}, {std::nan(""), false}, {1e12, false}, {2.0, true},
    };
    for (const Case& c : cases) {
        fileSlot->initValue(c.slot);
        manager->updateFileExistSwitch();
        EXPECT_EQ(fileExists->getValue(), c.exists) << c.slot;
        // The switch stays read-only to the game.
        EXPECT_TRUE(fileExists->getReadOnly());
    }

    // Deleting removes the slot's file and updates the switch; a slot
    // without a file leaves it as it was.
    fileSlot->initValue(2.0);
    manager->deleteData();
    EXPECT_FALSE(std::filesystem::exists(manager->getSaveFilePath(2)));
    EXPECT_FALSE(fileExists->getValue());
    // Set by hand to a value that disagrees with the disk. An update would turn it off, as slot 2
    // no longer has a file, so a switch that is still on shows that the second delete did not
    // touch it.
    fileExists->initValue(true);
    manager->deleteData();
    EXPECT_TRUE(fileExists->getValue());
}

}  // namespace
