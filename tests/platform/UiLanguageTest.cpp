/*
 * The tests check how locale names become a language number and a short language_REGION name,
 * first from names passed in directly and then from the environment variables LC_ALL, LC_MESSAGES
 * and LANG. The environment tests set those variables through ScopedEnv, so the values the process
 * started with come back afterwards.
 */
#include "platform/UiLanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "TestEnvironment.h"

namespace {

using platform::UiLanguage;

struct LocaleCase {
    const char* locale;
    int language;
};

// Each entry of the suite below runs as a test of its own, so one wrong mapping doesn't hide the
// others.
class UiLanguageTable : public testing::TestWithParam<LocaleCase> {};

TEST_P(UiLanguageTable, MapsLocaleNames) {
    EXPECT_EQ(UiLanguage::fromLocaleName(GetParam().locale), GetParam().language) << GetParam().locale;
}

// Encoding and modifier don't affect the result, and a dash works like an underscore. Chinese
// gives 2052 only with CN, SG or Hans, so plain "zh" falls to 1033. "zh_CNX" shows that the region
// must match as a whole, not as a prefix.
INSTANTIATE_TEST_SUITE_P(Cases, UiLanguageTable,
                         testing::Values(LocaleCase{"ja_JP.UTF-8", 1041}, LocaleCase{"ja", 1041},
                                         LocaleCase{"ja_JP", 1041}, LocaleCase{"zh_CN.UTF-8", 2052},
                                         LocaleCase{"zh_CN", 2052}, LocaleCase{"zh_SG.GB2312", 2052},
                                         LocaleCase{"zh_Hans", 2052}, LocaleCase{"zh_Hans_CN.UTF-8", 2052},
                                         LocaleCase{"zh-CN", 2052}, LocaleCase{"zh_CN@pinyin", 2052},
                                         LocaleCase{"zh_TW.UTF-8", 1033}, LocaleCase{"zh_HK", 1033},
                                         LocaleCase{"zh_Hant", 1033}, LocaleCase{"zh", 1033},
                                         LocaleCase{"zh_CNX", 1033}, LocaleCase{"en_US.UTF-8", 1033},
                                         LocaleCase{"de_DE", 1033}, LocaleCase{"C", 1033},
                                         LocaleCase{"POSIX", 1033}, LocaleCase{"", 1033}));

struct EnvironmentCase {
    // For these three, nullopt leaves the variable unset, while "" sets it to an empty text.
    std::optional<std::string> lcAll;
    std::optional<std::string> lcMessages;
    std::optional<std::string> lang;
    int language;
};

TEST(UiLanguage, TakesTheFirstNonEmptyOfLcAllLcMessagesAndLang) {
    const EnvironmentCase cases[] = {
        {"ja_JP.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8", 1041},
        {std::nullopt, "zh_CN.UTF-8", "ja_JP.UTF-8", 2052},
        {"", "", "ja_JP.UTF-8", 1041},  // empty counts as unset
        {std::nullopt, std::nullopt, "zh_SG", 2052},
        {"en_GB.UTF-8", std::nullopt, "ja_JP", 1033},
        {std::nullopt, std::nullopt, std::nullopt, 1033},
    };
    for (const auto& c : cases) {
        // The guards end with each round, so no case sees the values of the one before. The fifth
        // case shows that the first non-empty variable decides even when it only gives the
        // default: en_GB yields 1033 although LANG names Japanese.
        platform_test::ScopedEnv all("LC_ALL", c.lcAll);
        platform_test::ScopedEnv messages("LC_MESSAGES", c.lcMessages);
        platform_test::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(UiLanguage::fromEnvironment(), c.language)
            << c.lcAll.value_or("(unset)") << " / " << c.lcMessages.value_or("(unset)") << " / "
            << c.lang.value_or("(unset)");
    }
}

TEST(UiLanguage, ShortNameIsTheLanguageAndRegionOfAnyLocale) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"de_DE.UTF-8@euro", "de_DE"}, {"ja_JP.eucJP", "ja_JP"},
        {"zh-CN", "zh_CN"},       {"fr", "fr"},                  {"sr_RS@latin", "sr_RS"},
        {"C", "en_US"},           {"POSIX", "en_US"},            {"C.UTF-8", "en_US"},
        {"", "en_US"},
    };
    // clang-format on
    for (const auto& [locale, shortName] : cases)
        EXPECT_EQ(UiLanguage::shortNameFromLocaleName(locale), shortName) << locale;

    // LC_ALL would win over the other two, so one set on the host must be cleared first.
    platform_test::ScopedEnv all("LC_ALL", std::nullopt);
    platform_test::ScopedEnv messages("LC_MESSAGES", "de_AT.UTF-8");
    platform_test::ScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(UiLanguage::shortNameFromEnvironment(), "de_AT");
}

}  // namespace
