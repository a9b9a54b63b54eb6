// Loaded saves put objects that the physics world or a template move drives
// back where they were saved, and timers counting loaded variables go on
// counting the live ones.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/JsonFile.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SceneData.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

using Switch = zerv::data::EnumProjectSystemSwitch;
using Variable = zerv::data::EnumProjectSystemVariable;

constexpr float FRAME = 1.0f / 60.0f;
constexpr int HERO = 1;     // a player the physics world moves
constexpr int CRATE = 2;    // a placed object the physics world moves
constexpr int PATROL = 3;   // a placed object on an endless template move
constexpr int SCORE = 30;   // a common variable
constexpr int FUEL = 2000;  // a variable of the crate's own

// An object of the 16 x 16 wall-area animation.
std::string objectJson(int id, const std::string& name, const std::string& members) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "folder": false, "appearCondition": 1, "animationId": 10, "initialActionId": 1, )" +
           members + "}";
}

std::string placed(int id, int objectId, int x, int y) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "name": "p", "folder": false, "partType": 0, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "objectId": )" +
           std::to_string(objectId) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "scalingX": 100, "scalingY": 100})";
}

// Scene 10, without gravity, holds the three objects; the flow starts there.
std::string projectJson() {
    const std::string physics = R"("physicsSettingFlag": true,
        "physicsSetting": {"physicsAffected": true, "density": 1, "mass": 1, "friction": 0.5})";
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "gameInformation": {"title": "Restore", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "variableList": [{"id": 30, "name": "score", "folder": false, "initialValue": 0, "toBeSaved": true,
                        "memo": ""}],
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}],
        "flowLinkList": [{"id": 1, "screenIdPair": [1, 2], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [],
        "startPointGroup": 0, "inputConditionList": [], "switchVariableChanged": false,
        "switchVariableConditionList": [], "memo": "", "changeConditionType": 0, "noInput": false,
        "useInput": false, "sceneTerminated": false, "timeElapsed": false, "timeElapsed300": 0}]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "objectGroup": ["Players", "Things"],
      "imageList": [{"id": 1, "name": "box", "folder": false, "filename": "img/box.png"}],
      "animationList": [{"id": 10, "name": "box", "folder": false, "type": 0,
        "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
        "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
          "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
          "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
            {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
      "objectList": [)" +
           objectJson(
               HERO, "Hero",
               R"("group": 0, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}], )" + physics) +
           "," +
           objectJson(CRATE, "Crate",
                      R"("group": 1, "actionList": [{"id": 1, "name": "Rest", "animMotionId": 1}],
             "variableList": [{"id": 2000, "name": "fuel", "folder": false, "initialValue": 0, "toBeSaved": true}], )" +
                          physics) +
           "," + objectJson(PATROL, "Patrol", R"("group": 1, "horizontalMove": 2, "verticalMove": 2,
             "actionList": [{"id": 1, "name": "Walk", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100,
               "objCommandList": [{"id": 1, "commandType": 0,
                 "templateMove": {"moveType": 0, "horizontalMoveStartRight": true, "horizontalInfinite": true}}]}])") +
           R"(],
      "sceneList": [
        {"id": 10, "name": "Yard", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
         "gravityAccel": 0, "disableLimitArea": true,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [)" +
           placed(5, HERO, 100, 100) + "," + placed(6, CRATE, 200, 100) + "," + placed(7, PATROL, 300, 60) +
           R"(]}]})";
}

// The player's game layer on the fixture project, stepped frame by frame.
class SaveRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, projectJson());
        std::filesystem::create_directories(dir.path() + "Game/img");
        ASSERT_TRUE(testsupport::writePngFile(
            dir.path() + "Game/img/box.png", 16, 16,
            std::vector<engine::Color4B>(16 * 16, engine::Color4B(200, 120, 40, 255))));
        ASSERT_TRUE(manager()->loadJsonFile(path));
        canvas = manager()->createCanvas(0, false);
        ASSERT_NE(canvas, nullptr);
        canvas->onEnter();
        layer = dynamic_cast<GameScene*>(manager()->getCurrentLayer());
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i < 6 && (sceneId() != 10 || manager()->isSceneChanging()); ++i) frame();
        ASSERT_EQ(sceneId(), 10);
        setSlot(1);
    }
    void TearDown() override {
        if (canvas) canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    static GameManager* manager() { return GameManager::getInstance(); }
    static zerv::Scene* scene() { return manager()->getCurrentScene(); }
    static int sceneId() {
        return scene() && scene()->getSceneData() ? scene()->getSceneData()->getId() : -1;
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->getActionManager()->update(FRAME);
            manager()->update(FRAME);
            layer->update(FRAME);
        }
    }
    static zerv::data::PlayVariableData* variable(int id) {
        return manager()->getPlayData()->getCommonVariableData(id);
    }
    static void setSlot(double slot) { variable(static_cast<int>(Variable::FileSlot))->setValue(slot); }
    void request(Switch id) {
        manager()->getPlayData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        frame();
    }
    static zerv::Object* firstOf(int objectId) {
        if (!scene()) return nullptr;
        for (const auto& object : scene()->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                return object.get();
        return nullptr;
    }
    // Moves an object and, with it, the body that drives it.
    static void moveTo(zerv::Object& object, const engine::Vec2& position) {
        object.setPosition(position);
        if (engine::Node* body = object.getphysicsNode())
            body->setPosition(zerv::Scene::getPositionCocos2dFromScene(position, scene()));
    }
    // Where the slot's record of an object says it stood.
    static engine::Vec2 savedPlace(int objectId) {
        const std::string path = manager()->getSaveFilePath(1);
        rapidjson::Document document;
        EXPECT_TRUE(JsonFile::parse(apptest::readFile(path), document, path));
        const auto matches = [objectId](const rapidjson::Value& record) {
            return record.IsObject() && record.HasMember("objectId") &&
                   record["objectId"].GetInt() == objectId;
        };
        for (const auto& member : document["playerDataList"].GetObject())
            if (matches(member.value)) return {member.value["px"].GetFloat(), member.value["py"].GetFloat()};
        for (const auto& record : document["initObjDataList"].GetArray())
            if (matches(record)) return {record["px"].GetFloat(), record["py"].GetFloat()};
        ADD_FAILURE() << "no record of object " << objectId;
        return {};
    }

    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;
    GameScene* layer = nullptr;

private:
    std::string _writable;
};

