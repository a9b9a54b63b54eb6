/*
 * Registers the current application object and takes the process through frame-buffer settings,
 * start-up and the Director's loop, in that order. The language queries are static and ask the
 * platform layer on each call, so they need no application object.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "platform/UiLanguage.h"

namespace engine {

namespace {
Application* s_application = nullptr;
}

Application::Application() {
    if (s_application) Log::warning("Application: a second application replaces the first");
    s_application = this;
}

Application::~Application() {
    // Only the registered object clears the pointer, so destroying a replaced application leaves
    // its successor reachable.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() {
    return s_application;
}

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return EXIT_STARTUP_FAILED;
    Director::getInstance()->run();
    return 0;
}

LanguageType Application::getCurrentLanguage() {
    switch (platform::UiLanguage::fromEnvironment()) {
        case platform::UiLanguage::JAPANESE:
            return LanguageType::JAPANESE;
        case platform::UiLanguage::SIMPLIFIED_CHINESE:
            return LanguageType::CHINESE;
        // Any other language counts as English, so the code becomes "en" while the short name can
        // still tell the real locale.
        default:
            return LanguageType::ENGLISH;
    }
}

std::string Application::getCurrentLanguageCode() {
    switch (getCurrentLanguage()) {
        case LanguageType::JAPANESE:
            return "ja";
        case LanguageType::CHINESE:
            return "zh";
        default:
            return "en";
    }
}

std::string Application::getCurrentLanguageShortName() {
    return platform::UiLanguage::shortNameFromEnvironment();
}

}  // namespace engine
