/*
 * Starts and shuts down the player. applicationDidFinishLaunching runs the start-up in one fixed
 * order: file layer, command line, application folder, project, input and sound, window, script
 * host, first scene. Later steps rely on earlier ones, above all on the search paths, the loaded
 * project and the OpenGL context. The helpers at the end each settle one value for it, such as the
 * project file or the window zoom. Problems that stop the start-up go through failStartup, and
 * minimising or restoring the window stops or starts the director's animation.
 */
#include "app/AppDelegate.h"

// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include "engine/render/GL.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/ConfigFile.h"
#include "app/FileUtilsRuntime.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LogoScene.h"
#include "app/ScriptLabelRenderer.h"
#include "data/GameInformationData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/imgui/IMGUIGLViewImpl.h"
#include "engine/render/GLViewImpl.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputManager.h"
#include "platform/AppFolders.h"
#include "platform/CommandLine.h"
#include "platform/UiLanguage.h"
#include "platform/VersionInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/FontManager.h"

namespace {

constexpr const char* DEFAULT_PROJECT_FILE = "data/project.json";
const std::string BANNER_RULE(92, '#');

// Declared apart from its definition because GCC does not take an attribute after the parameter
// list of a function definition.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = engine::Log::formatV(format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign in a driver name or a path is
    // not read as a format a second time.
    GameManager::actionLog(true, "%s", message.c_str());
}

std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    // glGetString gives null on an error, and a std::string must not be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The zoom of a window: never below its design size.
int64_t zoomOf(bool magnify, int magnification) {
    // The magnification counts only while magnify is on: (true, 3) gives 3, but (false, 3) and
    // (true, 0) both give 1.
    return magnify && magnification > 1 ? magnification : 1;
}

void onWindowIconified(GLFWwindow* /*window*/, int iconified) {
    engine::Application* application = engine::Application::getInstance();
    if (!application) return;
    if (iconified) {
        application->applicationDidEnterBackground();
    } else {
        application->applicationWillEnterForeground();
    }
}

}  // namespace

AppDelegate::AppDelegate(std::vector<std::string> arguments) : _arguments(std::move(arguments)) {}

// The closing line is logged after GameManager is purged, so actionLog has to work without relying
// on the purged instance. The audio engine ends last, after the manager.
AppDelegate::~AppDelegate() {
    GameManager::purge();
    AudioManager::purge();
    GameManager::actionLog(true, "normal termination.");
    engine::AudioEngine::end();
}

// These describe a context that is yet to be created, so they must be set before
// applicationDidFinishLaunching makes the window.
void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLViewImpl::setGLContextAttrs(attrs);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

