#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/InputMappingData.h"
#include "data/ProjectData.h"
#include "data/SoundSettingData.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLViewImpl.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"

namespace {

namespace fs = std::filesystem;

// The project's one key assignment: the "A" key (file code 97) feeds the
// OK operation key (26).
constexpr const char* MAPPING =
    R"("inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 26, "custom1Input": 0,
       "custom2Input": 0, "diInput": 0, "pcInput": 97}]},)";
constexpr int OK_KEY = 26;

// A settings file row with all its members.
std::string mappingRow(int id, int keyId, int pcInput) {
    return R"({"id": )" + std::to_string(id) + R"(, "system": false, "keyId": )" + std::to_string(keyId) +
           R"(, "custom1Input": 0, "custom2Input": 0, "diInput": 0, "pcInput": )" + std::to_string(pcInput) +
           "}";
}

// What no file may be: something a read would wait on for ever or never
// finish, or a file beyond its kind's limit.
enum class Special { Fifo, DevZero, Folder, Huge };

// Hostile project files, settings files, info.json files, images and
// animation files through the real load paths (the start-up where the
// window or info.json takes part, the project load otherwise): each case is
// refused with its message or loaded with its warning, and none crashes,
// hangs or reads without end. The player's data lies in a temporary folder.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
    }
    void TearDown() override {
        endGame();
        GameManager::setApplicationPath("");
        GameManager::setLogNumber(0);
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    std::string projectFile(const std::string& game) const {
        return dir.path() + game + "/data/project.json";
    }
    // Where the start-up finds a game's settings file (its save folder under
    // the data home).
    std::string startUpConfigFile(const std::string& game) const {
        return dir.path() + "xdg/zerv-player/" + game + "/save/config.json";
    }

    // Runs the start-up of a game; true when it reached the logo. The
    // application, the Director and the managers stay for the case to look
    // at until endGame.
    bool startUp(const std::string& project) {
        _app.reset();
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        return _app->applicationDidFinishLaunching();
    }

    // Loads a game's project, and with it its settings file from
    // <game>/save/, as the start-up does before it opens the window.
    zerv::data::ProjectData* load(const std::string& game) {
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path() + game + "/");
        GameManager* manager = GameManager::getInstance();
        return manager->loadJsonFile(projectFile(game)) ? manager->getProjectData() : nullptr;
    }
    std::string loadConfigFile(const std::string& game) const {
        return dir.path() + game + "/save/config.json";
    }

    static engine::GLViewImpl* view() {
        return dynamic_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
    }

    // Ends the game of one case, so the next starts afresh.
    void endGame() {
        _app.reset();
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        engine::FileUtils::setDelegate(nullptr);
    }

    // Whether a press of the A key reaches the game as the OK key, through
    // the input the start-up makes with the project's mapping in force.
    static bool aKeyReachesTheOkKey(zerv::data::ProjectData* project) {
        InputManager* input = InputManager::getInstance();
        if (!input->getInputDataRaw()) input->init(project->getInputMapping());
        int code = -1;
        for (int k = 0; k < InputKeyboardData::KEY_CODE_COUNT && code < 0; ++k)
            if (InputKeyboardData::getInternalKeyCode(k) == InputKeyboardData::KEY_A) code = k;
        if (code < 0) return false;
        input->getInputDataRaw()->registerKeyPressed(code, 0);
        engine::Director::getInstance()->mainLoop();
        return input->isPressed(OK_KEY, -1);
    }

    // Puts something that is no file to read at path.
    static void place(const std::string& path, Special special) {
        fs::create_directories(fs::path(path).parent_path());
        switch (special) {
            case Special::Fifo:
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
                break;
            case Special::DevZero:
                fs::create_symlink("/dev/zero", path);
                break;
            case Special::Folder:
                fs::create_directories(path);
                break;
            case Special::Huge:
                // Sparse: as large as claimed without taking the disk space.
                apptest::writeFile(path, "");
                fs::resize_file(path, static_cast<uintmax_t>(engine::FileUtils::MAX_OTHER_FILE_SIZE + 1));
                break;
        }
    }

    apptest::TempDir dir;
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};

