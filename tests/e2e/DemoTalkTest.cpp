// The demo's signpost, its message window and scrolling message, and the
// tunes of the field and the garden, played end to end: the hero reads the
// sign with Up, the window shows the hero's name and the Lives variable and
// stops the game until Enter, then a scroll rises through its box; the field
// loops its tune and the door changes it to the garden's.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "DemoTalkFixture.h"
#include "data/PlayData.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/TextGui.h"

namespace {

using namespace e2etest;
using namespace e2etest::talk;

// What the talk stop of the demo's generator writes.
constexpr int CHIME = 200;
constexpr int FIELD_TUNE = 200, GARDEN_TUNE = 201;
constexpr int LIVES = 2;  // the project variable the texts show
const char* const kSignText =
    "Welcome to the field, \\C[#FC0]Hero\\C[]!\nScore 0   Lives 7\nPress Enter to walk on.";
const char* const kRollText =
    "The sign says:\nHero has 7 lives.\nWalk right to find\nthe lift and the door.\n\\C[#8F8]Good luck!\\C[]";

bool bgmLoops(int id) {
    const auto* found = AudioManager::getInstance()->getBgmList().find(id);
    if (!found || !*found) return false;
    for (const auto& [audioId, info] : **found)
        if (info && info->getLoop()) return true;
    return false;
}

bool dark(const engine::Color4B& c) {
    return c.r < 70 && c.g < 70 && c.b < 90;
}
// The hero's name in #FC0.
bool yellow(const engine::Color4B& c) {
    return c.r >= 220 && c.g >= 170 && c.g <= 230 && c.b < 60;
}
// The closing line in #8F8.
bool green(const engine::Color4B& c) {
    return c.r >= 120 && c.r <= 150 && c.g >= 230 && c.b >= 120 && c.b <= 150;
}

class DemoTalkTest : public DemoTalkFixture {
protected:
    static void setLives(double lives) {
        GameManager::getInstance()->getPlayData()->getCommonVariableData(LIVES)->setValue(lives);
    }
};

TEST_F(DemoTalkTest, UpAtTheSignOpensAWindowWithTheTagsFilledThatStopsPlayUntilEnter) {
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    zerv::Object* h = hero();
    setLives(7);

    // Walking over the sign, or pressing Up away from it, opens nothing.
    press(GLFW_KEY_RIGHT);
    runFrames(30);
    release(GLFW_KEY_RIGHT);
    runFrames(3);
    EXPECT_GT(feet(h).x, SIGN_X + 60.0f);
    press(GLFW_KEY_UP);
    runFrames(5);
    release(GLFW_KEY_UP);
    EXPECT_EQ(messageWindow(), nullptr);
    EXPECT_EQ(scroll(), nullptr);

    place(h, SIGN_X - 20.0f, demo::GROUND_TOP - 0.5f);
    runFrames(3);
    ASSERT_TRUE(readTheSign());
    EXPECT_TRUE(AudioManager::getInstance()->isPlayingSe(CHIME)) << "the chime rings as it opens";
    zerv::ActionCommandMessageTextUi* window = messageWindow();
    ASSERT_NE(window->getTextGui(), nullptr);
    EXPECT_EQ(window->getTextGui()->getString(), kSignText)
        << "the object name and the variable are filled in";

    // The game stands still: holding Right moves nothing.
    const engine::Vec2 before = feet(h);
    press(GLFW_KEY_RIGHT);
    runFrames(20);
    EXPECT_TRUE(GuiManager::getInstance()->getGameStop());
    EXPECT_EQ(feet(h), before);

    // The frame: the window's white border, its dark inside, the letters in
    // white and the hero's name in its own colour, over the sky.
    const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_GT(frame.count(WINDOW_LEFT - 2, WINDOW_TOP + 20, WINDOW_LEFT + 3, WINDOW_BOTTOM - 20, white), 0)
        << "the left border";
    EXPECT_GT(frame.count(WINDOW_LEFT + 20, WINDOW_TOP - 2, WINDOW_RIGHT - 20, WINDOW_TOP + 3, white), 0)
        << "the top border";
    EXPECT_TRUE(dark(frame.at(WINDOW_LEFT + 10, (WINDOW_TOP + WINDOW_BOTTOM) / 2)));
    EXPECT_TRUE(dark(frame.at(WINDOW_RIGHT - 10, WINDOW_BOTTOM - 6)));
    EXPECT_GT(frame.count(WINDOW_LEFT + 4, WINDOW_TOP + 4, WINDOW_RIGHT - 4, WINDOW_BOTTOM - 4, white), 200)
        << "the letters";
    EXPECT_GT(frame.count(WINDOW_LEFT + 4, WINDOW_TOP + 4, WINDOW_RIGHT - 4, WINDOW_BOTTOM - 4, yellow), 40)
        << "the name";
    const engine::Color4B sky = frame.at(WINDOW_RIGHT + 20, WINDOW_BOTTOM + 20);
    EXPECT_NEAR(sky.r, 120, 3);
    EXPECT_NEAR(sky.g, 180, 3);
    EXPECT_NEAR(sky.b, 235, 3);

    // Enter closes it and the held key walks the hero on.
    ASSERT_TRUE(closeTheWindow());
    runFrames(15);
    release(GLFW_KEY_RIGHT);
    EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    EXPECT_GT(feet(h).x, before.x + 20.0f);
    EXPECT_FALSE(AudioManager::getInstance()->isPlayingSe(CHIME)) << "the chime has rung out";
}

TEST_F(DemoTalkTest, AfterTheWindowAScrollRisesThroughItsBoxWhilePlayGoesOnAndThenLeaves) {
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    setLives(7);
    ASSERT_TRUE(readTheSign());
    ASSERT_TRUE(closeTheWindow());

    ASSERT_GT(runUntil(20, [] { return scroll() != nullptr; }), 0);
    zerv::ActionCommandScrollMessageTextUi* roll = scroll();
    ASSERT_NE(roll->getTextGui(), nullptr);
    EXPECT_EQ(roll->getTextGui()->getString(), kRollText);
    EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    EXPECT_FALSE(GuiManager::getInstance()->getObjectStop());

    // A pixel a frame, upwards.
    const float start = roll->getScrollOffset();
    runFrames(10);
    EXPECT_NEAR(roll->getScrollOffset() - start, 10.0f, 0.01f);

    // Halfway through, the box darkens the sky and lines stand in it; the
    // last line shows in its green.
    runUntil(200, [roll, start] {
        return roll->getScrollOffset() >= (roll->getScrollEnd() + start) / 2.0f + 30.0f;
    });
    const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_TRUE(dark(frame.at(ROLL_LEFT + 4, (ROLL_TOP + ROLL_BOTTOM) / 2)));
    EXPECT_GT(frame.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, white), 100);
    EXPECT_GT(frame.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, green), 20);
    EXPECT_EQ(frame.count(0, ROLL_BOTTOM + 4, demo::SCREEN_WIDTH, ROLL_BOTTOM + 40, green), 0)
        << "the lines are cut at the box";

    // It leaves when the text has passed through, and the sign can be read
    // again.
    EXPECT_GT(runUntil(300, [] { return scroll() == nullptr; }), 0);
    runFrames(90);
    EXPECT_TRUE(readTheSign());
}

