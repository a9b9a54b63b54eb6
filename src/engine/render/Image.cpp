/*
 * Turns PNG or JPEG bytes, or raw pixels, into one premultiplied RGBA8888 buffer. File and memory
 * loading meet in decode(), which picks a decoder by the first bytes, lets it fill _data, and
 * premultiplies only after success. The two libraries report errors by long jumps, so each reader
 * has a setjmp recovery point that frees the library's structures and hands back a message. A
 * failed load leaves the image empty, while _filePath survives for log lines. File loading also
 * consults MediaFaultLog before reading.
 */
#include "engine/render/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/MediaFaultLog.h"

namespace engine {
namespace {

// --- PNG ------------------------------------------------------------------

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// The error hook copies its text here because readPng destroys the libpng structures before it
// hands the message on.
struct PngErrorState {
    char message[256];
};

// Feeds libpng from memory. offset never passes size, so the subtraction cannot wrap; with size
// 100 and offset 90, a request for 20 bytes exceeds the 10 left and becomes an error instead of a
// read past the end.
void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "file is truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that this handler does not return, so it jumps to the setjmp in readPng.
// Messages longer than the buffer are cut.
void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof(state->message), "%s", message);
    png_longjmp(png, 1);
}

// Replaces the default handler, which prints; warnings neither stop decoding nor reach the log.
void pngWarning(png_structp, png_const_charp) {}

// Everything the decoder changes after setjmp lives in the caller's frame, so
// nothing is lost or left indeterminate when libpng jumps back on an error.
struct PngContext {
    PngSource source;
    PngErrorState state;
    std::vector<png_bytep> rows;
};

// Decodes into out (RGBA8888).
bool readPng(PngContext& ctx, std::vector<unsigned char>& out, int& width, int& height, bool& hasAlpha,
             std::string& error) {
    PngErrorState& state = ctx.state;
    PngSource& source = ctx.source;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Errors in the libpng calls below land here. png and info were set before this point and keep
    // their values. The locals declared further down are plain values; one with a destructor would
    // be skipped by the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = state.message;
        return false;
    }
    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Checked straight after the header, while no memory has been taken for pixels.
    if (!Image::isSizeAcceptable(w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "image size is out of range";
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Read from the file's own layout, before the conversions below give every picture an alpha
    // byte. A transparent colour or palette entry (tRNS) counts as alpha.
    hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);

    // These requests bring each layout to four 8-bit channels. A 4-bit grey picture is widened to
    // 8 bits, spread to RGB and given alpha 255; a palette with tRNS becomes RGB plus its own
    // alpha. Filler is added only where neither an alpha channel nor tRNS supplies one.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the requests above, so they must all come before it; the row size is meaningful for
    // the output only afterwards.
    png_read_update_info(png, info);
    // Guards the buffer below, whose rows are exactly w * 4 bytes apart: a picture 100 wide must
    // give 400 bytes per row, or libpng would write across rows.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported pixel layout";
        return false;
    }

    out.assign(size_t(w) * h * 4, 0);
    // The row pointers point into out, which must not be resized until png_read_image has
    // finished.
    ctx.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) ctx.rows[y] = out.data() + size_t(y) * w * 4;
    png_read_image(png, ctx.rows.data());
    // Reads on to the end of the file, so a picture cut off after its pixel data is still refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// --- JPEG -----------------------------------------------------------------

struct JpegErrorState {
    // Must stay the first member: libjpeg hands back a pointer to mgr, and jpegErrorExit casts it
    // to the whole structure.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg expects this handler not to return; the default one ends the process. The text is
// formatted before the jump, while cinfo is still intact.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* state = reinterpret_cast<JpegErrorState*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, state->message);
    longjmp(state->jump, 1);
}

// libjpeg only warns about data that ends early (and pads the picture with
// grey); a truncated file is refused here instead.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings. Other warnings and trace messages are dropped without being
    // printed, and decoding goes on.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegErrorExit(cinfo);
}

// As for PNG, the decoder state lives in the caller's frame.
struct JpegContext {
    jpeg_decompress_struct cinfo;
    JpegErrorState state;
};

