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
enum class Special { None, Fifo, DevZero, Folder, Huge };

// Hostile project files, settings files, info.json files, images and
// animation files through the real start-up: each case is refused with its
// message or loaded with its warning, and none crashes, hangs or reads
// without end. The player's data lies in a temporary folder.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
    }
    void TearDown() override {
        _app.reset();
        GameManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        GameManager::setLogNumber(0);
        engine::FileUtils::setDelegate(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    std::string projectFile(const std::string& game) const {
        return dir.path() + game + "/data/project.json";
    }
    std::string configFile(const std::string& game) const {
        return dir.path() + "xdg/zerv-player/" + game + "/save/config.json";
    }

    // Puts something at path: text for Special::None.
    static void place(const std::string& path, Special special, const std::string& text = "") {
        fs::create_directories(fs::path(path).parent_path());
        switch (special) {
            case Special::None:
                apptest::writeFile(path, text);
                break;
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

    static engine::Size framebufferSize() {
        auto* view = dynamic_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
        return view ? view->getFramebufferSize() : engine::Size::ZERO;
    }

    // Ends the game of one case, so the next starts afresh.
    void endGame() {
        _app.reset();
        GameManager::purge();
        engine::Director::purge();
        engine::FileUtils::setDelegate(nullptr);
    }

    apptest::TempDir dir;
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};

private:
    std::unique_ptr<AppDelegate> _app;
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(HostileInputTest, ScreenSizesNoWindowCanHoldStopTheStartUpNamingTheMember) {
    struct Case {
        const char* game;
        int width;
        int height;
        bool magnify;
        int magnification;
        const char* member;  // null: the game starts
        const char* problem;
    };
    const Case cases[] = {
        {"Fits", 320, 180, true, 2, nullptr, nullptr},
        // Not magnifying, the project's magnification plays no part.
        {"Unused", 320, 180, false, 2147483647, nullptr, nullptr},
        {"Wide", 2147483647, 180, false, 1, "screenWidth", " is 2147483647, more than the "},
        {"Tall", 320, 2147483647, false, 1, "screenHeight", " is 2147483647, more than the "},
        {"Zero", 0, 180, false, 1, "screenWidth", " is 0; a window needs at least 1 pixel"},
        {"Negative", 320, -180, false, 1, "screenHeight", " is -180; a window needs at least 1 pixel"},
        {"Magnified", 320, 180, true, 2147483647, "screenWidth",
         " 320 times \"windowMagnification\" 2147483647 is 687194767040, more than the "},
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
        const bool started = startUp(project);
        EXPECT_EQ(started, c.member == nullptr);
        if (c.member) {
            const std::string message = "Start-up stopped: " + project + ": \"" + c.member + "\"" + c.problem;
            EXPECT_TRUE(log.contains(message)) << message;
            EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
        } else {
            const float zoom = c.magnify ? static_cast<float>(c.magnification) : 1.0f;
            EXPECT_EQ(framebufferSize(), engine::Size(320.0f * zoom, 180.0f * zoom));
        }
        endGame();
    }
}

TEST_F(HostileInputTest, TheSettingsFileIsCheckedAndWhatItBreaksKeepsTheProjectsSettings) {
    // The smallest magnification whose window fits no monitor.
    int beyondMonitors = 1;
    const engine::DisplayLimits limits = engine::GLViewImpl::queryDisplayLimits();
    for (const engine::Size& monitor : limits.monitorSizes)
        beyondMonitors = std::max(
            beyondMonitors,
            std::min(static_cast<int>(monitor.width) / 320, static_cast<int>(monitor.height) / 180) + 1);
    const std::string beyond = std::to_string(beyondMonitors);
    std::string manyRows;
    for (int i = 0; i < 20000; ++i) manyRows += (i ? ", " : "") + mappingRow(i + 100, 9, 40);

    struct Case {
        const char* game;
        std::string config;
        std::vector<std::string> logged;
        engine::Size window = {640.0f, 360.0f};  // the project's 320x180 at 2
        int bgmVolume = 80;
        size_t mappingRows = 1;
    };
    const Case cases[] = {
        {"Magnification90",
         R"({"displayData": {"magnifyWindow": true, "windowMagnification": 90}})",
         {"config.json: window magnification 90 makes a window of 28800x16200, larger than ",
          "; the project's magnification 2 is used"}},
        {"MagnificationMax",
         R"({"displayData": {"windowMagnification": 2147483647}})",
         {"config.json: window magnification 2147483647 makes a window of 687194767040x386547056460"}},
        {"BeyondMonitors",
         R"({"displayData": {"windowMagnification": )" + beyond + "}}",
         {"config.json: window magnification " + beyond + " makes a window of "}},
        {"Smaller", R"({"displayData": {"magnifyWindow": false}})", {}, {320.0f, 180.0f}},
        {"WrongTypes",
         R"({"displayData": {"magnifyWindow": 1, "windowMagnification": "3"}})",
         {R"("displayData"."magnifyWindow" is not a boolean)", R"("windowMagnification" is not an integer)"}},
        {"Negative", R"({"displayData": {"windowMagnification": -3}})", {"window magnification -3 refused"}},
        // Of duplicate members the first counts.
        {"Duplicates",
         R"({"displayData": {"windowMagnification": 1, "windowMagnification": 90}})",
         {},
         {320.0f, 180.0f}},
        {"NonUtf8",
         "{\"displayData\": {\"windowMagnification\": 1}, \"\xff\xfe\": \"\xc3\x28\x80\"}",
         {},
         {320.0f, 180.0f}},
        {"Volumes",
         R"({"soundData": {"bgmVolume": 500, "seVolume": "x", "voiceVolume": -1}})",
         {R"("soundData"."bgmVolume" 500 is outside 0 to 100; 80 stays)", R"("seVolume" is not an integer)",
          R"("voiceVolume" -1 is outside 0 to 100; 60 stays)"}},
        {"GoodVolume", R"({"soundData": {"bgmVolume": 0}})", {}, {640.0f, 360.0f}, 0},
        {"NullRow",
         R"({"inputMapping": {"inputMappingList": [null]}})",
         {"settings file: input mapping row 0 is refused: it is not an object"}},
        {"RowWithoutMembers",
         R"({"inputMapping": {"inputMappingList": [{"id": 1}]}})",
         {R"(input mapping row 0 is refused: it has no "system")"}},
        {"ManyRows",
         R"({"inputMapping": {"inputMappingList": [)" + manyRows + "]}}",
         {"settings file: \"inputMappingList\" has 20000 rows; the 18976 beyond the first 1024 are refused"},
         {640.0f, 360.0f},
         80,
         zerv::data::InputMappingData::MAX_INPUT_MAPPING_COUNT + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        apptest::ProjectOptions options;
        options.magnifyWindow = true;
        options.windowMagnification = 2;
        options.extraMembers = MAPPING;
        const std::string project = projectFile(c.game);
        apptest::writeFile(project, apptest::projectJson(options));
        apptest::writeFile(configFile(c.game), c.config);

        apptest::LogCapture log;
        ASSERT_TRUE(startUp(project));
        for (const std::string& line : c.logged) EXPECT_TRUE(log.contains(line)) << line;
        if (c.logged.empty()) {
            EXPECT_FALSE(log.contains("settings file")) << "unexpected settings warning";
            EXPECT_FALSE(log.contains("config.json")) << "unexpected settings warning";
        }
        EXPECT_EQ(framebufferSize(), c.window);

        // The settings in force are those the window opened with.
        const zerv::data::ProjectData* data = GameManager::getInstance()->getProjectData();
        const int zoom = data->getMagnifyWindow() ? data->getWindowMagnification() : 1;
        EXPECT_EQ(engine::Size(320.0f * zoom, 180.0f * zoom), c.window);
        EXPECT_EQ(data->getSoundSetting()->getBgmVolume(), c.bgmVolume);
        EXPECT_EQ(data->getSoundSetting()->getSeVolume(), 70);
        EXPECT_EQ(data->getSoundSetting()->getVoiceVolume(), 60);
        EXPECT_EQ(data->getInputMapping()->getInputMappingCount(), c.mappingRows);

        // The A key still reaches the game as the OK key.
        engine::Director* director = engine::Director::getInstance();
        director->mainLoop();
        int code = -1;
        for (int k = 0; k < InputKeyboardData::KEY_CODE_COUNT && code < 0; ++k)
            if (InputKeyboardData::getInternalKeyCode(k) == InputKeyboardData::KEY_A) code = k;
        ASSERT_GE(code, 0);
        InputManager::getInstance()->getInputDataRaw()->registerKeyPressed(code, 0);
        director->mainLoop();
        EXPECT_TRUE(InputManager::getInstance()->isPressed(OK_KEY, -1));
        endGame();
    }
}

TEST_F(HostileInputTest, PathsThatLeadToNoFileAreRefusedWithoutWaitingOrReadingForEver) {
    // One image and one animation file that the project reads as it loads.
    const std::string resources =
        R"("imageList": [{"id": 1, "name": "pic", "folder": false, "filename": "img/pic.png",
            "srcFilename": "", "horzDivCount": 1, "vertDivCount": 1}],
           "animationOnlyList": [{"id": 1, "name": "fx", "folder": false}],)";
    struct Case {
        const char* game;
        const char* file;  // under the game's folder
        Special special;
        const char* refused;  // what the file layer says of it
        const char* consequence;
        bool starts = true;
    };
    const Case cases[] = {
        {"InfoFifo", "data/info.json", Special::Fifo, "is a FIFO; only regular files are read", nullptr},
        {"InfoZero", "data/info.json", Special::DevZero, "is a device; only regular files are read", nullptr},
        {"ImageFifo", "img/pic.png", Special::Fifo, "is a FIFO", "image 1 \"pic\": "},
        {"ImageZero", "img/pic.png", Special::DevZero, "is a device", "image 1 \"pic\": "},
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
        if (std::string(c.file) != "data/project.json") {
            apptest::ProjectOptions options;
            options.extraMembers = resources;
            apptest::writeFile(projectFile(c.game), apptest::projectJson(options));
            apptest::writeFile(game + "animations/001.json",
                               R"({"filename": "fx.gif", "animationInfoList": []})");
            apptest::writeFile(game + "img/pic.png", "not a picture");
            fs::remove(game + c.file);
        }
        place(game + c.file, c.special);

        apptest::LogCapture log;
        EXPECT_EQ(startUp(projectFile(c.game)), c.starts);
        EXPECT_TRUE(log.contains("\"" + game + c.file + "\" " + c.refused)) << c.refused;
        if (c.consequence) {
            EXPECT_TRUE(log.contains(c.consequence)) << c.consequence;
        }
        endGame();
    }
}

}  // namespace
