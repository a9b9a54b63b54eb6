// The demo's title and its save: the title shows the game's name over START
// and LOAD, START fades through black into the field, the crystal left of
// the hero's start saves to slot 1 when Up is pressed beside it, and after
// a restart the title's LOAD brings the hero and the common variables back.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "../support/LogCapture.h"
#include "DemoFixture.h"
#include "app/JsonFile.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "object/ConnectObject.h"
#include "presentation/AudioManager.h"

namespace {

using namespace e2etest;

// What scripts/demo/title.py writes.
constexpr int MENU = 101;     // the title's options
constexpr int CRYSTAL = 102;  // the save crystal in the field
constexpr int MENU_START = 1, MENU_LOAD = 2;
constexpr int CRYSTAL_REST = 1, CRYSTAL_SAVE = 2;
constexpr int SAVE_SOUND = 100;
constexpr int SLOT = 1;
constexpr int SCORE = 1;  // a common variable of the level
constexpr float CRYSTAL_X = 56.0f;
constexpr float CRYSTAL_REACH = 24.0f;

struct Rgb {
    int r, g, b;
};
constexpr Rgb TITLE_BACKGROUND{24, 28, 64};
constexpr Rgb LOGO_GOLD{250, 200, 60};
constexpr Rgb CHOSEN{255, 255, 255};
constexpr Rgb UNCHOSEN{90, 100, 150};
constexpr Rgb CRYSTAL_REST_LIGHT{140, 230, 255};  // the lit side of the crystal's facets
constexpr Rgb CRYSTAL_LIT_LIGHT{255, 255, 150};
// Scene points (y down) inside those pictures: the Z of the name's top
// bar, the S of START, the L of LOAD, the crystal's left facet.
constexpr float LOGO_Z_X = 180.0f, LOGO_Z_Y = 107.0f;
constexpr float START_S_X = 296.0f, START_S_Y = 222.0f;
constexpr float LOAD_L_X = 286.0f, LOAD_L_Y = 270.0f;
constexpr float CRYSTAL_FACET_X = 50.0f, CRYSTAL_FACET_Y = 270.0f;

class DemoTitleTest : public DemoFixture {
protected:
    // The window as the next frame draws it, read at scene points of a
    // one-screen view.
    class Window {
    public:
        Window() : _pixels(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT)) {}
        engine::Color4B at(float x, float y) const {
            const int row = demo::SCREEN_HEIGHT - 1 - static_cast<int>(y);
            return _pixels[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
        }
        bool shows(float x, float y, Rgb colour) const {
            const engine::Color4B c = at(x, y);
            return std::abs(c.r - colour.r) <= 3 && std::abs(c.g - colour.g) <= 3 && std::abs(c.b - colour.b) <= 3;
        }

    private:
        std::vector<engine::Color4B> _pixels;
    };

    static zerv::Object* only(int objectId) {
        const std::vector<zerv::Object*> found = objectsOf(objectId);
        return found.size() == 1 ? found.front() : nullptr;
    }
    static zerv::data::PlayVariableData* common(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id);
    }
    static std::string slotFile() { return GameManager::getInstance()->getSaveFilePath(SLOT); }
};

