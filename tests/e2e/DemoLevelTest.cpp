// The demo game played end to end: the hero lands, walks over the slopes
// and the raised block, jumps as high as its data says, gets hurt by the
// slime, goes through the door, and the window shows the field. (The
// slime's patrol, the lift, the cannon and the sword are DemoObjectsTest's.)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "presentation/AudioManager.h"
#include "scene/Camera.h"

namespace {

using namespace e2etest;

// Where the hero stands at rest: half a pixel above the surface.
constexpr float STAND_GAP = 0.5f;

class DemoLevelTest : public DemoFixture {
protected:
    // Starts the game, lets the hero fall from its start point onto the
    // ground and come to rest; the number of frames that took.
    int startAndLand() {
        startOnTheField();
        if (HasFatalFailure()) return -1;
        zerv::Object* h = hero();
        if (!h) {
            ADD_FAILURE() << "no hero on the field";
            return -1;
        }
        // The scene's first frames may already have it falling.
        return runUntil(120, [h] { return h->getOnFloor() && actionOf(h) == demo::HERO_IDLE; });
    }
};

TEST_F(DemoLevelTest, TheHeroDroppedFromItsStartLandsOnTheGroundAndStandsStill) {
    startOnTheField();
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    const engine::Vec2 start = feet(h);
    EXPECT_LT(start.y, demo::GROUND_TOP - 32.0f) << "it starts in the air";
    EXPECT_FALSE(h->getOnFloor());

    // It falls and never goes below the ground's top; landing on it, it is
    // set half a pixel above.
    float last = start.y;
    const int landed = runUntil(120, [&] {
        const float y = feet(h).y;
        EXPECT_GE(y, last - STAND_GAP) << "it only falls";
        EXPECT_LE(y, demo::GROUND_TOP) << "it never enters the ground";
        last = y;
        return h->getOnFloor();
    });
    ASSERT_GT(landed, 0) << "it lands";
    const engine::Vec2 rest = feet(h);
    EXPECT_NEAR(rest.y, demo::GROUND_TOP, 1.0f);
    EXPECT_EQ(rest.x, start.x);

    // Standing, it neither sinks nor jitters.
    for (int frame = 0; frame < 120; ++frame) {
        runFrames(1);
        ASSERT_EQ(feet(h), rest) << "frame " << frame;
        ASSERT_TRUE(h->getOnFloor()) << "frame " << frame;
        ASSERT_NE(h->getTileWallBit() & 8, 0) << "frame " << frame << ": the ground is its down wall";
    }
}

TEST_F(DemoLevelTest, HoldingRightClimbsOverTheBlockAndHoldingLeftWalksBackToTheWall) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    const float startX = feet(h).x;

    press(GLFW_KEY_RIGHT);
    // Along the ground at the walking speed of the data.
    runFrames(10);
    EXPECT_NEAR(feet(h).x - startX, 10 * demo::WALK_SPEED, demo::WALK_SPEED);
    EXPECT_NEAR(feet(h).y, demo::GROUND_TOP, 1.0f);

    // Up the 45 degree slope: the hero's front foot stays on it, onto the
    // block's top, down the gentle slope and back on the ground.
    bool onSlope = false, onBlock = false;
    float lastX = feet(h).x;
    const int walked = runUntil(200, [&] {
        const engine::Vec2 p = feet(h);
        EXPECT_GT(p.x, lastX) << "it keeps walking right";
        lastX = p.x;
        const float front = p.x + demo::HERO_HALF_WIDTH;
        if (front > demo::SLOPE_45_LEFT + 8.0f && front < demo::SLOPE_45_RIGHT) {
            onSlope = true;
            EXPECT_NEAR(p.y, demo::GROUND_TOP - (front - demo::SLOPE_45_LEFT) - STAND_GAP, 1.5f)
                << "x " << p.x;
        }
        if (p.x > demo::BLOCK_LEFT + 8.0f && p.x < demo::BLOCK_RIGHT - 8.0f) {
            onBlock = true;
            EXPECT_NEAR(p.y, demo::BLOCK_TOP - STAND_GAP, 1.0f) << "x " << p.x;
        }
        return p.x > demo::SLOPE_GENTLE_RIGHT + 32.0f;
    });
    ASSERT_GT(walked, 0);
    EXPECT_TRUE(onSlope);
    EXPECT_TRUE(onBlock);
    runFrames(2);
    EXPECT_NEAR(feet(h).y, demo::GROUND_TOP, 1.0f);
    release(GLFW_KEY_RIGHT);

