/*
 * Turns the locale name found in the environment into a language id by its first letters and
 * region, or into a short name by cutting and rewriting it.
 */
#include "platform/UiLanguage.h"

#include <cstdlib>

namespace platform {
namespace {

// A text shorter than the prefix gives false: substr() clamps the count to what is there.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "zh_CN" or "zh-CN" followed by nothing or by a codeset, modifier or
// further subtag.
bool isRegion(std::string_view name, std::string_view region) {
    // The length check comes first so that name[2] exists; a bare "zh" ends here and counts as
    // English.
    if (name.size() < 3 || (name[2] != '_' && name[2] != '-')) return false;
    const std::string_view rest = name.substr(3);
    if (!startsWith(rest, region)) return false;
    if (rest.size() == region.size()) return true;
    // The region must end here or at a separator, so "zh_CNX" is refused while "zh_CN.UTF-8"
    // passes.
    const char next = rest[region.size()];
    return next == '.' || next == '@' || next == '_' || next == '-';
}

}  // namespace

int UiLanguage::fromLocaleName(std::string_view name) {
    if (startsWith(name, "ja")) return JAPANESE;
    if (startsWith(name, "zh") &&
        (isRegion(name, "CN") || isRegion(name, "SG") || isRegion(name, "Hans")))
        return SIMPLIFIED_CHINESE;
    return ENGLISH;
}

std::string UiLanguage::localeNameFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

int UiLanguage::fromEnvironment() { return fromLocaleName(localeNameFromEnvironment()); }

std::string UiLanguage::shortNameFromLocaleName(std::string_view name) {
    // Without a codeset or modifier the search gives npos, and substr() keeps the whole name.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US";
    std::string shortName(name);
    for (char& c : shortName)
        if (c == '-') c = '_';
    return shortName;
}

std::string UiLanguage::shortNameFromEnvironment() {
    return shortNameFromLocaleName(localeNameFromEnvironment());
}

}  // namespace platform
