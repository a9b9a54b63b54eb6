/*
 * Checks the lookup of translated texts by context and locale, first in the built-in table and
 * then in a small hand-made list that shows the flat input format. The last case walks the whole
 * built-in table and compares the printf conversions of each text with those of its translations,
 * since a mismatch would make formatting read the wrong arguments.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/TranslationTable.h"

namespace {

TEST(TranslationTable, TextsAreTranslatedIntoTheLocaleOrReturnedAsTheyStand) {
    const TranslationTable table(TranslationTable::builtInTable());
    struct Case {
        const char* text;
        const char* context;
        const char* locale;
        std::string expected;
    };
    // The text must match its key exactly, odd spelling included. An unknown context falls back to
    // the general one, as the last row shows.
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
    // Both sides are char pointers, so this compares addresses: an unknown text comes back as the
    // very pointer passed in.
    EXPECT_EQ(table.translate(missing, "", "ja_JP"), missing);
}

TEST(TranslationTable, FlatListFirstOccurrenceWinsAndTwoLetterLocalesMatch) {
    // A context name is followed by its entries, each a text with pairs of locale and translation.
    // One null ends an entry, a second ends the context, and a third ends the list.
    const char* const flat[] = {"",  "Hello", "ja", "こんにちは", nullptr, "Hello", "ja_JP", "later", nullptr,
                                nullptr, "menu", "Bye", "zh_CN", "再见", nullptr, nullptr, nullptr};
    const TranslationTable table(flat);
    EXPECT_EQ(table.size(""), 1u);
    EXPECT_EQ(table.size("menu"), 1u);
    // The entry stored under ja serves ja_JP, and the later entry for the same text is ignored.
    EXPECT_EQ(std::string(table.translate("Hello", "", "ja_JP")), "こんにちは");
    EXPECT_EQ(std::string(table.translate("Bye", "menu", "zh_CN")), "再见");
    // A text known only in the menu context is not found from the general one.
    EXPECT_EQ(std::string(table.translate("Bye", "", "zh_CN")), "Bye");
    EXPECT_EQ(TranslationTable(nullptr).size(""), 0u);
}

// The printf conversions of a text, in order ("%d", "%4.2f", ...).
std::vector<std::string> conversions(const std::string& text) {
    // Matches flags, width, precision and one closing letter; a literal %% counts as a conversion
    // too.
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it)
        found.push_back(it->str());
    return found;
}

TEST(TranslationTable, EveryBuiltInTextHasBothTranslationsWithItsConversions) {
    const TranslationTable table(TranslationTable::builtInTable());
    // 178 distinct texts and the empty one.
    EXPECT_EQ(table.size(""), 179u);
    for (const auto& [english, translations] : table.texts("")) {
        // Must be an ASSERT, because the next lines index both translations.
        ASSERT_EQ(translations.size(), 2u) << english;
        EXPECT_EQ(translations[0].locale, "ja_JP") << english;
        EXPECT_EQ(translations[1].locale, "zh_CN") << english;
        for (const TranslationTable::LocaleText& translation : translations) {
            EXPECT_EQ(translation.text.empty(), english.empty()) << english << " " << translation.locale;
            // A menu line formats its values through the translation.
            EXPECT_EQ(conversions(translation.text), conversions(english))
                << english << " " << translation.locale;
        }
    }
    EXPECT_EQ(conversions("Position: (%4.2f, %4.2f)"), (std::vector<std::string>{"%4.2f", "%4.2f"}));
}

}  // namespace
