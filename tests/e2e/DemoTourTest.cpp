// The demo played as a person meets it, on keys alone: the title, START
// into the field, the signpost's message window, a walk over the slopes,
// the block, the step and the pillar to the door, the garden and its right
// door into the workshop. Every scene shows its own colours and tiles, and
// the action console holds no error line at the end.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "debug/DebugManager.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/GuiManager.h"

namespace {

using namespace e2etest;

// What scripts/demo writes, beyond DemoFixture's constants.
constexpr int WORKSHOP = 400;
constexpr float SIGN_X = 200.0f;            // the field's signpost
constexpr float GARDEN_RIGHT_DOOR_X = 576.0f;  // left side of the garden's door to the workshop

struct Rgb {
    int r, g, b;
};
constexpr Rgb TITLE_BACKGROUND{24, 28, 64};
constexpr Rgb FIELD_SKY{120, 180, 235};
constexpr Rgb GRASS{70, 170, 60};

// One frame of the window, read at points of the view (x right, y down).
class Frame {
public:
    explicit Frame(std::vector<engine::Color4B> pixels) : _pixels(std::move(pixels)) {}
    engine::Color4B at(int x, int y) const {
        return _pixels[static_cast<size_t>(demo::SCREEN_HEIGHT - 1 - y) * demo::SCREEN_WIDTH + x];
    }
    bool shows(int x, int y, Rgb c, int tolerance = 6) const {
        const engine::Color4B p = at(x, y);
        return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
               std::abs(p.b - c.b) <= tolerance;
    }
    // How many of the points of a row, every 8 pixels from x0 to x1, show c.
    int countInRow(int x0, int x1, int y, Rgb c) const {
        int count = 0;
        for (int x = x0; x <= x1; x += 8) count += shows(x, y, c) ? 1 : 0;
        return count;
    }

private:
    std::vector<engine::Color4B> _pixels;
};

class DemoTourTest : public DemoFixture {
protected:
    static Frame frame() { return Frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT)); }
    static bool windowOpen() {
        for (const auto& entry : GuiManager::getInstance()->getGuiList())
            if (dynamic_cast<zerv::ActionCommandMessageTextUi*>(entry.get())) return true;
        return false;
    }
    // Holds Right, jumping whenever the hero stands still, until its feet
    // pass x; false when it never gets there.
    bool walkRightTo(float x, int limit) {
        zerv::Object* h = hero();
        if (!h) return false;
        press(GLFW_KEY_RIGHT);
        float lastX = feet(h).x;
        int still = 0;
        bool arrived = false;
        for (int frame = 0; frame < limit && !arrived; ++frame) {
            runFrames(1);
            h = hero();
            if (!h) break;
            arrived = feet(h).x >= x;
            still = feet(h).x > lastX + 0.5f ? 0 : still + 1;
            lastX = feet(h).x;
            if (still == 4 && h->getOnFloor()) tap(GLFW_KEY_Z);
        }
        release(GLFW_KEY_RIGHT);
        return arrived;
    }
    // Waits for the hero to stand, then Up until the scene changes and the
    // change has ended.
    bool upThroughTheDoorTo(int sceneId) {
        zerv::Object* h = hero();
        if (!h || runUntil(120, [h] { return h->getOnFloor(); }) < 0) return false;
        runFrames(2);
        press(GLFW_KEY_UP);
        const int arrived = runUntil(40, [sceneId] { return currentSceneId() == sceneId; });
        release(GLFW_KEY_UP);
        return arrived > 0 && runUntil(90, [] { return !changing(); }) > 0 && hero() != nullptr;
    }
};

TEST_F(DemoTourTest, TheTourRunsFromTheTitleToTheWorkshopOnKeysAloneWithoutAnErrorLine) {
    // The title: its own background.
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    EXPECT_TRUE(frame().shows(8, 8, TITLE_BACKGROUND)) << "the title's background";

    // START fades into the field: the sky above, the grass row below.
    tap(GLFW_KEY_ENTER);
    ASSERT_GT(runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
    tap(GLFW_KEY_DOWN);  // player 1 takes the keyboard
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
    {
        const Frame field = frame();
        EXPECT_TRUE(field.shows(100, 20, FIELD_SKY)) << "the field's sky";
        EXPECT_GE(field.countInRow(240, 600, static_cast<int>(demo::GROUND_TOP) + 2, GRASS), 20)
            << "the grass row";
    }

    // The signpost: Up there opens its window, which holds the game until
    // Enter.
    ASSERT_TRUE(walkRightTo(SIGN_X - 12.0f, 120));
    runFrames(10);
    press(GLFW_KEY_UP);
    ASSERT_GT(runUntil(10, [] { return windowOpen(); }), 0) << "the sign's window";
    release(GLFW_KEY_UP);
    tap(GLFW_KEY_ENTER);
    ASSERT_GT(runUntil(10, [] { return !windowOpen(); }), 0) << "Enter closes it";

    // Over the slopes, the block, the platform's gap, the slime's step and
    // the pillar to the door.
    ASSERT_TRUE(walkRightTo(demo::DOOR_X + 8.0f, 60 * 40)) << "the hero reaches the door at x " << feet(hero()).x;
    ASSERT_TRUE(upThroughTheDoorTo(demo::GARDEN));
    {
        const Frame garden = frame();
        EXPECT_GE(garden.countInRow(96, 360, static_cast<int>(demo::GROUND_TOP) + 2, GRASS), 16)
            << "the garden's grass";
    }

    // Through the garden, under the cannon's fire, to its right door.
    ASSERT_TRUE(walkRightTo(GARDEN_RIGHT_DOOR_X + 8.0f, 60 * 20))
        << "the hero reaches the garden's right door at x " << feet(hero()).x;
    ASSERT_TRUE(upThroughTheDoorTo(WORKSHOP));
    {
        // Dim and sepia away from the hero's lamp, not black.
        const Frame workshop = frame();
        const engine::Color4B corner = workshop.at(600, 40);
        EXPECT_GT(corner.r + corner.g + corner.b, 15);
        EXPECT_LT(corner.r + corner.g + corner.b, 200);
        EXPECT_GE(corner.r, corner.b) << "sepia";
    }
    EXPECT_EQ(consoleErrors(), "");
}

}  // namespace
