// The demo game with one change: its torch's animation is a long GIF (up to
// 1,000 frames) of a large screen (640 x 360 up to 3840 x 2160, covering the
// window) or a small one, and one or more torches show it at the title.
// Played by the player, every frame shows in turn up to the last, as the GIF
// composes it (pixels read back: the frame's own mark, and the bands kept
// from the frames before it since the last whole frame; for the last frame,
// or for every frame in turn), within stated budgets of processor time and
// memory: the pictures the GIF holds stay within its window however many
// frames it has, and one texture serves all the torches that show a frame.
// Memory is the growth of the process's peak resident set, and time the
// processor time of every thread, from the start of the player to the last
// frame asserted.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "animation/GifAnimation.h"
#include "animation/GifCache.h"
#include "animation/GifFrameSet.h"
#include "animation/GifPlayer.h"
#include "animation/Player.h"
#include "support/GifFile.h"
#include "support/ResourceMeter.h"

namespace {

using namespace e2etest;

constexpr int TORCH = 301;       // the torch object, and its animation
constexpr int TORCH_GIF = 300;   // the torch's animation-only record
constexpr int BACKDROP = 1;      // palette index of a whole frame's ground
constexpr int FIRST_MARK = 2;    // palette index of frame 0's mark
constexpr int WHOLE_EVERY = 10;  // every tenth frame is drawn whole

// Where the marks fall (y down), from the top-left corner of the part of the
// picture the window shows: frame n's mark is a block near that corner; its
// band is column n % 10 of a row of ten below it.
constexpr int MARK_LEFT = 16, MARK_TOP = 16, MARK_WIDTH = 64, MARK_HEIGHT = 32;
constexpr int BAND_TOP = 60, BAND_HEIGHT = 40, BAND_STEP = 6, BAND_WIDTH = 4;

struct Row {
    const char* name;
    int width;
    int height;
    int frames;
    int torches;
    int64_t budgetMiB;        // growth of the peak resident set
    double budgetCpuSeconds;  // processor time of every thread
    bool everyFrame;          // every frame's pixels are checked, not the last only
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// What a row may take, the same however many frames and torches: the player
// and the demo (about 60 MiB), and for the GIF its window of pictures (32
// MiB, one of them composed ahead), its image data and the textures of the
// frames shown (with the software GL driver, textures live in the process).
// Rows took 40 to 90 MiB; with a texture made and a picture freed for each
// frame, six torches took 700 MiB of a scattered heap. A 3840 x 2160 picture
// (about 32 MiB) fills the window alone, and the one composed ahead comes on
// top of it: that row took 180 to 195 MiB. Time is mostly the game's
// frames and the window read back (6 to 20 ms of processor time each): rows
// took 2 to 7 s for 20 to 400 frames, 6 s for 1,000 small ones; the
// budgets allow about three times that.
const Row kRows[] = {
    {"TorchOf100Frames640x360ShownThreeTimes", 640, 360, 100, 3, 160, 8.0, false},
    {"TorchOf400Frames640x360", 640, 360, 400, 1, 160, 24.0, false},
    {"TorchOf100Frames1920x1080", 1920, 1080, 100, 1, 160, 8.0, false},
    {"TorchOf100Frames1920x1080ShownSixTimes", 1920, 1080, 100, 6, 160, 15.0, false},
    {"TorchOf20Frames3840x2160", 3840, 2160, 20, 1, 256, 8.0, false},
    // The window holds 436 of its pictures: the frames pass through it more
    // than twice, and the marks' 250 colours come round four times.
    {"TorchOf1000Frames160x120EachChecked", 160, 120, 1000, 1, 160, 18.0, true},
};

// The window point (y down) of the picture's top-left corner: the torch
// stands on the middle of the picture's bottom edge, at the middle of the
// window's bottom edge.
int pictureLeft(const Row& row) {
    return demo::SCREEN_WIDTH / 2 - row.width / 2;
}
int pictureTop(const Row& row) {
    return demo::SCREEN_HEIGHT - row.height;
}
// The window point of the top-left corner of the part of the picture shown.
int shownLeft(const Row& row) {
    return std::max(0, pictureLeft(row));
}
int shownTop(const Row& row) {
    return std::max(0, pictureTop(row));
}

int markOf(int frame) {
    return FIRST_MARK + frame % 250;
}

engine::Color3B colourOf(int index) {
    if (index == 0) return {0, 0, 0};
    if (index == BACKDROP) return {20, 20, 60};
    return {static_cast<uint8_t>(index * 97 % 256), static_cast<uint8_t>((index * 57 + 80) % 256),
            static_cast<uint8_t>((index * 31 + 40) % 256)};
}

// Frame 0 and every tenth frame are whole: the backdrop and the frame's
// mark. The others keep the picture before them and paint their mark and
// their band, through a rectangle whose other pixels are transparent.
std::vector<testsupport::GifImage> torchFrames(const Row& row) {
    // The picture's point of the shown part's top-left corner.
    const int left = shownLeft(row) - pictureLeft(row);
    const int top = shownTop(row) - pictureTop(row);
    std::vector<testsupport::GifImage> images;
    for (int n = 0; n < row.frames; ++n) {
        testsupport::GifImage image;
        image.delay = 2;
        const auto mark = static_cast<uint8_t>(markOf(n));
        if (n % WHOLE_EVERY == 0) {
            image.width = row.width;
            image.height = row.height;
            image.indices.assign(static_cast<size_t>(row.width) * row.height, BACKDROP);
            for (int y = 0; y < MARK_HEIGHT; ++y)
                for (int x = 0; x < MARK_WIDTH; ++x)
                    image
                        .indices[static_cast<size_t>(top + MARK_TOP + y) * row.width + left + MARK_LEFT + x] =
                        mark;
        } else {
            image.left = left + MARK_LEFT;
            image.top = top + MARK_TOP;
            image.width = MARK_WIDTH;
            image.height = BAND_TOP + BAND_HEIGHT - MARK_TOP;
            image.disposal = 1;
            image.transparent = 0;
            image.indices.assign(static_cast<size_t>(image.width) * image.height, 0);
            for (int y = 0; y < MARK_HEIGHT; ++y)
                for (int x = 0; x < MARK_WIDTH; ++x)
                    image.indices[static_cast<size_t>(y) * image.width + x] = mark;
            const int column = BAND_STEP * (n % WHOLE_EVERY);
            for (int y = BAND_TOP - MARK_TOP; y < image.height; ++y)
                for (int x = column; x < column + BAND_WIDTH; ++x)
                    image.indices[static_cast<size_t>(y) * image.width + x] = mark;
        }
        images.push_back(std::move(image));
    }
    return images;
}

rapidjson::Value* findById(rapidjson::Value& list, int id) {
    for (rapidjson::Value& item : list.GetArray())
        if (item["id"].GetInt() == id) return &item;
    return nullptr;
}

// The torch's animation runs one GIF frame a game frame, through all the
// GIF's frames; its record takes the GIF's size and stands it on its
// bottom middle; the torches stand at the middle of the title's bottom.
std::string withTheTorchsGif(const Row& row) {
    rapidjson::Document project;
    project.Parse(demoProjectJson().c_str());
    if (project.HasParseError()) return "";
    auto& allocator = project.GetAllocator();
    rapidjson::Value* animation = findById(project["animationList"], TORCH);
    rapidjson::Value* record = findById(project["animationOnlyList"], TORCH_GIF);
    rapidjson::Value* title = findById(project["sceneList"], demo::TITLE);
    if (!animation || !record || !title) return "";

    rapidjson::Value& frames = (*animation)["frameList"];
    rapidjson::Value frame(frames[0], allocator);
    frame["frameCount300"].SetInt(5);
    frames.Clear();
    for (int n = 0; n < row.frames; ++n) {
        rapidjson::Value copy(frame, allocator);
        copy["id"].SetInt(n + 1);
        frames.PushBack(copy, allocator);
    }
    (*animation)["frameCount300"].SetInt(5 * row.frames);
    rapidjson::Value& info = (*record)["animationInfoList"][0];
    info["totalFrameCount"].SetInt(row.frames);
    info["imageWidth"].SetInt(row.width);
    info["imageHeight"].SetInt(row.height);
    info["originX"].SetInt(row.width / 2);
    info["originY"].SetInt(row.height);

    rapidjson::Value& parts = (*title)["scenePartList"];
    for (int i = 0; i < row.torches; ++i) {
        rapidjson::Document part(&allocator);
        part.Parse(R"({"id": 0, "name": "torch", "folder": false, "partType": 0, "layerIndex": 0,
            "visible": true, "locked": false, "priority": 1, "objectId": 301, "initialActionId": -1,
            "x": 320, "y": 360, "scalingX": 100, "scalingY": 100, "rotation": 0, "courseScenePartId": -1,
            "courseStartPointId": -1})");
        part["id"].SetInt(9001 + i);
        parts.PushBack(rapidjson::Value(part, allocator), allocator);
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    project.Accept(writer);
    return text.GetString();
}

class ValidGameGifTest : public DemoFixture, public ::testing::WithParamInterface<Row> {
protected:
    ValidGameGifTest() : DemoFixture(withTheTorchsGif(GetParam())) {}

