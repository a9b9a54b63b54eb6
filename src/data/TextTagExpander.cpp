#include "data/TextTagExpander.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/TextVariableSource.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {

// The C library's atoi (leading blanks, a sign, digits up to the first other
// byte, 0 without a number), clamped to int instead of overflowing.
int leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
    }
    return static_cast<int>(std::clamp<int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
}

const PlayVariableData* findCommonVariable(const PlayData& playData, bool byId, int id,
                                           const std::string& name) {
    for (const auto& entry : playData.getCommonVariableList()) {
        const PlayVariableData* variable = entry.second.get();
        if (byId) {
            if (int64_t{variable->getId()} == id) return variable;
        } else if (const VariableData* definition = variable->getVariableData()) {
            if (definition->getName() == name) return variable;
        }
    }
    return nullptr;
}

}  // namespace

TextTagExpander::TextTagExpander(const ProjectData& project, const TextVariableSource& variables,
                                 const char* locale, size_t maxLength)
    : _project(project),
      _variables(variables),
      // Texts are looked up in this project's main language, not in that of
      // whichever project the game manager holds.
      _locale(locale ? locale : project.getGameInformation()->getMainLanguage()),
      _maxLength(maxLength) {}

size_t TextTagExpander::cutLength(std::string_view text, size_t maxLength) {
    if (text.size() <= maxLength) return text.size();
    size_t length = maxLength;
    // Back over the continuation bytes of a character cut in two.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

std::string TextTagExpander::expand(const std::string& text, std::list<int>& usedTextIds) const {
    std::string result = text.substr(0, cutLength(text, _maxLength));
    if (result.size() < text.size()) _cut = true;
    // The backslashes before a V, T or O that start no tag only because of
    // the tag found next: a replacement can complete only theirs, so the
    // search goes on at the replacement, trying the last of them first
    // (ProjectData::findTextTag), instead of at the start.
    std::vector<size_t> waiting;
    size_t from = 0, begin = 0, end = 0;
    const auto findTag = [&] {
        const bool found = ProjectData::findTextTag(result, from, waiting, begin, end);
        _scanned += (found ? end : std::max(result.size(), from)) - from;
        return found;
    };
    for (int replacements = 0; findTag(); ++replacements) {
        if (replacements == MAX_REPLACEMENTS) {
            engine::Log::warning(
                "text expansion stopped after %d replacements: an inserted name or text keeps bringing "
                "tags back (for example an object named with its own \\O[ tag)",
                MAX_REPLACEMENTS);
            break;
        }
        const std::string content = result.substr(begin + 3, end - begin - 4);
        std::string replacement;
        switch (result[begin + 1]) {
            case 'V':
                replacement = replaceVariableTag(content);
                break;
            case 'T':
                replacement = replaceTextTag(content, usedTextIds);
                break;
            default:
                replacement = replaceObjectTag(content);
                break;
        }
        result.replace(begin, end - begin, replacement);
        if (result.size() > _maxLength) {
            result.resize(cutLength(result, _maxLength));
            _cut = true;
        }
        from = begin;
    }
    return result;
}

std::string TextTagExpander::replaceVariableTag(const std::string& content) const {
    const std::vector<std::string> pieces = ProjectData::stringSplit(content, ',');
    if (pieces.size() < 2) return {};
    const int digits = pieces.size() >= 3 ? leadingInt(pieces[2]) : 0;
    const std::optional<double> value = findVariableValue(pieces[0], pieces[1]);
    return value ? formatVariableValue(*value, digits) : std::string();
}

std::optional<double> TextTagExpander::findVariableValue(const std::string& objectPiece,
                                                         const std::string& variablePiece) const {
    int objectId = -1;
    const bool objectById = ProjectData::isNumber(objectPiece, &objectId);
    int variableId = -1;
    const bool variableById = ProjectData::isNumber(variablePiece, &variableId);

    const PlayVariableData* variable = nullptr;
    if (objectById && objectId == 0) {
        if (const PlayData* playData = _variables.getPlayData())
            variable = findCommonVariable(*playData, variableById, variableId, variablePiece);
    } else {
        const PlayObjectData* object = objectById ? _variables.getObjectPlayData(objectId)
                                                  : _variables.getObjectPlayDataByName(objectPiece);
        if (object) {
            variable = variableById ? object->getVariableData(variableId)
                                    : object->getVariableDataByName(variablePiece);
        }
    }
    if (!variable) return std::nullopt;
    return variable->getValue();
}

std::string TextTagExpander::formatVariableValue(double v, int digits) {
    char text[512];
    if (digits == 0) {
        // Truncated toward zero; computed in double, so values beyond int
        // print whole instead of wrapping. Adding 0.0 turns -0 into 0.
        const double whole = std::trunc(v) + 0.0;
        if (whole >= INT_MIN && whole <= INT_MAX) {
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(whole));
        } else {
            std::snprintf(text, sizeof(text), "%.0f", whole);
        }
        return text;
    }
    digits = std::clamp(digits, -MAX_DIGITS, MAX_DIGITS);
    const double scale = std::pow(10.0, digits);
    const double scaled = v * scale;
    // A value too large to scale has no decimals to cut.
    const double shown = std::isfinite(scaled) ? (std::trunc(scaled) + 0.0) / scale : v;
    std::snprintf(text, sizeof(text), "%.*f", digits, shown);
    return text;
}

std::string TextTagExpander::replaceTextTag(const std::string& content, std::list<int>& usedTextIds) const {
    int id = 0;
    const TextData* textData = ProjectData::isNumber(content, &id)
                                   ? _project.getTextData(static_cast<uint32_t>(id))
                                   : _project.getTextDataByName(content);
    if (!textData) return {};
    const int textId = static_cast<int>(textData->getId());
    // A text is inserted once per expansion: a cycle of texts ends at the
    // first text met again.
    if (std::find(usedTextIds.begin(), usedTextIds.end(), textId) != usedTextIds.end()) return {};
    usedTextIds.push_back(textId);
    return expand(textData->getText(_locale.c_str()), usedTextIds);
}

std::string TextTagExpander::replaceObjectTag(const std::string& content) const {
    const ObjectData* object = _project.getObjectData(static_cast<uint32_t>(leadingInt(content)));
    return object ? object->getName() : std::string();
}

}  // namespace zerv::data
