#include <gtest/gtest.h>

#include <string>

#include "app/TranslationTable.h"

namespace {

TEST(TranslationTable, TextsAreTranslatedIntoTheLocaleOrReturnedAsTheyStand) {
    const TranslationTable& table = TranslationTable::builtIn();
    struct Case {
        const char* text;
        const char* context;
        const char* locale;
        std::string expected;
    };
    const Case cases[] = {
        {"OK", "", "ja_JP", "OK"},
        {"Cancel", "", "ja_JP", "キャンセル"},
        {"Cancel", "", "zh_CN", "取消"},
        {"Contorols", "", "zh_CN", "操作键"},
        {"x2", "", "ja_JP", "２倍"},
        {"Object Count: %d", "", "ja_JP", "オブジェクト数: %d"},
        {"Cancel", "", "en_US", "Cancel"},
        {"Not in the table", "", "ja_JP", "Not in the table"},
        {"Close", "no such context", "zh_CN", "关闭"},
    };
    for (const Case& c : cases) EXPECT_EQ(table.translate(c.text, c.context, c.locale), c.expected) << c.text;
    const char* missing = "Not in the table";
    EXPECT_EQ(table.translate(missing, "", "ja_JP"), missing);
}

TEST(TranslationTable, FlatListFirstOccurrenceWinsAndTwoLetterLocalesMatch) {
    const char* const flat[] = {"",  "Hello", "ja", "こんにちは", nullptr, "Hello", "ja_JP", "later", nullptr,
                                nullptr, "menu", "Bye", "zh_CN", "再见", nullptr, nullptr, nullptr};
    const TranslationTable table(flat);
    EXPECT_EQ(table.size(""), 1u);
    EXPECT_EQ(table.size("menu"), 1u);
    EXPECT_EQ(std::string(table.translate("Hello", "", "ja_JP")), "こんにちは");
    EXPECT_EQ(std::string(table.translate("Bye", "menu", "zh_CN")), "再见");
    EXPECT_EQ(std::string(table.translate("Bye", "", "zh_CN")), "Bye");
    EXPECT_EQ(TranslationTable(nullptr).size(""), 0u);
}

}  // namespace