    void editCopy(const std::string& folder) override {
        const Row& row = GetParam();
        std::vector<engine::Color3B> palette;
        for (int i = 0; i < 256; ++i) palette.push_back(colourOf(i));
        ASSERT_TRUE(testsupport::writeGifFile(folder + "anim/effects_torch.gif", row.width, row.height,
                                              palette, torchFrames(row), BACKDROP));
    }

    // The window as the next frame draws it, read at window points (y down).
    struct Window {
        std::vector<engine::Color4B> pixels;
        engine::Color4B at(int x, int y) const {
            const int r = demo::SCREEN_HEIGHT - 1 - y;
            return pixels[static_cast<size_t>(r) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
        }
    };
    static Window look() { return {readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT)}; }

    // The GIF players of the torches at the title.
    static std::vector<zerv::GifPlayer*> torchPlayers() {
        std::vector<zerv::GifPlayer*> players;
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        if (!scene) return players;
        for (const auto& [id, layer] : scene->getSceneLayerList()) {
            for (const auto& object : layer->getObjectList()) {
                if (!object->getObjectData() || static_cast<int>(object->getObjectData()->getId()) != TORCH)
                    continue;
                const zerv::Player* player = object->getPlayer();
                if (auto* gif = player ? dynamic_cast<zerv::GifPlayer*>(player->getNodePlayer()) : nullptr)
                    players.push_back(gif);
            }
        }
        return players;
    }

