/*
 * Runs the player's start-up on games whose project file is enciphered, from the command line down
 * to the loaded project data. SetUp reads the start-up key and vector from the player's own
 * settings file, writeGame lays out a game folder with them, and AppDelegate then has to find the
 * key in info.json by itself. Director, GameManager and the file layer are shared by the whole
 * process, so they are reset around each test and between the cases of the first one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/FileUtilsRuntime.h"
#include "app/GameManager.h"
#include "data/GameInformationData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "support/ResourceEncipher.h"

namespace {

using testsupport::ResourceEncipher;

// Start-up of a game whose files are enciphered: the player's own cipher
// settings, the info.json key and the project file meet in one run.
class EncipheredStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // shared state is restored in that case too.
        ASSERT_TRUE(ResourceEncipher::readCipherSettings(
            std::string(ZERV_SOURCE_DIR) + "/resources/" + engine::FileUtilsRuntime::CIPHER_SETTINGS_FILE,
            startupKey, iv));
    }
    void TearDown() override {
        GameManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        GameManager::setLogNumber(0);
        // The next cases read with a plain file layer and no key.
        engine::FileUtils::setDelegate(nullptr);
        // Set after the delegate is removed, so the paths reach the plain layer and not the one
        // being dropped.
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // The project file is enciphered under KEY whatever info.json says; a null info leaves
    // info.json out. This lets a test vary the key information alone.
    std::string writeGame(const std::string& game, const std::string& projectText, const std::string* info) {
        const std::string project = dir.path() + game + "/data/project.json";
        apptest::writeFile(project, ResourceEncipher::encipherFile(projectText, KEY, iv));
        if (info) apptest::writeFile(dir.path() + game + "/data/info.json", *info);
        return project;
    }

    static constexpr const char* KEY = "game resource key";
    apptest::TempDir dir;
    // Declared after dir because its initialiser calls dir.path(), and members are built in the
    // order of their declaration.
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};
    std::string startupKey;
    engine::FileUtilsRuntime::Iv iv{};

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

// What the loader says of the project file shows whether it was deciphered:
// a deciphered file is JSON that is no project; one left enciphered for want
// of a key is named as such; a wrong key gives bytes that are not JSON.
TEST_F(EncipheredStartupTest, TheProjectFileIsDecipheredOnlyWithTheInfoJsonKey) {
    struct Case {
        const char* game;
        std::optional<std::string> info;
        std::string reason;
    };
    const std::string goodInfo = ResourceEncipher::infoJson(KEY, startupKey, iv);
    // Well formed and made for the right start-up key, but it carries another resource key.
    // Preparing the key succeeds and the project file then deciphers to the wrong bytes.
    const std::string otherKeyInfo = ResourceEncipher::infoJson("another key", startupKey, iv);
    const auto noKey = [this](const char* game) {
        return "the resources are enciphered and the key in " + dir.path() + game +
               "/data/info.json is missing or unusable";
    };
    const Case cases[] = {
        {"WithKey", goodInfo, "not a project definition"},
        {"WithoutInfo", std::nullopt, noKey("WithoutInfo")},
        {"NoKeyMember", std::string("{\"title\": \"x\"}"), noKey("NoKeyMember")},
        {"BrokenInfo", std::string("{\"key\": 3}"), noKey("BrokenInfo")},
        {"EmptyKey", std::string("{\"key\": \"\"}"), noKey("EmptyKey")},
        {"OtherKey", otherKeyInfo, "JSON parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string project =
            writeGame(c.game, "{\"name\": \"not a project\"}", c.info ? &*c.info : nullptr);
        apptest::LogCapture log;
        {
            // The inner scope ends the app before the log is examined and before the singletons it
            // worked with are purged.
            AppDelegate app({"zerv-player", "-projectFile", project});
            EXPECT_EQ(app.run(), engine::Application::EXIT_STARTUP_FAILED);
        }
        EXPECT_TRUE(log.contains("Cannot load the project file " + project + ": " + c.reason)) << c.reason;
        // Runs for every case, so the resource key must stay out of the failure messages as well
        // as out of a start that deciphers correctly.
        for (const std::string& line : log.lines) EXPECT_EQ(line.find(KEY), std::string::npos) << line;
        // Without these three resets a case could find the key or objects of the one before it,
        // and the cases without a key would prove nothing.
        engine::Director::purge();
        GameManager::purge();
        engine::FileUtils::setDelegate(nullptr);
    }
}

TEST_F(EncipheredStartupTest, AnEncipheredGameStarts) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    apptest::ProjectOptions options;
    options.title = "Enciphered Game";
    const std::string info = ResourceEncipher::infoJson(KEY, startupKey, iv);
    const std::string project = writeGame("Game", apptest::projectJson(options), &info);

    AppDelegate app({"zerv-player", "-projectFile", project});
    // Called directly instead of run(), so the test gets the loaded project back without entering
    // the main loop.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    const zerv::data::ProjectData* data = GameManager::getInstance()->getProjectData();
    ASSERT_NE(data, nullptr);
    // The title can match only if info.json gave the right key and the deciphered text was parsed
    // as a project.
    EXPECT_EQ(data->getGameInformation()->getTitle(), "Enciphered Game");
    EXPECT_EQ(data->getScreenWidth(), options.screenWidth);
}

}  // namespace
