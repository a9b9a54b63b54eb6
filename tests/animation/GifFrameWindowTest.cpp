// The pictures of a GIF composed when they are asked for, from the file's
// bytes, within a window of pictures held: the same pictures in whatever
// order they are asked for and on whatever thread they are composed, memory
// that does not grow with the frame count nor with the users of a file, a
// budget across files, textures shared by the users that show one frame, and
// a frame whose image cannot be decoded told once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "animation/GifAnimation.h"
#include "animation/GifCache.h"
#include "animation/GifFrameSet.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/render/MediaFaultLog.h"
#include "engine/render/Texture2D.h"
#include "platform/TestEnvironment.h"
#include "support/GifFile.h"

namespace {

using testsupport::GifImage;
using zerv::GifAnimation;
using zerv::GifFrameSet;

constexpr int NONE = 0;        // disposal: unspecified, the picture starts transparent
constexpr int KEEP = 1;        // disposal: leave the frame in place
constexpr int BACKGROUND = 2;  // disposal: restore the background

GifImage image(int left, int top, int width, int height, uint8_t index, int delay, int disposal,
               int transparent = -1) {
    GifImage made;
    made.left = left;
    made.top = top;
    made.width = width;
    made.height = height;
    made.indices.assign(static_cast<size_t>(width) * height, index);
    made.delay = delay;
    made.disposal = disposal;
    made.transparent = transparent;
    return made;
}

// 64 colours, each its own.
std::vector<engine::Color3B> palette() {
    std::vector<engine::Color3B> colours;
    for (int i = 0; i < 64; ++i)
        colours.push_back(
            {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 4), static_cast<uint8_t>(i * 7)});
    return colours;
}

// Frames of every kind over a width x height screen: a whole first frame;
// bands kept over the frames before them, some with transparent holes; now
// and then a frame restoring the background or starting anew.
std::vector<GifImage> mixedFrames(int count, int width, int height) {
    std::vector<GifImage> images;
    images.push_back(image(0, 0, width, height, 1, 2, NONE));
    for (int i = 1; i < count; ++i) {
        const uint8_t colour = static_cast<uint8_t>(2 + i % 60);
        const int top = (i * 5) % (height - 4);
        if (i % 11 == 0) {
            images.push_back(image(width / 4, 0, width / 2, height, colour, 2, NONE));
        } else if (i % 7 == 0) {
            images.push_back(image(0, top, width, 4, colour, 2, BACKGROUND));
        } else {
            GifImage band = image(0, top, width, 4, colour, 2, KEEP, 0);
            // Holes of the transparent index let the frame before show.
            for (size_t p = static_cast<size_t>(i % 3); p < band.indices.size(); p += 3) band.indices[p] = 0;
            images.push_back(band);
        }
    }
    return images;
}

class LogLines {
public:
    LogLines() {
        _previous =
            engine::Log::setSink([this](engine::LogLevel, const std::string& line) { lines += line + "\n"; });
    }
    ~LogLines() { engine::Log::setSink(_previous); }
    int count() const { return static_cast<int>(std::count(lines.begin(), lines.end(), '\n')); }
    std::string lines;

private:
    engine::Log::Sink _previous;
};

std::vector<uint8_t> pixelsOf(const engine::RefPtr<zerv::GifFrame::Bitmap>& bitmap) {
    if (!bitmap) return {};
    return {bitmap->getData(), bitmap->getData() + bitmap->getSize()};
}

class GifFrameWindowTest : public ::testing::Test {
protected:
    GifFrameWindowTest() : _limits(cache()->getLimits()) {}
    ~GifFrameWindowTest() override { cache()->setLimits(_limits); }

    static zerv::GifCache* cache() { return zerv::GifCache::getInstance(); }

    std::string write(const std::string& name, int width, int height, const std::vector<GifImage>& images) {
        const std::string path = folder / name;
        EXPECT_TRUE(testsupport::writeGifFile(path, width, height, palette(), images));
        return path;
    }

    platform_test::TempFolder folder;

private:
    GifFrameSet::Limits _limits;
};

