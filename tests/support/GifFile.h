#pragma once

#include <cstddef>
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

// The bytes of a file.
std::string readGifBytes(const std::string& path);

// The bytes of a comment extension record of `subBlocks` data sub-blocks,
// each `blockSize` bytes (1 to 255) of 'c'.
std::string gifCommentRecord(int64_t subBlocks, int blockSize = 1);

// The GIF's records, after its header, screen descriptor and global colour
// map, start at this offset (for a file written by writeGifFile).
size_t gifFirstRecordOffset(const std::string& gif);

// The GIF with every image's data cut again into sub-blocks of `blockSize`
// bytes (1 to 255); empty when the bytes are not a GIF writeGifFile wrote.
std::string rechunkGifImageData(const std::string& gif, int blockSize);

}  // namespace testsupport
