/*
 * Compares and prints pixels for tests that read drawn colours back, and declares the encoders
 * that make pictures for them.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace rendertest {

using LogCapture = testsupport::WarningCapture;

// Byte channels widen to int before the subtraction, so a difference can be negative and does not
// wrap.
inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Within 2 per channel (for EXPECT_PRED2).
inline bool same(const engine::Color4B& a, const engine::Color4B& b) {
    // Needed beside near because a predicate macro passes exactly two values and cannot use a
    // default argument.
    return near(a, b, 2);
}

// Prints channels as numbers, not characters, for failure messages.
inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// Encoders for test pictures (libpng / libjpeg), defined in ImageTest.cpp.
std::vector<unsigned char> encodePng(int width, int height, int colorType,
                                     const std::vector<unsigned char>& pixels,
                                     const std::vector<unsigned char>& palette = {},
                                     const std::vector<unsigned char>& transparency = {});
// JPEG loses detail even at quality 100, so compare decoded pixels with a tolerance.
std::vector<unsigned char> encodeJpeg(int width, int height, const std::vector<unsigned char>& rgb,
                                      int quality = 100);

}  // namespace rendertest
