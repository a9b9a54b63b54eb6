// Image files into textures padded to power-of-two sides.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/TextureFromImage.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GL.h"
#include "support/GLTestWindow.h"

namespace zerv {
namespace {

// Write callback for libpng. The io pointer is the vector encodePng hands to png_set_write_fn, and
// libpng may call this many times for one picture, so each piece goes at the end.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// An opaque RGBA picture whose pixel (x, y) is (x, y, 100, 255).
std::vector<unsigned char> gradientPixels(int width, int height) {
    // Pixels are stored row by row with no gaps, so pixel (x, y) starts at byte (y * width + x) *
    // 4. The coordinates are stored as bytes and repeat after 255, so a picture with sides up to
    // 256 has no two pixels alike.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 100, 255});
        }
    }
    return pixels;
}

std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The structs are freed and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts at byte y * width * 4. The cast to size_t comes first so the product is not
    // computed in int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Gives each test a temporary folder of its own, so picture names cannot collide between tests or
// parallel runs.
class TextureFromImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the path has to be a writable
        // string rather than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "zerv-texture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash at the end lets tests build a path as folder + name.
        folder = pattern + "/";
    }
    void TearDown() override {
        // With an error_code, remove_all does not throw on a file system error, so a failed
        // removal does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string writePng(const std::string& name, int width, int height) {
        const auto bytes = encodePng(width, height, gradientPixels(width, height));
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder + name;
    }

    std::string folder;
};

// Every pixel of the padded buffer: the picture at the top left, zero beyond.
void expectPadded(const std::vector<unsigned char>& buffer, int width, int height, int paddedWidth,
                  int paddedHeight) {
    // The size is checked first because the loop below indexes the buffer without bounds checks. A
    // failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(buffer.size(), static_cast<size_t>(paddedWidth) * paddedHeight * 4);
    int wrong = 0;
    for (int y = 0; y < paddedHeight; ++y) {
        for (int x = 0; x < paddedWidth; ++x) {
            // Rows are paddedWidth pixels apart, not width. For 100 x 60 padded to 128 x 64, pixel
            // (0, 1) is at byte 512, not 400.
            const unsigned char* p = buffer.data() + (static_cast<size_t>(y) * paddedWidth + x) * 4;
            const bool inside = x < width && y < height;
            const unsigned char expected[4] = {
                static_cast<unsigned char>(inside ? x : 0), static_cast<unsigned char>(inside ? y : 0),
                static_cast<unsigned char>(inside ? 100 : 0), static_cast<unsigned char>(inside ? 255 : 0)};
            if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2] || p[3] != expected[3]) {
                // At most five wrong pixels are named, so a wholly wrong picture does not flood
                // the log; the total is checked after the loop.
                if (++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The returned width and height are those of the picture, 100 x 60, while the texture and its
// content size have the padded sides, 128 x 64.
TEST_F(TextureFromImageTest, PadsToPowerOfTwoWithZeroedPadding) {
    const std::string path = writePng("picture.png", 100, 60);
    std::vector<unsigned char> buffer;
    float width = 0, height = 0;
    auto texture = createTextureFromImageFile(path, true, &buffer, &width, &height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 100.0f);
    EXPECT_EQ(height, 60.0f);
    EXPECT_EQ(texture->getPixelsWide(), 128);
    EXPECT_EQ(texture->getPixelsHigh(), 64);
    EXPECT_EQ(texture->getContentSize(), engine::Size(128, 64));
    EXPECT_TRUE(texture->hasPremultipliedAlpha()) << "decoded images are premultiplied";
    expectPadded(buffer, 100, 60, 128, 64);

    // The GPU gets the same pixels.
    if (!testsupport::GLTestWindow::get()) GTEST_SKIP() << "no display";
    // From here on a GL context is needed. Without a display the test is reported as skipped, but
    // the checks above have already run.
    EXPECT_GE(getMaxTextureSize(), 1024);
    const GLuint name = texture->getName();
    ASSERT_NE(name, 0u);
    // Filled with a value other than zero, so zeros found in the padding must have come from the
    // texture.
    std::vector<unsigned char> uploaded(buffer.size(), 0xAB);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    expectPadded(uploaded, 100, 60, 128, 64);
}

TEST_F(TextureFromImageTest, SizesThatNeedNoPadding) {
    // With padding off the texture keeps the picture's own sides and the buffer argument is not
    // written, which these three bytes show.
    std::vector<unsigned char> untouched = {1, 2, 3};
    float width = 0, height = 0;
    auto plain =
        createTextureFromImageFile(writePng("plain.png", 100, 60), false, &untouched, &width, &height);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPixelsWide(), 100);
    EXPECT_EQ(plain->getPixelsHigh(), 60);
    EXPECT_EQ(width, 100.0f);
    EXPECT_EQ(untouched, (std::vector<unsigned char>{1, 2, 3})) << "no buffer was made";

    // Sides that are already powers of two stay as they are, yet the buffer is still filled when
    // padding is asked for. The size outputs may be null.
    std::vector<unsigned char> buffer;
    auto square = createTextureFromImageFile(writePng("square.png", 64, 64), true, &buffer, nullptr, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getPixelsWide(), 64);
    EXPECT_EQ(square->getPixelsHigh(), 64);
    expectPadded(buffer, 64, 64, 64, 64);
}

TEST_F(TextureFromImageTest, RefusesMissingFilesAndTexturesBeyondTheSizeLimit) {
    data::test::LogCapture log;
    // Starting at -1 shows that a failed load writes 0 to both sizes rather than leaving them
    // alone.
    float width = -1, height = -1;
    EXPECT_EQ(createTextureFromImageFile(folder + "missing.png", true, nullptr, &width, &height), nullptr);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);

    auto image = engine::Image::create();
    // The picture is decoded once and passed on directly, because createTextureFromImage takes the
    // size limit as an argument.
    ASSERT_TRUE(image->initWithImageFile(writePng("wide.png", 100, 60)));
    std::vector<unsigned char> untouched = {9};
    // Padded to 128 the picture no longer fits a limit of 100; unpadded it does.
    EXPECT_EQ(createTextureFromImage(image.get(), true, &untouched, 100), nullptr);
    EXPECT_TRUE(log.contains("exceeds the texture size limit 100"));
    EXPECT_EQ(untouched, std::vector<unsigned char>{9});
    // The limit is inclusive: a side of 100 fits a limit of 100 but not one of 99.
    EXPECT_NE(createTextureFromImage(image.get(), false, nullptr, 100), nullptr);
    EXPECT_EQ(createTextureFromImage(image.get(), false, nullptr, 99), nullptr);
}

// A power of two is returned unchanged and other positive numbers go up to the next one. Zero
// gives 1 and a negative number gives 0.
TEST(TextureFromImage, NextPowerOfTwo) {
    struct Case {
        int n;
        int power;
    };
    const Case cases[] = {{-5, 0},  {0, 1},   {1, 1},     {2, 2},        {3, 4},
                          {60, 64}, {64, 64}, {100, 128}, {16385, 32768}};
    for (const Case& c : cases) EXPECT_EQ(nextPowerOfTwo(c.n), c.power) << c.n;
}

}  // namespace
}  // namespace zerv
