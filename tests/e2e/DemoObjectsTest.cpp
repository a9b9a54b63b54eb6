// The demo's moving things played end to end: the slime patrols its step,
// turning at the step's edge and at the pillar; the lift rides its course
// and carries the hero standing on it; the garden's cannon fires spreads of
// three shots at the hero that hurt it and are gone on touching a wall or
// the ground; the hero carries its sword on the side it faces.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "DemoFixture.h"
#include "data/Helpers.h"
#include "object/Bullet.h"
#include "object/ObjectMovement.h"

namespace {

using namespace e2etest;

constexpr float STAND_GAP = 0.5f;  // where an object rests above a surface

class DemoObjectsTest : public DemoFixture {
protected:
    // Starts the game and lets the hero land on the ground.
    zerv::Object* startAndLand() {
        startOnTheField();
        if (HasFatalFailure()) return nullptr;
        zerv::Object* h = hero();
        if (!h || runUntil(120, [h] { return h->getOnFloor() && actionOf(h) == demo::HERO_IDLE; }) < 0) {
            ADD_FAILURE() << "the hero does not land";
            return nullptr;
        }
        return h;
    }
    static zerv::Object* only(int objectId) {
        const std::vector<zerv::Object*> found = objectsOf(objectId);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Which way the object is heading: -1 left, 1 right, 0 still.
    static int heading(float dx) { return dx < -1e-3f ? -1 : dx > 1e-3f ? 1 : 0; }
    // Window rows (from the bottom) of the lowest pixels of the hero's legs
    // and of the top edge of what they stand on (the lift's and the
    // platform's light top rows) in the legs' columns; -1 when not drawn.
    struct DrawnRows {
        int heroFeet = -1;
        int liftTop = -1;
    };
    static DrawnRows drawnRows(const std::vector<engine::Color4B>& window) {
        const auto at = [&](int x, int row) -> const engine::Color4B& {
            return window[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
        };
        const auto is = [](const engine::Color4B& c, int r, int g, int b) {
            return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
        };
        DrawnRows rows;
        std::vector<int> legColumns;
        for (int row = 0; row < demo::SCREEN_HEIGHT && rows.heroFeet < 0; ++row) {
            for (int x = 0; x < demo::SCREEN_WIDTH; ++x) {
                if (is(at(x, row), 50, 50, 120)) legColumns.push_back(x);
            }
            if (!legColumns.empty()) rows.heroFeet = row;
        }
        for (int row = rows.heroFeet - 1; row >= 0 && rows.liftTop < 0; --row) {
            for (int x : legColumns) {
                if (is(at(x, row), 230, 190, 110)) rows.liftTop = row;
            }
        }
        return rows;
    }
};

TEST_F(DemoObjectsTest, TheSlimePatrolsItsStepTurningAtTheEdgeAndAtThePillar) {
    ASSERT_NE(startAndLand(), nullptr);
    zerv::Object* slime = only(demo::SLIME);
    ASSERT_NE(slime, nullptr);
    const float leftTurn = demo::STEP_LEFT + demo::SLIME_HALF_WIDTH;
    const float rightTurn = demo::PILLAR_LEFT - demo::SLIME_HALF_WIDTH;

    // Where the way it heads reverses, in order.
    std::vector<float> turns;
    int way = 0;
    float lastX = feet(slime).x;
    for (int frame = 0; frame < 500; ++frame) {
        runFrames(1);
        const engine::Vec2 p = feet(slime);
        ASSERT_NEAR(p.y, demo::STEP_TOP, 1.0f) << "frame " << frame << ": it keeps to the step";
        ASSERT_GE(p.x, leftTurn - 1.0f) << "frame " << frame << ": over the edge";
        ASSERT_LE(p.x, rightTurn + 1.0f) << "frame " << frame << ": into the pillar";
        ASSERT_LE(std::fabs(p.x - lastX), demo::SLIME_SPEED + 1e-3f) << "frame " << frame;
        const int now = heading(p.x - lastX);
        if (now != 0 && way != 0 && now != way) turns.push_back(lastX);
        if (now != 0) way = now;
        lastX = p.x;
    }
    // It starts to the left: the step's edge turns it, then the pillar, then
    // the edge again.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_NEAR(turns[0], leftTurn, 2.0f) << "turned at the edge";
    EXPECT_NEAR(turns[1], rightTurn, 2.0f) << "turned at the pillar";
    EXPECT_NEAR(turns[2], leftTurn, 2.0f);
}

TEST_F(DemoObjectsTest, TheLiftRidesItsCourseAndCarriesTheHeroStandingOnIt) {
    zerv::Object* h = startAndLand();
    ASSERT_NE(h, nullptr);
    zerv::Object* lift = only(demo::LIFT);
    ASSERT_NE(lift, nullptr);

    // Alone, it runs from end to end at its speed, level.
    float least = feet(lift).x, most = least;
    float lastX = least;
    for (int frame = 0; frame < 400; ++frame) {
        runFrames(1);
        const engine::Vec2 p = feet(lift);
        ASSERT_FLOAT_EQ(p.y, demo::LIFT_Y) << "frame " << frame;
        ASSERT_NEAR(std::fabs(p.x - lastX), demo::LIFT_SPEED, 1e-3f) << "frame " << frame;
        least = std::min(least, p.x);
        most = std::max(most, p.x);
        lastX = p.x;
    }
    EXPECT_FLOAT_EQ(least, demo::LIFT_LEFT);
    EXPECT_FLOAT_EQ(most, demo::LIFT_RIGHT);

    // The hero waits at the platform's right end until the lift comes in,
    // walks on as it arrives, and then stands on it and goes where it goes,
    // both ways, without sliding on it.
    place(h, demo::PLATFORM_RIGHT - 20.0f, demo::PLATFORM_TOP - STAND_GAP);
    runFrames(5);
    ASSERT_TRUE(h->getOnFloor());
    lastX = feet(lift).x;
    ASSERT_GT(runUntil(400,
                       [&] {
                           const float x = feet(lift).x;
                           const bool arriving = x < lastX && x <= demo::LIFT_LEFT + 4.0f;
                           lastX = x;
                           return arriving;
                       }),
              0);
    press(GLFW_KEY_RIGHT);
    // The platform's top and the lift's are level: it never falls between
    // the two.
    const auto level = [&] {
        EXPECT_TRUE(h->getOnFloor());
        EXPECT_NEAR(feet(h).y, demo::LIFT_TOP - STAND_GAP, 1.0f);
    };
    const int walked = runUntil(30, [&] {
        level();
        return feet(h).x > feet(lift).x - demo::LIFT_HALF_WIDTH / 2;
    });
    release(GLFW_KEY_RIGHT);
    ASSERT_GT(walked, 0) << "it walks onto the lift";
    for (int frame = 0; frame < 10; ++frame) {
        runFrames(1);
        level();
    }
    ASSERT_FALSE(HasFailure());
    const float offset = feet(h).x - feet(lift).x;
    bool left = false, right = false;
    lastX = feet(lift).x;
    // Over a whole course period (there and back at a pixel a frame) the
    // hero's feet, as drawn, rest on the lift's top row.
    const int period = static_cast<int>(2.0f * (demo::LIFT_RIGHT - demo::LIFT_LEFT) / demo::LIFT_SPEED);
    for (int frame = 0; frame < period; ++frame) {
        const std::vector<engine::Color4B> window = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        const DrawnRows drawn = drawnRows(window);
        ASSERT_GE(drawn.heroFeet, 0) << "frame " << frame << ": the hero's legs are drawn";
        ASSERT_GE(drawn.liftTop, 0) << "frame " << frame << ": the lift is drawn";
        ASSERT_EQ(drawn.heroFeet, drawn.liftTop + 1)
            << "frame " << frame << ": the feet's row right above the lift's top row (action " << actionOf(h) << ")";
        const engine::Vec2 p = feet(h);
        ASSERT_NEAR(p.y, demo::LIFT_TOP - STAND_GAP, 1.0f) << "frame " << frame << ": on the lift";
        ASSERT_NEAR(p.x - feet(lift).x, offset, 1.0f) << "frame " << frame << ": carried along";
        ASSERT_TRUE(h->getOnFloor()) << "frame " << frame;
        const int way = heading(feet(lift).x - lastX);
        left |= way < 0;
        right |= way > 0;
        lastX = feet(lift).x;
    }
    EXPECT_TRUE(left && right) << "the lift went both ways";
}

TEST_F(DemoObjectsTest, TheGardensCannonFiresSpreadsOfThreeShotsThatHurtTheHero) {
    ASSERT_NE(startAndLand(), nullptr);
    ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    zerv::Object* cannon = only(demo::CANNON);
    ASSERT_NE(cannon, nullptr);
    EXPECT_DOUBLE_EQ(hp(h), demo::HP);

    // A volley: three shots leave the cannon's middle at once, the middle
    // one aimed at the hero's middle, the others a spread step above and
    // below it.
    ASSERT_GT(runUntil(200, [] { return !objectsOf(demo::SHOT).empty(); }), 0);
    const std::vector<zerv::Object*> shots = objectsOf(demo::SHOT);
    ASSERT_EQ(shots.size(), 3u);
    const engine::Vec2 from = cannon->getCenterPosition();
    const engine::Vec2 to = h->getCenterPosition();
    // Clockwise from up, y up.
    const float aim = zerv::getDegreeFromVector(engine::Vec2(to.x - from.x, from.y - to.y));
    std::vector<float> angles;
    std::vector<int> volley;
    for (zerv::Object* shot : shots) {
        volley.push_back(shot->getInstanceId());
        ASSERT_NE(dynamic_cast<zerv::Bullet*>(shot), nullptr);
        EXPECT_NEAR(feet(shot).x, from.x, demo::SHOT_SPEED + 1.0f);
        angles.push_back(zerv::getDegreeFromVector(shot->getObjectMovement()->getDirection()));
    }
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], aim - demo::SHOT_SPREAD, 0.5f);
    EXPECT_NEAR(angles[1], aim, 0.5f);
    EXPECT_NEAR(angles[2], aim + demo::SHOT_SPREAD, 0.5f);

