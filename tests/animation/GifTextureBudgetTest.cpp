// The textures of a GIF's frames that its users show at once, counted
// against a budget of one file and of all files: within it every user shows
// its own frame; past it a user asking for a frame that has no texture shows
// the nearest frame that has one (round the loop), told once for the file,
// and never nothing. Textures no user shows any more are let go. Drawn for
// real: each user is a sprite, its pixels read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/GifAnimation.h"
#include "animation/GifCache.h"
#include "animation/GifFrameSet.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "platform/TestEnvironment.h"
#include "support/GLTestWindow.h"
#include "support/GifFile.h"
#include "support/LogCapture.h"

namespace {

using testsupport::GLTestWindow;
using zerv::GifAnimation;
using zerv::GifFrameSet;

constexpr int SIDE = 8;  // of every GIF's screen
constexpr int64_t PICTURE = SIDE * SIDE * 4;
constexpr int FRAMES = 8;
constexpr int BLANK = -1;  // the empty picture shown before a frame is chosen
constexpr int WINDOW_WIDTH = 160, WINDOW_HEIGHT = 32;

// Frame i is filled with colour i + 1 of the palette; colour 0 is unused.
engine::Color3B colourOf(int frame) {
    return {static_cast<uint8_t>(20 + frame * 28), static_cast<uint8_t>(230 - frame * 24),
            static_cast<uint8_t>(60 + frame * 20)};
}

std::vector<engine::Color3B> palette() {
    std::vector<engine::Color3B> colours = {{0, 0, 0}};
    for (int i = 0; i < FRAMES; ++i) colours.push_back(colourOf(i));
    return colours;
}

std::vector<testsupport::GifImage> solidFrames() {
    std::vector<testsupport::GifImage> images;
    for (int i = 0; i < FRAMES; ++i) {
        testsupport::GifImage image;
        image.width = image.height = SIDE;
        image.indices.assign(SIDE * SIDE, static_cast<uint8_t>(i + 1));
        image.delay = 10;
        images.push_back(image);
    }
    return images;
}

engine::Texture2D::TexParams sampling(bool nearest) {
    engine::Texture2D::TexParams params;
    if (nearest) params.minFilter = params.magFilter = GL_NEAREST;
    return params;
}

// One user of a GIF, as a tileset or a player is: its own clock, and a
// sprite drawing the texture it is given, in a slot of the window.
struct User {
    engine::RefPtr<GifAnimation> gif;
    engine::RefPtr<engine::Sprite> sprite;
    int slot = 0;

    engine::RefPtr<engine::Texture2D> show(int frame, bool nearest) {
        if (frame != BLANK) gif->setFrameIndex(frame);
        engine::RefPtr<engine::Texture2D> texture = gif->getCurrentTexture(sampling(nearest));
        if (texture) sprite->setTexture(texture.get());
        return texture;
    }
    // The sprite goes first, as a node holding its texture does.
    void leave() {
        sprite->removeFromParent();
        sprite = nullptr;
        gif = nullptr;
    }
};

class GifTextureBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        _limits = cache()->getLimits();
        if (!GLTestWindow::attach(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT))
            GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
        cache()->setLimits(_limits);
    }

    static zerv::GifCache* cache() { return zerv::GifCache::getInstance(); }

    // Budgets in pictures of SIDE x SIDE.
    void setBudget(int pictures, int allPictures) {
        GifFrameSet::Limits limits = _limits;
        limits.textureBytes = pictures * PICTURE;
        limits.allTexturesBytes = allPictures * PICTURE;
        cache()->setLimits(limits);
    }

    std::string writeGif(const std::string& name) {
        const std::string path = folder / name;
        EXPECT_TRUE(testsupport::writeGifFile(path, SIDE, SIDE, palette(), solidFrames()));
        return path;
    }

    User addUser(const std::string& path, int slot) {
        User user{GifAnimation::create(path), nullptr, slot};
        EXPECT_TRUE(user.gif);
        if (!user.gif) return user;
        user.sprite = engine::Sprite::createWithTexture(user.gif->getCurrentTexture({}).get());
        user.sprite->setPosition(engine::Vec2(static_cast<float>(slotX(slot)), WINDOW_HEIGHT / 2.0f));
        scene->addChild(user.sprite.get());
        return user;
    }

    static int slotX(int slot) { return 8 + 12 * slot; }

    // What each slot shows: the frame whose colour it has, BLANK for
    // nothing drawn, -2 for a colour no frame has.
    static std::vector<int> drawn(int slots) {
        engine::Director::getInstance()->mainLoop();
        const engine::Color4B ground = GLTestWindow::readPixel(WINDOW_WIDTH - 2, 2);
        std::vector<int> frames;
        for (int slot = 0; slot < slots; ++slot) {
            const engine::Color4B pixel = GLTestWindow::readPixel(slotX(slot), WINDOW_HEIGHT / 2);
            int frame = pixel == ground ? BLANK : -2;
            for (int i = 0; i < FRAMES; ++i) {
                const engine::Color3B colour = colourOf(i);
                if (pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b) frame = i;
            }
            frames.push_back(frame);
        }
        return frames;
    }

    platform_test::TempFolder folder;
    engine::RefPtr<engine::Scene> scene;

