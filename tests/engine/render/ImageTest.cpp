/*
 * Small pictures are encoded in memory, then decoded whole, cut short or altered, and the
 * resulting pixels, sizes and log lines are compared with known values. The decoding tests work on
 * byte buffers alone, while the file tests write into a temporary directory and load through Image
 * and the texture cache. Those file tests share process-wide singletons, which their fixture
 * resets after each one. Asynchronous loads deliver their results while the director's main loop
 * runs, so a test has to turn that loop before it looks at them. A log capture has to exist before
 * the load whose messages it counts.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::Image;
using engine::RefPtr;
using rendertest::encodeJpeg;
using rendertest::encodePng;
using rendertest::LogCapture;

namespace {

// Rows are packed with four bytes a pixel and no padding: (13, 8) in a 16 wide image is at byte (8
// * 16 + 13) * 4 = 564. The pointer leads into the image's own buffer, and the coordinates are not
// checked.
const unsigned char* pixelAt(Image& image, int x, int y) {
    return image.getData() + (y * image.getWidth() + x) * 4;
}

// Every PNG layout comes out as RGBA8888 with premultiplied alpha.
struct PngCase {
    const char* name;
    int colorType;
    std::vector<unsigned char> pixels;  // 2 x 1
    // RGB triples, one for each palette index; empty for the other colour types.
    std::vector<unsigned char> palette;
    // One alpha value for each palette entry, in palette order.
    std::vector<unsigned char> transparency;
    // Two RGBA pixels, with colour already multiplied by alpha.
    unsigned char expected[8];
    // Differs from the output layout: rgb and gray expect false although they too come out with
    // four channels.
    bool hasAlpha;
};

TEST(ImageDecode, PngLayoutsBecomePremultipliedRgba) {
    // Premultiplying is colour * alpha / 255: in the first case 200, 100, 50 at alpha 128 become
    // about 100, 50, 25. Where alpha is 0 the colour vanishes as well, so white in the gray+alpha
    // and palette cases turns into four zeros.
    const PngCase cases[] = {
        {"rgba",
         PNG_COLOR_TYPE_RGB_ALPHA,
         {255, 0, 0, 255, 200, 100, 50, 128},
         {},
         {},
         {255, 0, 0, 255, 100, 50, 25, 128},
         true},
        {"rgb",
         PNG_COLOR_TYPE_RGB,
         {10, 20, 30, 40, 50, 60},
         {},
         {},
         {10, 20, 30, 255, 40, 50, 60, 255},
         false},
        {"gray", PNG_COLOR_TYPE_GRAY, {0, 200}, {}, {}, {0, 0, 0, 255, 200, 200, 200, 255}, false},
        {"gray+alpha",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         {255, 0, 100, 255},
         {},
         {},
         {0, 0, 0, 0, 100, 100, 100, 255},
         true},
        {"palette+tRNS",
         PNG_COLOR_TYPE_PALETTE,
         {0, 1},
         {0, 255, 0, 255, 255, 255},
         {255, 0},
         {0, 255, 0, 255, 0, 0, 0, 0},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = encodePng(2, 1, c.colorType, c.pixels, c.palette, c.transparency);
        ASSERT_FALSE(png.empty());
        RefPtr<Image> image = Image::create();
        ASSERT_TRUE(image->initWithImageData(png.data(), png.size()));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 1);
        EXPECT_EQ(image->getBitPerPixel(), 32);
        EXPECT_EQ(image->getDataLen(), 8u);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(image->hasAlpha(), c.hasAlpha);
        // The tolerance of 1 leaves room for rounding in the multiplication, as 200 * 128 / 255 is
        // 100.39.
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(image->getData()[i], c.expected[i], 1) << "byte " << i;
    }
}

TEST(ImageDecode, PngRowsStartAtTheTop) {
    // 1 x 2: red above blue.
    const auto png = encodePng(1, 2, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 0, 255});
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithImageData(png.data(), png.size()));
    // With the rows flipped, the first pixel would be blue and its red byte 0.
    EXPECT_EQ(pixelAt(*image, 0, 0)[0], 255);
    EXPECT_EQ(pixelAt(*image, 0, 1)[2], 255);
}

TEST(ImageDecode, JpegDecodesToOpaqueRgba) {
    // 16 x 16: left half red, right half blue.
    std::vector<unsigned char> rgb(16 * 16 * 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = rgb.data() + (y * 16 + x) * 3;
            p[0] = x < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
        }
    const auto jpeg = encodeJpeg(16, 16, rgb);
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithImageData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(image->getFileType(), Image::Format::JPG);
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 16);
    EXPECT_FALSE(image->hasAlpha());
    // Columns 2 and 13 lie well away from the colour edge at x = 8, where JPEG may smear the two
    // halves into each other. The compression is lossy, so the colours are checked against bounds;
    // alpha is not stored in the file and must be exactly 255.
    const unsigned char* left = pixelAt(*image, 2, 8);
    const unsigned char* right = pixelAt(*image, 13, 8);
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_GT(right[2], 240);
    EXPECT_LT(right[0], 15);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[3], 255);
}

// The cast keeps the low eight bits, so the values climb by 7 and wrap at 256. Alpha varies too:
// the first pixel is 0, 7, 14, 21.
std::vector<unsigned char> samplePng() {
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
    return encodePng(32, 32, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

// Rows are 96 bytes long while the pattern repeats after 256, so neighbouring rows differ.
std::vector<unsigned char> sampleJpeg() {
    std::vector<unsigned char> rgb(32 * 32 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 13);
    return encodeJpeg(32, 32, rgb, 90);
}

// A real PNG whose IHDR (with its CRC) claims another size: the decoder
// reaches the pixel data, so only a size check can stop it.
std::vector<unsigned char> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<unsigned char> png = samplePng();
    // The signature takes 8 bytes and the chunk length 4, which puts the type at byte 12, the
    // width at 16 and the height at 20.
    unsigned char* ihdr = png.data() + 12;  // chunk type, then width and height
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the highest byte first: 100000 is written as 0, 1, 134, 160.
        ihdr[4 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        ihdr[8 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The checksum covers the 4 type bytes and the 13 data bytes but not the length, and is stored
    // right behind them. With the old value left in place the header could be refused for its
    // checksum, and the size would not be tested.
    const uLong crc = crc32(0, ihdr, 17);
    for (int i = 0; i < 4; ++i) ihdr[17 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return png;
}

// Broken input fails with a log line and leaves an empty image.
TEST(ImageDecode, BrokenInputIsRefusedWithALogLine) {
    const auto png = samplePng();
    const auto jpeg = sampleJpeg();
    struct Case {
        const char* name;
        std::vector<unsigned char> data;
    };
    // The cuts follow the PNG layout: 8 bytes are the bare signature, 20 end after the width and
    // before the height, and the last 12 are the whole IEND chunk. The 16384 square would need 1
    // GiB as RGBA.
    const Case cases[] = {
        {"png signature only", std::vector<unsigned char>(png.begin(), png.begin() + 8)},
        {"png cut in the header", std::vector<unsigned char>(png.begin(), png.begin() + 20)},
        {"png cut in the pixels", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)},
        {"png without its end", std::vector<unsigned char>(png.begin(), png.end() - 12)},
        {"jpeg cut in the header", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 40)},
        {"jpeg cut in the scan", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png claiming 100000 x 100000", pngClaiming(100000, 100000)},
        {"png claiming 16384 x 16384", pngClaiming(16384, 16384)},
        {"png claiming 20000 x 1", pngClaiming(20000, 1)},
        {"png claiming zero width", pngClaiming(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case means that each must log for itself and cannot pass on an
        // earlier message.
        LogCapture log;
        RefPtr<Image> image = Image::create();
        EXPECT_FALSE(image->initWithImageData(c.data.data(), c.data.size()));
        EXPECT_EQ(image->getDataLen(), 0u);
        EXPECT_EQ(image->getWidth(), 0);
        EXPECT_FALSE(log.lines.empty());
        // Sizes beyond the limits are refused from the header alone.
        if (std::string(c.name).find("claiming 1") != std::string::npos) {
            // Only the 100000 and 16384 cases get here. The 20000 x 1 and zero width cases must
            // fail and log too, but their wording is left open.
            EXPECT_TRUE(log.contains("out of range"));
        }
    }
    LogCapture log;
    RefPtr<Image> image = Image::create();
    // No data at all is an ordinary failure with a log line, not a crash.
    EXPECT_FALSE(image->initWithImageData(nullptr, 0));
    EXPECT_FALSE(log.lines.empty());
}

TEST(ImageDecode, RawDataIsPremultipliedAndChecked) {
    const unsigned char pixels[8] = {255, 255, 255, 128, 10, 20, 30, 255};
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithRawData(pixels, sizeof(pixels), 2, 1, 8, false));
    // White at alpha 128 becomes 255 * 128 / 255 = 128, while the second pixel is opaque and keeps
    // its 10.
    EXPECT_NEAR(image->getData()[0], 128, 1);
    EXPECT_EQ(image->getData()[4], 10);
    LogCapture log;
    // 4 x 4 pixels need 64 bytes and only 8 are given.
    EXPECT_FALSE(image->initWithRawData(pixels, sizeof(pixels), 4, 4, 8, false));  // too little data
    EXPECT_FALSE(image->initWithRawData(pixels, sizeof(pixels), 2, 1, 16, false));
    // One line from either of the two refused calls satisfies this check.
    EXPECT_FALSE(log.lines.empty());
}

// --- files
// ---------------------------------------------------------------------------------------------------

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zerv-render-XXXXXX";
        _path = mkdtemp(pattern);
    }
    // As a fixture member the directory is destroyed after TearDown, so the cache is already gone
    // when the files are deleted.
    ~TempDir() { std::filesystem::remove_all(_path); }
    std::string file(const std::string& name, const std::vector<unsigned char>& data) const {
        const std::string full = _path + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. An existing file of that name is replaced.
        std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
        return full;
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Reads ".xor" files through a transformation, as the resource layer
// deciphers its files.
class XorFileUtils : public engine::FileUtils {
public:
    Status getContents(const std::string& filename, std::string& buffer) const override {
        // Only a successful read is transformed. The length test keeps substr from starting before
        // the beginning of a short name.
        Status s = FileUtils::getContents(filename, buffer);
        if (s == Status::OK && filename.size() > 4 && filename.substr(filename.size() - 4) == ".xor")
            for (char& c : buffer) c = static_cast<char>(c ^ 0x5a);
        return s;
    }
};

class ImageFileTest : public ::testing::Test {
protected:
    // These objects outlive a single test: a cached a.png or an installed XorFileUtils would
    // otherwise be met by the next one.
    void TearDown() override {
        engine::TextureCache::destroyInstance();
        engine::FileUtils::setDelegate(nullptr);
        engine::Director::purge();
    }
    TempDir dir;
};

TEST_F(ImageFileTest, FilesAreReadThroughFileUtilsGetContents) {
    auto png = encodePng(1, 1, PNG_COLOR_TYPE_RGB, {1, 2, 3});
    // XOR with the same value undoes itself, so the reader restores what is changed here. The
    // bytes on disk are not a PNG, and the load succeeds only if it goes through getContents.
    for (auto& b : png) b ^= 0x5a;
    const std::string path = dir.file("pic.png.xor", png);
    engine::FileUtils::setDelegate(std::make_unique<XorFileUtils>());
    RefPtr<Image> image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getData()[2], 3);
    EXPECT_EQ(image->getFilePath(), path);
}

TEST_F(ImageFileTest, MissingFileFailsWithALogLine) {
    LogCapture log;
    RefPtr<Image> image = Image::create();
    EXPECT_FALSE(image->initWithImageFile(dir.path() + "/missing.png"));
    EXPECT_TRUE(log.contains("missing.png"));
    // The cache reports the same failure as a null texture.
    EXPECT_EQ(engine::TextureCache::getInstance()->addImage(dir.path() + "/missing.png"), nullptr);
}

TEST_F(ImageFileTest, TextureCacheKeepsOneTexturePerFile) {
    engine::FileUtils::getInstance()->addSearchPath(dir.path());
    dir.file("a.png", encodePng(3, 2, PNG_COLOR_TYPE_RGB, std::vector<unsigned char>(18, 9)));
    auto* cache = engine::TextureCache::getInstance();
    engine::Texture2D* byName = cache->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    // The plain name and the full path lead to one file and must give the same texture, while
    // getPath keeps the name used first.
    EXPECT_EQ(cache->addImage(dir.path() + "/a.png"), byName);
    EXPECT_EQ(byName->getPixelsWide(), 3);
    EXPECT_EQ(byName->getPixelsHigh(), 2);
    EXPECT_EQ(byName->getContentSize(), engine::Size(3, 2));
    EXPECT_TRUE(byName->hasPremultipliedAlpha());
    EXPECT_EQ(byName->getPath(), "a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), byName);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // byName holds no reference of its own, so it is not used after this removal.
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    cache->addImage("a.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

// A damaged or missing picture shown by many sprites, tiles or particles
// is told once and not decoded again, through the texture cache (at once or
// on the loader thread) and through images alike, until the file changes.
TEST_F(ImageFileTest, ADamagedPictureIsToldOnceHoweverOftenItIsAskedFor) {
    engine::FileUtils::getInstance()->addSearchPath(dir.path());
    const auto png = samplePng();
    const std::string hurt =
        dir.file("hurt.png", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2));
    auto* cache = engine::TextureCache::getInstance();
    LogCapture log;
    int failures = 0;
    // Two spellings of the damaged file and one absent file, so the record of a failure has to
    // belong to the file and not to the spelling.
    for (const std::string& name : {std::string("hurt.png"), hurt, std::string("gone.png")}) {
        for (int use = 0; use < 3; ++use) {
            RefPtr<Image> image = Image::create();
            EXPECT_FALSE(image->initWithImageFile(name));
            EXPECT_EQ(cache->addImage(name), nullptr);
            // The callback refers to a local variable, so the loads have to finish before the test
            // returns.
            cache->addImageAsync(name, [&](engine::Texture2D* t) { failures += t ? 0 : 1; });
        }
    }
    engine::Director* director = engine::Director::getInstance();
    // The wait ends when nothing is pending, or after 500 rounds of at least 2 ms, so a stuck
    // loader gives a failed check and not a hang.
    for (int frame = 0; frame < 500 && cache->getPendingAsyncCount() > 0; ++frame) {
        director->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Three names asked for three times each make 9 callbacks, although only two lines are logged.
    EXPECT_EQ(failures, 9) << "every caller hears of it";
    EXPECT_EQ(log.count("hurt.png"), 1) << log.all();
    EXPECT_EQ(log.count("gone.png"), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 2u) << log.all();

    // Mended, the picture shows.
    dir.file("hurt.png", png);
    // Nothing in the test resets the cache, so rewriting the file must be enough to lift the
    // remembered failure.
    RefPtr<Image> image = Image::create();
    EXPECT_TRUE(image->initWithImageFile(hurt));
    EXPECT_NE(cache->addImage("hurt.png"), nullptr);
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
}

TEST_F(ImageFileTest, AsyncLoadsCompleteOnTheMainThread) {
    engine::FileUtils::getInstance()->addSearchPath(dir.path());
    dir.file("b.png", encodePng(4, 4, PNG_COLOR_TYPE_RGB, std::vector<unsigned char>(48, 1)));
    dir.file("bad.png", {'n', 'o', 'p', 'e'});
    auto* cache = engine::TextureCache::getInstance();
    std::vector<std::string> arrived;
    int failures = 0;
    LogCapture log;
    cache->addImageAsync("b.png", [&](engine::Texture2D* t) { arrived.push_back(t ? t->getPath() : ""); });
    // A second request while the first is pending must still get its own callback.
    cache->addImageAsync("b.png", [&](engine::Texture2D* t) { arrived.push_back(t ? t->getPath() : ""); });
    cache->addImageAsync("bad.png", [&](engine::Texture2D* t) { failures += t ? 0 : 1; });
    EXPECT_TRUE(arrived.empty());  // never on the caller's stack
    engine::Director* director = engine::Director::getInstance();
    for (int frame = 0; frame < 500 && cache->getPendingAsyncCount() > 0; ++frame) {
        director->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // This has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(arrived.size(), 2u);
    EXPECT_EQ(arrived[0], "b.png");
    EXPECT_EQ(failures, 1);
    EXPECT_NE(cache->getTextureForKey("b.png"), nullptr);
    // Cached now: the callback comes at once.
    bool immediate = false;
    // Callers must therefore cope with a callback that runs before addImageAsync returns as well
    // as with one that comes later.
    cache->addImageAsync("b.png", [&](engine::Texture2D* t) { immediate = t != nullptr; });
    EXPECT_TRUE(immediate);
}

}  // namespace
