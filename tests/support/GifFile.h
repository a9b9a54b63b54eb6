#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace testsupport {

// One image of a GIF written by writeGifFile: a rectangle of palette
// indices (rows from the top) with its graphics control values.
struct GifImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // width x height
    int delay = 0;                 // 1/100 s
    int disposal = 0;
    int transparent = -1;          // palette index, -1 for none
    bool control = true;           // write a graphics control block
    std::vector<engine::Color3B> localPalette;  // empty: use the global one
};

// Writes a GIF of a width x height screen; palettes are padded to a power of
// two; an empty global palette writes none. False when the file cannot be
// written.
bool writeGifFile(const std::string& path, int width, int height, const std::vector<engine::Color3B>& palette,
                  const std::vector<GifImage>& images, int backgroundIndex = 0);

}  // namespace testsupport