// Every order a player may ask in: on and on through two loops, backwards
// (a motion played in reverse), and jumping (players that show frame n at
// once); with the smallest window, a few pictures, all of them; with the
// next picture composed on another thread and without.
TEST_F(GifFrameWindowTest, EveryPictureIsTheSameInWhateverOrderAndOnWhateverThreadItIsComposed) {
    constexpr int FRAMES = 60;
    const std::string path = write("mixed.gif", 48, 32, mixedFrames(FRAMES, 48, 32));
    const int64_t picture = 48 * 32 * 4;

    // All pictures held, composed in order on this thread.
    GifFrameSet::Limits whole = cache()->getLimits();
    whole.windowBytes = whole.allWindowsBytes = int64_t{1} << 30;
    whole.aheadPixels = int64_t{1} << 40;
    cache()->setLimits(whole);
    std::vector<std::vector<uint8_t>> expected;
    {
        engine::RefPtr<GifAnimation> gif = GifAnimation::create(path);
        ASSERT_TRUE(gif);
        ASSERT_EQ(gif->getFrameList().size(), static_cast<size_t>(FRAMES));
        for (int i = 0; i < FRAMES; ++i) expected.push_back(pixelsOf(gif->getGifFrame(i)->getBitmap()));
    }
    // The frames differ: the composing is seen.
    for (int i = 1; i < FRAMES; ++i) ASSERT_NE(expected[i], expected[i - 1]) << i;

    std::vector<int> orders[3];
    for (int loop = 0; loop < 2; ++loop)
        for (int i = 0; i < FRAMES; ++i) orders[0].push_back(i);
    for (int i = FRAMES - 1; i >= 0; --i) orders[1].push_back(i);
    uint32_t seed = 7;
    for (int i = 0; i < 3 * FRAMES; ++i)
        orders[2].push_back(static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % FRAMES);

    struct Window {
        int64_t bytes;
        bool ahead;
    };
    const Window windows[] = {
        {1, false}, {1, true}, {5 * picture, false}, {5 * picture, true}, {FRAMES * picture, true}};
    for (const Window& window : windows) {
        GifFrameSet::Limits limits = whole;
        limits.windowBytes = window.bytes;
        limits.aheadPixels = window.ahead ? 0 : limits.aheadPixels;
        cache()->setLimits(limits);
        for (const std::vector<int>& order : orders) {
            engine::RefPtr<GifAnimation> gif = GifAnimation::create(path);
            ASSERT_TRUE(gif);
            const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
            for (size_t step = 0; step < order.size(); ++step) {
                const int index = order[step];
                gif->setFrameIndex(index);
                ASSERT_EQ(pixelsOf(gif->getCurrentBitmap()), expected[static_cast<size_t>(index)])
                    << "frame " << index << " at step " << step << ", window " << window.bytes << ", ahead "
                    << window.ahead;
                // The window holds at most its budget, or the picture shown
                // and the one composed ahead.
                EXPECT_LE(frames->getHeldBytes(), std::max(window.bytes, 2 * picture));
            }
        }
    }
}

// A 512 x 512 GIF (1 MiB a picture) shown by one user and by eight, of 24
// frames and of 96: the pictures held and the textures shown stay the same
// (the window's 32 MiB at most, one texture for users showing one frame),
// and so does the growth of the process's memory.
TEST_F(GifFrameWindowTest, MemoryForOneGifDoesNotGrowWithItsFramesNorItsUsers) {
    constexpr int SIDE = 512;
    constexpr int64_t PICTURE = int64_t{SIDE} * SIDE * 4;
    const int64_t window = cache()->getLimits().windowBytes;
    engine::Texture2D::TexParams sampling;
    sampling.minFilter = sampling.magFilter = GL_NEAREST;

    struct Case {
        int frames;
        int users;
        int64_t held;  // the most bytes held as every frame shows
    };
    const Case cases[] = {{24, 1, 24 * PICTURE}, {24, 8, 24 * PICTURE}, {96, 1, window}, {96, 8, window}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.users) + " users");
        const std::string path = write("frames" + std::to_string(c.frames) + ".gif", SIDE, SIDE,
                                       mixedFrames(c.frames, SIDE, SIDE));
        std::vector<engine::RefPtr<GifAnimation>> users;
        for (int u = 0; u < c.users; ++u) users.push_back(GifAnimation::create(path));
        for (const auto& user : users) ASSERT_TRUE(user);
        const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
        ASSERT_TRUE(frames);
        int64_t held = 0;
        for (int loop = 0; loop < 2; ++loop) {
            for (int i = 0; i < c.frames; ++i) {
                std::vector<engine::RefPtr<engine::Texture2D>> shown;
                for (const auto& user : users) {
                    user->setFrameIndex(i);
                    shown.push_back(user->getCurrentTexture(sampling));
                    ASSERT_TRUE(shown.back());
                    EXPECT_EQ(shown.back(), shown.front()) << "one texture for one frame";
                }
                EXPECT_EQ(frames->getTextureCount(), 1);
                held = std::max(held, frames->getHeldBytes());
                EXPECT_EQ(cache()->getHeldBytes(), frames->getHeldBytes()) << "nothing else is held";
            }
        }
        EXPECT_LE(held, c.held);
        // However the picture composed ahead falls, the window fills.
        EXPECT_GE(held, c.held - PICTURE);
    }
}

