#pragma once

#include <string>
#include <vector>

namespace platform {

// The player's command line. Options are "-port N", "-projectFile PATH",
// "-autotest PATH", "-locale NAME" and "-log N"; an entry that is neither an
// option name nor an option's value is read by its position: 1 port,
// 2 project file, 3 locale, 4 log number. The log number in force is always
// the first argument read as a number (0 when it is not one, such as an
// option name), so the action log and the crash report share it.
class CommandLine {
public:
    // argv[0] is the program path; the remaining entries are UTF-8.
    static CommandLine parse(int argc, const char* const* argv);
    static CommandLine parse(const std::vector<std::string>& args);

    // Reads a number the way the C library's atoi does (leading blanks, a
    // sign, digits; anything else ends it), clamped to the int range.
    static int readNumber(const std::string& text);

    // The number of arguments after the program path.
    int argumentCount() const { return _argumentCount; }
    bool hasArguments() const { return _argumentCount > 0; }

    int port() const { return _port; }
    // Empty when the command line names no project file.
    const std::string& projectFile() const { return _projectFile; }
    const std::string& locale() const { return _locale; }
    // As given; the caller places it under the application folder.
    const std::string& autotest() const { return _autotest; }
    // The value read from "-log" or the fourth position, before the first
    // argument replaced it. Kept for diagnostics only.
    int logOption() const { return _logOption; }
    // The log number in force: the first argument read as a number.
    int logNumber() const { return _logNumber; }

private:
    int _argumentCount = 0;
    int _port = 0;
    std::string _projectFile;
    std::string _locale;
    std::string _autotest;
    int _logOption = 0;
    int _logNumber = 0;
};

}  // namespace platform
