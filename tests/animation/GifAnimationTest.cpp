// GIF decoding and the GIF clock: frames composed by their disposal method,
// display times, the frame chosen as the clock runs, and broken files
// refused with a log line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "animation/GifAnimation.h"
#include "animation/GifCache.h"
#include "animation/GifFrameSet.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "platform/TestEnvironment.h"
#include "support/GifFile.h"

namespace {

using testsupport::GifImage;
using zerv::GifAnimation;

constexpr int KEEP = 1;        // disposal: leave the frame in place
constexpr int BACKGROUND = 2;  // disposal: restore the background

GifImage image(int left, int top, int width, int height, std::vector<uint8_t> indices, int delay,
               int disposal = 0, int transparent = -1) {
    GifImage made;
    made.left = left;
    made.top = top;
    made.width = width;
    made.height = height;
    made.indices = std::move(indices);
    made.delay = delay;
    made.disposal = disposal;
    made.transparent = transparent;
    return made;
}

const engine::Color3B RED{255, 0, 0};
const engine::Color3B GREEN{0, 255, 0};
const engine::Color3B BLUE{0, 0, 255};
const engine::Color3B WHITE{255, 255, 255};

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba pixelAt(const zerv::GifFrame* frame, int x, int y) {
    const auto bitmap = frame->getBitmap();
    const uint8_t* p = bitmap->getData() + (static_cast<size_t>(y) * bitmap->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class LogLines {
public:
    LogLines() {
        _previous = engine::Log::setSink([this](engine::LogLevel, const std::string& line) { lines += line + "\n"; });
    }
    ~LogLines() { engine::Log::setSink(_previous); }
    std::string lines;

private:
    engine::Log::Sink _previous;
};

std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeString(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class GifAnimationTest : public ::testing::Test {
protected:
    // Palette: 0 white (background), 1 red, 2 green, 3 blue.
    std::string write(const std::string& name, const std::vector<GifImage>& images, int width = 2,
                      int height = 2) {
        const std::string path = folder / name;
        EXPECT_TRUE(testsupport::writeGifFile(path, width, height, {WHITE, RED, GREEN, BLUE}, images));
        return path;
    }

    // Three 1 x 1 frames shown 50, 100 and 150 ms.
    engine::RefPtr<GifAnimation> threeFrames() {
        std::vector<GifImage> images;
        for (int i = 0; i < 3; ++i) images.push_back(image(0, 0, 1, 1, {static_cast<uint8_t>(i + 1)}, 5 * (i + 1)));
        return GifAnimation::create(write("three.gif", images, 1, 1));
    }

    platform_test::TempFolder folder;
};

TEST_F(GifAnimationTest, FramesAreComposedByTheirOwnDisposalMethod) {
    // Frame 0 paints red and green; frame 1 keeps it and paints blue over
    // the top-left pixel, the rest transparent (index 0); frame 2 restores
    // the background and has a transparent pixel of its own.
    const std::vector<GifImage> images = {
        image(0, 0, 2, 1, {1, 2}, 5),
        image(0, 0, 2, 2, {3, 0, 0, 0}, 10, KEEP, 0),
        image(1, 1, 1, 1, {2}, 3, BACKGROUND, 2),
    };
    engine::RefPtr<GifAnimation> gif = GifAnimation::create(write("compose.gif", images));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->getWidth(), 2);
    EXPECT_EQ(gif->getHeight(), 2);
    ASSERT_EQ(gif->getFrameList().size(), 3u);

    const auto* first = gif->getGifFrame(0);
    const auto* second = gif->getGifFrame(1);
    const auto* third = gif->getGifFrame(2);
    // The first frame starts from the opaque background colour.
    EXPECT_EQ(pixelAt(first, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(first, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(first, 0, 1), (Rgba{255, 255, 255, 255}));
    // Kept: the first frame shows through the transparent pixels.
    EXPECT_EQ(pixelAt(second, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(second, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(second, 1, 1), (Rgba{255, 255, 255, 255}));
    // Background: opaque background, its transparent pixel keeps the colour
    // at alpha 0.
    EXPECT_EQ(pixelAt(third, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(third, 1, 1), (Rgba{0, 255, 0, 0}));

    // Delays in 1/100 s become milliseconds; times run on.
    EXPECT_EQ(first->getDelay(), 50);
    EXPECT_EQ(second->getDelay(), 100);
    EXPECT_EQ(third->getDelay(), 30);
    EXPECT_EQ(first->getTime(), 50);
    EXPECT_EQ(second->getTime(), 150);
    EXPECT_EQ(third->getTime(), 180);
    EXPECT_EQ(gif->getTotalTime(), 180);
    EXPECT_EQ(third->getIndex(), 2);
    EXPECT_EQ(gif->getFrameIndex(), -1);
    EXPECT_EQ(gif->getCurrentBitmap(), nullptr);
}

TEST_F(GifAnimationTest, TheClockChoosesTheFrameAndReportsOnlyChanges) {
    engine::RefPtr<GifAnimation> gif = threeFrames();  // ends at 0.05, 0.15, 0.30 s
    ASSERT_TRUE(gif);
    EXPECT_FALSE(gif->update(0.1f)) << "no frame chosen yet";
    gif->setFrame(0);
    EXPECT_EQ(gif->getFrameIndex(), 0);
    EXPECT_EQ(gif->getCurrentBitmap(), gif->getGifFrame(0)->getBitmap());

    struct Step {
        float dt;
        bool changed;
        int frame;
    };
    const Step steps[] = {
        {0.02f, false, 0},  // 0.02
        {0.02f, false, 0},  // 0.04
        {0.02f, true, 1},   // 0.06
        {0.05f, false, 1},  // 0.11
        {0.10f, true, 2},   // 0.21
        {0.11f, true, 0},   // 0.32 wraps to 0.02
        {0.20f, true, 2},   // 0.22: one update may skip a frame
    };
    for (const Step& step : steps) {
        EXPECT_EQ(gif->update(step.dt), step.changed) << gif->getElapsedTime();
        EXPECT_EQ(gif->getFrameIndex(), step.frame) << gif->getElapsedTime();
    }
    EXPECT_FALSE(gif->update(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(gif->getFrameIndex(), 2);
}

TEST_F(GifAnimationTest, SettingAFrameIndexClampsItAndSetsTheClock) {
    engine::RefPtr<GifAnimation> gif = threeFrames();
    ASSERT_TRUE(gif);
    struct Case {
        int index;
        int shown;
        float clock;
    };
    const Case cases[] = {{-3, 0, 0.0f}, {1, 1, 0.0f}, {2, 2, 0.05f}, {9, 2, 0.05f}};
    int previous = -1;
    for (const Case& c : cases) {
        EXPECT_EQ(gif->setFrameIndex(c.index), previous) << c.index;
        EXPECT_EQ(gif->getFrameIndex(), c.shown) << c.index;
        EXPECT_FLOAT_EQ(gif->getElapsedTime(), c.clock) << c.index;
        previous = c.shown;
    }
    // setFrame chooses the first frame ending after n milliseconds.
    gif->setFrame(60);
    EXPECT_EQ(gif->getFrameIndex(), 1);
    gif->setFrame(1000);
    EXPECT_EQ(gif->getFrameIndex(), 0);
}

TEST_F(GifAnimationTest, AGifWithoutDelaysNeverMoves) {
    engine::RefPtr<GifAnimation> gif =
        GifAnimation::create(write("still.gif", {image(0, 0, 1, 1, {1}, 0), image(0, 0, 1, 1, {2}, 0)}, 1, 1));
    ASSERT_TRUE(gif);
    gif->setFrame(0);
    EXPECT_EQ(gif->getFrameIndex(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(gif->update(0.5f));
    EXPECT_EQ(gif->getFrameIndex(), 0);
}

TEST_F(GifAnimationTest, AnImageReachingOutOfTheScreenIsClipped) {
    const std::string path = write("clip.gif", {image(0, 0, 2, 2, {1, 2, 3, 1}, 5)});
    // Move the image to (1, 1): its right column and bottom row fall outside.
    std::vector<char> bytes = readBytes(path);
    size_t descriptor = 13 + 3 * 4 + 8;  // header, screen, 4-entry palette, control block
    ASSERT_EQ(bytes.at(descriptor), 0x2C);
    bytes[descriptor + 1] = 1;
    bytes[descriptor + 3] = 1;
    writeBytes(path, bytes);

    engine::RefPtr<GifAnimation> gif = GifAnimation::create(path);
    ASSERT_TRUE(gif);
    const auto* frame = gif->getGifFrame(0);
    EXPECT_EQ(pixelAt(frame, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(frame, 1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(GifAnimationTest, BrokenFilesAreRefusedWithALogLine) {
    const std::string valid = write("valid.gif", {image(0, 0, 2, 2, {1, 2, 3, 1}, 5)});
    const std::vector<char> bytes = readBytes(valid);

    std::vector<char> huge = bytes;  // a screen of 65535 x 65535
    for (size_t i = 6; i < 10; ++i) huge[i] = static_cast<char>(0xFF);
    writeBytes(folder / "huge.gif", huge);
    writeBytes(folder / "truncated.gif", std::vector<char>(bytes.begin(), bytes.begin() + 30));
    writeBytes(folder / "text.gif", {'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'});
    std::vector<char> noMap = bytes;  // the global palette flag and table taken out
    noMap[10] = static_cast<char>(noMap[10] & 0x7F);
    noMap.erase(noMap.begin() + 13, noMap.begin() + 13 + 3 * 4);
    writeBytes(folder / "nomap.gif", noMap);

    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.gif", "cannot be read"},   {"text.gif", "cannot be opened"},
        {"truncated.gif", "cannot be decoded"}, {"nomap.gif", "no usable colour map"},
        {"huge.gif", "too large"},
    };
    for (const Case& c : cases) {
        LogLines log;
        EXPECT_FALSE(GifAnimation::create(folder / c.name)) << c.name;
        EXPECT_NE(log.lines.find(c.logged), std::string::npos) << c.name << ": " << log.lines;
        EXPECT_NE(log.lines.find(c.name), std::string::npos) << "the line names the file: " << log.lines;
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 1) << c.name << ": " << log.lines;
    }
}

// Each image's raster is sized by its own descriptor: the file is read
// record by record, an image larger than the screen refuses the file, and
// one past the frame count (beyond any GIF made) ends the reading before its
// raster is decoded: the frames before it are shown. The frames of a large
// screen are not held all at once, so however many there are, all show.
TEST_F(GifAnimationTest, ImagesBeyondTheScreenOrTheBudgetAreRefusedBeforeTheyAreDecoded) {
    // A 1 x 1 screen whose image claims 8000 x 8000 (its data is 1 x 1).
    std::vector<char> bomb = readBytes(write("one.gif", {image(0, 0, 1, 1, {1}, 5)}, 1, 1));
    const size_t descriptor = 13 + 3 * 4 + 8;
    ASSERT_EQ(bomb.at(descriptor), 0x2C);
    for (size_t field : {descriptor + 5, descriptor + 7}) {
        bomb[field] = static_cast<char>(8000 & 0xFF);
        bomb[field + 1] = static_cast<char>(8000 >> 8);
    }
    writeBytes(folder / "bomb.gif", bomb);
    // One frame past the count, each image 1 x 1, its index its frame's
    // number; and 17 frames of a 1024 x 1024 screen (4 MiB each, past 64
    // MiB together), each image 1 x 1: every frame shows.
    std::vector<GifImage> many;
    for (int i = 0; i < 65537; ++i) many.push_back(image(0, 0, 1, 1, {static_cast<uint8_t>(1 + i % 3)}, 1));
    write("many.gif", many, 1, 1);
    write("vast.gif", std::vector<GifImage>(17, image(0, 0, 1, 1, {1}, 1)), 1024, 1024);

    struct Case {
        const char* name;
        const char* logged;  // "" for none
        size_t kept;  // frames shown
    };
    const Case cases[] = {
        {"bomb.gif", "frame 0 of 8000 x 8000 is larger than the screen of 1 x 1", 0},
        {"many.gif", "has more than 65536 frames; what follows frame 65535 is not shown", 65536},
        {"vast.gif", "", 17},
    };
    for (const Case& c : cases) {
        LogLines log;
        engine::RefPtr<GifAnimation> gif = GifAnimation::create(folder / c.name);
        EXPECT_EQ(gif ? gif->getFrameList().size() : 0u, c.kept) << c.name;
        if (*c.logged) {
            EXPECT_NE(log.lines.find(std::string(c.name) + "\" " + c.logged), std::string::npos) << log.lines;
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 1) << c.name << ": " << log.lines;
        } else {
            EXPECT_EQ(log.lines, "") << c.name;
        }
        if (!gif || c.kept == 0) continue;
        // The last frame kept shows its own picture: index 1 + n % 3.
        const int last = static_cast<int>(c.kept) - 1;
        const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        const std::string name = c.name;
        EXPECT_EQ(pixelAt(gif->getGifFrame(last), 0, 0), name == "many.gif" ? colours[last % 3] : colours[0])
            << c.name;
    }
}

// Comments, application blocks and image data count too: records and data
// sub-blocks of every kind have a budget, extension data is dropped as it
// is read, and a file larger than a GIF may be is not read at all.
TEST_F(GifAnimationTest, EveryRecordCountsAgainstTheBudget) {
    const GifImage red = image(0, 0, 1, 1, {1}, 5);
    const std::string plain = testsupport::readGifBytes(write("plain.gif", {red}, 1, 1));
    const size_t first = testsupport::gifFirstRecordOffset(plain);
    const size_t trailer = plain.size() - 1;
    const int64_t overSubBlocks = zerv::GifFrameSet::Limits{}.subBlocks + 1;
    // A comment of one-byte sub-blocks past the budget, after the image and
    // before it.
    const std::string bomb = testsupport::gifCommentRecord(overSubBlocks);
    writeString(folder / "comment-after.gif", plain.substr(0, trailer) + bomb + ";");
    writeString(folder / "comment-before.gif", plain.substr(0, first) + bomb + plain.substr(first));
    // With the control block's and the image's, a comment that fills the
    // budget is still read.
    writeString(folder / "comment-full.gif",
                plain.substr(0, trailer) + testsupport::gifCommentRecord(overSubBlocks - 3) + ";");
    // Records without data: an empty comment before the image and after it.
    const std::string empty = "\x21\xFE";
    writeString(folder / "empty-comments.gif", plain.substr(0, first) + empty + '\0' +
                                                   plain.substr(first, trailer - first) + empty + '\0' + ";");
    // 262144 records more than the image.
    std::string records = plain.substr(0, trailer);
    for (int i = 0; i < 262144; ++i) records += testsupport::gifCommentRecord(1);
    writeString(folder / "records.gif", records + ";");
    // An image of 1024 x 1024 noise whose data comes in one-byte sub-blocks
    // (over 1.3 million of them), after a small image.
    std::vector<engine::Color3B> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    palette[1] = RED;
    std::vector<uint8_t> noise(1024 * 1024);
    uint32_t seed = 12345;
    for (uint8_t& index : noise) index = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    ASSERT_TRUE(testsupport::writeGifFile(folder / "noise.gif", 1024, 1024, palette,
                                          {image(0, 0, 1, 1, {1}, 5), image(0, 0, 1024, 1024, noise, 5)}));
    const std::string chopped =
        testsupport::rechunkGifImageData(testsupport::readGifBytes(folder / "noise.gif"), 1);
    ASSERT_FALSE(chopped.empty());
    writeString(folder / "chopped.gif", chopped);
    // A file beyond 64 MiB: the image, then zeros past its end.
    writeString(folder / "large.gif", plain);
    std::filesystem::resize_file(folder / "large.gif", (int64_t{64} << 20) + 1);

    struct Case {
        const char* name;
        const char* logged;  // "" for none
        size_t kept;
    };
    const Case cases[] = {
        {"comment-after.gif", "has more than 1048576 data sub-blocks; what follows frame 0 is not shown", 1},
        {"comment-before.gif", "has more than 1048576 data sub-blocks; it is not shown", 0},
        {"comment-full.gif", "", 1},
        {"empty-comments.gif", "", 1},
        {"records.gif", "has more than 262144 records; what follows frame 0 is not shown", 1},
        {"chopped.gif", "has more than 1048576 data sub-blocks; what follows frame 0 is not shown", 1},
        {"large.gif", "is 67108865 bytes, more than the 64 MiB a GIF may have; it is not read", 0},
    };
    for (const Case& c : cases) {
        LogLines log;
        engine::RefPtr<GifAnimation> gif = GifAnimation::create(folder / c.name);
        EXPECT_EQ(gif ? gif->getFrameList().size() : 0u, c.kept) << c.name;
        if (gif) {
            EXPECT_EQ(pixelAt(gif->getGifFrame(0), 0, 0), (Rgba{255, 0, 0, 255})) << c.name;
        }
        if (*c.logged) {
            EXPECT_NE(log.lines.find(std::string(c.name) + "\" " + c.logged), std::string::npos) << log.lines;
            EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 1) << c.name << ": " << log.lines;
        } else {
            EXPECT_EQ(log.lines, "") << c.name;
        }
    }
}

// Tilesets, backgrounds, objects and after-images that show one file share
// its frames: it is decoded once, by the file it names (whatever the path
// it is asked by), and again only when nothing shows it any more or the
// file changes. Each keeps a clock of its own.
TEST_F(GifAnimationTest, AFileIsDecodedOnceForAllItsUsersEachWithItsOwnClock) {
    zerv::GifCache* cache = zerv::GifCache::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(folder.path() + "/", true);
    write("shared.gif", {image(0, 0, 1, 1, {1}, 5), image(0, 0, 1, 1, {2}, 5)}, 1, 1);

    const int before = cache->getDecodeCount();
    std::vector<engine::RefPtr<GifAnimation>> users;
    for (const std::string& name : {folder / "shared.gif", std::string("shared.gif"), folder / "shared.gif"})
        users.push_back(GifAnimation::create(name));
    for (const auto& user : users) ASSERT_TRUE(user);
    EXPECT_EQ(cache->getDecodeCount(), before + 1);
    for (const auto& user : users) EXPECT_EQ(user->getGifFrame(1), users[0]->getGifFrame(1));

    users[0]->setFrame(0);
    users[1]->setFrame(60);
    EXPECT_EQ(users[0]->getFrameIndex(), 0);
    EXPECT_EQ(users[1]->getFrameIndex(), 1);
    EXPECT_EQ(users[2]->getFrameIndex(), -1);
    EXPECT_TRUE(users[0]->update(0.06f));
    EXPECT_EQ(users[1]->getFrameIndex(), 1);

    // Shown by nothing: the frames are let go, and read again when shown.
    users.clear();
    engine::RefPtr<GifAnimation> again = GifAnimation::create(folder / "shared.gif");
    ASSERT_TRUE(again);
    EXPECT_EQ(cache->getDecodeCount(), before + 2);
    // The file written again (another size): the new pictures.
    write("shared.gif", {image(0, 0, 2, 1, {3, 3}, 5)}, 2, 1);
    engine::RefPtr<GifAnimation> changed = GifAnimation::create("shared.gif");
    ASSERT_TRUE(changed);
    EXPECT_EQ(cache->getDecodeCount(), before + 3);
    EXPECT_EQ(changed->getWidth(), 2);
    EXPECT_EQ(pixelAt(changed->getGifFrame(0), 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(again->getWidth(), 1) << "what was shown stays as it was";
    files->setSearchPaths(searchPaths);
}

// A file that cannot be shown is told once and not read again however many
// ask for it, until it is written again; a file cut short by its budget is
// told once, however often it is decoded.
TEST_F(GifAnimationTest, AGifThatCannotBeShownOrIsCutShortIsToldOnce) {
    zerv::GifCache* cache = zerv::GifCache::getInstance();
    { std::ofstream(folder / "broken.gif") << "GIF89a nonsense"; }
    write("long.gif", std::vector<GifImage>(65537, image(0, 0, 1, 1, {1}, 1)), 1, 1);

    LogLines log;
    const int before = cache->getDecodeCount();
    for (int user = 0; user < 3; ++user) EXPECT_FALSE(GifAnimation::create(folder / "broken.gif"));
    EXPECT_EQ(cache->getDecodeCount(), before + 1);
    for (int round = 0; round < 2; ++round) {
        engine::RefPtr<GifAnimation> gif = GifAnimation::create(folder / "long.gif");
        ASSERT_TRUE(gif);
        EXPECT_EQ(gif->getFrameList().size(), 65536u);
    }
    EXPECT_EQ(cache->getDecodeCount(), before + 3);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 2) << log.lines;
    EXPECT_NE(log.lines.find("broken.gif\" cannot be"), std::string::npos) << log.lines;
    EXPECT_NE(log.lines.find("long.gif\" has more than 65536 frames"), std::string::npos) << log.lines;

    // Mended: shown.
    write("broken.gif", {image(0, 0, 1, 1, {1}, 5)}, 1, 1);
    EXPECT_TRUE(GifAnimation::create(folder / "broken.gif"));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 2) << log.lines;
}

TEST_F(GifAnimationTest, AGifWithoutImagesIsRefused) {
    const std::string path = folder / "empty.gif";
    ASSERT_TRUE(testsupport::writeGifFile(path, 2, 2, {WHITE, RED}, {}));
    LogLines log;
    EXPECT_FALSE(GifAnimation::create(path));
    EXPECT_NE(log.lines.find("empty.gif\" has no images"), std::string::npos) << log.lines;
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), '\n'), 1) << log.lines;
}

TEST_F(GifAnimationTest, IndicesBeyondTheMapAndABackgroundWithoutAGlobalMapAreTransparentBlack) {
    // A two-colour map is written with 2-bit codes: indices 2 and 3 name no
    // colour.
    const std::string beyond = folder / "beyond.gif";
    ASSERT_TRUE(testsupport::writeGifFile(beyond, 2, 2, {WHITE, RED}, {image(0, 0, 2, 2, {1, 2, 3, 0}, 5)}));
    engine::RefPtr<GifAnimation> gif = GifAnimation::create(beyond);
    ASSERT_TRUE(gif);
    const Rgba expected[] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(gif->getGifFrame(0), i % 2, i / 2), expected[i]) << i;

    // No global map: the screen's background has no colour, on the first
    // frame and on a frame restoring the background alike. The images'
    // own maps still paint.
    GifImage first = image(0, 0, 1, 1, {1}, 5);
    first.localPalette = {WHITE, GREEN};
    GifImage second = image(1, 0, 1, 1, {1}, 5, BACKGROUND);
    second.localPalette = {WHITE, BLUE};
    const std::string local = folder / "local.gif";
    ASSERT_TRUE(testsupport::writeGifFile(local, 2, 2, {}, {first, second}, 1));
    gif = GifAnimation::create(local);
    ASSERT_TRUE(gif);
    EXPECT_EQ(pixelAt(gif->getGifFrame(0), 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(gif->getGifFrame(0), 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(gif->getGifFrame(1), 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(gif->getGifFrame(1), 1, 0), (Rgba{0, 0, 255, 255}));
}

}  // namespace