private:
    GifFrameSet::Limits _limits;
};

struct Ask {
    int frame;  // BLANK: the user chooses none
    bool nearest = false;
};

// Users of one file ask in turn, each once, and show what they get.
struct Row {
    const char* name;
    int budget;             // pictures of one file
    std::vector<Ask> asks;  // one user each
    std::vector<int> shows;
    int textures;  // that the users show, each its own
    int lines;     // told
};

const Row kRows[] = {
    {"AtTheBudgetEachUserShowsItsOwnFrame", 3, {{0}, {2}, {5}}, {0, 2, 5}, 3, 0},
    {"OnePastTheExtraUserSharesTheNearestFrame", 3, {{0}, {2}, {5}, {4}}, {0, 2, 5, 5}, 3, 1},
    {"NearestGoesRoundTheLoop", 3, {{0}, {3}, {5}, {7}}, {0, 3, 5, 0}, 3, 1},
    {"OnATieTheFrameBeforeIsShown", 2, {{1}, {3}, {2}}, {1, 3, 1}, 2, 1},
    {"UsersInStepShareOneTextureWithinAnyBudget", 1, {{4}, {4}, {4}, {4}}, {4, 4, 4, 4}, 1, 0},
    {"PastTheBudgetIsToldOnceForTheFile", 1, {{0}, {3}, {6}, {2}}, {0, 0, 0, 0}, 1, 1},
    // The empty picture takes the budget, but it stands for no frame: the
    // file's first frame is shown all the same, and the next one shares it.
    {"AnEmptyPictureNeverStandsForAFrame", 1, {{BLANK}, {5}, {6}}, {BLANK, 5, 5}, 2, 1},
    {"EachSamplingHasAFrameOfItsOwn", 1, {{2}, {6, true}, {7, true}, {1}}, {2, 6, 6, 2}, 2, 1},
};

TEST_F(GifTextureBudgetTest, UsersShowTheirOwnFrameWithinTheBudgetAndTheNearestPastIt) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        setBudget(row.budget, 64);
        const std::string path = writeGif(std::string(row.name) + ".gif");
        testsupport::WarningCapture log;
        std::vector<User> users;
        std::vector<engine::RefPtr<engine::Texture2D>> textures;
        for (const Ask& ask : row.asks) {
            users.push_back(addUser(path, static_cast<int>(users.size())));
            ASSERT_TRUE(users.back().gif);
            textures.push_back(users.back().show(ask.frame, ask.nearest));
            ASSERT_TRUE(textures.back()) << "something is shown";
        }
        EXPECT_EQ(drawn(static_cast<int>(users.size())), row.shows);
        // A user showing another frame's pixels shows that frame's texture.
        for (size_t a = 0; a < users.size(); ++a) {
            for (size_t b = 0; b < a; ++b) {
                if (row.shows[a] == row.shows[b] && row.asks[a].nearest == row.asks[b].nearest) {
                    EXPECT_EQ(textures[a], textures[b]) << "users " << b << " and " << a;
                }
            }
        }
        const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
        EXPECT_EQ(frames->getTextureCount(), row.textures);
        EXPECT_EQ(frames->getTextureBytes(), row.textures * PICTURE);
        EXPECT_EQ(log.lines.size(), static_cast<size_t>(row.lines)) << log.all();
        if (row.lines > 0) {
            EXPECT_EQ(log.count(std::string(row.name) + ".gif\": its frames shown at once take the " +
                                std::to_string(row.budget * PICTURE) +
                                " bytes of textures one GIF may have; what shows another frame shows the "
                                "nearest one shown"),
                      1)
                << log.all();
        }
        for (User& user : users) user.leave();
    }
}

// Users go on from frame to frame out of step, as objects whose motions
// started at different times do: at the budget each shows its own frame at
// every step (a user going on makes room for its next frame), one user more
// and one of them shows its neighbour's frame.
TEST_F(GifTextureBudgetTest, UsersGoingOnOutOfStepKeepTheirOwnFramesAtTheBudget) {
    struct Case {
        int users;
        int sharing;  // users showing another's frame at each step
    };
    for (const Case c : {Case{4, 0}, Case{5, 1}}) {
        SCOPED_TRACE(std::to_string(c.users) + " users");
        setBudget(4, 64);
        const std::string path = writeGif("step" + std::to_string(c.users) + ".gif");
        testsupport::WarningCapture log;
        std::vector<User> users;
        for (int u = 0; u < c.users; ++u) users.push_back(addUser(path, u));
        const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
        for (int step = 0; step < 2 * FRAMES; ++step) {
            std::vector<int> own;
            for (int u = 0; u < c.users; ++u) {
                own.push_back((step + u) % FRAMES);
                users[static_cast<size_t>(u)].show(own.back(), false);
            }
            const std::vector<int> shown = drawn(c.users);
            int sharing = 0;
            for (int u = 0; u < c.users; ++u) {
                if (shown[static_cast<size_t>(u)] == own[static_cast<size_t>(u)]) continue;
                ++sharing;
                // The nearest frame shown: one of its neighbours'.
                const int d = (own[static_cast<size_t>(u)] - shown[static_cast<size_t>(u)] + FRAMES) % FRAMES;
                EXPECT_TRUE(d == 1 || d == FRAMES - 1) << "step " << step << ": user " << u << " shows "
                                                       << shown[static_cast<size_t>(u)];
            }
            EXPECT_EQ(sharing, c.sharing) << "step " << step;
            EXPECT_LE(frames->getTextureBytes(), 4 * PICTURE);
            // Beside those shown, at most one kept for the next frame and
            // the one the last user has just gone on from.
            EXPECT_LE(frames->getKeptTextureCount(), frames->getTextureCount() + 2);
        }
        EXPECT_EQ(log.lines.size(), c.sharing > 0 ? 1u : 0u) << log.all();
        for (User& user : users) user.leave();
    }
}

