#pragma once

#include <list>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zerv::data {

class ProjectData;
class TextVariableSource;

// Replaces the tags of a shown text by live values: \V[object,variable] or
// \V[object,variable,digits] by a variable's value, \T[text] by another text
// resource (expanded in turn), \O[id] by an object definition's name. The
// tag grammar is ProjectData::splitTextByTag; ProjectData::getExpandedText is
// the entry point.
class TextTagExpander {
public:
    // Replacements made by one expansion before it gives up: an inserted
    // name or text that brings back the tag it replaced (an object named
    // with its own \O[ tag) would otherwise expand for ever.
    static constexpr int MAX_REPLACEMENTS = 1000;
    // Decimal places of \V[ tags beyond this carry no digits of a double;
    // larger counts are clamped to it (and smaller ones to its negative).
    static constexpr int MAX_DIGITS = 15;

    // locale is the language of inserted texts; null means the project's
    // main language. A text (and every text inserted into it) is cut at
    // maxLength bytes, at the start of a character.
    TextTagExpander(const ProjectData& project, const TextVariableSource& variables, const char* locale,
                    size_t maxLength = SIZE_MAX);

    // Expands every tag, scanning again after each replacement as a scan
    // from the start would, so that tags nest from the inside out.
    // usedTextIds holds the text resources already inserted (and the one
    // being shown): such a text is not inserted again. The ids this call
    // inserts stay in the list.
    std::string expand(const std::string& text, std::list<int>& usedTextIds) const;
    // Whether an expansion was cut at the length.
    bool wasCut() const { return _cut; }
    // The bytes the searches for tags have passed over, all expansions
    // together: the text about once, however many replacements are made.
    size_t scannedBytes() const { return _scanned; }

    // The longest start of text of at most maxLength bytes that ends
    // before a character's start.
    static size_t cutLength(std::string_view text, size_t maxLength);

    // The value of variable v shown with `digits` decimals, truncated toward
    // zero: "%d" form for 0 digits, "%.*f" otherwise (a negative count prints
    // six decimals, as printf does).
    static std::string formatVariableValue(double v, int digits);

private:
    std::string replaceVariableTag(const std::string& content) const;
    std::string replaceTextTag(const std::string& content, std::list<int>& usedTextIds) const;
    std::string replaceObjectTag(const std::string& content) const;
    // The variable that the first two pieces of a \V[ tag name.
    std::optional<double> findVariableValue(const std::string& objectPiece,
                                            const std::string& variablePiece) const;

    const ProjectData& _project;
    const TextVariableSource& _variables;
    std::string _locale;
    size_t _maxLength;
    mutable bool _cut = false;
    mutable size_t _scanned = 0;
};

}  // namespace zerv::data
