/*
 * Checks the action log through the files it writes: their names, the time prefix, where a run
 * begins and what is kept of each line. The log's folder, number and run state are static, so the
 * fixture sets them around each case, and lines go in either directly or through the game
 * manager's printf-style call. The expected text is then compared byte for byte, except where the
 * clock decides it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "AppTestSupport.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"

namespace {

const std::string BOM = "\xEF\xBB\xBF";

class ActionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder comes first so that nothing is written outside the temporary one; the restart
        // makes the case's first write begin a run, whatever earlier cases wrote.
        ActionLog::setFolder(dir.path());
        ActionLog::setLogNumber(0);
        ActionLog::restart();
    }
    void TearDown() override {
        ActionLog::setLogNumber(0);
        ActionLog::setFolder("");
    }

    // The name is appended directly, so the folder path has to end in a separator.
    std::string logText(const std::string& name = "action_log.txt") const {
        return apptest::readFile(dir.path() + name);
    }

    apptest::TempDir dir;
};

TEST(ActionLogNames, FollowTheLogNumber) {
    struct Case {
        int logNumber;
        const char* name;
    };
    // Zero and negative numbers share the unnumbered name; positive ones go in without padding, up
    // to the largest int.
    const Case cases[] = {{0, "action_log.txt"},           {-1, "action_log.txt"},
                          {-2147483647, "action_log.txt"}, {3, "action_log3.txt"},
                          {12345, "action_log12345.txt"},  {2147483647, "action_log2147483647.txt"}};
    for (const Case& c : cases) EXPECT_EQ(ActionLog::fileNameFor(c.logNumber), c.name) << c.logNumber;
}

TEST(ActionLogNames, TimePrefixPadsEveryFieldButTheYear) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is printed as 03.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    EXPECT_EQ(ActionLog::timePrefix(time), "[2024/03/05 07:08:09] ");
    // A year of three digits gets no leading zero: tm_year is -901 here and prints as 999.
    time.tm_year = 999 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 59;
    EXPECT_EQ(ActionLog::timePrefix(time), "[999/12/31 23:59:59] ");
}

TEST_F(ActionLogTest, FirstLineOfARunReplacesTheFileAfterAByteOrderMark) {
    apptest::writeFile(dir.path() + "action_log.txt", "a line of an earlier run\n");
    ActionLog::write(false, "first");
    ActionLog::write(false, "second");
    EXPECT_EQ(logText(), BOM + "first\nsecond\n");

    // The next run starts afresh.
    ActionLog::restart();
    ActionLog::write(false, "next run");
    EXPECT_EQ(logText(), BOM + "next run\n");
}

TEST_F(ActionLogTest, LinesWithTimeStartWithTheLocalTimeAndOneBlank) {
    GameManager::actionLog(true, "# Language:%d", 9);
    GameManager::actionLog(false, "plain %s", "line");
    // Dropping the mark's three bytes lets the first line begin at its bracket.
    const std::vector<std::string> lines = apptest::lines(logText().substr(BOM.size()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] # Language:9)")))
        << lines[0];
    EXPECT_EQ(lines[1], "plain line");
}

TEST_F(ActionLogTest, LongLinesAndUtf8AreWrittenWhole) {
    const std::string longText(100000, 'x');
    const std::string utf8 = "Zerv デモへようこそ！ 中文";
    GameManager::actionLog(false, "%s", longText.c_str());
    GameManager::actionLog(false, "%s", utf8.c_str());
    EXPECT_EQ(logText(), BOM + longText + "\n" + utf8 + "\n");
}

TEST_F(ActionLogTest, ALogNumberNamesItsOwnFile) {
    ActionLog::write(false, "unnumbered");
    GameManager::setLogNumber(3);
    EXPECT_EQ(GameManager::getLogNumber(), 3);
    EXPECT_EQ(ActionLog::getPath(), dir.path() + "action_log3.txt");
    ActionLog::write(false, "numbered");
    // The new file has its own mark although no restart came between the writes.
    EXPECT_EQ(logText("action_log3.txt"), BOM + "numbered\n");
    EXPECT_EQ(logText(), BOM + "unnumbered\n");
}

TEST_F(ActionLogTest, AMissingFolderLosesTheLineQuietly) {
    ActionLog::setFolder(dir.path() + "missing/deeper");
    apptest::LogCapture log;
    ActionLog::write(true, "nowhere to go");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "missing/deeper/action_log.txt"));
}

}  // namespace