TEST_F(DemoTitleTest, TheTitleShowsTheNameAndItsOptionsAndStartFadesThroughBlackIntoTheField) {
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    zerv::Object* menu = only(MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(actionOf(menu), MENU_START);
    {
        const Window window;
        EXPECT_TRUE(window.shows(8.0f, 8.0f, TITLE_BACKGROUND)) << "the background colour";
        EXPECT_TRUE(window.shows(LOGO_Z_X, LOGO_Z_Y, LOGO_GOLD)) << "the name";
        EXPECT_TRUE(window.shows(START_S_X, START_S_Y, CHOSEN)) << "START chosen";
        EXPECT_TRUE(window.shows(LOAD_L_X, LOAD_L_Y, UNCHOSEN)) << "LOAD not chosen";
    }

    // Down chooses LOAD, Up START again.
    tap(GLFW_KEY_DOWN);
    runFrames(1);
    EXPECT_EQ(actionOf(menu), MENU_LOAD);
    {
        const Window window;
        EXPECT_TRUE(window.shows(START_S_X, START_S_Y, UNCHOSEN));
        EXPECT_TRUE(window.shows(LOAD_L_X, LOAD_L_Y, CHOSEN));
    }
    tap(GLFW_KEY_UP);
    runFrames(1);
    EXPECT_EQ(actionOf(menu), MENU_START);

    // Enter takes START: the title fades to black in half a second; a
    // quarter second in, its picture is about half as bright.
    tap(GLFW_KEY_ENTER);
    ASSERT_GT(runUntil(5, [] { return changing(); }), 0) << "the title ends";
    runFrames(14);
    {
        const Window window;
        const engine::Color4B gold = window.at(LOGO_Z_X, LOGO_Z_Y);
        EXPECT_GT(gold.r, LOGO_GOLD.r / 4) << "still seen";
        EXPECT_LT(gold.r, LOGO_GOLD.r * 3 / 4) << "darker";
        EXPECT_NEAR(gold.g * LOGO_GOLD.r, gold.r * LOGO_GOLD.g, 3 * LOGO_GOLD.r) << "through black, not white";
    }
    EXPECT_EQ(currentSceneId(), demo::TITLE);

    // Then the field fades in and runs with the hero.
    ASSERT_GT(runUntil(90, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
    EXPECT_NE(hero(), nullptr);
    EXPECT_EQ(objectsOf(MENU).size(), 0u);
}

TEST_F(DemoTitleTest, TheCrystalSavesToSlotOneAndAfterARestartLoadBringsTheHeroAndTheScoreBack) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    zerv::Object* h = hero();
    zerv::Object* crystal = only(CRYSTAL);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(crystal, nullptr);
    ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
    EXPECT_GT(feet(h).x - CRYSTAL_X, CRYSTAL_REACH) << "the hero starts out of the crystal's reach";
    EXPECT_FALSE(std::filesystem::exists(slotFile()));

    // Up beside the crystal saves: the crystal lights up and chimes, and
    // slot 1 holds the field, the hero where it stands and the score.
    common(SCORE)->setValue(42);
    place(h, CRYSTAL_X + 14.0f, feet(h).y);
    runFrames(5);
    const engine::Vec2 saved = feet(h);
    EXPECT_EQ(actionOf(crystal), CRYSTAL_REST);
    EXPECT_TRUE(Window().shows(CRYSTAL_FACET_X, CRYSTAL_FACET_Y, CRYSTAL_REST_LIGHT));
    tap(GLFW_KEY_UP);
    runFrames(2);
    EXPECT_EQ(actionOf(crystal), CRYSTAL_SAVE);
    EXPECT_TRUE(AudioManager::getInstance()->isPlayingSe(SAVE_SOUND));
    EXPECT_TRUE(Window().shows(CRYSTAL_FACET_X, CRYSTAL_FACET_Y, CRYSTAL_LIT_LIGHT));
    rapidjson::Document document;
    ASSERT_TRUE(JsonFile::parse(apptest::readFile(slotFile()), document, slotFile()));
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document["sceneData"]["sceneId"].GetInt(), demo::FIELD);
    ASSERT_EQ(document["playerDataList"].MemberCount(), 1u);
    const rapidjson::Value& record = document["playerDataList"].MemberBegin()->value;
    EXPECT_EQ(record["objectId"].GetUint(), static_cast<unsigned>(demo::HERO));
    EXPECT_NEAR(record["px"].GetDouble(), saved.x, 0.01);
    EXPECT_NEAR(record["py"].GetDouble(), saved.y, 0.01);
    runUntil(90, [crystal] { return actionOf(crystal) == CRYSTAL_REST; });
    EXPECT_EQ(actionOf(crystal), CRYSTAL_REST) << "the light goes out";

    // Away from the crystal Up saves nothing.
    common(SCORE)->setValue(7);
    place(h, CRYSTAL_X + 2.0f * CRYSTAL_REACH + 10.0f, feet(h).y);
    runFrames(5);
    tap(GLFW_KEY_UP);
    runFrames(2);
    EXPECT_EQ(actionOf(crystal), CRYSTAL_REST);

    EXPECT_EQ(consoleErrors(), "");

    // A new start of the player: LOAD on the title fades into the field as
    // saved.
    ASSERT_NO_FATAL_FAILURE(restartAtTheTitle());
    EXPECT_EQ(common(SCORE)->getValue(), 0.0);
    tap(GLFW_KEY_DOWN);
    runFrames(1);
    tap(GLFW_KEY_ENTER);
    ASSERT_GT(runUntil(10, [] { return currentSceneId() == demo::TITLE && changing(); }), 0) << "a fade out";
    ASSERT_GT(runUntil(300, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
    zerv::Object* back = hero();
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(feet(back).x, saved.x, 0.5f);
    EXPECT_NEAR(feet(back).y, saved.y, 0.5f);
    EXPECT_EQ(common(SCORE)->getValue(), 42.0);
    // The crystal comes back as it was, lit, and goes out a second later.
    zerv::Object* restored = only(CRYSTAL);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(actionOf(restored), CRYSTAL_SAVE);
    EXPECT_GT(runUntil(90, [restored] { return actionOf(restored) == CRYSTAL_REST; }), 0);
    EXPECT_NEAR(feet(back).x, saved.x, 0.5f) << "it stands where it was saved";
    EXPECT_NEAR(feet(back).y, saved.y, 0.5f);
    // And player 1 plays on with the keyboard.
    press(GLFW_KEY_RIGHT);
    runFrames(10);
    release(GLFW_KEY_RIGHT);
    EXPECT_GT(feet(back).x, saved.x + 5.0f * demo::WALK_SPEED);
    EXPECT_EQ(consoleErrors(), "");
}

TEST_F(DemoTitleTest, ALoadInTheFieldTakesTheHeroFromTheLiftBackToWhereItSavedAtTheCrystal) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
    place(h, CRYSTAL_X + 14.0f, feet(h).y);
    runFrames(5);
    const engine::Vec2 saved = feet(h);
    tap(GLFW_KEY_UP);
    runFrames(2);
    ASSERT_TRUE(std::filesystem::exists(slotFile()));

    // The hero drops onto the lift and rides it a while.
    zerv::Object* lift = only(demo::LIFT);
    ASSERT_NE(lift, nullptr);
    place(h, feet(lift).x, demo::LIFT_TOP - 8.0f);
    ASSERT_GT(runUntil(30, [h] { return h->getOnFloor(); }), 0);
    runFrames(60);
    ASSERT_GT(std::fabs(feet(h).x - saved.x), 100.0f);

    // The game loads slot 1 (the file-load command's switch): the hero
    // stands where it saved, and stays there.
    GameManager::getInstance()
        ->getPlayData()
        ->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile))
        ->setValue(true);
    ASSERT_GT(runUntil(120, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
    runFrames(1);
    zerv::Object* back = hero();
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(feet(back).x, saved.x, 0.5f);
    EXPECT_NEAR(feet(back).y, saved.y, 0.5f);
    runFrames(30);
    EXPECT_NEAR(feet(back).x, saved.x, 0.5f);
    EXPECT_NEAR(feet(back).y, saved.y, 0.5f);
    EXPECT_EQ(consoleErrors(), "");
}

TEST_F(DemoTitleTest, ALoadOfASaveAtTheCrystalBringsTheHeroBackWithItsOneSwordInItsHandAndNoWarning) {
    // The hero is a start point, whose instance id the menu counter gives,
    // and its sword the first object the scene's own counter gives: both
    // are instance 1 in the slot.
    enum class Way { RestartAndLoad, LoadInTheField };
    struct Case {
        const char* name;
        Way way;
        int bits;  // what the load restores
    };
    const Case cases[] = {{"F5, then LOAD on the title", Way::RestartAndLoad, 15},
                          {"the file-load switch in the field", Way::LoadInTheField, 15},
                          {"the objects alone, in the field", Way::LoadInTheField, 8}};
    // The sword's blade, drawn in the hero's hand.
    const auto bladePixels = [] {
        const std::vector<engine::Color4B> window = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        return std::count_if(window.begin(), window.end(), [](const engine::Color4B& c) {
            return std::abs(c.r - 210) <= 3 && std::abs(c.g - 220) <= 3 && std::abs(c.b - 235) <= 3;
        });
    };
    // The hero holds one sword, its connected child, at its hand.
    const auto holdsOneSword = [](zerv::Object* h) {
        const std::vector<zerv::Object*> swords = objectsOf(demo::SWORD);
        ASSERT_EQ(swords.size(), 1u);
        const auto* sword = dynamic_cast<const zerv::ConnectObject*>(swords[0]);
        ASSERT_NE(sword, nullptr) << "a loose sword, not the hero's";
        EXPECT_EQ(sword->getConnectBaseObject(), h);
        EXPECT_EQ(sword->getOwnParentObject(), h);
        ASSERT_EQ(h->getConnectObjectList().size(), 1u);
        EXPECT_EQ(h->getConnectObjectList()[0].get(), swords[0]);
        ASSERT_EQ(h->getChildrenObjectList().size(), 1u);
        EXPECT_EQ(h->getChildrenObjectList()[0].get(), swords[0]);
        const engine::Vec2 centre = h->getCenterPosition();
        EXPECT_EQ(feet(swords[0]),
                  engine::Vec2(centre.x + demo::SWORD_ADJUST_X, centre.y + demo::SWORD_ADJUST_Y));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c == &cases[0]) {
            ASSERT_NO_FATAL_FAILURE(startOnTheField());
        } else {
            // A new start of the player, without the last case's save.
            std::filesystem::remove(slotFile());
            ASSERT_NO_FATAL_FAILURE(restartAtTheTitle());
            tap(GLFW_KEY_ENTER);
            ASSERT_GT(runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
            tap(GLFW_KEY_DOWN);
        }
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr);
        ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
        place(h, CRYSTAL_X + 14.0f, feet(h).y);
        runFrames(5);
        ASSERT_NO_FATAL_FAILURE(holdsOneSword(h));
        const engine::Vec2 saved = feet(h);
        const auto blade = bladePixels();
        ASSERT_GT(blade, 10);
        tap(GLFW_KEY_UP);
        runFrames(2);
        ASSERT_TRUE(std::filesystem::exists(slotFile()));
        {
            rapidjson::Document document;
            ASSERT_TRUE(JsonFile::parse(apptest::readFile(slotFile()), document, slotFile()));
            const rapidjson::Value& record = document["playerDataList"].MemberBegin()->value;
            ASSERT_EQ(record["childObject"].Size(), 1u);
            ASSERT_EQ(record["connectObject"].Size(), 1u);
            EXPECT_EQ(record["childObject"][0]["instanceId"].GetInt(), record["instanceId"].GetInt())
                << "the case this covers: the child has its parent's instance id";
        }
        // Away from the crystal, then loaded.
        place(h, CRYSTAL_X + 200.0f, feet(h).y);
        runFrames(5);

        testsupport::WarningCapture warnings;
        if (c.way == Way::RestartAndLoad) {
            tap(GLFW_KEY_F5);
            ASSERT_GT(runUntil(200, [] { return currentSceneId() == demo::TITLE && !changing(); }), 0);
            tap(GLFW_KEY_DOWN);
            runFrames(1);
            tap(GLFW_KEY_ENTER);
            ASSERT_GT(runUntil(10, [] { return changing(); }), 0);
        } else {
            // As the file-load command sets them.
            GameManager::getInstance()->setLoadBit(c.bits);
            GameManager::getInstance()
                ->getPlayData()
                ->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile))
                ->setValue(true);
        }
        ASSERT_GT(runUntil(300, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
        runFrames(2);
        zerv::Object* back = hero();
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(feet(back).x, saved.x, 0.5f);
        EXPECT_NEAR(feet(back).y, saved.y, 0.5f);
        ASSERT_NO_FATAL_FAILURE(holdsOneSword(back));
        EXPECT_EQ(bladePixels(), blade) << "one blade, as before the save";
        EXPECT_EQ(warnings.count("save data"), 0) << warnings.all();
        // It walks on with the sword in its hand.
        press(GLFW_KEY_RIGHT);
        runFrames(10);
        release(GLFW_KEY_RIGHT);
        runFrames(5);
        EXPECT_GT(feet(back).x, saved.x + 5.0f * demo::WALK_SPEED);
        ASSERT_NO_FATAL_FAILURE(holdsOneSword(back));
        EXPECT_EQ(warnings.count("save data"), 0) << warnings.all();
        EXPECT_EQ(consoleErrors(), "");
    }
}

TEST_F(DemoTitleTest, LoadWithoutASaveStaysOnTheTitle) {
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    zerv::Object* menu = only(MENU);
    ASSERT_NE(menu, nullptr);
    tap(GLFW_KEY_DOWN);
    runFrames(1);
    tap(GLFW_KEY_ENTER);
    runFrames(10);
    EXPECT_EQ(currentSceneId(), demo::TITLE);
    EXPECT_FALSE(changing());
    // A second later LOAD can be taken again.
    ASSERT_GT(runUntil(90, [menu] { return actionOf(menu) == MENU_LOAD; }), 0);
}

}  // namespace