private:
    std::unique_ptr<AppDelegate> _app;
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(HostileInputTest, ScreenSizesNoWindowCanHoldStopTheStartUpNamingTheMember) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    struct Case {
        std::string game;
        int width;
        int height;
        bool magnify;
        int magnification;
        const char* member;  // null: the game starts
        std::string problem;
    };
    // The largest texture, known once a window is open.
    apptest::writeFile(projectFile("Fits"), apptest::projectJson({}));
    ASSERT_TRUE(startUp(projectFile("Fits")));
    const int largest = engine::GLViewImpl::queryDisplayLimits().maxTextureSize;
    endGame();
    ASSERT_GT(largest, 0);
    ASSERT_LT(largest, engine::DisplayLimits::MAX_WINDOW_SIDE);
    const std::string beyond = std::to_string(largest + 1);

    const Case cases[] = {
        {"Magnified", 320, 180, true, 2, nullptr, ""},
        // Not magnifying, the project's magnification plays no part.
        {"Unused", 320, 180, false, 2147483647, nullptr, ""},
        {"Wide", 2147483647, 180, false, 1, "screenWidth", " is 2147483647, more than the "},
        {"Tall", 320, 2147483647, false, 1, "screenHeight", " is 2147483647, more than the "},
        {"Zero", 0, 180, false, 1, "screenWidth", " is 0; a window needs at least 1 pixel"},
        {"Negative", 320, -180, false, 1, "screenHeight", " is -180; a window needs at least 1 pixel"},
        {"HugeMagnification", 320, 180, true, 2147483647, "screenWidth",
         " 320 times \"windowMagnification\" 2147483647 is 687194767040, more than the "},
        // Within what a window takes, beyond the largest texture.
        {"BeyondTexture", largest + 1, 180, false, 1, "screenWidth",
         " is " + beyond + ", more than the " + std::to_string(largest) + " pixels the display can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        apptest::ProjectOptions options;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        options.magnifyWindow = c.magnify;
        options.windowMagnification = c.magnification;
        const std::string project = projectFile(c.game);
        apptest::writeFile(project, apptest::projectJson(options));

        apptest::LogCapture log;
        EXPECT_EQ(startUp(project), c.member == nullptr) << ::testing::PrintToString(log.lines);
        if (c.member) {
            const std::string message = "Start-up stopped: " + project + ": \"" + c.member + "\"" + c.problem;
            EXPECT_TRUE(log.contains(message)) << message;
            EXPECT_EQ(view(), nullptr);
        } else {
            const float zoom = c.magnify ? static_cast<float>(c.magnification) : 1.0f;
            ASSERT_NE(view(), nullptr);
            EXPECT_EQ(view()->getFramebufferSize(), engine::Size(320.0f * zoom, 180.0f * zoom));
            EXPECT_TRUE(view()->isVisible());
        }
        endGame();
    }
}

