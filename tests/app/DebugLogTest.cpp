/*
 * Checks the debug log file through GameManager::debugLog: each test points the application path
 * at its own temporary folder, logs, and reads the file back. The first line after
 * DebugLog::restart replaces the file and later ones are appended, so SetUp restarts the log to
 * cut a test off from lines logged before it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "AppTestSupport.h"
#include "app/DebugLog.h"
#include "app/GameManager.h"

namespace {

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::setApplicationPath(dir.path());
        DebugLog::restart();
    }
    void TearDown() override { GameManager::setApplicationPath(""); }

    std::string text() const { return apptest::readFile(dir.path() + "zerv_debug.txt"); }

    apptest::TempDir dir;
};

TEST_F(DebugLogTest, FirstLineOfARunReplacesTheFileWithoutAByteOrderMark) {
    apptest::writeFile(dir.path() + "zerv_debug.txt", "an earlier run\n");
    EXPECT_EQ(DebugLog::getPath(), dir.path() + "zerv_debug.txt");
    GameManager::debugLog("value %d", 42);
    GameManager::debugLog("%s", "テキスト");
    const std::vector<std::string> lines = apptest::lines(text());
    ASSERT_EQ(lines.size(), 2u) << text();
    const std::regex time(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] )");
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] value 42)")))
        << lines[0];
    EXPECT_TRUE(std::regex_search(lines[1], time));
    // The stamp is 22 characters: brackets 2, date 10, time 8 and two spaces. The rest must be the
    // UTF-8 text unchanged.
    EXPECT_EQ(lines[1].substr(22), "テキスト");

    DebugLog::restart();
    GameManager::debugLog("next run");
    ASSERT_EQ(apptest::lines(text()).size(), 1u);
    EXPECT_NE(text().find("next run"), std::string::npos);
}

TEST_F(DebugLogTest, AMovedApplicationFolderStartsANewFile) {
    GameManager::debugLog("first folder");
    apptest::TempDir other;
    GameManager::setApplicationPath(other.path());
    GameManager::debugLog("second folder");
    EXPECT_EQ(apptest::lines(apptest::readFile(other.path() + "zerv_debug.txt")).size(), 1u);
    // The first folder's file keeps its one line; the move alone, with no restart, switched files.
    EXPECT_EQ(apptest::lines(text()).size(), 1u);
}

}  // namespace
