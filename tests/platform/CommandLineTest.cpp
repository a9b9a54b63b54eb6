/*
 * Checks how the program's arguments become a port, project file, locale, autotest script and log
 * numbers. Arguments can be named options or plain entries whose position decides their meaning,
 * and the two forms can be mixed. The table runs each mix through parse and compares the resulting
 * values; the tests after it cover the two log values, the argv form of parse and the reading of
 * numbers.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CommandLine;

// One command line and the values expected from it. An empty string or 0 stands for a value the
// arguments do not set, though 0 can also be given outright.
struct CommandLineCase {
    // Becomes the end of the generated test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<std::string> args;  // without the program path
    int port;
    std::string projectFile;
    std::string locale;
    std::string autotest;
    int logNumber;
};

class CommandLineTable : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ParsesOptionsPositionsAndTheLogNumber) {
    const CommandLineCase& c = GetParam();
    // parse expects the program path as entry 0, as in argv, but argumentCount and hasArguments
    // leave it out.
    std::vector<std::string> args{"/usr/bin/zerv-player"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandLine line = CommandLine::parse(args);
    EXPECT_EQ(line.argumentCount(), static_cast<int>(c.args.size()));
    EXPECT_EQ(line.hasArguments(), !c.args.empty());
    EXPECT_EQ(line.port(), c.port);
    EXPECT_EQ(line.projectFile(), c.projectFile);
    EXPECT_EQ(line.locale(), c.locale);
    EXPECT_EQ(line.autotest(), c.autotest);
    EXPECT_EQ(line.logNumber(), c.logNumber);
}

// Positions 1 to 4 mean port, project file, locale and log option, and the first one also sets the
// log number. In {"-port", "1", "de_DE"} the third entry is "de_DE", so it becomes the locale
// although only one plain entry was given. In {"2", "/a.json", "-projectFile", "/b.json"} the
// second entry sets "/a.json", then the later option replaces it; the option name in third
// position does not become a locale.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTable,
    testing::Values(
        CommandLineCase{"NoArguments", {}, 0, "", "", "", 0},
        CommandLineCase{"ProjectFileOption", {"-projectFile", "/g/data/project.json"}, 0, "/g/data/project.json",
                        "", "", 0},
        CommandLineCase{"AllOptions",
                        {"-port", "8080", "-projectFile", "/g/p.json", "-autotest", "t/run.js", "-locale", "ja_JP"},
                        8080, "/g/p.json", "ja_JP", "t/run.js", 0},
        // "-log" is read, but the first argument (an option name, 0) decides.
        CommandLineCase{"LogOptionIsReplacedByFirstArgument", {"-log", "7"}, 0, "", "", "", 0},
        CommandLineCase{"PositionalForm", {"5", "/g/data/project.json", "zh_CN", "9"}, 5, "/g/data/project.json",
                        "zh_CN", "", 5},
        CommandLineCase{"PositionalFirstOnly", {"3"}, 3, "", "", "", 3},
        CommandLineCase{"FirstArgumentNotANumber", {"abc", "/p.json"}, 0, "/p.json", "", "", 0},
        CommandLineCase{"NumericPrefixReadsAsNumber", {"12abc"}, 12, "", "", "", 12},
        CommandLineCase{"NegativeFirstArgument", {"-4"}, -4, "", "", "", -4},
        CommandLineCase{"ZeroFirstArgument", {"0", "/p.json"}, 0, "/p.json", "", "", 0},
        // Positions count every entry, option names and values included.
        CommandLineCase{"PositionsCountOptionEntries", {"-port", "1", "de_DE"}, 1, "", "de_DE", "", 0},
        // A later positional entry overrides an earlier option's value.
        CommandLineCase{"PositionAfterOptionValue", {"-locale", "ja", "x", "4"}, 0, "", "x", "", 0},
        CommandLineCase{"MixedPositionalThenOption", {"2", "/a.json", "-projectFile", "/b.json"}, 2, "/b.json", "",
                        "", 2},
        CommandLineCase{"OptionValueLooksLikeOption", {"-projectFile", "-log"}, 0, "-log", "", "", 0},
        CommandLineCase{"OptionWithoutValueAtEnd", {"6", "/p.json", "-locale"}, 6, "/p.json", "", "", 6},
        CommandLineCase{"EntriesAfterFourthPositionIgnored", {"1", "/p.json", "en", "2", "extra"}, 1, "/p.json",
                        "en", "", 1},
        CommandLineCase{"HugeNumberClamps", {"99999999999"}, 2147483647, "", "", "", 2147483647}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// logOption holds what "-log" or the fourth position gave, while logNumber follows the first
// argument. For {"-log", "7"} the first argument is "-log", which reads as 0, so the two come out
// as 7 and 0.
TEST(CommandLine, KeepsTheLogOptionApartFromTheLogNumberInForce) {
    const CommandLine named = CommandLine::parse(std::vector<std::string>{"p", "-log", "7"});
    EXPECT_EQ(named.logOption(), 7);
    EXPECT_EQ(named.logNumber(), 0);

    const CommandLine positional = CommandLine::parse(std::vector<std::string>{"p", "5", "/g.json", "en", "9"});
    EXPECT_EQ(positional.logOption(), 9);
    EXPECT_EQ(positional.logNumber(), 5);
}

TEST(CommandLine, ParsesArgvArrays) {
    // Ends in a null pointer as main's argv does. The count of 3 leaves that pointer out, and
    // argumentCount then drops the program path, giving 2.
    const char* argv[] = {"zerv-player", "-projectFile", "/g/data/project.json", nullptr};
    const CommandLine line = CommandLine::parse(3, argv);
    EXPECT_EQ(line.projectFile(), "/g/data/project.json");
    EXPECT_EQ(line.argumentCount(), 2);
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without leading digits gives 0.
TEST(CommandLine, ReadsNumbersLikeAtoi) {
    EXPECT_EQ(CommandLine::readNumber("  42"), 42);
    EXPECT_EQ(CommandLine::readNumber("+8"), 8);
    EXPECT_EQ(CommandLine::readNumber("-15x"), -15);
    EXPECT_EQ(CommandLine::readNumber(""), 0);
    EXPECT_EQ(CommandLine::readNumber("x1"), 0);
    // Values out of range clamp to the nearest int. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int, so negating it would not give an int literal.
    EXPECT_EQ(CommandLine::readNumber("-99999999999"), -2147483647 - 1);
}

}  // namespace