bool readJpeg(JpegContext& ctx, const unsigned char* data, size_t size, std::vector<unsigned char>& out,
              int& width, int& height, std::string& error) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    JpegErrorState& state = ctx.state;
    std::memset(&state, 0, sizeof(state));
    // jpeg_std_error fills in all the default handlers, so our two must be set after it.
    cinfo.err = jpeg_std_error(&state.mgr);
    state.mgr.error_exit = jpegErrorExit;
    state.mgr.emit_message = jpegEmitMessage;
    // Set before the first libjpeg call that can fail, since jpegErrorExit jumps here. state lies
    // outside cinfo, so its message outlives the destroy call.
    if (setjmp(state.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = state.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from the caller's bytes without copying them, so data must stay valid until
    // decoding ends.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!Image::isSizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        error = "image size is out of range";
        return false;
    }
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so those pictures are taken as CMYK and
    // converted below. The choice must fall between reading the header, which sets the defaults,
    // and starting decompression.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const size_t w = cinfo.output_width;
    const size_t h = cinfo.output_height;
    if (cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        error = "unsupported colour layout";
        return false;
    }
    out.assign(w * h * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline advances as rows are read, so it both places the row and ends the loop.
        JSAMPROW row = out.data() + size_t(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cmyk) {
        // Adobe's inverted CMYK, as written by common tools.
        for (size_t i = 0; i < w * h; ++i) {
            unsigned char* p = out.data() + i * 4;
            // The inks are stored inverted, 255 meaning none, so colour times black gives the RGB
            // value directly: 200 with k = 128 gives 25600 / 255 = 100. k is read before its byte
            // becomes the opaque alpha.
            const unsigned k = p[3];
            p[0] = static_cast<unsigned char>(p[0] * k / 255);
            p[1] = static_cast<unsigned char>(p[1] * k / 255);
            p[2] = static_cast<unsigned char>(p[2] * k / 255);
            p[3] = 255;
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isPng(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

// The length is tested first, so short data is rejected without reading past its end.
bool isJpeg(const unsigned char* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

}  // namespace

// The sides are checked before the product, which therefore stays at or below 16384 * 16384 and
// cannot overflow. 8192 x 8192 is exactly MAX_PIXELS and passes; 16384 x 8192 is refused although
// each side is allowed.
bool Image::isSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MAX_DIMENSION && height <= MAX_DIMENSION &&
           width * height <= MAX_PIXELS;
}

// Clearing alone would keep the capacity, so the memory is given back as well. _filePath is left
// as it is.
void Image::reset() {
    _data.clear();
    _data.shrink_to_fit();
    _width = _height = 0;
    _fileType = Format::UNKNOWN;
    _hasAlpha = false;
    _premultiplied = false;
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    _filePath = path;
    // A file that failed before is not read again, nor told again, until
    // it changes.
    MediaFaultLog* faults = MediaFaultLog::getInstance();
    const std::string stamp = MediaFaultLog::stampOf(path);
    // A file noted as missing gets past this test, so it is looked for again on each call.
    if (faults->isNoted(stamp) && !MediaFaultLog::isMissing(stamp)) return false;
    std::string contents;
    const FileUtils::Status status = FileUtils::getInstance()->getContents(path, contents);
    // An empty file counts as unreadable. The warning is written only when note() returns true.
    if (status != FileUtils::Status::OK || contents.empty()) {
        if (faults->note(stamp)) Log::warning("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    std::string error;
    if (decode(reinterpret_cast<const unsigned char*>(contents.data()), contents.size(), error)) return true;
    if (faults->note(stamp)) Log::warning("Image: %s: %s", path.c_str(), error.c_str());
    return false;
}

// Memory has no stamp to remember a fault by, so each failure is logged.
bool Image::initWithImageData(const unsigned char* data, size_t dataLen) {
    std::string error;
    if (decode(data, dataLen, error)) return true;
    Log::warning("Image: %s: %s", _filePath.empty() ? "(memory)" : _filePath.c_str(), error.c_str());
    return false;
}

// The format comes from the leading bytes, not from the file name.
bool Image::decode(const unsigned char* data, size_t dataLen, std::string& error) {
    const std::string path = _filePath;
    reset();
    _filePath = path;
    if (!data || dataLen == 0) {
        error = "no data";
        return false;
    }
    bool ok = false;
    if (isPng(data, dataLen)) {
        _fileType = Format::PNG;
        ok = decodePng(data, dataLen, error);
    } else if (isJpeg(data, dataLen)) {
        _fileType = Format::JPG;
        ok = decodeJpeg(data, dataLen, error);
    } else {
        error = "not a PNG or JPEG image";
    }
    if (!ok) {
        // A decoder may have filled part of _data or set _hasAlpha before failing; clearing again
        // keeps half a picture from being seen.
        reset();
        _filePath = path;
        return false;
    }
    premultiply();
    return true;
}

bool Image::decodePng(const unsigned char* data, size_t dataLen, std::string& error) {
    PngContext ctx{{data, dataLen, 0}, {}, {}};
    return readPng(ctx, _data, _width, _height, _hasAlpha, error);
}

bool Image::decodeJpeg(const unsigned char* data, size_t dataLen, std::string& error) {
    // JPEG has no alpha, so premultiply() will skip the pixel loop.
    _hasAlpha = false;
    JpegContext ctx;
    return readJpeg(ctx, data, dataLen, _data, _width, _height, error);
}

bool Image::initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMultiplied) {
    reset();
    // The size is accepted before it is multiplied, so no negative side is cast to size_t. A 2 x 2
    // picture needs 16 bytes; further bytes are ignored.
    if (bitsPerComponent != 8 || !isSizeAcceptable(width, height) || !data ||
        dataLen < size_t(width) * size_t(height) * 4) {
        Log::warning("Image: raw data of %dx%d (%d bits) refused", width, height, bitsPerComponent);
        return false;
    }
    _data.assign(data, data + size_t(width) * height * 4);
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    // Raw pixels are taken to have alpha, without which premultiply() would leave them unchanged.
    _hasAlpha = true;
    _premultiplied = preMultiplied;
    if (!preMultiplied) premultiply();
    return true;
}

// Must run once per picture, as a second pass would darken translucent pixels again. Without alpha
// only the flag is set, since opaque colours are already in premultiplied form.
void Image::premultiply() {
    if (_hasAlpha) {
        for (size_t i = 0; i + 3 < _data.size(); i += 4) {
            const unsigned a = _data[i + 3];
            if (a == 255) continue;
            // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
            // division would give 100.
            _data[i] = static_cast<unsigned char>((_data[i] * a + 127) / 255);
            _data[i + 1] = static_cast<unsigned char>((_data[i + 1] * a + 127) / 255);
            _data[i + 2] = static_cast<unsigned char>((_data[i + 2] * a + 127) / 255);
        }
    }
    _premultiplied = true;
}

void Image::flipVertical() {
    const size_t stride = size_t(_width) * 4;
    std::vector<unsigned char> row(stride);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and rows 1 and 3
    // change places and row 2 stays; an empty image does nothing.
    for (int y = 0; y < _height / 2; ++y) {
        unsigned char* a = _data.data() + size_t(y) * stride;
        unsigned char* b = _data.data() + size_t(_height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace engine
