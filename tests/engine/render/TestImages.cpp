// Encoders that make the test pictures in memory.
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "RenderTestUtil.h"

namespace rendertest {
namespace {

// libpng hands over the encoded bytes in pieces; each is appended to the vector that encodePng
// registered as the io pointer, so the pieces end up in file order.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered, so there is nothing to flush. The function must still exist: given a null
// flush callback, libpng falls back to its stdio default, which would take the vector for a FILE.
void flushPng(png_structp) {}

// Samples per pixel, which is also bytes per pixel because encodePng fixes the bit depth at 8. A
// palette pixel is a single index.
int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

// The caller must supply at least width * height * channels bytes in pixels, rows packed without
// padding; the size is not checked here.
std::vector<unsigned char> encodePng(int width, int height, int colorType,
                                     const std::vector<unsigned char>& pixels,
                                     const std::vector<unsigned char>& palette,
                                     const std::vector<unsigned char>& transparency) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error brings control back to this point, so the caller gets an empty vector and not
    // a partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // An incomplete last triple is dropped: 7 bytes give entries at 0 and 3, and 6 + 2 < 7
        // ends the loop.
        for (size_t i = 0; i + 2 < palette.size(); i += 3)
            entries.push_back({palette[i], palette[i + 1], palette[i + 2]});
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    }
    // Has to come before png_write_info, which writes the chunk. For palette pictures the bytes
    // are the alphas of the first entries; entries beyond them stay opaque.
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    png_write_info(png, info);
    const size_t stride = size_t(width) * channelsOf(colorType);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<unsigned char> encodeJpeg(int width, int height, const std::vector<unsigned char>& rgb,
                                      int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself and sets both variables
    // when compression finishes.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // jpeg_set_quality follows.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress leaves the malloc'ed output buffer to the caller, so it is freed here
    // after the copy.
    std::free(buffer);
    return out;
}

}  // namespace rendertest
