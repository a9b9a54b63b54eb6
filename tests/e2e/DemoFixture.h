#pragma once

// The base of the cases that play the demo game (games/demo): the player runs
// in this process on a copy of the demo's folder, steps frames at the fixed
// interval and is steered by keyboard keys queued as the window would queue
// them.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlayerFixture.h"
// After the fixture: GLEW's header must come before any GL header.
#include <GLFW/glfw3.h>
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/ObjectData.h"
#include "debug/DebugManager.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "engine/input/InputDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace e2etest {

// What the demo's data holds, as its generator (scripts/make-demo.py) writes
// it.
namespace demo {
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 360;
constexpr int TITLE = 100;  // the first scene: the game's name and its options
constexpr int FIELD = 1;    // the scene the title's START leads to: two screens wide
constexpr int GARDEN = 2;   // the scene behind the door
constexpr int SPINNER = 1;
constexpr int HERO = 2;
constexpr int HERO_IDLE = 1;  // the hero's Idle action
constexpr int SLIME = 3;
constexpr int LIFT = 4;
constexpr int CANNON = 5;  // in the garden
constexpr int SHOT = 6;    // the cannon's bullet
constexpr int SWORD = 7;   // carried by the hero
constexpr int JUMP_SOUND = 1;
constexpr float GROUND_TOP = 288.0f;     // scene y of the ground row's top
constexpr float WALK_SPEED = 3.0f;       // pixels a frame
constexpr float JUMP_SPEED = 12.0f;      // pixels a frame
constexpr float GRAVITY = 0.5f;          // pixels a frame, a frame
constexpr float HERO_HALF_WIDTH = 5.0f;      // of its wall area: its standing legs
constexpr float HERO_HIT_HALF_WIDTH = 8.0f;  // of its hit area: its body
constexpr float SLOPE_45_LEFT = 256.0f, SLOPE_45_RIGHT = 320.0f;
constexpr float BLOCK_LEFT = 320.0f, BLOCK_RIGHT = 448.0f, BLOCK_TOP = 224.0f;
constexpr float SLOPE_GENTLE_RIGHT = 576.0f;
constexpr float PLATFORM_LEFT = 672.0f, PLATFORM_RIGHT = 800.0f, PLATFORM_TOP = 192.0f;
constexpr float LEFT_WALL = 32.0f;  // right side of the left wall column
constexpr float DOOR_X = 1152.0f;   // left side of the field's door
constexpr float STEP_LEFT = 864.0f, STEP_TOP = 256.0f;  // the slime's step
constexpr float PILLAR_LEFT = 1056.0f;                   // the brick pillar at its right end
constexpr float SLIME_HALF_WIDTH = 10.0f;                // of its wall area
constexpr float SLIME_SPEED = 1.0f;
constexpr float LIFT_LEFT = 832.0f, LIFT_RIGHT = 1024.0f;  // where its feet turn
constexpr float LIFT_HALF_WIDTH = 32.0f;
constexpr float LIFT_Y = 208.0f, LIFT_TOP = 192.0f;
constexpr float LIFT_SPEED = 1.0f;
constexpr float GARDEN_DOOR_X = 64.0f;  // left side of the garden's door
constexpr float SWORD_ADJUST_X = 11.0f, SWORD_ADJUST_Y = 6.0f;
constexpr int HP = 100;
constexpr int SLIME_ATTACK = 10;
constexpr int SHOT_ATTACK = 10;
constexpr float SHOT_SPEED = 3.0f;
constexpr float SHOT_SPREAD = 10.0f;  // degrees between neighbouring shots
}  // namespace demo

