#pragma once

#include <string>

namespace engine {

// The language the user's interface is set to, as the engine reports it.
enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    JAPANESE = 9,
};

// The application object: the game derives from it, the process entry
// constructs one and calls run(). There is at most one at a time; it is
// reachable through getInstance while it exists.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application being constructed or run; null when there is none.
    static Application* getInstance();

    // Called first by run(), before any window exists: the place to set the
    // frame-buffer bits the window will ask for.
    virtual void initGLContextAttrs() {}
    // The start-up. False ends run() at once with EXIT_STARTUP_FAILED.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised / restored.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs the start-up, then the Director's loop until it ends. The result
    // is the process exit status: 0 after a normal end.
    int run();

    static constexpr int EXIT_STARTUP_FAILED = 1;

    // The user's interface language, from the locale of the environment.
    static LanguageType getCurrentLanguage();
    // Its two-letter code ("en", "zh", "ja").
    static std::string getCurrentLanguageCode();
    // The language and region of the user's locale, whatever the language
    // ("de_DE", "ja_JP", "en_US" without a locale).
    static std::string getCurrentLanguageShortName();
};

}  // namespace engine