    // Back to the left: over the block again, down the steep slope, and the
    // wall column at the field's left edge stops it.
    press(GLFW_KEY_LEFT);
    onBlock = false;
    const int back = runUntil(400, [&] {
        const engine::Vec2 p = feet(h);
        if (p.x > demo::BLOCK_LEFT + 8.0f && p.x < demo::BLOCK_RIGHT - 8.0f) onBlock = true;
        return p.x < demo::LEFT_WALL + 32.0f;
    });
    ASSERT_GT(back, 0);
    EXPECT_TRUE(onBlock);
    runFrames(30);
    const engine::Vec2 stopped = feet(h);
    EXPECT_NEAR(stopped.x, demo::LEFT_WALL + demo::HERO_HALF_WIDTH, 1.0f) << "the wall stops it";
    EXPECT_NEAR(stopped.y, demo::GROUND_TOP, 1.0f);
    runFrames(10);
    EXPECT_EQ(feet(h), stopped) << "pressing on against the wall";
}

TEST_F(DemoLevelTest, AJumpRisesAsHighAsItsSpeedAndGravityAllowAndLandsAgain) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    const engine::Vec2 ground = feet(h);
    const int idle = actionOf(h);

    press(GLFW_KEY_Z);
    runFrames(1);
    release(GLFW_KEY_Z);
    EXPECT_TRUE(h->getJumping());
    EXPECT_TRUE(AudioManager::getInstance()->isPlayingSe(demo::JUMP_SOUND)) << "the jump motion's sound";
    float top = ground.y;
    const int landed = runUntil(120, [&] {
        top = std::min(top, feet(h).y);
        return h->getOnFloor();
    });
    ASSERT_GT(landed, 0) << "it lands again";
    // A rise of v per frame losing g each frame peaks between v*v/2g - v and
    // v*v/2g above the start.
    const float peak = demo::JUMP_SPEED * demo::JUMP_SPEED / (2.0f * demo::GRAVITY);
    EXPECT_LE(ground.y - top, peak);
    EXPECT_GE(ground.y - top, peak - demo::JUMP_SPEED);
    // Up and down take about as long as the speed lasts under gravity.
    EXPECT_NEAR(landed, 2.0f * demo::JUMP_SPEED / demo::GRAVITY, 4.0f);
    runFrames(2);
    EXPECT_EQ(feet(h).x, ground.x);
    EXPECT_NEAR(feet(h).y, demo::GROUND_TOP, 1.0f);
    EXPECT_EQ(actionOf(h), idle);
}

TEST_F(DemoLevelTest, AJumpWithRightHeldLandsOnTheFloatingPlatform) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    place(h, demo::PLATFORM_LEFT - 72.0f, feet(h).y);
    runFrames(2);
    press(GLFW_KEY_RIGHT);
    press(GLFW_KEY_Z);
    ASSERT_GT(runUntil(5, [h] { return !h->getOnFloor(); }), 0) << "it takes off";
    const int landed = runUntil(120, [h] { return h->getOnFloor(); });
    release(GLFW_KEY_Z);
    release(GLFW_KEY_RIGHT);
    ASSERT_GT(landed, 0);
    runFrames(30);
    const engine::Vec2 p = feet(h);
    EXPECT_GT(p.x, demo::PLATFORM_LEFT);
    EXPECT_LT(p.x, demo::PLATFORM_RIGHT);
    EXPECT_NEAR(p.y, demo::PLATFORM_TOP, 1.0f) << "on the platform, not below it";
}

TEST_F(DemoLevelTest, TheEnemyHurtsOncePerTouchWithTheHeroInvincibleInBetween) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    const std::vector<zerv::Object*> slimes = objectsOf(demo::SLIME);
    ASSERT_EQ(slimes.size(), 1u);
    EXPECT_DOUBLE_EQ(hp(h), demo::HP);

    // The hero stands on the slime's step, on its spot: one hit at once.
    zerv::Object* slime = slimes.front();
    place(h, feet(slime).x, demo::STEP_TOP - STAND_GAP);
    ASSERT_GT(runUntil(60, [h] { return hp(h) < demo::HP; }), 0);
    EXPECT_DOUBLE_EQ(hp(h), demo::HP - demo::SLIME_ATTACK);
    EXPECT_TRUE(h->isInvincible());

    // For the second that follows no further hit lands, though the slime
    // still touches the hero at first, and the hero blinks.
    int shown = 0, hidden = 0, touching = 0;
    for (int frame = 0; frame < 50; ++frame) {
        runFrames(1);
        ASSERT_DOUBLE_EQ(hp(h), demo::HP - demo::SLIME_ATTACK) << "frame " << frame;
        ++(h->isVisible() ? shown : hidden);
        ASSERT_EQ(h->getPlayerVisible(), h->isVisible()) << "frame " << frame;
        touching += std::fabs(feet(slime).x - feet(h).x) < demo::SLIME_HALF_WIDTH + demo::HERO_HIT_HALF_WIDTH;
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
    EXPECT_GT(touching, 5);

    // The slime patrols on, turns at an end of the step and comes back: the
    // next hit lands.
    ASSERT_GT(runUntil(600, [h] { return hp(h) < demo::HP - demo::SLIME_ATTACK; }), 0);
    EXPECT_DOUBLE_EQ(hp(h), demo::HP - 2 * demo::SLIME_ATTACK);
}