// The window's pixels as the frame drew them, read at view points (y down,
// from the top left).
class Frame {
public:
    explicit Frame(std::vector<engine::Color4B> pixels) : _pixels(std::move(pixels)) {}
    const engine::Color4B& at(int x, int y) const {
        return _pixels[static_cast<size_t>(demo::SCREEN_HEIGHT - 1 - y) * demo::SCREEN_WIDTH + x];
    }
    // Pixels of the box [left, right) x [top, bottom) that match.
    template <typename Predicate>
    int count(int left, int top, int right, int bottom, Predicate matches) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += matches(at(x, y));
        return n;
    }

private:
    std::vector<engine::Color4B> _pixels;
};

inline const std::string& demoFolder() {
    static const std::string folder = std::string(ZERV_SOURCE_DIR) + "/games/demo/";
    return folder;
}

inline std::string demoProjectJson() {
    std::ifstream in(demoFolder() + "data/project.json", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The record of `id` in a list of project records; null when there is none.
inline rapidjson::Value* recordWithId(rapidjson::Value& list, int id) {
    for (rapidjson::Value& record : list.GetArray())
        if (record.HasMember("id") && record["id"].IsInt() && record["id"].GetInt() == id) return &record;
    return nullptr;
}

// The demo's project with a change made to its document (none when edit is
// empty).
inline std::string editedDemoProject(const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document doc;
    doc.Parse(demoProjectJson().c_str());
    if (doc.HasParseError() || !doc.IsObject()) return "the demo's project does not parse";
    if (edit) edit(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// A project's JSON with the first `from` in it replaced by `to`; a text
// that names the edit, and so does not parse, when there is none.
inline std::string replaced(std::string json, const std::string& from, const std::string& to) {
    const size_t at = json.find(from);
    if (at == std::string::npos) return "the edit does not apply: " + from;
    return json.replace(at, from.size(), to);
}

class DemoFixture : public PlayerFixture {
protected:
    explicit DemoFixture(std::string projectJson = demoProjectJson())
        : PlayerFixture("demo", std::move(projectJson)) {}

    // Starts the player on the copy and runs it until the title shows and
    // takes keys.
    void startAtTheTitle() {
        for (const char* folder : {"anim", "img", "plugins", "snd"})
            std::filesystem::copy(demoFolder() + folder, dir.path() + "demo/" + folder);
        ASSERT_NO_FATAL_FAILURE(editCopy(dir.path() + "demo/"));
        launch();
    }
    // Changes the copy's media before the player starts (the folder ends
    // with '/').
    virtual void editCopy(const std::string& /*folder*/) {}
    // Starts the player, takes START on the title and runs it until the
    // field shows, with player 1 owning the keyboard.
    void startOnTheField() {
        ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
        tap(GLFW_KEY_ENTER);
        // The change into the field ends when its second phase has run.
        runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); });
        ASSERT_EQ(currentSceneId(), demo::FIELD);
        ASSERT_FALSE(changing());
        // The first key pressed gives player 1 the keyboard: a tap of a key
        // the hero does not use, so that the cases' first keys count.
        tap(GLFW_KEY_DOWN);
    }
    // On the field, with the hero standing: Up at the door takes it into the
    // garden, and the change runs out. Up is let go as the garden shows,
    // before the hero's drop there would let the door take it back.
    void takeTheFieldDoor() {
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr);
        ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
        place(h, demo::DOOR_X + 16.0f, feet(h).y);
        runFrames(2);
        press(GLFW_KEY_UP);
        ASSERT_GT(runUntil(30, [] { return currentSceneId() == demo::GARDEN; }), 0);
        release(GLFW_KEY_UP);
        ASSERT_GT(runUntil(60, [] { return !changing(); }), 0);
    }
    // The player ends as on closing its window and starts again on the same
    // folder, up to the title; the save folder stays.
    void restartAtTheTitle() {
        close();
        launch();
    }
    // A scene change, portal move or load fade is running (a change that a
    // scene end starts and a load leave the game running meanwhile).
    static bool changing() {
        const auto* layer = dynamic_cast<const GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return GameManager::getInstance()->isSceneChanging() ||
               (layer && layer->getTransitionState() != GameScene::TransitionState::Idle);
    }
    void TearDown() override {
        close();
        PlayerFixture::TearDown();
    }

    // Keys as the window reports them: held down until released.
    void press(int glfwKey) {
        key_(glfwKey, GLFW_PRESS);
        _held.push_back(glfwKey);
    }
    void release(int glfwKey) {
        key_(glfwKey, GLFW_RELEASE);
        std::erase(_held, glfwKey);
    }
    // A key pressed for one frame, then let go.
    void tap(int glfwKey) {
        press(glfwKey);
        runFrames(1);
        release(glfwKey);
    }
    // Runs frames until the predicate holds, at most `limit`; the number
    // run, or -1 when it never held.
    template <typename Predicate>
    static int runUntil(int limit, Predicate holds) {
        for (int frame = 1; frame <= limit; ++frame) {
            runFrames(1);
            if (holds()) return frame;
        }
        return -1;
    }

    static std::vector<zerv::Object*> objectsOf(int objectId) {
        std::vector<zerv::Object*> found;
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer) return found;
        for (const auto& object : layer->getObjectList()) {
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                found.push_back(object.get());
        }
        return found;
    }
    static zerv::Object* hero() {
        const std::vector<zerv::Object*> heroes = objectsOf(demo::HERO);
        return heroes.size() == 1 ? heroes.front() : nullptr;
    }
    // An object's position is its feet, in scene pixels (x right, y down).
    static engine::Vec2 feet(const zerv::Object* object) { return object->getPosition(); }
    // Puts the object at a scene point as a loaded save does: the position,
    // the positions of the last frame and the position variables, so that
    // nothing takes it for a move through what lies between.
    static void place(zerv::Object* object, float x, float y) {
        const engine::Vec2 p(x, y);
        object->setPosition(p);
        object->setOldPosition(p);
        object->setPremoveObjectPosition(p);
        zerv::data::PlayObjectData* play = object->getPlayObjectData();
        using zerv::data::EnumObjectSystemVariable;
        for (const auto& [id, value] :
             {std::pair{EnumObjectSystemVariable::X, x}, std::pair{EnumObjectSystemVariable::Y, y}})
            play->getVariableData(static_cast<int>(id))->setExternalValue(value);
    }
    static double hp(const zerv::Object* object) {
        return object->getPlayObjectData()
            ->getVariableData(static_cast<int>(zerv::data::EnumObjectSystemVariable::HP))
            ->getValue();
    }
    static int actionOf(const zerv::Object* object) {
        const zerv::ObjectAction* action = object->getCurrentObjectAction();
        return action ? action->getId() : -1;
    }

    // The lines of the action console that report an error.
    static std::string consoleErrors() {
        std::string errors;
        for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            if (line.find("rror") != std::string::npos) errors += line + "\n";
        return errors;
    }

private:
    // The player ends as on closing its window. What held textures of the
    // window goes too: the draw queue (the next window would draw what it
    // kept) and the caches that find textures by file name.
    void close() {
        for (int key : _held) key_(key, GLFW_RELEASE);
        _held.clear();
        _app.reset();
        GameManager::purge();
        engine::Renderer::destroyInstance();
        engine::Director::purge();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
    // The logo, then the flow's first change: the title shows when it ends.
    void launch() {
        _app =
            std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        _app->initGLContextAttrs();
        ASSERT_TRUE(_app->applicationDidFinishLaunching());
        runUntil(200, [] { return currentSceneId() == demo::TITLE && !changing(); });
        ASSERT_EQ(currentSceneId(), demo::TITLE);
        ASSERT_FALSE(changing());
    }
    static void key_(int glfwKey, int action) {
        engine::InputDispatcher::getInstance()->queueKey(glfwKey, glfwGetKeyScancode(glfwKey), action);
    }

    std::unique_ptr<AppDelegate> _app;
    std::vector<int> _held;
};

}  // namespace e2etest