TEST_F(HostileInputTest, AMagnificationFromTheSettingsFileMustFitTheDisplayOrTheProjectsIsUsed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The smallest magnification whose window fits no monitor.
    int beyondMonitors = 1;
    for (const engine::Size& monitor : engine::GLViewImpl::queryDisplayLimits().monitorSizes) {
        beyondMonitors = std::max(
            beyondMonitors,
            std::min(static_cast<int>(monitor.width) / 320, static_cast<int>(monitor.height) / 180) + 1);
    }
    const std::string beyond = std::to_string(beyondMonitors);
    struct Case {
        const char* game;
        std::string displayData;
        int zoom;             // of the window that opens
        std::string refused;  // the warning; empty: none
    };
    const Case cases[] = {
        {"Magnification90", R"({"magnifyWindow": true, "windowMagnification": 90})", 2,
         "window magnification 90 makes a window of 28800x16200, larger than "},
        {"MagnificationMax", R"({"windowMagnification": 2147483647})", 2,
         "window magnification 2147483647 makes a window of 687194767040x386547056460, larger than the "
         "display "
         "can hold"},
        {"BeyondMonitors", R"({"windowMagnification": )" + beyond + "}", 2,
         "window magnification " + beyond + " makes a window of "},
        {"Smaller", R"({"magnifyWindow": false})", 1, ""},
        // Of duplicate members the first counts.
        {"Duplicates", R"({"windowMagnification": 1, "windowMagnification": 90})", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        apptest::ProjectOptions options;
        options.magnifyWindow = true;
        options.windowMagnification = 2;
        const std::string project = projectFile(c.game);
        apptest::writeFile(project, apptest::projectJson(options));
        apptest::writeFile(startUpConfigFile(c.game), R"({"displayData": )" + c.displayData + "}");

        apptest::LogCapture log;
        ASSERT_TRUE(startUp(project)) << ::testing::PrintToString(log.lines);
        if (!c.refused.empty()) {
            const std::string warning = startUpConfigFile(c.game) + ": " + c.refused;
            EXPECT_TRUE(log.contains(warning)) << warning;
            EXPECT_TRUE(log.contains("; the project's magnification 2 is used"));
        } else {
            EXPECT_FALSE(log.contains("config.json")) << ::testing::PrintToString(log.lines);
        }
        EXPECT_EQ(view()->getFramebufferSize(), engine::Size(320.0f * c.zoom, 180.0f * c.zoom));
        // The settings in force are those the window opened with.
        const zerv::data::ProjectData* data = GameManager::getInstance()->getProjectData();
        EXPECT_EQ(data->getMagnifyWindow() ? data->getWindowMagnification() : 1, c.zoom);
        endGame();
    }
}

TEST_F(HostileInputTest, SettingsFileValuesAreCheckedAndWhatTheFileBreaksKeepsTheProjectsSettings) {
    std::string manyRows;
    for (int i = 0; i < 20000; ++i) manyRows += (i ? ", " : "") + mappingRow(i + 100, 9, 40);
    struct Case {
        const char* game;
        std::string config;
        std::vector<std::string> logged;
        int magnification = 2;
        int bgmVolume = 80;
        size_t mappingRows = 1;
    };
    const Case cases[] = {
        {"WrongTypes",
         R"({"displayData": {"magnifyWindow": 1, "windowMagnification": "3"}})",
         {R"("displayData"."magnifyWindow" is not a boolean)", R"("windowMagnification" is not an integer)"}},
        {"Negative", R"({"displayData": {"windowMagnification": -3}})", {R"(config.json: displayData: "windowMagnification" -3 is outside 1 to 2147483647; read as 2)"}},
        {"NonUtf8", "{\"displayData\": {\"windowMagnification\": 3}, \"\xff\xfe\": \"\xc3\x28\x80\"}", {}, 3},
        {"Volumes",
         R"({"soundData": {"bgmVolume": 500, "seVolume": "x", "voiceVolume": -1}})",
         {R"(config.json: soundData: "bgmVolume" 500 is outside 0 to 100; read as 80)", R"("seVolume" is not an integer)",
          R"(config.json: soundData: "voiceVolume" -1 is outside 0 to 100; read as 60)"}},
        {"GoodVolume", R"({"soundData": {"bgmVolume": 0}})", {}, 2, 0},
        {"NullRow",
         R"({"inputMapping": {"inputMappingList": [null]}})",
         {"settings file: input mapping row 0 is refused: it is not an object"}},
        {"RowWithoutMembers",
         R"({"inputMapping": {"inputMappingList": [{"id": 1}]}})",
         {R"(input mapping row 0 is refused: it has no "system")"}},
        {"ManyRows",
         R"({"inputMapping": {"inputMappingList": [)" + manyRows + "]}}",
         {"settings file: \"inputMappingList\" has 20000 rows; the 18976 beyond the first 1024 are refused"},
         2,
         80,
         zerv::data::InputMappingData::MAX_INPUT_MAPPING_COUNT + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        apptest::ProjectOptions options;
        options.magnifyWindow = true;
        options.windowMagnification = 2;
        options.extraMembers = MAPPING;
        apptest::writeFile(projectFile(c.game), apptest::projectJson(options));
        apptest::writeFile(loadConfigFile(c.game), c.config);

        apptest::LogCapture log;
        zerv::data::ProjectData* data = load(c.game);
        ASSERT_NE(data, nullptr);
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line << ::testing::PrintToString(log.lines);
        if (c.logged.empty()) {
            EXPECT_FALSE(log.contains("settings file")) << ::testing::PrintToString(log.lines);
        }
        EXPECT_EQ(data->getWindowMagnification(), c.magnification);
        EXPECT_TRUE(data->getMagnifyWindow());
        EXPECT_EQ(data->getSoundSetting()->getBgmVolume(), c.bgmVolume);
        EXPECT_EQ(data->getSoundSetting()->getSeVolume(), 70);
        EXPECT_EQ(data->getSoundSetting()->getVoiceVolume(), 60);
        EXPECT_EQ(data->getInputMapping()->getInputMappingCount(), c.mappingRows);
        EXPECT_TRUE(aKeyReachesTheOkKey(data));
        endGame();
    }
}

TEST_F(HostileInputTest, PathsThatLeadToNoFileAreRefusedWithoutWaitingOrReadingForEver) {
    // One image and one animation file that the project reads as it loads.
    apptest::ProjectOptions options;
    options.extraMembers =
        R"("imageList": [{"id": 1, "name": "pic", "folder": false, "filename": "img/pic.png",
            "srcFilename": "", "horzDivCount": 1, "vertDivCount": 1}],
           "animationOnlyList": [{"id": 1, "name": "fx", "folder": false}],)";
    struct Case {
        const char* game;
        const char* file;  // under the game's folder
        Special special;
        const char* refused;  // what the file layer says of it
        const char* consequence;
        bool loads = true;
    };
    const Case cases[] = {
        {"ImageFifo", "img/pic.png", Special::Fifo, "is a FIFO; only regular files are read",
         "image 1 \"pic\": "},
        {"ImageZero", "img/pic.png", Special::DevZero, "is a device; only regular files are read",
         "image 1 \"pic\": "},
        {"ImageFolder", "img/pic.png", Special::Folder, "is a folder", "image 1 \"pic\": "},
        {"AnimationFifo", "animations/001.json", Special::Fifo, "is a FIFO",
         "animation-only resource 1 \"fx\""},
        {"AnimationZero", "animations/001.json", Special::DevZero, "is a device",
         "animation-only resource 1 \"fx\""},
        {"AnimationHuge", "animations/001.json", Special::Huge, "is larger than the 268435456 bytes allowed",
         "animation-only resource 1 \"fx\""},
        {"ProjectFifo", "data/project.json", Special::Fifo, "is a FIFO", "the path is not a regular file",
         false},
        {"ProjectZero", "data/project.json", Special::DevZero, "is a device",
         "the path is not a regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string game = dir.path() + c.game + "/";
        apptest::writeFile(projectFile(c.game), apptest::projectJson(options));
        apptest::writeFile(game + "animations/001.json",
                           R"({"filename": "fx.gif", "animationInfoList": []})");
        fs::remove(game + c.file);
        place(game + c.file, c.special);

        apptest::LogCapture log;
        EXPECT_EQ(load(c.game) != nullptr, c.loads);
        EXPECT_TRUE(log.contains("\"" + game + c.file + "\" " + c.refused)) << c.refused;
        EXPECT_TRUE(log.contains(c.consequence)) << c.consequence;
        endGame();
    }

    // info.json is read by the start-up, before the project.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    for (const Special special : {Special::Fifo, Special::DevZero}) {
        const std::string game = special == Special::Fifo ? "InfoFifo" : "InfoZero";
        SCOPED_TRACE(game);
        apptest::writeFile(projectFile(game), apptest::projectJson({}));
        const std::string info = dir.path() + game + "/data/info.json";
        place(info, special);
        apptest::LogCapture log;
        EXPECT_TRUE(startUp(projectFile(game))) << ::testing::PrintToString(log.lines);
        EXPECT_TRUE(log.contains("\"" + info + "\" is a " + (special == Special::Fifo ? "FIFO" : "device") +
                                 "; only regular files are read"));
        endGame();
    }
}

}  // namespace
