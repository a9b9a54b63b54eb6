#pragma once

#include <string>
#include <string_view>

namespace platform {

// The user's interface language as a language id: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG decides; Japanese and Simplified Chinese are
// told apart, everything else is English.
class UiLanguage {
public:
    static constexpr int ENGLISH = 1033;
    static constexpr int JAPANESE = 1041;
    static constexpr int SIMPLIFIED_CHINESE = 2052;

    static int fromEnvironment();
    // "ja..." -> Japanese; "zh_CN", "zh_SG", "zh_Hans..." (also with '-')
    // -> Simplified Chinese; anything else -> English.
    static int fromLocaleName(std::string_view name);
    // The locale name the environment gives ("" when none is set).
    static std::string localeNameFromEnvironment();
    // The language and region of a locale name, in the form game projects
    // name their languages: "de_DE.UTF-8@euro" gives "de_DE", "zh-CN" gives
    // "zh_CN", "fr" stays "fr"; "C", "POSIX" and "" give "en_US".
    static std::string shortNameFromLocaleName(std::string_view name);
    static std::string shortNameFromEnvironment();
};

}  // namespace platform
