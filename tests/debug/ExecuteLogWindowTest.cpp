#include <gtest/gtest.h>

#include <string>

#include "DebugTestSupport.h"
#include "debug/DebugExecuteLogWindow.h"

namespace {

using zerv::DebugExecuteLogWindow;

// The number a line carries: the digits before the first blank.
int numberOf(const std::string& line) {
    return std::stoi(line.substr(0, line.find(' ')));
}

std::string textOf(const std::string& line) {
    return line.substr(line.find(' ') + 1);
}

TEST(ExecuteLogWindowTest, TheConsoleKeepsTheLast1001LinesNumberedOnAcrossClear) {
    auto console = DebugExecuteLogWindow::create();
    const int before = DebugExecuteLogWindow::getLineCounter();
    for (int i = 1; i <= 1002; ++i) console->addLog("line %d", i);
    // The 1,002nd line pushed out the first.
    ASSERT_EQ(console->getLineCount(), DebugExecuteLogWindow::MAX_LINES);
    EXPECT_EQ(textOf(console->getLine(0)), "line 2");
    EXPECT_EQ(numberOf(console->getLine(0)), before + 2);
    EXPECT_EQ(textOf(console->getLine(1000)), "line 1002");

    // Ten lines, Clear: the eleventh line is numbered on, in a new list.
    console->clear();
    const int afterClear = DebugExecuteLogWindow::getLineCounter();
    EXPECT_EQ(console->getLineCount(), 0u);
    auto fresh = DebugExecuteLogWindow::create();
    for (int i = 0; i < 10; ++i) fresh->addLog("x");
    fresh->clear();
    fresh->addLog("after clear");
    ASSERT_EQ(fresh->getLineCount(), 1u);
    EXPECT_EQ(numberOf(fresh->getLine(0)), afterClear + 11);
    // Another window shares the numbering, never restarting it.
    console->addLog("other");
    EXPECT_EQ(numberOf(console->getLine(0)), afterClear + 12);
}

TEST(ExecuteLogWindowTest, NumbersHaveFourDigitsWithLeadingZerosThenAsManyAsNeeded) {
    auto console = DebugExecuteLogWindow::create();
    struct Case {
        int number;
        const char* prefix;
    };
    const Case cases[] = {{1, "0001 "}, {11, "0011 "}, {9999, "9999 "}, {10000, "10000 "}, {123456, "123456 "}};
    for (const Case& c : cases) {
        zerv::LogCounterSeam::set(c.number - 1);
        console->addLog("text");
        EXPECT_EQ(console->getLine(console->getLineCount() - 1), std::string(c.prefix) + "text") << c.number;
    }
    // A fresh program's console: ten lines, Clear, and the next is 0011.
    zerv::LogCounterSeam::set(0);
    auto fresh = DebugExecuteLogWindow::create();
    for (int i = 0; i < 10; ++i) fresh->addLog("x");
    fresh->clear();
    fresh->addLog("y");
    EXPECT_EQ(fresh->getLine(0), "0011 y");
}

TEST(ExecuteLogWindowTest, TextIsKeptAsWrittenAndCutOnACharacterBoundary) {
    auto console = DebugExecuteLogWindow::create();
    // A '%' is text, in finished text and in arguments alike.
    console->addLog(std::string_view("100% done %s %d"));
    console->addLog("[%s->%s]:%s", "obj %d", "act%n", "cmd");
    EXPECT_EQ(textOf(console->getLine(0)), "100% done %s %d");
    EXPECT_EQ(textOf(console->getLine(1)), "[obj %d->act%n]:cmd");

    // 1022 ASCII bytes and a three-byte character: the character would end
    // at byte 1025, so it goes whole and the text keeps 1022 bytes.
    const std::string ascii(1022, 'a');
    const std::string kana = "\xE3\x81\x82";  // あ
    struct Case {
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {ascii + kana + "tail", ascii},
        {std::string(1023, 'b') + "c", std::string(1023, 'b')},
        {std::string(1020, 'd') + kana, std::string(1020, 'd') + kana},
        {std::string(2000, 'e'), std::string(1023, 'e')},
    };
    for (const Case& c : cases) {
        console->addLog(std::string_view(c.text));
        EXPECT_EQ(textOf(console->getLine(console->getLineCount() - 1)), c.kept) << c.text.size();
        // The formatted road cuts the same way.
        console->addLog("%s", c.text.c_str());
        EXPECT_EQ(textOf(console->getLine(console->getLineCount() - 1)), c.kept) << c.text.size();
    }
}

TEST(ExecuteLogWindowTest, TheFilterMatchesWithCase) {
    auto console = DebugExecuteLogWindow::create();
    struct Case {
        const char* filter;
        const char* line;
        bool shown;
    };
    const Case cases[] = {
        {"", "anything", true},
        {"jump", "[Hero->Stand]:jump", true},
        {"JUMP", "[Hero->Stand]:jump", false},
        {"Hero->", "[Hero->Stand]:jump", true},
        {"hero", "[Hero->Stand]:jump", false},
    };
    for (const Case& c : cases) {
        console->setFilter(c.filter);
        EXPECT_EQ(console->matchesFilter(c.line), c.shown) << c.filter << " / " << c.line;
    }
    // The filter holds 63 bytes at most.
    console->setFilter(std::string(100, 'f'));
    EXPECT_EQ(console->getFilter().size(), DebugExecuteLogWindow::FILTER_BYTES - 1);
}

}  // namespace
