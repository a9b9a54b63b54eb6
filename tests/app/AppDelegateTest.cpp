/*
 * Tests the player's start-up and shut-down through AppDelegate: the resource folder, the choice
 * of locale and font, whole launches into a real window, and launches that a bad project stops.
 * The delegate works on process-wide state (Director, GameManager, FileUtils), so the fixture
 * purges or restores it around each case and sends the application's data to a temporary folder.
 * Cases that read the action log keep the delegate in an inner block, because its last line is
 * written when the delegate is destroyed. The cases that open a window are skipped when DISPLAY is
 * unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LogoScene.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLViewImpl.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputManager.h"
#include "platform/AppFolders.h"
#include "platform/UiLanguage.h"
#include "presentation/AudioManager.h"
#include "presentation/FontManager.h"

namespace {

// The UTF-8 byte-order mark. As a std::string its size, 3, also says how much to cut off before
// the log is split into lines.
const std::string BOM = "\xEF\xBB\xBF";

// The build copies the player's resources beside its binaries, so a build
// folder anywhere finds its own copy (this binary lies in <build>/tests/).
TEST(AppDelegateResources, TheBuildFolderHoldsThePlayersResources) {
    namespace fs = std::filesystem;
    // /proc/self/exe is Linux's link to the running binary, so the result does not depend on the
    // working directory. The first parent_path() drops the file name and the second drops tests/:
    // /b/tests/app gives /b.
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    // fs::path joins without a trailing slash, so it is added here: the folder is expected to end
    // in '/', ready for a file name to be appended.
    EXPECT_EQ(AppDelegate::playerResourcesFolder(), (build / "resources").string() + "/");
    EXPECT_TRUE(fs::is_regular_file(build / "resources" / "script" / "jsb.js"));
    EXPECT_TRUE(fs::is_regular_file(build / "resources" / "resource_cipher.json"));
}

// The font is looked up with the locale that the first function returned, so the two mappings are
// tested as a chain. An id without a row of its own, such as 0, is expected to fall back to en_US
// and its font.
TEST(AppDelegateLanguage, UiLanguageChoosesTheLocaleAndTheInterfaceFont) {
    struct Case {
        int uiLanguage;
        const char* locale;
        const char* font;
    };
    const Case cases[] = {
        {platform::UiLanguage::JAPANESE, "ja_JP", "mplus-1m-regular"},
        {platform::UiLanguage::SIMPLIFIED_CHINESE, "zh_CN", "SourceHanSansCN-Regular"},
        {platform::UiLanguage::ENGLISH, "en_US", "mplus-1m-regular"},
        {1028, "en_US", "mplus-1m-regular"},  // Traditional Chinese
        {0, "en_US", "mplus-1m-regular"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppDelegate::editorLocaleFor(c.uiLanguage), c.locale) << c.uiLanguage;
        EXPECT_EQ(AppDelegate::uiFontNameFor(AppDelegate::editorLocaleFor(c.uiLanguage)), c.font)
            << c.uiLanguage;
    }
}

// Start-up runs in this process with the player's data in a temporary
// folder; the engine state it leaves is torn down after each case.
class AppDelegateTest : public ::testing::Test {
protected:
    // The purge comes first so that nothing left by an earlier test in this process reaches the
    // case. The FileUtils paths are then noted before a delegate exists, for TearDown to put back.
    void SetUp() override {
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        // Until the start-up chooses the game's folder, logs go here too.
        GameManager::setApplicationPath(dir.path());
    }
    // The application path and the log number are set through static calls rather than on the
    // instance, so they are reset by hand after the purge. The temporary folder still exists here,
    // since members are destroyed only after TearDown.
    void TearDown() override {
        GameManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        GameManager::setLogNumber(0);
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // The folder above data/ carries the game's name, and the same name picks the application
    // folder: "Game" puts the project in Game/data/ and the logs in xdg/zerv-player/Game/.
    std::string writeProject(const std::string& text, const std::string& game = "Game") {
        const std::string path = dir.path() + game + "/data/project.json";
        apptest::writeFile(path, text);
        return path;
    }

    // The application folder of a game under the temporary data home.
    std::string applicationFolder(const std::string& game = "Game") const {
        // The "xdg" part must match the value that dataHome gives XDG_DATA_HOME below.
        return dir.path() + "xdg/zerv-player/" + game + "/";
    }

    // Must be declared before dataHome, whose initializer calls dir.path(). Destruction runs the
    // other way round, so the variable is restored before the folder is removed.
    apptest::TempDir dir;
    // Takes effect while the fixture is constructed, before SetUp and before any delegate could
    // look up the data folder.
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};

private:
    // The search paths, and below them the writable path, as they were before the case.
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

// One full launch, followed from the command line to the last log line. The first half inspects
// the live objects while the delegate exists, the second half reads the log file once it is gone.
TEST_F(AppDelegateTest, StartUpReachesTheLogoInAWindowOfScreenSizeTimesMagnification) {
    // Only an unset variable skips the case; an empty DISPLAY still counts as set. GTEST_SKIP
    // returns from the test body, so nothing below runs.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // LC_ALL takes precedence over the other locale variables, so the machine's own settings do
    // not matter. Chinese is the useful choice here: it is the locale in the table above with a
    // font of its own, so the font checks below can tell it from the fallback.
    apptest::EnvOverride language("LC_ALL", "zh_CN.UTF-8");
    apptest::ProjectOptions options;
    options.screenWidth = 320;
    options.screenHeight = 180;
    options.magnifyWindow = true;
    options.windowMagnification = 2;
    options.title = "Magnified";
    const std::string project = writeProject(apptest::projectJson(options));
    // The 7 is the log number passed to the delegate below. Without a number the file is
    // action_log.txt, as the full-screen case shows.
    const std::string logPath = applicationFolder() + "action_log7.txt";

    {
        // This form of the command line gives the log number and then the project file; other
        // cases name the project with -projectFile instead.
        AppDelegate app({"zerv-player", "7", project});
        EXPECT_EQ(engine::Application::getInstance(), &app);
        // The context attributes have to be set before the launch, because the launch creates the
        // window and its GL context.
        app.initGLContextAttrs();
        EXPECT_EQ(engine::GLViewImpl::getGLContextAttrs().stencilBits, 8);
        EXPECT_EQ(engine::GLViewImpl::getGLContextAttrs().depthBits, 24);
        ASSERT_TRUE(app.applicationDidFinishLaunching());

        engine::Director* director = engine::Director::getInstance();
        // The case calls the launch step itself instead of run(), so it also has to turn the main
        // loop by hand. These three turns are the 3 that getFrame() reports below.
        for (int frame = 0; frame < 3; ++frame) director->mainLoop();

        // The window: frame = screen size, zoom = magnification, the window
        // itself twice as large; design resolution = screen size.
        auto* view = dynamic_cast<engine::GLViewImpl*>(director->getOpenGLView());
        // A fatal check leaves the test body, yet the delegate's destructor and TearDown still
        // run.
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrameSize(), engine::Size(320.0f, 180.0f));
        EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 2.0f);
        EXPECT_EQ(view->getFramebufferSize(), engine::Size(640.0f, 360.0f));
        EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(320.0f, 180.0f));
        EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(view->getViewName(), "Magnified");
        EXPECT_FALSE(view->isFullscreen());
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);

        // The logo runs, made with the interface language.
        engine::Scene* running = director->getRunningScene();
        ASSERT_NE(running, nullptr);
        LogoScene* logo = nullptr;
        // The logo is a child of the running scene, not the running scene itself, so it is
        // searched for among the direct children.
        for (const engine::RefPtr<engine::Node>& child : running->getChildren())
            if (auto* found = dynamic_cast<LogoScene*>(child.get())) logo = found;
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(logo->isRunning());
        EXPECT_EQ(logo->getLanguage(), "zh_CN");

        // The game manager and the managers of the start-up.
        GameManager* manager = GameManager::getInstance();
        EXPECT_EQ(manager->getEditorLocale(), "zh_CN");
        EXPECT_EQ(zerv::DebugManager::getFontName(), "fonts/SourceHanSansCN-Regular.ttf");
        EXPECT_EQ(GameScene::getFontName(), "fonts/SourceHanSansCN-Regular.ttf");
        ASSERT_NE(manager->getProjectData(), nullptr);
        EXPECT_EQ(manager->getProjectFilePath(), project);
        // Equal to the number of mainLoop() calls above, so the launch itself counts no frame.
        EXPECT_EQ(manager->getFrame(), 3);
        EXPECT_EQ(GameManager::getLogNumber(), 7);
        EXPECT_FALSE(manager->getAppName().empty());
        EXPECT_FALSE(manager->getAppVersion().empty());
        // Saves go below the application folder in the data home, not beside the project file.
        EXPECT_EQ(manager->getSaveDir(), applicationFolder() + "save/");
        EXPECT_TRUE(InputManager::hasInstance());
        EXPECT_TRUE(FontManager::hasInstance());
        EXPECT_TRUE(zerv::DebugManager::hasInstance());
        ASSERT_TRUE(AudioManager::hasInstance());
        // projectJson() writes a seVolume of 70, a percentage: 70 / 100 = 0.7.
        EXPECT_FLOAT_EQ(AudioManager::getInstance()->getSeVolume(), 0.7f);

        // The engine boot scripts ran.
        engine::ScriptingCore* scripting = engine::ScriptingCore::getInstance();
        ASSERT_TRUE(scripting->isStarted());
        // A rooted value keeps the script result alive if the garbage collector runs before it is
        // converted below.
        JS::RootedValue result(scripting->getGlobalContext());
        // typeof guards only the last member: if cc or cc.Class were undefined, the script would
        // throw instead of yielding a string.
        ASSERT_TRUE(scripting->evalString("typeof cc.Class.extend", &result));
        std::string type;
        ASSERT_TRUE(engine::fromScript(scripting->getGlobalContext(), result, type));
        EXPECT_EQ(type, "function");
    }

    // The action log, named by the log number: the banner between the
    // project path and the logo, every line with the time; the shut-down
    // last.
    const std::string text = apptest::readFile(logPath);
    // A log file that could not be read arrives as an empty string and fails here with a message.
    // The check must stay fatal, because substr() below throws when the text is shorter than the
    // mark.
    ASSERT_EQ(text.compare(0, BOM.size(), BOM), 0) << "no byte-order mark";
    std::vector<std::string> lines = apptest::lines(text.substr(BOM.size()));
    // The group captures what follows the time stamp: "[YYYY/MM/DD hh:mm:ss] # OpenGL" yields "#
    // OpenGL". regex_match needs the whole line to fit, so a message with a line break would fail
    // on its second, unstamped line.
    const std::regex timed(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] (.*))");
    std::vector<std::string> messages;
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, timed)) << line;
        messages.push_back(match[1]);
    }
    const std::string rule(92, '#');
    // These are beginnings of lines, in order from the first line of the log. The driver's names
    // and the version numbers differ between machines, so "GPU    : " and "3." stop where the
    // variable part starts.
    const std::vector<std::string> expected = {"projectFilePath:",
                                               project,
                                               "# InputManager Init",
                                               "# AudioManager Init",
                                               "# Director GetInstance",
                                               "# GetOpenGLView",
                                               "# IMGUIGLViewImpl CreateWithRect",
                                               rule,
                                               "# Action log ",
                                               rule,
                                               "# OpenGL",
                                               "Vender : ",
                                               "GPU    : ",
                                               "OpenGL ver.",
                                               rule,
                                               "# GLFW",
                                               "3.",
                                               rule,
                                               "# cocos2d Configuration"};
    // Keeps messages[i] in range in the loop below.
    ASSERT_GE(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i].compare(0, expected[i].size(), expected[i]), 0) << i << ": " << messages[i];
    // Unlike the opening lines, these must match in full and be the very last ones. Whatever lies
    // between the two groups is not checked.
    const std::vector<std::string> tail = {rule,
                                           "# Language:1",
                                           rule,
                                           "# ScriptingCore Start",
                                           "# FontManager GetInstance",
                                           "# DebugManager GetInstance",
                                           "normal termination."};
    // With at least the sum of both sizes the tail cannot overlap the opening lines, and the
    // iterator arithmetic below stays inside the vector.
    ASSERT_GE(messages.size(), expected.size() + tail.size());
    const std::vector<std::string> last(messages.end() - static_cast<long>(tail.size()), messages.end());
    EXPECT_EQ(last, tail);

    // Shut-down released the managers and the script host.
    EXPECT_FALSE(GameManager::hasInstance());
    // Checked before TearDown purges anything, so it is the end of the delegate that must have
    // released them.
    EXPECT_FALSE(AudioManager::hasInstance());
    EXPECT_FALSE(InputManager::hasInstance());
    EXPECT_FALSE(engine::ScriptingCore::hasInstance());
}

// The project's screenSettings of 1 leads to full screen and displayMousePointer false hides the
// cursor.
TEST_F(AppDelegateTest, FullScreenAndCursorFollowTheProject) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    apptest::ProjectOptions options;
    options.screenSettings = 1;
    options.displayMousePointer = false;
    const std::string project = writeProject(apptest::projectJson(options));
    {
        AppDelegate app({"zerv-player", "-projectFile", project});
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        engine::Director::getInstance()->mainLoop();
        auto* view = dynamic_cast<engine::GLViewImpl*>(engine::Director::getInstance()->getOpenGLView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isFullscreen());
        EXPECT_FALSE(view->isCursorVisible());
        // The design resolution stays the project's screen size.
        EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(320.0f, 180.0f));
    }
    const std::string text = apptest::readFile(applicationFolder() + "action_log.txt");
    // The "] " before and the line feed after pin the message to a whole line, so "#
    // ChangeScreen:10" would not pass for it.
    EXPECT_NE(text.find("] # ChangeScreen:1\n"), std::string::npos) << text;
}

// Needs neither a project nor a display, since nothing is launched. Stopping comes first so that
// the second check sees a real change back.
TEST_F(AppDelegateTest, BackgroundStopsTheAnimationAndForegroundStartsIt) {
    AppDelegate app({"zerv-player"});
    engine::Director* director = engine::Director::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isAnimationStopped());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director->isAnimationStopped());
}

// Goes through run() to check the exit code as well. The project is refused before a window opens,
// so this case also works without a display.
TEST_F(AppDelegateTest, AProjectThatCannotBeLoadedStopsTheStartUpWithTheReason) {
    struct Case {
        const char* game;
        const char* text;  // null: no file
        const char* reason;
    };
    // The broken text is 37 bytes long and ends where the value of screenHeight should begin, so
    // the parser reports offset 37, the end of the input.
    const Case cases[] = {
        {"Missing", nullptr, "the file does not exist"},
        {"Broken",
         "{\"screenWidth\": 320, \"screenHeight\": ", "JSON parse error at byte 37: Invalid value."},
        {"Other", "{\"name\": \"not a project\"}", "not a project definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        // Built here rather than with writeProject(), because the first case must leave the file
        // absent.
        const std::string project = dir.path() + c.game + "/data/project.json";
        if (c.text) apptest::writeFile(project, c.text);
        // Made anew for each case and before the delegate, so that it holds the messages of this
        // launch alone.
        apptest::LogCapture log;
        {
            AppDelegate app({"zerv-player", "-projectFile", project});
            EXPECT_EQ(app.run(), engine::Application::EXIT_STARTUP_FAILED);
            // No window was opened and no scene runs.
            EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), nullptr);
            EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
        }
        const std::string error = "Cannot load the project file " + project + ": " + c.reason;
        EXPECT_TRUE(log.contains(error)) << error;

        // The folder's name comes from the project's path, so even a project that never loaded
        // gets its log there. The stopped launch still ends with the normal shut-down line.
        const std::string text = apptest::readFile(applicationFolder(c.game) + "action_log.txt");
        EXPECT_NE(text.find(error), std::string::npos) << text;
        EXPECT_NE(text.find("Start-up stopped"), std::string::npos) << text;
        EXPECT_NE(text.find("normal termination."), std::string::npos) << text;
        // TearDown runs only after the last case of the loop, so the next one gets its fresh
        // Director here.
        engine::Director::purge();
    }
}

}  // namespace
