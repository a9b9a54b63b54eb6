#pragma once

#include <map>
#include <string>
#include <vector>

// The built-in translations of the menu and key-name texts: per context, per
// English text, the texts in other locales in table order. Built from a flat
// null-terminated list: a context name, then its texts, each followed by
// (locale, translation) pairs and one null; a null ends the context's texts
// and a further null ends the list. A text's first occurrence wins.
class TranslationTable {
public:
    struct LocaleText {
        std::string locale;
        std::string text;
    };

    using TextMap = std::map<std::string, std::vector<LocaleText>>;

    // The player's own flat list (the game manager builds its table from it
    // on first use).
    static const char* const* builtInTable();
    explicit TranslationTable(const char* const* flatTable);

    // The translation of `text` into `locale` under `context` (an unknown
    // context reads the empty one): an exact locale match first, then a
    // match of the locale's first two characters; else the text itself.
    // A returned translation lives as long as the table.
    const char* translate(const char* text, const char* context, const std::string& locale) const;
    size_t size(const std::string& context) const;
    // The texts of a context with their translations; empty for an unknown
    // context.
    const TextMap& texts(const std::string& context) const;

private:
    std::map<std::string, TextMap> _map;
};