TEST_F(DemoTalkTest, TheFieldLoopsItsTuneAndTheDoorChangesItToTheGardensAndBack) {
    startOnTheField();
    AudioManager* audio = AudioManager::getInstance();
    ASSERT_GT(runUntil(30, [audio] { return audio->isPlayingBgm(FIELD_TUNE); }), 0);
    EXPECT_TRUE(bgmLoops(FIELD_TUNE));
    EXPECT_FALSE(audio->isPlayingBgm(GARDEN_TUNE));
    // Five seconds on, past the tune's four, it plays on.
    runFrames(300);
    EXPECT_TRUE(audio->isPlayingBgm(FIELD_TUNE));

    // Through the door: the garden's tune replaces the field's.
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
    place(h, demo::DOOR_X + 16.0f, feet(h).y);
    runFrames(5);
    press(GLFW_KEY_UP);
    ASSERT_GT(runUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
    release(GLFW_KEY_UP);
    EXPECT_GT(runUntil(30, [audio] { return audio->isPlayingBgm(GARDEN_TUNE); }), 0);
    EXPECT_FALSE(audio->isPlayingBgm(FIELD_TUNE));
    EXPECT_TRUE(bgmLoops(GARDEN_TUNE));

    // And back, once the hero has stepped off the door it arrived on and
    // on again.
    runFrames(10);
    ASSERT_NE(hero(), nullptr);
    for (int key : {GLFW_KEY_RIGHT, GLFW_KEY_LEFT}) {
        press(key);
        runFrames(15);
        release(key);
    }
    runFrames(5);
    press(GLFW_KEY_UP);
    ASSERT_GT(runUntil(30, [] { return currentSceneId() == demo::FIELD; }), 0);
    release(GLFW_KEY_UP);
    EXPECT_GT(runUntil(30, [audio] { return audio->isPlayingBgm(FIELD_TUNE); }), 0);
    EXPECT_FALSE(audio->isPlayingBgm(GARDEN_TUNE));
}

}  // namespace
