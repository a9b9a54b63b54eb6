#pragma once

#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace engine {
struct DisplayLimits;
}
namespace platform {
class CommandLine;
}
namespace zerv::data {
class ProjectData;
}

// The application object of the player. Its start-up reads the command line
// and the project, opens the window at the project's screen size, writes the
// start-up banner to the action log, starts the script host with the
// engine's boot scripts and runs the logo; its destructor is the shut-down
// (the game manager and the managers it owns, then the audio, then
// "normal termination." in the action log).
class AppDelegate : public engine::Application {
public:
    // arguments: the process command line, the program path first (UTF-8).
    explicit AppDelegate(std::vector<std::string> arguments);
    ~AppDelegate() override;

    // 8-bit red, green, blue and alpha, 24-bit depth, 8-bit stencil.
    void initGLContextAttrs() override;
    // True when the logo runs; false (with the reason in the engine log and
    // the action log) when the project cannot be loaded, the window cannot
    // be opened or the logo cannot be made. The Director is ended then.
    bool applicationDidFinishLaunching() override;
    // Minimised: the Director's animation stops; restored: it starts again.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The interface language of a UI language id: "ja_JP" for Japanese
    // (1041), "zh_CN" for Simplified Chinese (2052), else "en_US".
    static std::string editorLocaleFor(int uiLanguage);
    // The interface font: "SourceHanSansCN-Regular" for "zh_CN", else
    // "mplus-1m-regular".
    static std::string uiFontNameFor(const std::string& editorLocale);
    // The project file the command line names, else "data/project.json" as
    // the file search paths find it (as given when they find none).
    static std::string projectFileFor(const platform::CommandLine& commandLine);
    // The player's own resources (the engine boot scripts): the first
    // "resources/" (or, installed, "share/zerv-player/resources/") holding
    // "script/jsb_boot.js" in the executable's folder or one of its two
    // parents; "" when there is none.
    static std::string playerResourcesFolder();

    // Why the project's screen cannot be opened: "screenWidth" or
    // "screenHeight" below 1, or a side, times the project's own
    // magnification when it magnifies, beyond limits.largestSide(): neither
    // the window nor the render targets could hold it. The message names
    // projectFile and the member; empty when the screen fits.
    static std::string screenSizeProblem(const zerv::data::ProjectData& project,
                                         const engine::DisplayLimits& limits, const std::string& projectFile);
    // The zoom the window opens with: that of the magnification in force
    // (a magnification below 1, or none, is 1). When it is not the project's
    // own, it came from the settings file: a window that would exceed
    // limits.largestSide() or every monitor is refused with a warning naming
    // configFile, and the project's own magnification and flag are put back
    // in force. Assumes screenSizeProblem found nothing.
    static int chooseWindowZoom(zerv::data::ProjectData& project, const engine::DisplayLimits& limits,
                                const std::string& configFile);

private:
    void writeStartupBanner();
    bool failStartup(const std::string& message);

    std::vector<std::string> _arguments;
};