    static bool near(const engine::Color4B& shown, const engine::Color3B& expected) {
        return std::abs(shown.r - expected.r) <= 3 && std::abs(shown.g - expected.g) <= 3 &&
               std::abs(shown.b - expected.b) <= 3;
    }

    // What the window shows wrong of frame n: its own mark; the bands of
    // the frames since the last whole one; the backdrop where no band has
    // come yet. Empty when all is right.
    static std::string wrongIn(const Window& w, const Row& row, int n) {
        std::string wrong;
        const auto expect = [&](const char* what, int x, int y, const engine::Color3B& expected) {
            const engine::Color4B shown = w.at(shownLeft(row) + x, shownTop(row) + y);
            if (near(shown, expected)) return;
            wrong += std::string(what) + " shows " + std::to_string(shown.r) + "," + std::to_string(shown.g) +
                     "," + std::to_string(shown.b) + " for " + std::to_string(expected.r) + "," +
                     std::to_string(expected.g) + "," + std::to_string(expected.b) + "; ";
        };
        expect("the mark", MARK_LEFT + MARK_WIDTH / 2, MARK_TOP + MARK_HEIGHT / 2, colourOf(markOf(n)));
        const int whole = n - n % WHOLE_EVERY;
        for (int column = 0; column < WHOLE_EVERY; ++column) {
            const int frame = whole + column;
            const std::string what = "band " + std::to_string(column);
            expect(what.c_str(), MARK_LEFT + BAND_STEP * column + BAND_WIDTH / 2, BAND_TOP + BAND_HEIGHT / 2,
                   column == 0 || frame > n ? colourOf(BACKDROP) : colourOf(markOf(frame)));
        }
        return wrong;
    }
};

TEST_P(ValidGameGifTest, EveryFrameShowsUpToTheLastWithinTheBudget) {
    const Row& row = GetParam();
    // The marks are told apart on screen.
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b) {
            const engine::Color3B ca = colourOf(a), cb = colourOf(b);
            ASSERT_FALSE(std::abs(ca.r - cb.r) <= 6 && std::abs(ca.g - cb.g) <= 6 &&
                         std::abs(ca.b - cb.b) <= 6)
                << a << " and " << b;
        }
    const testsupport::ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    const std::vector<zerv::GifPlayer*> torches = torchPlayers();
    ASSERT_EQ(torches.size(), static_cast<size_t>(row.torches));
    const zerv::GifAnimation* animation = torches.front()->getGifAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrameList().size(), static_cast<size_t>(row.frames)) << "every frame is read";
    ASSERT_EQ(animation->getWidth(), row.width);
    const std::shared_ptr<zerv::GifFrameSet> frames =
        zerv::GifCache::getInstance()->getFrames(animation->getFilename());
    ASSERT_TRUE(frames);
    for (const zerv::GifPlayer* torch : torches) {
        EXPECT_EQ(torch->getGifAnimation()->getGifFrame(0), animation->getGifFrame(0))
            << "one file, read once";
    }