TEST_F(DemoLevelTest, TheDoorTakesTheHeroToTheGardenWithTheUpKeyAndBack) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    place(h, demo::DOOR_X + 16.0f, feet(h).y);
    runFrames(10);
    EXPECT_EQ(currentSceneId(), demo::FIELD) << "the door waits for the key";

    press(GLFW_KEY_UP);
    EXPECT_GT(runUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
    release(GLFW_KEY_UP);
    runFrames(10);
    ASSERT_EQ(currentSceneId(), demo::GARDEN);
    zerv::Object* arrived = hero();
    ASSERT_NE(arrived, nullptr) << "the hero is in the garden";
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());

    // The hero arrives on the garden's door; once it has stepped off and
    // back on, the key takes it back.
    press(GLFW_KEY_RIGHT);
    runFrames(15);
    release(GLFW_KEY_RIGHT);
    press(GLFW_KEY_LEFT);
    runFrames(15);
    release(GLFW_KEY_LEFT);
    runFrames(5);
    press(GLFW_KEY_UP);
    EXPECT_GT(runUntil(30, [] { return currentSceneId() == demo::FIELD; }), 0);
    release(GLFW_KEY_UP);
    runFrames(10);
    EXPECT_EQ(currentSceneId(), demo::FIELD);
    EXPECT_NE(hero(), nullptr);
}

TEST_F(DemoLevelTest, TheCameraFollowsTheHeroInsideTheField) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    zerv::Camera* camera = GameManager::getInstance()->getCurrentScene()->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getNodePosition().x, 0.0f) << "held at the field's left edge";

    // Walked past the first screen's middle, the view keeps the hero in its
    // middle; at the right end the field's edge holds the view.
    press(GLFW_KEY_RIGHT);
    ASSERT_GT(runUntil(300, [h] { return feet(h).x > 640.0f; }), 0);
    runFrames(10);
    const float x = feet(h).x;
    EXPECT_NEAR(camera->getNodePosition().x + demo::SCREEN_WIDTH / 2.0f, x, 2.0f * demo::WALK_SPEED);
    // The clouds' layer lags behind by half of the view's move.
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    EXPECT_EQ(scene->getSceneLayer(1)->getPosition(), engine::Vec2::ZERO);
    EXPECT_NEAR(scene->getSceneLayer(2)->getPositionX(), 0.5f * camera->getNodePosition().x, 1e-3);
    release(GLFW_KEY_RIGHT);
    place(h, 1220.0f, feet(h).y);
    runFrames(60);
    EXPECT_EQ(camera->getNodePosition().x, 640.0f);
}

// The window right after the landing: the view shows the field's left
// screen with the clouds' layer behind the front one.
TEST_F(DemoLevelTest, TheWindowShowsTheSkyTheGroundAndTheHero) {
    ASSERT_GT(startAndLand(), 0);
    const engine::Vec2 p = feet(hero());
    runFrames(5);
    const std::vector<engine::Color4B> window = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
    // A scene point, y down, as the window's pixel (rows from the bottom).
    const auto at = [&](float x, float y) {
        const int row = demo::SCREEN_HEIGHT - 1 - static_cast<int>(y);
        return window[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
    };
    const auto near = [](const engine::Color4B& a, int r, int g, int b) {
        return std::abs(a.r - r) <= 3 && std::abs(a.g - g) <= 3 && std::abs(a.b - b) <= 3;
    };
    struct Probe {
        const char* what;
        float x, y;
        int r, g, b;
    };
    const Probe probes[] = {
        {"the background colour", 560.0f, 160.0f, 120, 180, 235},
        {"a ground tile's grass", 176.0f, demo::GROUND_TOP + 2.0f, 70, 170, 60},
        {"a ground tile's earth", 180.0f, demo::GROUND_TOP + 16.0f, 150, 100, 55},
        {"a wall tile's brick", 2.0f, 100.0f, 150, 60, 50},
        {"the hero's body", p.x, p.y - 12.0f, 230, 70, 40},
        {"the hero's head", p.x, p.y - 24.0f, 250, 210, 170},
    };
    for (const Probe& probe : probes) {
        const engine::Color4B c = at(probe.x, probe.y);
        EXPECT_TRUE(near(c, probe.r, probe.g, probe.b))
            << probe.what << " at (" << probe.x << ", " << probe.y << "): " << int(c.r) << " " << int(c.g)
            << " " << int(c.b);
    }
}

// How far the hero's legs stand above the ground, in the window's pixels:
// for each column that shows a leg, the rows between the leg's lowest pixel
// and the ground (grass or earth) below it; the least of them, or -1 when no
// leg shows.
int legGap(const std::vector<engine::Color4B>& window, int width, int height) {
    const auto isLeg = [](const engine::Color4B& c) {
        return std::abs(c.r - 50) <= 12 && std::abs(c.g - 50) <= 12 && std::abs(c.b - 120) <= 12;
    };
    // Grass, or the earth under it: green or brown, never the sky's blue.
    const auto isGround = [](const engine::Color4B& c) {
        const bool grass = c.g > c.r + 40 && c.g > c.b + 40;
        const bool earth = c.r > c.g && c.g > c.b && c.b < 90;
        return grass || earth;
    };
    int least = -1;
    for (int x = 0; x < width; ++x) {
        // Rows run from the bottom: the lowest leg pixel has the least row.
        int legRow = -1;
        for (int row = 0; row < height && legRow < 0; ++row)
            if (isLeg(window[static_cast<size_t>(row) * width + x])) legRow = row;
        if (legRow < 0) continue;
        int row = legRow - 1;
        while (row >= 0 && !isGround(window[static_cast<size_t>(row) * width + x])) --row;
        if (row < 0) continue;
        const int gap = legRow - 1 - row;
        if (least < 0 || gap < least) least = gap;
    }
    return least;
}

}  // namespace