TEST_F(SaveRestoreTest, ObjectsThatPhysicsOrATemplateMoveDriveStandWhereTheyWereSavedAFrameAfterTheLoad) {
    // The patrol's action starts its walk again from the saved place: it is
    // no further from it than the walk takes it (2 pixels a frame) in the
    // frame after the load, and in the two settle passes of a load that
    // makes the scene again.
    constexpr float PATROL_STEP = 2.0f;
    struct Case {
        const char* name;
        int objectId;
        int bits;
        float reach;  // how far from the saved place it may stand
    };
    const Case cases[] = {
        {"player body, objects only", HERO, 8, 0.5f},
        {"player body, everything", HERO, 15, 0.5f},
        {"placed body, objects only", CRATE, 8, 0.5f},
        {"placed body, everything", CRATE, 15, 0.5f},
        {"template move, objects only", PATROL, 8, PATROL_STEP + 0.5f},
        {"template move, everything", PATROL, 15, 3.0f * PATROL_STEP + 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* object = firstOf(c.objectId);
        ASSERT_NE(object, nullptr);
        moveTo(*object, engine::Vec2(150.0f, 120.0f));
        frame();
        request(Switch::SaveFile);
        const engine::Vec2 saved = savedPlace(c.objectId);

        // Elsewhere for a few frames, then loaded.
        moveTo(*object, engine::Vec2(20.0f, 30.0f));
        frame(3);
        ASSERT_NE(object->getPosition(), saved);
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        ASSERT_EQ(manager()->getLoadBit(), 15);
        frame();
        zerv::Object* loaded = firstOf(c.objectId);
        ASSERT_NE(loaded, nullptr);
        EXPECT_NEAR(loaded->getPosition().x, saved.x, c.reach);
        EXPECT_NEAR(loaded->getPosition().y, saved.y, 0.5f);
        if (const engine::Node* body = loaded->getphysicsNode()) {
            const engine::Vec2 bodyPlace =
                zerv::Scene::getPositionSceneFromCocos2d(body->getPosition(), scene());
            EXPECT_NEAR(bodyPlace.x, saved.x, 0.5f);
            EXPECT_NEAR(bodyPlace.y, saved.y, 0.5f);
        }
    }
}

TEST_F(SaveRestoreTest, ATimerCountsTheLiveVariableAfterALoadAndEndingItEndsIt) {
    struct Case {
        const char* name;
        int bits;
        bool common;  // the common score, else the crate's fuel
    };
    const Case cases[] = {
        {"common variable, variables loaded", 1, true},
        {"object variable, objects loaded", 8, false},
        {"both loaded", 9, true},
        {"both loaded, object variable", 9, false},
    };
    const auto live = [](bool common) {
        if (common) return variable(SCORE);
        zerv::Object* crate = firstOf(CRATE);
        return crate && crate->getPlayObjectData() ? crate->getPlayObjectData()->getVariableData(FUEL)
                                                   : nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(live(c.common), nullptr);
        live(c.common)->setValue(100.0);
        request(Switch::SaveFile);
        // Counting up from 0 while the game goes on, then loaded: the
        // variable is 100 again and the timer goes on counting it.
        scene()->startVariableTimer(live(c.common), true, 0.0);
        frame(30);
        ASSERT_LT(live(c.common)->getValue(), 100.0);
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        zerv::data::PlayVariableData* variable = live(c.common);
        ASSERT_NE(variable, nullptr);
        ASSERT_EQ(scene()->getVariableTimerList().size(), 1u);
        EXPECT_EQ(scene()->getVariableTimerList()[0]->getVariableData(), variable);
        const double loaded = variable->getValue();
        EXPECT_GE(loaded, 100.0);
        EXPECT_LT(loaded, 101.0);
        frame(60);
        EXPECT_NEAR(variable->getValue(), loaded + 1.0, 0.1);

        scene()->endVariableTimer(variable);
        EXPECT_TRUE(scene()->getVariableTimerList().empty());
        const double ended = variable->getValue();
        frame(30);
        EXPECT_EQ(variable->getValue(), ended);
    }
}

}  // namespace
