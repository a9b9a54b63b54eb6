/*
 * Turns the argument list into settings in one pass from left to right. The entry after an option
 * name is that option's value, whatever it looks like; other entries are option names themselves
 * or are taken by their index in the whole list.
 */
#include "platform/CommandLine.h"

#include <climits>
#include <cstdlib>

namespace platform {
namespace {

enum class Option { None, Port, ProjectFile, Autotest, Locale, Log };

Option optionNamed(const std::string& entry) {
    if (entry == "-port") return Option::Port;
    if (entry == "-projectFile") return Option::ProjectFile;
    if (entry == "-autotest") return Option::Autotest;
    if (entry == "-locale") return Option::Locale;
    if (entry == "-log") return Option::Log;
    return Option::None;
}

}  // namespace

int CommandLine::readNumber(const std::string& text) {
    // strtol saturates when the text overflows long, so the clamps below catch that case as well;
    // text without digits gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // A null entry becomes an empty string so that later entries keep their positions.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args);
}

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine line;
    line._argumentCount = args.empty() ? 0 : static_cast<int>(args.size()) - 1;

    Option pending = Option::None;
    for (size_t position = 1; position < args.size(); ++position) {
        const std::string& entry = args[position];
        // "-port -log" therefore reads "-log" as the port, which gives 0, and does not start a log
        // option.
        if (pending != Option::None) {
            switch (pending) {
                case Option::Port: line._port = readNumber(entry); break;
                case Option::ProjectFile: line._projectFile = entry; break;
                case Option::Autotest: line._autotest = entry; break;
                case Option::Locale: line._locale = entry; break;
                case Option::Log: line._logOption = readNumber(entry); break;
                case Option::None: break;
            }
            pending = Option::None;
            continue;
        }
        pending = optionNamed(entry);
        if (pending != Option::None) continue;
        // Option entries count towards the position: in "player -port 5 fr", "fr" sits at 3 and
        // becomes the locale. An option name at the very end has no value and changes nothing.
        switch (position) {
            case 1: line._port = readNumber(entry); break;
            case 2: line._projectFile = entry; break;
            case 3: line._locale = entry; break;
            case 4: line._logOption = readNumber(entry); break;
            default: break;
        }
    }

    // The first argument decides the log number, whatever "-log" said, so
    // that the crash report, which reads only the first argument, and the
    // action log always carry the same number.
    line._logNumber = args.size() >= 2 ? readNumber(args[1]) : 0;
    return line;
}

}  // namespace platform