// The budget as it stands: four objects showing a 3840 x 2160 GIF out of
// step (about 32 MiB a frame) each show their own frame; a fifth shares.
TEST_F(GifTextureBudgetTest, FourUsersOfA3840x2160GifShowTheirOwnFramesAndAFifthShares) {
    constexpr int WIDTH = 3840, HEIGHT = 2160;
    // Each frame paints a small block over the background: the pictures
    // are quick to compose.
    std::vector<testsupport::GifImage> images;
    for (int i = 0; i < 5; ++i) {
        testsupport::GifImage image;
        image.left = 16 * i;
        image.width = image.height = 16;
        image.indices.assign(16 * 16, static_cast<uint8_t>(i + 1));
        image.delay = 10;
        image.disposal = 2;
        images.push_back(image);
    }
    const std::string path = folder / "large.gif";
    ASSERT_TRUE(testsupport::writeGifFile(path, WIDTH, HEIGHT, palette(), images));
    testsupport::WarningCapture log;
    std::vector<User> users;
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
    for (int u = 0; u < 5; ++u) {
        users.push_back(addUser(path, u));
        ASSERT_TRUE(users.back().gif);
        textures.push_back(users.back().show(u, false));
        ASSERT_TRUE(textures.back());
    }
    const std::shared_ptr<GifFrameSet> frames = cache()->getFrames(path);
    EXPECT_EQ(frames->getTextureCount(), 4);
    EXPECT_EQ(frames->getTextureBytes(), 4 * int64_t{WIDTH} * HEIGHT * 4);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < a; ++b) EXPECT_NE(textures[a], textures[b]) << "users " << b << " and " << a;
    EXPECT_EQ(textures[4], textures[3]) << "the nearest frame shown, the one before it";
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(log.count("large.gif\": its frames shown at once take the 128 MiB of textures one GIF may have"), 1)
        << log.all();
    textures.clear();
    for (User& user : users) user.leave();
}

// Two files within a budget across files of three pictures: the second file
// still shows a frame of its own when the first took the budget, and its
// users share it; when the first file's users go, their textures are let go
// and their room is the second's.
TEST_F(GifTextureBudgetTest, FilesShareTheBudgetAcrossFilesAndTexturesLetGoMakeRoom) {
    setBudget(8, 3);
    const std::string first = writeGif("first.gif");
    const std::string second = writeGif("second.gif");
    testsupport::WarningCapture log;
    std::vector<User> users;
    const std::string files[] = {first, first, first, second, second};
    const int asked[] = {0, 1, 2, 6, 4};
    for (int u = 0; u < 5; ++u) {
        users.push_back(addUser(files[u], u));
        ASSERT_TRUE(users.back().gif);
        users.back().show(asked[u], false);
    }
    EXPECT_EQ(drawn(5), (std::vector<int>{0, 1, 2, 6, 6}));
    EXPECT_EQ(cache()->getTextureBytes(), 4 * PICTURE) << "the budget, and one frame of the second file";
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(log.count("second.gif\": the frames of all GIFs shown at once take the 768 bytes of textures "
                        "they may have"),
              1)
        << log.all();

    const std::shared_ptr<GifFrameSet> firstFrames = cache()->getFrames(first);
    users[0].leave();
    users[1].leave();
    EXPECT_EQ(firstFrames->getTextureCount(), 1);
    EXPECT_EQ(firstFrames->getKeptTextureCount(), 2) << "the one shown, and one for the next frame";
    users[4].show(5, false);
    EXPECT_EQ(drawn(5), (std::vector<int>{BLANK, BLANK, 2, 6, 5}));
    EXPECT_EQ(cache()->getTextureBytes(), 3 * PICTURE);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    users[2].leave();
    EXPECT_EQ(firstFrames->getTextureCount(), 0);
    EXPECT_EQ(firstFrames->getKeptTextureCount(), 1);
    EXPECT_EQ(cache()->getTextureBytes(), 2 * PICTURE);
    users[3].leave();
    users[4].leave();
    EXPECT_EQ(cache()->getTextureBytes(), 0);
}

}  // namespace
