// The demo's workshop, played end to end: a door at the garden's right end
// leads in and back out and lights and puts out the hero's lamp; the brass
// pendulum swings to both sides of its pivot and back; the springboard
// sounds and sends the hero far higher than a jump from the floor; the room
// is dim and sepia-toned, bright only in the circle of the hero's lamp.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "presentation/AudioManager.h"
#include "scene/PhysicsBase.h"

namespace {

using namespace e2etest;

// What scripts/demo/workshop.py writes.
constexpr int WORKSHOP = 400;
constexpr int LAMP_SWITCH = 400;
constexpr int PENDULUM = 401;              // the bar's scene part id
constexpr int BOING_SOUND = 400;           // the springboard's
constexpr float GARDEN_DOOR_X = 576.0f;    // left side of the garden's door to the workshop
constexpr float WORKSHOP_DOOR_X = 64.0f;   // left side of the workshop's door
constexpr float PIVOT_X = 288.0f, PIVOT_Y = 40.0f;
constexpr float BAR_HALF_LENGTH = 64.0f;
constexpr float SPRINGBOARD_X = 464.0f;    // middle of the springboard's cell
constexpr float FLOOR_X = 352.0f;          // a plain floor plate, away from the springboard
constexpr float LAMP_RADIUS = 96.0f;

class DemoWorkshopTest : public DemoFixture {
protected:
    // Plays from the field through the garden into the workshop; the hero
    // there, landed, or null.
    zerv::Object* enterWorkshop() {
        startOnTheField();
        if (HasFatalFailure()) return nullptr;
        if (!land()) return nullptr;
        if (!goThroughDoor(demo::DOOR_X, demo::GARDEN)) return nullptr;
        if (!goThroughDoor(GARDEN_DOOR_X, WORKSHOP)) return nullptr;
        return land();
    }
    // Puts the hero before the door whose left side is at doorX, presses
    // Up and waits until the move into the scene has ended.
    bool goThroughDoor(float doorX, int sceneId) {
        zerv::Object* h = hero();
        if (!h) return false;
        // Off any door first: one that has just brought the hero takes it
        // again only once it has been out of every door.
        place(h, doorX - 64.0f, feet(h).y);
        runFrames(3);
        place(h, doorX + 16.0f, feet(h).y);
        runFrames(2);
        press(GLFW_KEY_UP);
        const int arrived = runUntil(30, [sceneId] { return currentSceneId() == sceneId; });
        release(GLFW_KEY_UP);
        EXPECT_GT(arrived, 0) << "the door leads to scene " << sceneId;
        return arrived > 0 && runUntil(60, [] { return !changing(); }) > 0 && hero();
    }
    static zerv::Object* land() {
        zerv::Object* h = hero();
        if (!h || runUntil(120, [h] { return h->getOnFloor() && actionOf(h) == demo::HERO_IDLE; }) < 0) {
            ADD_FAILURE() << "the hero does not land";
            return nullptr;
        }
        return h;
    }
    static bool lampLit() {
        return GameManager::getInstance()->getPlayData()->getCommonSwitchData(LAMP_SWITCH)->getValue();
    }
    static bool boinged() {
        const std::vector<int> played = AudioManager::getInstance()->getSeIdList();
        return std::find(played.begin(), played.end(), BOING_SOUND) != played.end();
    }
    static zerv::PhysicsBase* pendulum() {
        zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
        return layer ? zerv::SceneLayer::getConnectedPhysicsPartsFromList(&layer->getPhysicsObjectList(), PENDULUM)
                     : nullptr;
    }
    // The highest point (least y) the hero's feet reach in a jump from x.
    float jumpApexFrom(zerv::Object* h, float x) {
        place(h, x, demo::GROUND_TOP);
        runFrames(5);
        press(GLFW_KEY_Z);
        runFrames(2);
        release(GLFW_KEY_Z);
        float apex = feet(h).y;
        const int landed = runUntil(120, [&] {
            apex = std::min(apex, feet(h).y);
            return h->getOnFloor() && actionOf(h) == demo::HERO_IDLE;
        });
        EXPECT_GT(landed, 0) << "the jump from " << x << " lands";
        return apex;
    }
};

// The mean colour of the 5 x 5 pixels around a scene point.
struct Colour {
    float r, g, b;
    float brightness() const { return r + g + b; }
};

Colour around(const std::vector<engine::Color4B>& window, float sceneX, float sceneY) {
    const int cx = static_cast<int>(sceneX);
    const int cy = demo::SCREEN_HEIGHT - 1 - static_cast<int>(sceneY);
    Colour sum{0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y) {
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const engine::Color4B& p = window[static_cast<size_t>(y) * demo::SCREEN_WIDTH + x];
            sum = {sum.r + p.r / 25.0f, sum.g + p.g / 25.0f, sum.b + p.b / 25.0f};
        }
    }
    return sum;
}