// Returns false in every case, so a caller can report the problem and leave the start-up in one
// return statement.
bool AppDelegate::failStartup(const std::string& message) {
    engine::Log::error("%s", message.c_str());
    GameManager::actionLog(true, "%s", message.c_str());
    engine::Director::getInstance()->end();
    return false;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Every read from here on passes the resource file layer, which
    // deciphers enciphered resources once their key is prepared below.
    engine::FileUtilsRuntime* files = engine::FileUtilsRuntime::install();
    files->addSearchPath("Resources");
    const std::string resources = playerResourcesFolder();
    if (!resources.empty()) files->addSearchPath(resources);

    // The command line: the project file and the log number (the first
    // argument read as a number) are all the rest of the player uses.
    const platform::CommandLine commandLine = platform::CommandLine::parse(_arguments);
    // Must follow the search paths above, because the default project file is looked up through
    // the file layer.
    const std::string projectFile = projectFileFor(commandLine);
    // Set before the first action log line, since the number is part of the log's file name.
    GameManager::setLogNumber(commandLine.logNumber());

    // The resource key comes from the info.json beside the project file,
    // enciphered under the player's start-up key.
    if (files->loadCipherSettings()) files->prepareKey(projectFile);

    // Logs, crash reports and saves live in the game's application folder,
    // which is also the engine's writable folder.
    const platform::AppFolders folders = platform::AppFolders::forProject(projectFile);
    // A folder that cannot be made is only a warning here; the start-up goes on with the same
    // path.
    std::string folderError;
    if (!folders.ensureApplicationFolder(&folderError))
        engine::Log::warning("The application folder cannot be made: %s", folderError.c_str());
    // ActionLog falls back to the writable folder while it has none of its own, so this comes
    // before the first action log line of the start-up.
    files->setWritablePath(folders.applicationFolder());
    GameManager::setApplicationPath(folders.applicationFolder());

    GameManager* gameManager = GameManager::getInstance();
    gameManager->setAppVersion(platform::VersionInfo::productVersion());
    gameManager->setAppName(platform::VersionInfo::productName());

    gameManager->setEditorLocale(editorLocaleFor(platform::UiLanguage::fromEnvironment()));
    const std::string fontName = uiFontNameFor(gameManager->getEditorLocale());
    zerv::DebugManager::setFontName(fontName);
    GameScene::setFontName(fontName);

    // A project that cannot be loaded ends the start-up here: everything
    // below needs its screen size and settings.
    if (!gameManager->loadJsonFile(projectFile))
        return failStartup("Start-up stopped: the project " + projectFile + " could not be loaded");
    zerv::data::ProjectData* project = gameManager->getProjectData();

    // A size no window can take stops the start-up before a window is made.
    if (std::string problem = screenSizeProblem(*project, engine::DisplayLimits(), projectFile);
        !problem.empty())
        return failStartup("Start-up stopped: " + problem);

    log("# InputManager Init");
    InputManager::getInstance()->init(project->getInputMapping());
    log("# AudioManager Init");
    AudioManager::getInstance()->init(project->getSoundSetting());

    log("# Director GetInstance");
    engine::Director* director = engine::Director::getInstance();
    log("# GetOpenGLView");
    // Stays null when the director already has a view. That view is then used as it is, without
    // the sizing and the iconify callback set up below.
    engine::RefPtr<engine::IMGUIGLViewImpl> created;
    if (!director->getOpenGLView()) {
        log("# IMGUIGLViewImpl CreateWithRect");
        // Hidden and one pixel large until its size is checked against the
        // largest texture, which only its context can tell: a window beyond
        // the display's limits ends in a window-system error, not a message.
        created =
            engine::IMGUIGLViewImpl::createWithRect(project->getGameInformation()->getTitle(),
                                                    engine::Rect(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, true, false);
        if (!created)
            return failStartup("Start-up stopped: no window with an OpenGL 3.3 core context can be opened");
    }
    // Repeats the earlier size check, which had only default limits, with those of the real
    // display. It needs the context of the window just made.
    const engine::DisplayLimits limits = engine::GLViewImpl::queryDisplayLimits();
    if (std::string problem = screenSizeProblem(*project, limits, projectFile); !problem.empty())
        return failStartup("Start-up stopped: " + problem);
    const float zoom = static_cast<float>(
        chooseWindowZoom(*project, limits, gameManager->getSaveDir() + ConfigFile::FILE_NAME));
    const float width = static_cast<float>(project->getScreenWidth());
    const float height = static_cast<float>(project->getScreenHeight());
    // Zoom and size are set while the window is still hidden, so it first appears at its final
    // size. A 1280x720 project at zoom 2 gets a 2560x1440 window.
    if (created) {
        created->setFrameZoomFactor(zoom);
        created->setFrameSize(width, height);
        created->setVisible(true);
        glfwSetWindowIconifyCallback(created->getWindow(), onWindowIconified);
        director->setOpenGLView(created.get());
    }
    engine::GLView* view = director->getOpenGLView();
    director->setProjection(engine::Director::Projection::_2D);
    director->setDepthTest(false);

    // Has to wait until here because the banner queries OpenGL, which needs a current context.
    writeStartupBanner();

    director->setAnimationInterval(1.0f / 60.0f);
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The narrowing keeps the low 32 bits of the count, the ones that change fastest, so two runs
    // started within the same second still get different seeds.
    std::srand(static_cast<unsigned>(static_cast<uint64_t>(microseconds.count())));

    // The design size is the project's unzoomed screen size, so scene coordinates do not change
    // with the window zoom. SHOW_ALL keeps the aspect ratio and leaves bars where the window's
    // shape differs.
    view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(1.0f);
    view->setCursorVisible(project->getDisplayMousePointer());

    const int screenSettings = project->getScreenSettings();
    // Switches only when the view is not yet in the wanted mode. Any non-zero setting means full
    // screen.
    if (view->isFullscreen() != (screenSettings != 0)) {
        log("# ChangeScreen:%d", screenSettings);
        zerv::DebugManager::getInstance()->setFullScreen(screenSettings != 0);
    }

    // The label renderer and the script modules are put in place before the boot scripts run, so
    // that those scripts can find them. jsb_boot.js runs ahead of jsb.js.
    zerv::ScriptLabelRenderer::install();
    engine::ScriptingCore* scripting = engine::ScriptingCore::getInstance();
    engine::js_module_register();
    log("# ScriptingCore Start");
    if (!scripting->start()) engine::Log::error("The script host cannot start");
    scripting->runScript("script/jsb_boot.js");
    scripting->runScript("script/jsb.js");

    log("# FontManager GetInstance");
    FontManager::getInstance();

    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<LogoScene> logo = LogoScene::create(gameManager->getEditorLocale());
    if (!scene || !logo) return failStartup("Start-up stopped: the logo cannot be made");
    scene->addChild(logo.get());
    director->runWithScene(scene.get());

    log("# DebugManager GetInstance");
    zerv::DebugManager::getInstance();
    return true;
}

// Call only with a current OpenGL context, as the strings and the texture size are read from it.
void AppDelegate::writeStartupBanner() {
    log("%s", BANNER_RULE.c_str());
    log("# Action log ");
    log("%s", BANNER_RULE.c_str());
    log("# OpenGL");
    log("Vender : %s", glString(GL_VENDOR).c_str());
    log("GPU    : %s", glString(GL_RENDERER).c_str());
    log("OpenGL ver.%s", glString(GL_VERSION).c_str());
    log("%s", BANNER_RULE.c_str());
    log("# GLFW");
    log("%s", glfwGetVersionString());
    log("%s", BANNER_RULE.c_str());
    log("# cocos2d Configuration");
    // Starts at 0 because a failed query leaves the variable untouched; the banner then shows 0
    // and not a random number.
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    log("%s %s", platform::VersionInfo::productName().c_str(),
        platform::VersionInfo::productVersion().c_str());
    log("GLSL ver.%s", glString(GL_SHADING_LANGUAGE_VERSION).c_str());
    log("max texture size: %d", maxTextureSize);
    log("%s", BANNER_RULE.c_str());
    log("# Language:%d", static_cast<int>(engine::Application::getCurrentLanguage()));
    log("%s", BANNER_RULE.c_str());
}

// Returns an empty string when the size is usable, else a message for the first problem found,
// width before height. It looks at the project's initial magnification, not the current one, which
// chooseWindowZoom deals with. With a largest side of 16384, a width of 1920 at magnification 10
// is refused, since 19200 is too large.
std::string AppDelegate::screenSizeProblem(const zerv::data::ProjectData& project,
                                           const engine::DisplayLimits& limits,
                                           const std::string& projectFile) {
    const int64_t largest = limits.largestSide();
    const int64_t zoom = zoomOf(project.getInitMagnifyWindow(), project.getInitWindowMagnification());
    struct Side {
        const char* member;
        int64_t size;
    };
    for (const Side side :
         {Side{"screenWidth", project.getScreenWidth()}, Side{"screenHeight", project.getScreenHeight()}}) {
        if (side.size < 1) {
            return engine::Log::format("%s: \"%s\" is %lld; a window needs at least 1 pixel",
                                       projectFile.c_str(), side.member, static_cast<long long>(side.size));
        }
        if (side.size > largest) {
            return engine::Log::format("%s: \"%s\" is %lld, more than the %lld pixels the display can hold",
                                       projectFile.c_str(), side.member, static_cast<long long>(side.size),
                                       static_cast<long long>(largest));
        }
        // Tested after the plain size, so the message blames the magnification only when the size
        // alone would fit. Both factors are 64-bit, which keeps the product of two int-sized
        // values from overflowing.
        if (side.size * zoom > largest) {
            return engine::Log::format(
                "%s: \"%s\" %lld times \"windowMagnification\" %lld is %lld, more than the %lld pixels the "
                "display can hold",
                projectFile.c_str(), side.member, static_cast<long long>(side.size),
                static_cast<long long>(zoom), static_cast<long long>(side.size * zoom),
                static_cast<long long>(largest));
        }
    }
    return {};
}

// Picks between the project's initial zoom and the current one. The current zoom wins if its
// window is within the display's limits and fits a monitor; otherwise the initial zoom is returned
// with a warning. That fallback is not checked here, so screenSizeProblem must have passed first.
// For 1280x720 with initial zoom 1 and current zoom 4, the window would be 5120x2880; if no
// monitor holds that, the result is 1.
int AppDelegate::chooseWindowZoom(zerv::data::ProjectData& project, const engine::DisplayLimits& limits,
                                  const std::string& configFile) {
    const int64_t own = zoomOf(project.getInitMagnifyWindow(), project.getInitWindowMagnification());
    const int64_t zoom = zoomOf(project.getMagnifyWindow(), project.getWindowMagnification());
    if (zoom == own) return static_cast<int>(own);

    const int64_t width = project.getScreenWidth() * zoom;
    const int64_t height = project.getScreenHeight() * zoom;
    const int64_t largest = limits.largestSide();
    // Kept apart from the monitor test because the warning names which of the two limits was
    // exceeded.
    const bool displayHolds = width <= largest && height <= largest;
    if (displayHolds && limits.fitsMonitor(width, height)) return static_cast<int>(zoom);

    engine::Log::warning(
        "%s: window magnification %d makes a window of %lldx%lld, larger than %s; the project's "
        "magnification %d is used",
        configFile.c_str(), project.getWindowMagnification(), static_cast<long long>(width),
        static_cast<long long>(height), displayHolds ? "every monitor" : "the display can hold",
        static_cast<int>(own));
    // Both settings are put back, so code that reads the project later sees the zoom really in
    // use.
    project.setMagnifyWindow(project.getInitMagnifyWindow());
    project.setWindowMagnification(project.getInitWindowMagnification());
    return static_cast<int>(own);
}

std::string AppDelegate::editorLocaleFor(int uiLanguage) {
    switch (uiLanguage) {
        case platform::UiLanguage::JAPANESE:
            return "ja_JP";
        case platform::UiLanguage::SIMPLIFIED_CHINESE:
            return "zh_CN";
        // Languages without a case of their own use the English locale.
        default:
            return "en_US";
    }
}

std::string AppDelegate::uiFontNameFor(const std::string& editorLocale) {
    // Only zh_CN has its own font; ja_JP and en_US share the other one.
    return editorLocale == "zh_CN" ? "SourceHanSansCN-Regular" : "mplus-1m-regular";
}

// A file named on the command line wins, then the default found through the search paths. If
// neither exists, the bare default path is returned, so the failed load can still name a file in
// its message.
std::string AppDelegate::projectFileFor(const platform::CommandLine& commandLine) {
    if (!commandLine.projectFile().empty()) return commandLine.projectFile();
    const std::string found = engine::FileUtils::getInstance()->fullPathForFilename(DEFAULT_PROJECT_FILE);
    return found.empty() ? DEFAULT_PROJECT_FILE : found;
}

// Climbs from the binary's folder through at most three levels and returns the first match with a
// trailing slash, or an empty string. For /usr/bin/player, level 0 tries /usr/bin/resources and
// /usr/bin/share/zerv-player/resources, and level 1 reaches /usr/share/zerv-player/resources.
std::string AppDelegate::playerResourcesFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    // On Linux this link points to the running binary, so the result does not depend on the
    // working directory. On an error the path is empty and so is its parent, which lets the check
    // wait until the next line.
    fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return {};
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        // Beside the binary in a build folder; under share/ once installed.
        for (const fs::path& candidate :
             {folder / "resources", folder / "share" / "zerv-player" / "resources"}) {
            // A folder counts only if it holds the boot script, so an unrelated "resources" folder
            // is passed over. The overload with an error code treats an unreadable path as no
            // match and does not throw.
            if (fs::is_regular_file(candidate / "script" / "jsb_boot.js", error))
                return candidate.string() + "/";
        }
        // The root is its own parent, so the climb stops there and does not test the same folder
        // again.
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return {};
}
