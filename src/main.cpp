#include <cstdio>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "platform/AppFolders.h"
#include "platform/CommandLine.h"
#include "platform/CrashGuard.h"

namespace {

// Runs the application with a crash guard: a fatal signal writes a text
// crash report ("player.dmp", or "player<N>.dmp" with the log number N) into
// the game's application folder and ends the process at once with -999
// (a parent sees its low eight bits, 25), without the shut-down. Returns the run's result otherwise.
int runApplicationGuarded(const platform::CommandLine& commandLine) {
    const platform::AppFolders folders =
        platform::AppFolders::forProject(AppDelegate::projectFileFor(commandLine));
    platform::CrashGuard guard;
    std::string error;
    if (!folders.ensureApplicationFolder(&error) ||
        !guard.install(folders.applicationFolder(), commandLine.logNumber(), &error))
        std::fprintf(stderr, "warning: crash reports are off: %s\n", error.c_str());
    const int result = engine::Application::getInstance()->run();
    guard.uninstall();
    return result;
}

}  // namespace

// Process entry. Without arguments the application runs unguarded; with one
// or more it runs inside the crash guard, and after a crash no shut-down
// runs.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    const platform::CommandLine commandLine = platform::CommandLine::parse(arguments);

    if (!commandLine.hasArguments()) {
        AppDelegate app(arguments);
        return engine::Application::getInstance()->run();
    }

    auto* app = new AppDelegate(arguments);
    const int result = runApplicationGuarded(commandLine);
    if (result != platform::CrashGuard::CRASH_EXIT_CODE) delete app;
    return result;
}
