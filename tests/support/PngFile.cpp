/*
 * Checks the pixel count, then passes the rows to libpng in order, with the file handle closed by
 * its unique_ptr on each return.
 */
#include "support/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace testsupport {

bool writePngFile(const std::string& path, int width, int height,
                  const std::vector<engine::Color4B>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // png may be null when info is, so the test stops before touching its jump buffer. Later
    // libpng errors jump back to this line with a non-zero value, which frees both structs and
    // returns false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const unsigned char*>(pixels.data() + static_cast<size_t>(y) * width);
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace testsupport