    // They fly off towards the hero; the one aimed below it soon touches the
    // ground and is gone.
    const float startX = feet(shots[0]).x;
    runFrames(10);
    for (zerv::Object* shot : shots) EXPECT_NEAR(feet(shot).x, startX - 10 * demo::SHOT_SPEED, 2.0f);
    EXPECT_GT(runUntil(60, [] { return objectsOf(demo::SHOT).size() == 2; }), 0);

    // The middle one hits the hero once.
    ASSERT_GT(runUntil(200, [h] { return hp(h) < demo::HP; }), 0);
    EXPECT_DOUBLE_EQ(hp(h), demo::HP - demo::SHOT_ATTACK);
    EXPECT_TRUE(h->isInvincible());

    // The one aimed above it flies on into the wall: the whole volley is
    // gone while the cannon fires more.
    const auto firstVolleyFlies = [&volley] {
        for (zerv::Object* shot : objectsOf(demo::SHOT)) {
            if (std::find(volley.begin(), volley.end(), shot->getInstanceId()) != volley.end()) return true;
        }
        return false;
    };
    EXPECT_GT(runUntil(240, [&] { return !firstVolleyFlies(); }), 0);
    EXPECT_FALSE(objectsOf(demo::SHOT).empty()) << "later volleys";
}

TEST_F(DemoObjectsTest, TheHeroCarriesItsSwordOnTheSideItFaces) {
    zerv::Object* h = startAndLand();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->getConnectObjectList().size(), 1u);
    zerv::Object* sword = only(demo::SWORD);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(h->getConnectObjectList().front().get(), sword);