// Twelve files of 1024 x 1024 (4 MiB a picture), six frames each, all shown
// at once: each would hold 24 MiB alone; together they hold at most the
// budget across files.
TEST_F(GifFrameWindowTest, GifFilesTogetherStayWithinTheirBudget) {
    constexpr int SIDE = 1024;
    constexpr int FILES = 12;
    constexpr int FRAMES = 6;
    const std::string first = write("file0.gif", SIDE, SIDE, mixedFrames(FRAMES, SIDE, SIDE));
    const std::string bytes = testsupport::readGifBytes(first);
    std::vector<engine::RefPtr<GifAnimation>> shown;
    for (int f = 0; f < FILES; ++f) {
        const std::string path = folder / ("file" + std::to_string(f) + ".gif");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        shown.push_back(GifAnimation::create(path));
        ASSERT_TRUE(shown.back());
    }
    const int64_t budget = cache()->getLimits().allWindowsBytes;
    int64_t held = 0;
    for (int loop = 0; loop < 2; ++loop) {
        for (int i = 0; i < FRAMES; ++i) {
            for (const auto& gif : shown) {
                gif->setFrameIndex(i);
                ASSERT_TRUE(gif->getCurrentBitmap());
                held = std::max(held, cache()->getHeldBytes());
            }
        }
    }
    EXPECT_LE(held, budget);
    EXPECT_GE(held, budget / 2) << "each file holds its share";
    // Alone, a file holds all its pictures.
    shown.clear();
    engine::RefPtr<GifAnimation> alone = GifAnimation::create(first);
    ASSERT_TRUE(alone);
    for (int i = 0; i < FRAMES; ++i) {
        alone->setFrameIndex(i);
        ASSERT_TRUE(alone->getCurrentBitmap());
    }
    EXPECT_EQ(cache()->getHeldBytes(), FRAMES * int64_t{SIDE} * SIDE * 4);
}

