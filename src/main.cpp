#include <cstdio>
#include <string>

#include "platform/AppFolders.h"
#include "platform/CommandLine.h"
#include "platform/CrashGuard.h"
#include "platform/VersionInfo.h"

// Process entry. With one or more arguments a fatal signal writes a crash
// report into the game's application folder and ends the process with -999.
int main(int argc, char** argv) {
    const platform::CommandLine commandLine = platform::CommandLine::parse(argc, argv);
    const std::string projectFile =
        commandLine.projectFile().empty() ? std::string("data/project.json") : commandLine.projectFile();
    const platform::AppFolders folders = platform::AppFolders::forProject(projectFile);

    platform::CrashGuard crashGuard;
    if (commandLine.hasArguments()) {
        std::string error;
        if (!folders.ensureApplicationFolder(&error) ||
            !crashGuard.install(folders.applicationFolder(), commandLine.logNumber(), &error))
            std::fprintf(stderr, "warning: crash reports are off: %s\n", error.c_str());
    }

    // The game start-up is not wired yet: report what would be loaded.
    std::printf("%s %s\n", platform::VersionInfo::productName().c_str(),
                platform::VersionInfo::productVersion().c_str());
    std::printf("project file: %s\n", projectFile.c_str());
    std::printf("port: %d\n", commandLine.port());
    std::printf("locale: %s\n", commandLine.locale().c_str());
    std::printf("log number: %d\n", commandLine.logNumber());
    std::printf("application folder: %s\n", folders.applicationFolder().c_str());
    return 0;
}