    const auto held = [&](int side) {
        const engine::Vec2 centre = h->getCenterPosition();
        EXPECT_EQ(feet(sword), engine::Vec2(centre.x + side * demo::SWORD_ADJUST_X, centre.y + demo::SWORD_ADJUST_Y))
            << "facing " << h->getDispDirection();
        EXPECT_TRUE(sword->isVisible());
    };
    held(1);
    // Walking left it turns, and the sword goes to its left; walking on it
    // keeps to the hero's side.
    press(GLFW_KEY_LEFT);
    runFrames(10);
    held(-1);
    release(GLFW_KEY_LEFT);
    runFrames(5);
    held(-1);
    press(GLFW_KEY_RIGHT);
    runFrames(10);
    release(GLFW_KEY_RIGHT);
    runFrames(5);
    held(1);
}


TEST_F(DemoObjectsTest, TheSwordBlinksWithTheHeroWhileTheHeroIsInvincible) {
    zerv::Object* h = startAndLand();
    ASSERT_NE(h, nullptr);
    zerv::Object* slime = only(demo::SLIME);
    ASSERT_NE(slime, nullptr);
    // Hurt by the slime, the hero is invincible for a second and blinks.
    place(h, feet(slime).x, demo::STEP_TOP - STAND_GAP);
    ASSERT_GT(runUntil(60, [h] { return hp(h) < demo::HP; }), 0);
    ASSERT_TRUE(h->isInvincible());

    // In every frame the sword's blade shows exactly when the hero's face
    // does.
    const auto count = [](const std::vector<engine::Color4B>& window, int r, int g, int b) {
        return std::count_if(window.begin(), window.end(), [&](const engine::Color4B& c) {
            return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
        });
    };
    int shown = 0, hidden = 0;
    for (int frame = 0; frame < 50; ++frame) {
        const std::vector<engine::Color4B> window = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        const bool hero = count(window, 250, 210, 170) > 20;
        const bool sword = count(window, 210, 220, 235) > 10;
        ASSERT_EQ(sword, hero) << "frame " << frame;
        ++(hero ? shown : hidden);
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
}

}  // namespace