// Users showing one frame with one sampling share its texture; a user
// counts on the texture it was given last only.
TEST_F(GifFrameWindowTest, UsersShowingOneFrameShareItsTexture) {
    const std::string path = write("shared.gif", 8, 8, mixedFrames(4, 8, 8));
    engine::RefPtr<GifAnimation> a = GifAnimation::create(path);
    engine::RefPtr<GifAnimation> b = GifAnimation::create(path);
    ASSERT_TRUE(a && b);
    const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
    engine::Texture2D::TexParams nearest;
    nearest.minFilter = nearest.magFilter = GL_NEAREST;

    // Before a frame is chosen: an empty picture of the screen's size.
    engine::RefPtr<engine::Texture2D> empty = a->getCurrentTexture({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getPixelsWide(), 8);
    EXPECT_EQ(b->getCurrentTexture({}), empty);

    a->setFrameIndex(1);
    b->setFrameIndex(1);
    engine::RefPtr<engine::Texture2D> linear = a->getCurrentTexture({});
    EXPECT_NE(linear, empty);
    EXPECT_EQ(b->getCurrentTexture({}), linear);
    engine::RefPtr<engine::Texture2D> sharp = b->getCurrentTexture(nearest);
    EXPECT_NE(sharp, linear) << "another sampling, another texture";
    EXPECT_EQ(sharp->getTexParameters().magFilter, static_cast<GLenum>(GL_NEAREST));
    EXPECT_EQ(frames->getTextureCount(), 2) << "a shows linear, b sharp; the empty picture no one";

    b->setFrameIndex(2);
    engine::RefPtr<engine::Texture2D> other = b->getCurrentTexture({});
    EXPECT_NE(other, linear);
    empty = nullptr;
    sharp = nullptr;
    EXPECT_EQ(frames->getTextureCount(), 2);
}

// The offset of the image data (its code size byte) of image `n` of a GIF
// written by writeGifFile, and the offset past its last sub-block.
std::pair<size_t, size_t> imageDataOf(const std::string& gif, int n) {
    size_t at = testsupport::gifFirstRecordOffset(gif);
    const auto skipBlocks = [&gif](size_t from) {
        while (from < gif.size() && gif[from] != 0) from += 1 + static_cast<uint8_t>(gif[from]);
        return from + 1;
    };
    for (int image = 0; at < gif.size();) {
        if (gif[at] == 0x21) {
            at = skipBlocks(at + 2);
        } else if (gif[at] == 0x2C) {
            const auto flags = static_cast<uint8_t>(gif[at + 9]);
            const size_t data = at + 10 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
            const size_t end = skipBlocks(data + 1);
            if (image++ == n) return {data, end};
            at = end;
        } else {
            break;
        }
    }
    return {0, 0};
}

// Image data that ends (clear code, end code) before its pixels do: the
// file reads through, and only composing the picture finds it wanting.
std::string withShortImage(const std::string& gif, int n) {
    const auto [data, end] = imageDataOf(gif, n);
    if (data == 0) return {};
    return gif.substr(0, data) + std::string("\x02\x01\x2C\x00", 4) + gif.substr(end);
}

TEST_F(GifFrameWindowTest, AFrameWhoseImageCannotBeDecodedIsComposedWithoutItAndToldOnce) {
    // Frame 0 red, frame 1 keeps it and paints a green band, frame 2 keeps
    // that and paints a blue one.
    const std::vector<GifImage> images = {image(0, 0, 4, 4, 1, 5, NONE), image(0, 0, 4, 1, 2, 5, KEEP),
                                          image(0, 3, 4, 1, 3, 5, KEEP)};
    const std::string good = testsupport::readGifBytes(write("good.gif", 4, 4, images));
    const std::string broken = withShortImage(good, 1);
    const std::string first = withShortImage(good, 0);
    ASSERT_FALSE(broken.empty());
    ASSERT_FALSE(first.empty());
    std::ofstream(folder / "broken.gif", std::ios::binary)
        .write(broken.data(), static_cast<std::streamsize>(broken.size()));
    std::ofstream(folder / "first.gif", std::ios::binary)
        .write(first.data(), static_cast<std::streamsize>(first.size()));

    engine::RefPtr<GifAnimation> reference = GifAnimation::create(folder / "good.gif");
    ASSERT_TRUE(reference);
    LogLines log;
    engine::RefPtr<GifAnimation> gif = GifAnimation::create(folder / "broken.gif");
    ASSERT_TRUE(gif);
    EXPECT_EQ(log.lines, "") << "read through whole";
    ASSERT_EQ(gif->getFrameList().size(), 3u);
    const std::vector<uint8_t> red = pixelsOf(reference->getGifFrame(0)->getBitmap());
    EXPECT_EQ(pixelsOf(gif->getGifFrame(0)->getBitmap()), red);
    // Without its band, frame 1 is frame 0 kept.
    EXPECT_EQ(pixelsOf(gif->getGifFrame(1)->getBitmap()), red);
    // Frame 2 keeps that and paints its own band.
    std::vector<uint8_t> blueBand = red;
    const std::vector<uint8_t> good2 = pixelsOf(reference->getGifFrame(2)->getBitmap());
    std::copy(good2.begin() + 3 * 16, good2.end(), blueBand.begin() + 3 * 16);
    EXPECT_EQ(pixelsOf(gif->getGifFrame(2)->getBitmap()), blueBand);
    EXPECT_EQ(log.count(), 1) << log.lines;
    EXPECT_NE(log.lines.find("broken.gif\" frame 1 cannot be decoded"), std::string::npos) << log.lines;
    // Read and composed again, it is not told again.
    gif = nullptr;
    const int decodes = cache()->getDecodeCount();
    engine::RefPtr<GifAnimation> again = GifAnimation::create(folder / "broken.gif");
    ASSERT_TRUE(again);
    EXPECT_EQ(cache()->getDecodeCount(), decodes + 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(again->getGifFrame(i)->getBitmap());
    EXPECT_EQ(log.count(), 1) << log.lines;

    // A first frame that cannot be decoded: nothing shows.
    EXPECT_FALSE(GifAnimation::create(folder / "first.gif"));
    EXPECT_EQ(log.count(), 2) << log.lines;
    EXPECT_NE(log.lines.find("first.gif\" frame 0 cannot be decoded"), std::string::npos) << log.lines;
}

}  // namespace