// Standing on either slope of the field, the hero's uphill foot rests on
// the surface as the window shows it, as on flat ground.
TEST_F(DemoLevelTest, StandingOnEitherSlopeTheHerosFootTouchesIt) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    struct Case {
        const char* where;
        float x, y;  // dropped from here
    };
    const Case cases[] = {
        {"the flat ground", 150.0f, 270.0f},
        {"the 45 degree slope", 290.0f, 230.0f},
        {"the gentle slope", 500.0f, 220.0f},
        {"the 45 degree slope, facing left", 285.0f, 230.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        place(h, c.x, c.y);
        if (std::string(c.where).ends_with("facing left")) tap(GLFW_KEY_LEFT);
        ASSERT_GT(runUntil(60, [h] { return h->getOnFloor() && actionOf(h) == demo::HERO_IDLE; }), 0);
        runFrames(10);
        const int gap = legGap(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT), demo::SCREEN_WIDTH,
                               demo::SCREEN_HEIGHT);
        ASSERT_GE(gap, 0) << "the hero's legs show over the ground";
        EXPECT_LE(gap, 1) << "the feet at " << feet(h).x << ", " << feet(h).y;
    }
}

TEST_F(DemoLevelTest, OnASlopeTheHeroRestsStillAndWalksDownWithoutLeavingIt) {
    ASSERT_GT(startAndLand(), 0);
    zerv::Object* h = hero();
    const int idle = actionOf(h);

    // Dropped onto the 45 degree slope, it lands and then stays put, on the
    // floor and idle, frame after frame.
    place(h, 300.0f, 230.0f);
    runFrames(20);
    ASSERT_TRUE(h->getOnFloor());
    ASSERT_EQ(actionOf(h), idle);
    const engine::Vec2 rest = feet(h);
    EXPECT_NEAR(rest.y, demo::GROUND_TOP - (rest.x + demo::HERO_HALF_WIDTH - demo::SLOPE_45_LEFT), 1.0f);
    for (int frame = 0; frame < 60; ++frame) {
        runFrames(1);
        ASSERT_EQ(feet(h), rest) << "frame " << frame;
        ASSERT_TRUE(h->getOnFloor()) << "frame " << frame;
        ASSERT_EQ(actionOf(h), idle) << "frame " << frame;
    }

    // Walking down the gentle slope it keeps to it: on the floor, never
    // falling, each frame a little lower.
    place(h, 470.0f, 228.0f);
    runFrames(20);
    ASSERT_TRUE(h->getOnFloor());
    press(GLFW_KEY_RIGHT);
    runFrames(2);
    float lastY = feet(h).y;
    for (int frame = 0; frame < 25; ++frame) {
        runFrames(1);
        const float y = feet(h).y;
        ASSERT_TRUE(h->getOnFloor()) << "frame " << frame;
        ASSERT_FALSE(h->getFalling()) << "frame " << frame;
        ASSERT_GT(y, lastY) << "frame " << frame;
        lastY = y;
    }
    EXPECT_LT(feet(h).x, demo::SLOPE_GENTLE_RIGHT - demo::HERO_HALF_WIDTH) << "still over the slope";
}
