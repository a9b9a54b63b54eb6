/*
 * Builds the list of glyph ranges for the menu font once and keeps it. build() gathers single code
 * points, most of them by having iconv translate two-byte EUC-JP cells, and toRanges() sorts and
 * merges them into first/last pairs. If the converter cannot be opened, ImGui's Japanese table is
 * copied instead.
 */
#include "debug/JapaneseGlyphRanges.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"

namespace zerv {

namespace {

constexpr unsigned int FIRST_PRINTABLE = 0x20;
constexpr unsigned int LAST_PRINTABLE = 0x7E;
constexpr unsigned int FIRST_HALF_WIDTH_KATAKANA = 0xFF61;
constexpr unsigned int LAST_HALF_WIDTH_KATAKANA = 0xFF9F;
constexpr unsigned char FIRST_EUC_BYTE = 0xA1;
constexpr unsigned char LAST_EUC_BYTE = 0xFE;

// Every character of JIS X 0208 as Unicode code points; false without a
// converter.
bool appendJisX0208(std::vector<unsigned int>& codePoints) {
    // Little-endian is named outright so that iconv writes no byte order mark and the bytes can be
    // joined below in a fixed order.
    iconv_t converter = iconv_open("UTF-32LE", "EUC-JP");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    for (unsigned int row = FIRST_EUC_BYTE; row <= LAST_EUC_BYTE; ++row) {
        for (unsigned int cell = FIRST_EUC_BYTE; cell <= LAST_EUC_BYTE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            // Room for two code points, so a cell that yields more than one shows by its length
            // and is skipped.
            unsigned char out[8] = {};
            char* inPointer = in;
            char* outPointer = reinterpret_cast<char*>(out);
            size_t inLeft = sizeof(in);
            size_t outLeft = sizeof(out);
            // Puts the converter back in its initial state, so a cell that failed cannot affect
            // the next.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            // Unassigned cells fail to convert and are skipped.
            if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) continue;
            if (sizeof(out) - outLeft != 4) continue;
            const unsigned int codePoint = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned>(out[3]) << 24);
            // Beyond 16 bits ImGui cannot hold it.
            if (codePoint > 0 && codePoint <= 0xFFFF) codePoints.push_back(codePoint);
        }
    }
    iconv_close(converter);
    return true;
}

std::vector<ImWchar> build() {
    std::vector<unsigned int> codePoints;
    for (unsigned int c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; ++c) codePoints.push_back(c);
    for (unsigned int c = FIRST_HALF_WIDTH_KATAKANA; c <= LAST_HALF_WIDTH_KATAKANA; ++c) codePoints.push_back(c);
    if (!appendJisX0208(codePoints)) {
        engine::Log::warning("DebugManager: no EUC-JP converter; the menu font takes ImGui's Japanese glyphs");
        // Needed only to reach the table, whose entries are copied.
        ImFontAtlas atlas;
        std::vector<ImWchar> ranges;
        for (const ImWchar* range = atlas.GetGlyphRangesJapanese(); range[0] != 0; ++range) ranges.push_back(range[0]);
        ranges.push_back(0);
        return ranges;
    }
    return JapaneseGlyphRanges::toRanges(std::move(codePoints));
}

}  // namespace

// ImGui keeps the pointer to a range list until the atlas is built, so the vector is static and
// does not change after its first use.
const std::vector<ImWchar>& JapaneseGlyphRanges::get() {
    static const std::vector<ImWchar> ranges = build();
    return ranges;
}

std::vector<ImWchar> JapaneseGlyphRanges::toRanges(std::vector<unsigned int> codePoints) {
    std::sort(codePoints.begin(), codePoints.end());
    // A repeated code point would end a run early, since it is not one more than its neighbour.
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    std::vector<ImWchar> ranges;
    for (size_t i = 0; i < codePoints.size();) {
        size_t j = i;
        while (j + 1 < codePoints.size() && codePoints[j + 1] == codePoints[j] + 1) ++j;
        // Both ends are inclusive: 0x41, 0x42, 0x43, 0x61 gives 0x41, 0x43, 0x61, 0x61 and the
        // closing 0.
        ranges.push_back(static_cast<ImWchar>(codePoints[i]));
        ranges.push_back(static_cast<ImWchar>(codePoints[j]));
        i = j + 1;
    }
    ranges.push_back(0);
    return ranges;
}

}  // namespace zerv