std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST_F(DemoWorkshopTest, TheGardensRightDoorLeadsIntoTheWorkshopWithTheLampLitAndBackOut) {
    zerv::Object* h = enterWorkshop();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(objectsOf(demo::HERO).size(), 1u);
    EXPECT_NEAR(feet(h).x, WORKSHOP_DOOR_X + 16.0f, 16.0f) << "it arrives at the workshop's door";
    EXPECT_TRUE(lampLit());

    // Stepped off the door and back on, Up takes it back to the garden's
    // right door; the lamp goes out.
    press(GLFW_KEY_RIGHT);
    runFrames(15);
    release(GLFW_KEY_RIGHT);
    press(GLFW_KEY_LEFT);
    runFrames(15);
    release(GLFW_KEY_LEFT);
    runFrames(5);
    press(GLFW_KEY_UP);
    EXPECT_GT(runUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
    release(GLFW_KEY_UP);
    ASSERT_GT(runUntil(60, [] { return !changing(); }), 0);
    h = hero();
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(feet(h).x, GARDEN_DOOR_X + 16.0f, 16.0f);
    EXPECT_FALSE(lampLit());
}

TEST_F(DemoWorkshopTest, ThePendulumSwingsToBothSidesOfItsPivotAndBack) {
    ASSERT_NE(enterWorkshop(), nullptr);
    zerv::PhysicsBase* bar = pendulum();
    ASSERT_NE(bar, nullptr);
    // Engine y is up: the pivot in engine space.
    const engine::Vec2 pivot(PIVOT_X, demo::SCREEN_HEIGHT - PIVOT_Y);
    float least = bar->getPositionX(), most = least;
    int crossings = 0;
    bool left = bar->getPositionX() < PIVOT_X;
    for (int frame = 0; frame < 240; ++frame) {
        runFrames(1);
        const engine::Vec2 p = bar->getPosition();
        ASSERT_NEAR(p.distance(pivot), BAR_HALF_LENGTH, 3.0f) << "frame " << frame << ": it hangs on its pivot";
        ASSERT_LT(p.y, pivot.y) << "frame " << frame << ": below the pivot";
        least = std::min(least, p.x);
        most = std::max(most, p.x);
        if ((p.x < PIVOT_X) != left) {
            left = !left;
            ++crossings;
        }
    }
    EXPECT_LT(least, PIVOT_X - 20.0f);
    EXPECT_GT(most, PIVOT_X + 20.0f);
    EXPECT_GE(crossings, 3) << "over, back and over again";
}

TEST_F(DemoWorkshopTest, TheSpringboardSoundsAndSendsTheHeroFarHigherThanTheFloor) {
    zerv::Object* h = enterWorkshop();
    ASSERT_NE(h, nullptr);
    const float fromFloor = jumpApexFrom(h, FLOOR_X);
    EXPECT_FALSE(boinged());
    const float fromSpringboard = jumpApexFrom(h, SPRINGBOARD_X);
    EXPECT_TRUE(boinged());
    const float floorHeight = demo::GROUND_TOP - fromFloor;
    const float springHeight = demo::GROUND_TOP - fromSpringboard;
    EXPECT_GT(floorHeight, 100.0f) << "a plain jump";
    EXPECT_GT(springHeight, floorHeight + 40.0f) << "floor " << floorHeight << ", springboard " << springHeight;
    // Back on the floor the jump is plain again.
    EXPECT_NEAR(demo::GROUND_TOP - jumpApexFrom(h, FLOOR_X), floorHeight, 1.0f);
}

TEST_F(DemoWorkshopTest, TheDimSepiaRoomIsBrightOnlyInTheHerosLampCircle) {
    zerv::Object* h = enterWorkshop();
    ASSERT_NE(h, nullptr);
    // A back panel half the lamp's radius left of the hero's middle, seen
    // with the hero beside it and with the hero across the room; and a
    // panel in the far top right corner.
    constexpr float NEAR_X = 160.0f, FAR_X = 520.0f;
    const engine::Vec2 panel(NEAR_X - LAMP_RADIUS / 2.0f, demo::GROUND_TOP - 16.0f);
    const auto look = [&](float heroX) {
        place(h, heroX, demo::GROUND_TOP);
        runFrames(5);
        const std::vector<engine::Color4B> window = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        return std::pair{around(window, panel.x, panel.y), around(window, 600.0f, 60.0f)};
    };
    const auto [lit, corner] = look(NEAR_X);
    const Colour unlit = look(FAR_X).first;

    // The panels are blue-grey; the screen's sepia turns them brown, lit or
    // not.
    for (const Colour& c : {lit, corner, unlit}) EXPECT_GE(c.r, c.b) << c;
    EXPECT_GT(lit.r, lit.g + 10.0f) << lit;
    EXPECT_GT(lit.g, lit.b + 10.0f) << lit;
    EXPECT_GT(lit.brightness(), 2.5f * corner.brightness()) << "lit " << lit << ", corner " << corner;
    EXPECT_GT(lit.brightness(), 2.5f * unlit.brightness()) << "lit " << lit << ", the hero away " << unlit;
    EXPECT_NEAR(unlit.brightness(), corner.brightness(), 6.0f) << "the same dimness without the lamp";
    EXPECT_GT(corner.brightness(), 0.0f) << "dim, not black";
}

}  // namespace
