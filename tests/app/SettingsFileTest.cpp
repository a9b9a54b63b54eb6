/*
 * Saves and loads the game's settings through real files in a temporary folder. Each test gets a
 * newly written project file with known display settings and reads it through a fresh manager, so
 * what comes back can only have come from disk. The tests cover a full round trip, settings files
 * that are missing or unusable, and a save that fails halfway.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "FileTestSupport.h"
#include "app/AtomicFileWriter.h"
#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/SoundSettingData.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"

namespace {

// A game whose writable folder and application folder lie in a temporary
// folder, so its save folder is <temp>/Game/save/.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::purge();
        GameManager::purge();
        // The writable path is process-wide, so the old one is kept for TearDown to put back.
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path() + "Game/");
        apptest::ProjectOptions options;
        // The round trip saves 1, true and 3 instead of these, so each setting that was not
        // restored would show.
        options.screenSettings = 0;
        options.magnifyWindow = false;
        options.windowMagnification = 1;
        projectFile = dir.path() + "Game/data/project.json";
        apptest::writeFile(projectFile, apptest::projectJson(options));
    }
    void TearDown() override {
        GameManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // A fresh manager loading the project (and with it the settings file).
    zerv::data::ProjectData* loadFresh() {
        // Treat pointers from an earlier call as gone once the manager is purged.
        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a pointer.
        EXPECT_TRUE(manager->loadJsonFile(projectFile));
        return manager->getProjectData();
    }

    std::string configPath() const { return dir.path() + "Game/save/config.json"; }

    apptest::TempDir dir;
    std::string projectFile;

private:
    std::string _writable;
};

TEST_F(SettingsFileTest, SavedSettingsComeBackWithTheNextLoad) {
    zerv::data::ProjectData* project = loadFresh();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(GameManager::getInstance()->getSaveConfigPath(), configPath());
    // Loading a project does not create the settings file; only the save below does.
    EXPECT_FALSE(GameManager::getInstance()->isExistConfigData());

    project->setScreenSettings(1);
    project->setMagnifyWindow(true);
    project->setWindowMagnification(3);
    project->getSoundSetting()->setBgmVolume(15);
    ASSERT_TRUE(GameManager::getInstance()->saveConfig());
    EXPECT_TRUE(GameManager::getInstance()->isExistConfigData());
    EXPECT_EQ(apptest::temporaryFilesIn(std::filesystem::path(configPath()).parent_path().string()), 0);

    const std::string text = apptest::readFile(configPath());
    // rfind from position 0 can match only at the very start, so this pins the first key, its
    // order and the four-space indent.
    EXPECT_EQ(text.rfind("{\n    \"displayData\": {\n        \"screenSettings\": 1,", 0), 0u) << text;
    EXPECT_LT(text.find("\"displayData\""), text.find("\"soundData\""));

    zerv::data::ProjectData* reloaded = loadFresh();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getScreenSettings(), 1);
    EXPECT_TRUE(reloaded->getMagnifyWindow());
    EXPECT_EQ(reloaded->getWindowMagnification(), 3);
    EXPECT_EQ(reloaded->getSoundSetting()->getBgmVolume(), 15);
    // The project's own values stay apart.
    EXPECT_EQ(reloaded->getInitScreenSettings(), 0);
}

TEST_F(SettingsFileTest, MissingOrBrokenFilesLeaveTheProjectsSettings) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* logged;
    };
    const Case cases[] = {
        {"no file", nullptr, nullptr},
        {"empty", "", "is empty"},
        {"not JSON", "{\"displayData\": {\"screenSettings\": 1", "JSON parse error"},
        {"not an object", "[]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a file that is not there is no error, so the first case needs no special
        // handling.
        std::filesystem::remove(configPath());
        if (c.text) apptest::writeFile(configPath(), c.text);
        apptest::LogCapture log;
        zerv::data::ProjectData* project = loadFresh();
        ASSERT_NE(project, nullptr);
        // Loading the project has already tried the file once; this second call is made for its
        // return value.
        EXPECT_FALSE(GameManager::getInstance()->loadConfig());
        EXPECT_EQ(project->getScreenSettings(), 0);
        EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 80);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

TEST_F(SettingsFileTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    loadFresh();
    ASSERT_TRUE(GameManager::getInstance()->saveConfig());
    const std::string saved = apptest::readFile(configPath());

    // The disk takes only the first bytes of a file: the write is cut off
    // mid-file and fails.
    GameManager::getInstance()->getProjectData()->setScreenSettings(1);
    {
        apptest::LogCapture log;
        // Sixteen bytes end inside the first key: brace, newline and indent take 6, and
        // "displayData" with its quotes takes 13. The block lifts the limit before the file is
        // read back.
        const apptest::FileSizeLimit limit(16);
        EXPECT_FALSE(GameManager::getInstance()->saveConfig());
        EXPECT_TRUE(log.contains("The settings file " + configPath() + " could not be saved"));
    }
    // Comparing the whole text would also reveal an old file that was cut short or partly
    // overwritten.
    EXPECT_EQ(apptest::readFile(configPath()), saved);
    EXPECT_EQ(apptest::temporaryFilesIn(std::filesystem::path(configPath()).parent_path().string()), 0);

    // Without a project nothing is written.
    GameManager::getInstance()->stopProjectData();
    EXPECT_FALSE(GameManager::getInstance()->saveConfig());
}

}  // namespace
