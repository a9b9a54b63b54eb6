/*
 * Keeps one replaceable function pointer and runs font names through it.
 */
#include "engine/script/FontFilePathHook.h"

#include <utility>

namespace engine {

namespace {
FontFilePathFunc s_fontFilePathFunc = nullptr;
}

FontFilePathFunc getFontFilePathFunc() {
    return s_fontFilePathFunc;
}

FontFilePathFunc setFontFilePathFunc(FontFilePathFunc func) {
    return std::exchange(s_fontFilePathFunc, func);
}

std::string applyFontFilePathFunc(const std::string& fontName) {
    // Read once, so the null test and the call see the same pointer.
    FontFilePathFunc func = s_fontFilePathFunc;
    return func ? func(fontName) : fontName;
}

}  // namespace engine
