#pragma once

#include <vector>

#include "imgui.h"

namespace zerv {

// The glyphs of the menu font for Japanese: printable ASCII, every
// character of JIS X 0208 and the half-width katakana, as ImGui's
// zero-terminated list of code-point ranges. The JIS X 0208 characters are
// taken from the system's EUC-JP converter (two bytes 0xA1-0xFE each); when
// it is missing, ImGui's own Japanese ranges stand in (logged).
class JapaneseGlyphRanges {
public:
    // Built on first use.
    static const std::vector<ImWchar>& get();
    // Sorted code points to ranges, zero-terminated.
    static std::vector<ImWchar> toRanges(std::vector<unsigned int> codePoints);
};

}  // namespace zerv