    // The torch's motion shows GIF frame n in its frame n: within two loops
    // every frame comes up, the last one too.
    const int last = row.frames - 1;
    std::set<int> seen;
    int64_t held = 0;
    int textures = 0;
    double slowest = 0.0;
    bool lastShown = false;
    int checked = 0;
    std::vector<std::string> wrongFrames;
    for (int step = 0; step < 2 * row.frames && (!lastShown || seen.size() < static_cast<size_t>(row.frames));
         ++step) {
        const double before = testsupport::ResourceMeter::threadCpuSeconds();
        const Window w = look();
        slowest = std::max(slowest, testsupport::ResourceMeter::threadCpuSeconds() - before);
        const int index = animation->getFrameIndex();
        ASSERT_GE(index, 0);
        seen.insert(index);
        held = std::max(held, zerv::GifCache::getInstance()->getHeldBytes());
        textures = std::max(textures, frames->getTextureCount());
        for (const zerv::GifPlayer* torch : torches)
            ASSERT_EQ(torch->getGifAnimation()->getFrameIndex(), index);
        const bool isLast = index == last && !lastShown;
        lastShown = lastShown || index == last;
        if (!isLast && !row.everyFrame) continue;
        ++checked;
        const std::string wrong = wrongIn(w, row, index);
        if (!wrong.empty()) wrongFrames.push_back("frame " + std::to_string(index) + ": " + wrong);
    }
    ASSERT_TRUE(lastShown) << "the last frame never showed";
    EXPECT_EQ(seen.size(), static_cast<size_t>(row.frames)) << "every frame showed";
    EXPECT_GE(checked, row.everyFrame ? row.frames : 1);
    EXPECT_TRUE(wrongFrames.empty()) << wrongFrames.size()
                                     << " frame(s) wrong, the first: " << wrongFrames.front();

    const int64_t picture = int64_t{row.width} * row.height * 4;
    const int64_t window = zerv::GifCache::getInstance()->getLimits().windowBytes;
    const int64_t growthMiB = meter.growthBytes() >> 20;
    std::cout << "[ measure  ] " << row.name << ": peak resident memory grew by " << growthMiB
              << " MiB; the GIF held at most " << (held >> 20) << " MiB of pictures ("
              << (held + picture - 1) / picture << " of " << row.frames << ") and " << textures
              << " texture(s); the slowest frame took " << slowest * 1000.0
              << " ms of the main thread's CPU; " << meter.elapsedCpuSeconds() << " s of CPU in all"
              << std::endl;
    // Where one picture alone takes the window, the one composed ahead is
    // held beside it.
    EXPECT_LE(held, std::max(window, 2 * picture)) << "the pictures held do not grow with the frames";
    EXPECT_LE(textures, 1) << "one texture for all the torches";
    if (!testsupport::ResourceMeter::SANITIZED) {
        if (meter.hasPeak()) EXPECT_LE(growthMiB, row.budgetMiB);
        EXPECT_LE(meter.elapsedCpuSeconds(), row.budgetCpuSeconds);
    }
    EXPECT_EQ(consoleErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, ValidGameGifTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
