/*
 * Converts strictly between UTF-8 and UTF-32: one bad sequence rejects the whole text. Both
 * converters clear the output, build the result in a local string and move it out only on success.
 * Validation and length run the full decoder and discard its result.
 */
#include "engine/base/Utf8.h"

namespace engine {

bool Utf8::toUtf32(std::string_view s, std::u32string& out) {
    out.clear();
    std::u32string result;
    // Each code point takes at least one byte, so the byte count is enough room.
    result.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t extra;
        // The lead byte's high bits tell how many bytes follow, and the mask keeps its payload.
        // For 0xC3 0xA9, cp starts as 3 with one extra byte and ends as 0xE9.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // Reached by a continuation byte without a lead byte, and by 0xF8 and above.
            return false;
        }
        // Rejects a sequence cut off by the end of the text before the loop reads past it.
        if (extra > 0 && i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Reject overlong forms, surrogates and values beyond Unicode.
        static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // For example 0xC0 0x80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        result.push_back(cp);
        i += extra + 1;
    }
    out = std::move(result);
    return true;
}

bool Utf8::fromUtf32(std::u32string_view s, std::string& out) {
    out.clear();
    std::string result;
    result.reserve(s.size());
    for (char32_t cp : s) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp < 0x80) {
            result.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // For example U+20AC becomes 0xE2 0x82 0xAC.
            result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    out = std::move(result);
    return true;
}

bool Utf8::isValid(std::string_view utf8) {
    std::u32string tmp;
    return toUtf32(utf8, tmp);
}

size_t Utf8::length(std::string_view utf8) {
    std::u32string tmp;
    // Empty text also gives 0; isValid tells the two cases apart.
    return toUtf32(utf8, tmp) ? tmp.size() : 0;
}

}  // namespace engine
