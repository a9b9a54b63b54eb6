/*
 * Writes small GIF files through giflib and edits GIF bytes directly, to give decoders input of a
 * chosen shape. The byte helpers work on a whole file held in a string: gifFirstRecordOffset finds
 * where the records begin, a place where a comment record can be inserted, and rechunkGifImageData
 * starts its walk there.
 */
#include "support/GifFile.h"

#include <gif_lib.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

ColorMapObject* makeMap(const std::vector<engine::Color3B>& palette) {
    if (palette.empty()) return nullptr;
    // A GIF colour map holds a power of two of entries, and giflib refuses other counts. Five
    // colours give 8 entries, the last three black.
    int count = 2;
    while (count < static_cast<int>(palette.size())) count *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(count), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    return GifMakeMapObject(count, colours.data());
}

}  // namespace

bool writeGifFile(const std::string& path, int width, int height, const std::vector<engine::Color3B>& palette,
                  const std::vector<GifImage>& images, int backgroundIndex) {
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.c_str(), false, &error);
    if (!file) return false;
    // Extension records such as the graphics control belong to GIF89a, and the version has to be
    // chosen before the screen descriptor is written.
    EGifSetGifVersion(file, true);
    ColorMapObject* global = makeMap(palette);
    bool ok = EGifPutScreenDesc(file, width, height, 8, backgroundIndex, global) == GIF_OK;
    for (const GifImage& image : images) {
        if (!ok) break;
        if (image.control) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = image.disposal;
            gcb.DelayTime = image.delay;
            gcb.TransparentColor = image.transparent;
            GifByteType bytes[4];
            const size_t length = EGifGCBToExtension(&gcb, bytes);
            ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) == GIF_OK;
        }
        // Null for an empty palette, in which case the image uses the global map. giflib copies
        // the maps it is given, so both kinds are freed here.
        ColorMapObject* local = makeMap(image.localPalette);
        ok = ok && EGifPutImageDesc(file, image.left, image.top, image.width, image.height, false, local) == GIF_OK;
        for (int row = 0; ok && row < image.height; ++row) {
            // The indices must hold width * height entries, top row first; row 2 of an image 4
            // wide takes entries 8 to 11.
            std::vector<GifPixelType> line(image.indices.begin() + row * image.width,
                                           image.indices.begin() + (row + 1) * image.width);
            ok = EGifPutLine(file, line.data(), image.width) == GIF_OK;
        }
        if (local) GifFreeMapObject(local);
    }
    if (global) GifFreeMapObject(global);
    // The close stands first so that it runs after a failed write too; what was written by then
    // stays at the path.
    return EGifCloseFile(file, &error) == GIF_OK && ok;
}

std::string readGifBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each sub-block is a length byte and blockSize letters, so blockSize has to be 1 to 255. Two
// blocks of 255 make 2 + 2 * 256 + 1 = 515 bytes.
std::string gifCommentRecord(int64_t subBlocks, int blockSize) {
    std::string record = "\x21\xFE";
    std::string block(static_cast<size_t>(blockSize) + 1, 'c');
    block[0] = static_cast<char>(blockSize);
    record.reserve(record.size() + static_cast<size_t>(subBlocks) * block.size() + 1);
    for (int64_t i = 0; i < subBlocks; ++i) record += block;
    record += '\0';
    return record;
}

size_t gifFirstRecordOffset(const std::string& gif) {
    if (gif.size() < 13) return gif.size();
    const auto flags = static_cast<uint8_t>(gif[10]);
    // The header and screen descriptor take 13 bytes, and a global map follows if the top flag bit
    // is set. Flags 0x81 mean 2 << 1 = 4 colours of 3 bytes, so the offset is 25.
    return 13 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
}

// Copies everything but the division of image data into sub-blocks. The result is empty if a
// record is cut short or unknown, or no trailer is found. blockSize must be 1 to 255: the length
// is one byte, and 0 would never advance the loop.
std::string rechunkGifImageData(const std::string& gif, int blockSize) {
    size_t at = gifFirstRecordOffset(gif);
    std::string out = gif.substr(0, at);
    // Reads the sub-blocks at `at` into data; false past the end.
    const auto readBlocks = [&gif, &at](std::string& data) {
        for (;;) {
            if (at >= gif.size()) return false;
            const auto length = static_cast<uint8_t>(gif[at++]);
            if (length == 0) return true;
            if (at + length > gif.size()) return false;
            data += gif.substr(at, length);
            at += length;
        }
    };
    while (at < gif.size()) {
        const auto type = static_cast<uint8_t>(gif[at]);
        if (type == 0x3B) return out + gif.substr(at);
        if (type == 0x21) {
            const size_t start = at;
            // Skips the introducer and the label; the data is read only to move past it, and the
            // record is copied unchanged.
            at += 2;
            std::string data;
            if (!readBlocks(data)) return {};
            out += gif.substr(start, at - start);
        } else if (type == 0x2C) {
            if (at + 10 > gif.size()) return {};
            const auto flags = static_cast<uint8_t>(gif[at + 9]);
            // The descriptor, its colour map and the LZW code size.
            const size_t header = 10 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u) + 1;
            if (at + header > gif.size()) return {};
            out += gif.substr(at, header);
            at += header;
            std::string data;
            if (!readBlocks(data)) return {};
            // 600 bytes at a blockSize of 255 become pieces of 255, 255 and 90.
            for (size_t i = 0; i < data.size(); i += static_cast<size_t>(blockSize)) {
                const std::string piece = data.substr(i, static_cast<size_t>(blockSize));
                out += static_cast<char>(piece.size());
                out += piece;
            }
            out += '\0';
        } else {
            return {};
        }
    }
    return {};
}

}  // namespace testsupport
