#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/PixelFormat.h"

namespace engine {

// A decoded picture in RGBA8888 with premultiplied alpha, rows from the top.
// PNG (libpng) and JPEG (libjpeg) are read from files (through
// FileUtils::getContents, so enciphered resources work) or from memory.
// Broken input fails with a log line; a file that fails is told once and
// not read again until it changes (MediaFaultLog). The size in the header
// is checked against MAX_DIMENSION and MAX_PIXELS before any pixel buffer
// is made.
class Image : public Ref {
public:
    enum class Format { PNG, JPG, RAW_DATA, UNKNOWN };

    static constexpr int MAX_DIMENSION = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t(64) * 1024 * 1024;

    static RefPtr<Image> create() { return RefPtr<Image>(new Image()); }

    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, size_t dataLen);
    // Raw RGBA8888 pixels, rows from the top (8 bits per component only).
    bool initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMultiplied = false);

    unsigned char* getData() { return _data.data(); }
    const unsigned char* getData() const { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return PixelFormat::RGBA8888; }
    int getBitPerPixel() const { return _data.empty() ? 0 : 32; }
    // Whether the source had an alpha channel (or a transparent colour).
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    const std::string& getFilePath() const { return _filePath; }

    // Checks a header's size: positive and within the limits.
    static bool isSizeAcceptable(int64_t width, int64_t height);

    // Mirrors the rows (read-back of GL pixels, which start at the bottom).
    void flipVertical();

protected:
    Image() = default;

private:
    // Decodes PNG or JPEG bytes; the reason for refusing them in error.
    bool decode(const unsigned char* data, size_t dataLen, std::string& error);
    bool decodePng(const unsigned char* data, size_t dataLen, std::string& error);
    bool decodeJpeg(const unsigned char* data, size_t dataLen, std::string& error);
    void premultiply();
    void reset();

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    std::string _filePath;
};

}  // namespace engine
