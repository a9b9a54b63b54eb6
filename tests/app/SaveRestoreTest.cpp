// Loaded saves put objects that the physics world or a template move drives
// back where they were saved, and timers counting loaded variables go on
// counting the live ones.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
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
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "input/InputManager.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/ObjectPhysicsAnchors.h"
#include "object/ObjectTemplateMove.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

using Switch = zerv::data::EnumProjectSystemSwitch;
using Variable = zerv::data::EnumProjectSystemVariable;

// The time step of each simulated frame. The timer test relies on it: 30 frames are half a second
// and 60 are one second.
constexpr float FRAME = 1.0f / 60.0f;
constexpr int HERO = 1;     // a player the physics world moves
constexpr int CRATE = 2;    // a placed object the physics world moves
constexpr int PATROL = 3;   // a placed object on an endless template move
constexpr int BEARER = 4;   // a placed object that carries a lantern, its connected child
constexpr int LANTERN = 5;  // hangs a disk on a rope from a fixed anchor
constexpr int DRIFTER = 6;  // a placed object that hangs the same, and goes at HP 0
constexpr int SCORE = 30;   // a common variable
constexpr int FUEL = 2000;  // a variable of the crate's own

// An object of the 16 x 16 wall-area animation.
std::string objectJson(int id, const std::string& name, const std::string& members) {
    // The members are pasted in as raw JSON after a trailing comma, so they must not be empty and
    // must not end in a comma themselves.
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "folder": false, "appearCondition": 1, "animationId": 10, "initialActionId": 1, )" +
           members + "}";
}

// A disk of radius 5 at the object, and a rope to it from a fixed anchor 40
// pixels above (an object's parts are keyed by their priority).
std::string hangingParts() {
    // The appearance members that the disk and the rope have in common; each part adds its own
    // shape and physics after them.
    const std::string look =
        R"("coloring": true, "a": 255, "r": 200, "g": 40, "b": 40, "imageId": -1, "placementType": 0,
           "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "nonCollisionGroup": [])";
    // Wraps type-specific members in a part record. The id is used as the priority as well, so the
    // two parts get different keys, and key names the nested object that holds the members.
    const auto part = [](int id, int type, const std::string& key, const std::string& members) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": "p", "folder": false, "partType": 1,
            "visible": true, "locked": false, "layerIndex": 0, "priority": )" +
               std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, ")" + key + R"(": {)" +
               members + "}}";
    };
    // The disk is part 1, with a width and height of 10 for its radius of 5. The rope is part 2:
    // its first end names part 0 and sits at y -40, the fixed anchor, and its second end names
    // part 1, the disk.
    return part(1, 0, "disk", look + R"(, "x": 0, "y": 0, "width": 10, "height": 10, "rotation": 0,
               "density": 1, "mass": 1, "friction": 0.5, "repulsion": 0)") +
           "," + part(2, 3, "rope", look + R"(, "length": 2, "width": 4, "pointList": [], "connectId1": 0,
               "connectSubId1": -1, "connectX1": 0, "connectY1": -40, "connectId2": 1, "connectSubId2": -1,
               "connectX2": 0, "connectY2": 0)");
}

std::string placed(int id, int objectId, int x, int y) {
    // The first id is that of the scene part and objectId is the definition it shows, so placed(6,
    // CRATE, 200, 100) puts the crate at 200, 100 as part 6.
    return R"({"id": )" + std::to_string(id) +
           R"(, "name": "p", "folder": false, "partType": 0, "layerIndex": 0,
        "visible": true, "locked": false, "priority": 1, "objectId": )" +
           std::to_string(objectId) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "scalingX": 100, "scalingY": 100})";
}

// Scene 10, without gravity, holds the three objects; the flow starts there.
std::string projectJson() {
    // Marks an object as affected by physics, so that the world drives its body; the hanging
    // objects leave this setting empty and drive their bodies themselves.
    const std::string physics = R"("physicsSettingFlag": true,
        "physicsSetting": {"physicsAffected": true, "density": 1, "mass": 1, "friction": 0.5})";
    // A body the object drives, with its hanging parts.
    const std::string hanging =
        R"("physicsSettingFlag": true, "physicsSetting": {}, "physicsPartList": [)" + hangingParts() + "]";
    // The flow goes from a first screen without a scene to scene 10 over a link with no effects,
    // durations or conditions, so SetUp gets there in a few frames. Without gravity a body at rest
    // stays where it was put, which lets the tests compare places within half a pixel. The scene
    // is two screens or 640 pixels wide, enough for the drifter at x 520.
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
           "," +
           objectJson(BEARER, "Bearer",
                      R"("group": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
             "connectSettingFlag": true, "connectSettingList": [{"id": 1, "name": "lantern", "objectId": 5,
               "objectSwitch": true, "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 0,
               "adjustX": 0, "adjustY": 0, "childObject": true}])") +
           "," +
           objectJson(
               LANTERN, "Lantern",
               R"("group": 1, "actionList": [{"id": 1, "name": "Hang", "animMotionId": 1}], )" + hanging) +
           "," +
           objectJson(DRIFTER, "Drifter",
                      R"("group": 1, "hp": 10, "maxHp": 10, "disappearWhenHp0": true,
             "actionList": [{"id": 1, "name": "Hang", "animMotionId": 1}], )" +
                          hanging) +
           R"(],
      "sceneList": [
        {"id": 10, "name": "Yard", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
         "gravityAccel": 0, "disableLimitArea": true,
         "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
         "scenePartList": [)" +
           placed(5, HERO, 100, 100) + "," + placed(6, CRATE, 200, 100) + "," + placed(7, PATROL, 300, 60) +
           "," + placed(8, BEARER, 420, 120) + "," + placed(9, DRIFTER, 520, 120) + R"(]}]})";
}

// The player's game layer on the fixture project, stepped frame by frame.
class SaveRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from new singletons, since their state would otherwise carry over from an earlier
        // test in the same process.
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        // The file utilities are not purged between tests, so their writable path is remembered
        // here and put back in TearDown.
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        // Points the writable path into the temporary directory, before the game is loaded and
        // anything can be saved.
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, projectJson());
        std::filesystem::create_directories(dir.path() + "Game/img");
        // The picture is 16 x 16 like the wall area in the animation, and the pixel buffer has to
        // hold exactly 16 * 16 colours.
        ASSERT_TRUE(testsupport::writePngFile(
            dir.path() + "Game/img/box.png", 16, 16,
            std::vector<engine::Color4B>(16 * 16, engine::Color4B(200, 120, 40, 255))));
        // The project must be loaded before the canvas is created, because the canvas starts the
        // game from it.
        ASSERT_TRUE(manager()->loadJsonFile(path));
        canvas = manager()->createCanvas(0, false);
        ASSERT_NE(canvas, nullptr);
        // The canvas is entered by hand, as no engine loop shows it here. TearDown makes the
        // matching call to onExit.
        canvas->onEnter();
        layer = dynamic_cast<GameScene*>(manager()->getCurrentLayer());
        ASSERT_NE(layer, nullptr);
        // Steps until the flow has reached scene 10 and the change is over. The limit of six
        // frames keeps a flow that gets stuck from looping forever; the assertion below then
        // fails.
        for (int i = 0; i < 6 && (sceneId() != 10 || manager()->isSceneChanging()); ++i) frame();
        ASSERT_EQ(sceneId(), 10);
        // Slot 1 is the default for the tests, and savedPlace reads only that slot.
        setSlot(1);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp stopped it early, so the canvas may still
        // be null.
        if (canvas) canvas->onExit();
        // Lets go of the canvas before the singletons are purged, so it does not outlive them
        // through this reference.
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
        // Gives -1 when there is no scene or it has no data, so the loop in SetUp can compare ids
        // during a scene change without checking for null.
        return scene() && scene()->getSceneData() ? scene()->getSceneData()->getId() : -1;
    }
    void frame(int count = 1) {
        // One frame is three updates in a fixed order: the running actions, the manager, then the
        // game layer. It needs the layer to be set, so SetUp calls it only after the layer was
        // checked.
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->getActionManager()->update(FRAME);
            manager()->update(FRAME);
            layer->update(FRAME);
        }
    }
    // Looks the variable up in the current play data on each call. Keep no result across a load;
    // ask again to get the live entry.
    static zerv::data::PlayVariableData* variable(int id) {
        return manager()->getPlayData()->getCommonVariableData(id);
    }
    // The game reads the slot for saving and loading from a system variable, so choosing a slot
    // means setting that variable before the request.
    static void setSlot(double slot) { variable(static_cast<int>(Variable::FileSlot))->setValue(slot); }
    // Switches on a system switch and steps one frame, in which the game carries out the request.
    // After a save the slot file can be read at once, and after a load the restored objects are
    // already there.
    void request(Switch id) {
        manager()->getPlayData()->getCommonSwitchData(static_cast<int>(id))->setValue(true);
        frame();
    }
    // Finds the first object in the scene made from the given definition, or null if there is none
    // or no scene. The pointer owns nothing and can dangle after a load that makes the scene
    // again.
    static zerv::Object* firstOf(int objectId) {
        if (!scene()) return nullptr;
        for (const auto& object : scene()->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                return object.get();
        return nullptr;
    }
    // Moves an object and, with it, the body that drives it.
    static void moveTo(zerv::Object& object, const engine::Vec2& position) {
        // Both places are set: with only the object moved, the body would pull it back on a later
        // step. The body's place is in the engine's coordinates, so the scene position is
        // converted first. An object without a physics node, such as the patrol, needs only the
        // first line.
        object.setPosition(position);
        if (engine::Node* body = object.getphysicsNode())
            body->setPosition(zerv::Scene::getPositionCocos2dFromScene(position, scene()));
    }
    // Where the slot's record of an object says it stood.
    static engine::Vec2 savedPlace(int objectId) {
        const std::string path = manager()->getSaveFilePath(1);
        rapidjson::Document document;
        EXPECT_TRUE(JsonFile::parse(apptest::readFile(path), document, path));
        // Skips entries that are no objects or carry no objectId, so the typed reads after a match
        // find what they expect.
        const auto matches = [objectId](const rapidjson::Value& record) {
            return record.IsObject() && record.HasMember("objectId") &&
                   record["objectId"].GetInt() == objectId;
        };
        // Players are saved in an object keyed by member name, placed objects in an array. The
        // hero is found here; crate, patrol and drifter are found in the list below.
        for (const auto& member : document["playerDataList"].GetObject())
            if (matches(member.value)) return {member.value["px"].GetFloat(), member.value["py"].GetFloat()};
        for (const auto& record : document["initObjDataList"].GetArray())
            if (matches(record)) return {record["px"].GetFloat(), record["py"].GetFloat()};
        // A function that returns a value cannot use the fatal assertions, so it records a failure
        // and gives back the origin.
        ADD_FAILURE() << "no record of object " << objectId;
        return {};
    }

    // Like firstOf, but returns all matches, so a test can tell one restored object from a
    // leftover or a duplicate by the size of the result.
    static std::vector<zerv::Object*> allOf(int objectId) {
        std::vector<zerv::Object*> found;
        if (!scene()) return found;
        for (const auto& object : scene()->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                found.push_back(object.get());
        return found;
    }
    static zerv::SceneLayer* sceneLayer(int id) { return scene() ? scene()->getSceneLayer(id) : nullptr; }
    // Compares by address, so it asks for this very object and not for one of the same kind.
    static bool holds(const zerv::SceneLayer::ObjectList& list, const zerv::Object* object) {
        return std::any_of(list.begin(), list.end(),
                           [object](const auto& entry) { return entry.get() == object; });
    }
    // The bodies an object brings into the world: its own, its physics
    // parts' and its fixed anchors'.
    static std::vector<engine::RefPtr<engine::PhysicsBody>> bodiesOf(zerv::Object& object) {
        // The references keep the bodies alive after their object is gone, so a test can still
        // look for them in the world once they have been taken out.
        std::vector<engine::RefPtr<engine::PhysicsBody>> bodies;
        // Held in a std::function because the walk calls itself for each child.
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            if (auto* body = node.getPhysicsBody<engine::PhysicsBody>()) {
                // A body that can be reached by more than one route is listed once, so the size of
                // the result is a true count.
                if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.emplace_back(body);
            }
            for (const auto& child : node.getChildren()) walk(*child);
        };
        walk(object);
        // Physics parts and fixed anchors hang on the layer and not below the object, so walking
        // the object alone would miss them. For the lantern the three walks find at least four
        // bodies: its own, the disk, the rope and the anchor.
        for (const auto& part : object.getPhysicsPartsList()) walk(*part);
        if (const zerv::ObjectPhysicsAnchors* anchors = zerv::ObjectPhysicsAnchors::find(object))
            for (const auto& anchor : anchors->getAnchorList()) walk(*anchor);
        return bodies;
    }
    static size_t inWorld(const std::vector<engine::RefPtr<engine::PhysicsBody>>& bodies) {
        // Counts how many of the given bodies the world still holds. A result equal to the size of
        // the list means that all are in it, and 0 that none is left.
        const auto& all = manager()->getPhysicsWorld()->getAllBodies();
        return static_cast<size_t>(std::count_if(bodies.begin(), bodies.end(), [&all](const auto& body) {
            return std::find(all.begin(), all.end(), body) != all.end();
        }));
    }
    static size_t worldBodies() { return manager()->getPhysicsWorld()->getAllBodies().size(); }
    // The slot file of a slot, as a document, and written back.
    static rapidjson::Document readSlot(int slot) {
        // Reads the file of the given slot and hands the document to the caller, who may edit it
        // and write it to the same or another slot with writeSlot.
        const std::string path = manager()->getSaveFilePath(slot);
        rapidjson::Document document;
        EXPECT_TRUE(JsonFile::parse(apptest::readFile(path), document, path));
        return document;
    }
    static void writeSlot(int slot, const rapidjson::Document& document) {
        std::string error;
        EXPECT_TRUE(JsonFile::write(manager()->getSaveFilePath(slot), document, &error)) << error;
    }

    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;
    GameScene* layer = nullptr;

private:
    std::string _writable;
};

// Each case saves an object, moves it away, loads, and compares its place one frame later with the
// one in the save file. The cases run in one scene after another, so each begins in whatever the
// previous load left.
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
    // The load bits add up: 1 is for variables, 2 for switches, 4 for the scene's state and 8 for
    // objects, so 15 loads everything. The reach of the last case is one frame and two settle
    // passes at 2 pixels each plus half a pixel, 3 * 2 + 0.5 = 6.5.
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
        // Looked up again in each case, because a load of everything makes new objects.
        zerv::Object* object = firstOf(c.objectId);
        ASSERT_NE(object, nullptr);
        moveTo(*object, engine::Vec2(150.0f, 120.0f));
        // One frame lets object and body settle on the new place before it is saved.
        frame();
        request(Switch::SaveFile);
        // The expected place is read from the file and not from the object, since the patrol walks
        // on and may have moved again since it was written.
        const engine::Vec2 saved = savedPlace(c.objectId);

        // Elsewhere for a few frames, then loaded.
        moveTo(*object, engine::Vec2(20.0f, 30.0f));
        frame(3);
        // Without this check a load that restored nothing could pass, because the object would
        // already stand at the saved place.
        ASSERT_NE(object->getPosition(), saved);
        // The bits must be set before the request, which reads them when it loads.
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        // A load puts the bits back to 15, so a choice of parts holds for one load only and has to
        // be made again before the next.
        ASSERT_EQ(manager()->getLoadBit(), 15);
        frame();
        // After a load of everything the earlier pointer may belong to a discarded object, so the
        // search is made again.
        zerv::Object* loaded = firstOf(c.objectId);
        ASSERT_NE(loaded, nullptr);
        // Only x gets the larger reach, because the patrol walks sideways; y must match within
        // half a pixel for all the objects.
        EXPECT_NEAR(loaded->getPosition().x, saved.x, c.reach);
        EXPECT_NEAR(loaded->getPosition().y, saved.y, 0.5f);
        // The body is compared too, in scene coordinates. One left at the old place would drag its
        // object away on a later step, even if the object looks right now.
        if (const engine::Node* body = loaded->getphysicsNode()) {
            const engine::Vec2 bodyPlace =
                zerv::Scene::getPositionSceneFromCocos2d(body->getPosition(), scene());
            EXPECT_NEAR(bodyPlace.x, saved.x, 0.5f);
            EXPECT_NEAR(bodyPlace.y, saved.y, 0.5f);
        }
    }
}

TEST_F(SaveRestoreTest, ALoadIntoTheRunningSceneEndsTheTemplateMoveThatRanBeforeIt) {
    // Loads that keep the scene (no scene state) restore into the patrol
    // that walks: its move must not carry it on from before the load. Its
    // action stays the same, so nothing starts the walk again.
    using State = zerv::ObjectTemplateMove::EnumState;
    constexpr float PATROL_STEP = 2.0f;
    struct Case {
        const char* name;
        int bits;
    };
    // Neither value contains bit 4, so the running scene stays: 8 is objects alone, and 11 is 8 +
    // 2 + 1.
    const Case cases[] = {{"objects", 8}, {"objects, switches and variables", 11}};
    // Slot 2: the scene as it starts, to begin each case from.
    setSlot(2);
    // Saved once while the patrol still walks. Each case ends with the patrol standing, so the
    // next one loads this slot in full to get a walking patrol back.
    request(Switch::SaveFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSlot(2);
        request(Switch::LoadFile);
        // Gives the new scene three frames to start the patrol's action and with it the walk.
        frame(3);
        zerv::Object* patrol = firstOf(PATROL);
        ASSERT_NE(patrol, nullptr);
        zerv::ObjectTemplateMove* move = patrol->getObjectTemplateMove();
        ASSERT_NE(move, nullptr);
        // Walking: its move steers it by a forced direction.
        ASSERT_NE(move->getObjCommand(), nullptr);
        // These checks matter as preconditions: if the walk were not running before the load,
        // finding it ended afterwards would prove nothing.
        ASSERT_EQ(move->getState(), State::Moving);
        ASSERT_TRUE(patrol->getObjectMovement()->getDirectionForceFlag());
        // Back to slot 1 for the save under test, so that slot 2 keeps its starting state and
        // savedPlace reads the right file.
        setSlot(1);
        request(Switch::SaveFile);
        const engine::Vec2 saved = savedPlace(PATROL);
        // Three frames at 2 pixels carry the patrol about 6 pixels from the saved place, well over
        // the 1 pixel asked for below.
        frame(3);
        ASSERT_GT(std::fabs(patrol->getPosition().x - saved.x), 1.0f);

        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        ASSERT_EQ(firstOf(PATROL), patrol) << "restored into the object it was";
        // The object keeps its move as well, so the pointer taken before the load can be used for
        // the checks that follow.
        ASSERT_EQ(patrol->getObjectTemplateMove(), move);
        // An exact comparison is possible because the walk makes no step between the load and the
        // end of the request's frame.
        EXPECT_EQ(patrol->getPosition(), saved);
        // Loaded, the move is ending; its next update ends it, which lets
        // go of the forced direction.
        EXPECT_EQ(move->getState(), State::Ending);
        // The command is held while the move is ending and goes only with its next update, so code
        // that looks in between still finds it.
        EXPECT_NE(move->getObjCommand(), nullptr);
        frame();
        EXPECT_EQ(move->getState(), State::Idle);
        EXPECT_EQ(move->getObjCommand(), nullptr);
        EXPECT_FALSE(patrol->getObjectMovement()->getDirectionForceFlag());
        // That frame's move was made before the end: one step at most.
        EXPECT_NEAR(patrol->getPosition().x, saved.x, PATROL_STEP + 0.01f);
        EXPECT_NEAR(patrol->getPosition().y, saved.y, 0.01f);
        // Then it stands.
        const engine::Vec2 stands = patrol->getPosition();
        // A walk that still ran would cover about 20 pixels in ten frames, so an unchanged place
        // shows that nothing started it again.
        frame(10);
        EXPECT_EQ(patrol->getPosition(), stands);
        EXPECT_EQ(move->getState(), State::Idle);
    }
}

// A load may replace the variable a timer counts. The timer has to follow to the live entry, go on
// counting there, and still be found when it is ended through that entry.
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
    // Fetches the variable of the case anew at each call: the score from the common play data, or
    // the fuel from the crate as it now stands in the scene. It gives null if the crate or its
    // play data is gone.
    const auto live = [](bool common) {
        if (common) return variable(SCORE);
        zerv::Object* crate = firstOf(CRATE);
        return crate && crate->getPlayObjectData() ? crate->getPlayObjectData()->getVariableData(FUEL)
                                                   : nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(live(c.common), nullptr);
        // The value 100 lies far above what the timer reaches before the load, so a restored value
        // cannot be mistaken for a counted one.
        live(c.common)->setValue(100.0);
        request(Switch::SaveFile);
        // Counting up from 0 while the game goes on, then loaded: the
        // variable is 100 again and the timer goes on counting it.
        scene()->startVariableTimer(live(c.common), true, 0.0);
        // Half a second of counting from 0 gives about 0.5, which shows that the timer has
        // overwritten the saved 100 before the load.
        frame(30);
        ASSERT_LT(live(c.common)->getValue(), 100.0);
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        // This local hides the helper function of the same name for the rest of the loop body. It
        // is fetched after the load on purpose, since the old pointer may no longer be the live
        // entry.
        zerv::data::PlayVariableData* variable = live(c.common);
        ASSERT_NE(variable, nullptr);
        // Exactly one timer: the load neither dropped it nor added a second one for the same
        // variable.
        ASSERT_EQ(scene()->getVariableTimerList().size(), 1u);
        EXPECT_EQ(scene()->getVariableTimerList()[0]->getVariableData(), variable);
        const double loaded = variable->getValue();
        // The frame that loads may also count a little, so the value is accepted from 100 up to
        // just under 101.
        EXPECT_GE(loaded, 100.0);
        EXPECT_LT(loaded, 101.0);
        // Sixty frames of a sixtieth of a second add 1.0; the tolerance of 0.1 allows for about
        // six frames of difference.
        frame(60);
        EXPECT_NEAR(variable->getValue(), loaded + 1.0, 0.1);

        // The timer is ended through the live variable, so this works only if the timer has taken
        // over that entry. It also leaves the list empty for the next case, which expects a single
        // timer again.
        scene()->endVariableTimer(variable);
        EXPECT_TRUE(scene()->getVariableTimerList().empty());
        const double ended = variable->getValue();
        // Half a second more would add about 0.5 if something still counted the variable.
        frame(30);
        EXPECT_EQ(variable->getValue(), ended);
    }
}

TEST_F(SaveRestoreTest, AConnectedObjectMadeAgainAfterALoadLeavesNoBodyOrFixedAnchorOfTheLoadedOneBehind) {
    struct Case {
        const char* name;
        int bits;
    };
    // The objects-only load is run again after the full one, to see that it also works in a scene
    // that was itself made by a load.
    const Case cases[] = {{"objects only", 8}, {"everything", 15}, {"objects only, again", 8}};
    frame(2);
    ASSERT_NE(sceneLayer(1), nullptr);
    ASSERT_EQ(allOf(LANTERN).size(), 1u);
    // The counts are taken once, before the loop, so anything left behind by one load stays
    // visible in all the later cases.
    const size_t bodies = worldBodies();
    const size_t joints = manager()->getPhysicsWorld()->getAllJoints().size();
    const size_t parts = sceneLayer(1)->getPhysicsObjectList().size();
    const size_t children = sceneLayer(1)->getChildrenCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lantern as saved: its body, its disk, its rope and the rope's
        // fixed anchor are in the world.
        zerv::Object* saved = allOf(LANTERN).front();
        // The list holds references to the old bodies, so they can still be asked for after the
        // load has replaced their lantern.
        const auto savedBodies = bodiesOf(*saved);
        ASSERT_GE(savedBodies.size(), 4u);
        // All of them must be in the world now; otherwise finding none of them after the load
        // would say nothing.
        ASSERT_EQ(inWorld(savedBodies), savedBodies.size());
        request(Switch::SaveFile);
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        // Two frames give the bearer time to connect its lantern again and the new parts time to
        // join the world.
        frame(2);

        // The bearer carries one lantern, made again from the loaded one.
        zerv::Object* bearer = firstOf(BEARER);
        ASSERT_NE(bearer, nullptr);
        const std::vector<zerv::Object*> lanterns = allOf(LANTERN);
        ASSERT_EQ(lanterns.size(), 1u);
        const auto* lantern = dynamic_cast<const zerv::ConnectObject*>(lanterns[0]);
        ASSERT_NE(lantern, nullptr);
        // The link is checked from both sides: the lantern names the bearer as its base, and the
        // bearer lists the lantern once as a connection and once as a child.
        EXPECT_EQ(lantern->getConnectBaseObject(), bearer);
        ASSERT_EQ(bearer->getConnectObjectList().size(), 1u);
        EXPECT_EQ(bearer->getConnectObjectList()[0].get(), lanterns[0]);
        ASSERT_EQ(bearer->getChildrenObjectList().size(), 1u);
        EXPECT_EQ(bearer->getChildrenObjectList()[0].get(), lanterns[0]);

        // The loaded one took its bodies and fixed anchor out of the world
        // and its parts off the layer.
        EXPECT_NE(lanterns[0], saved);
        EXPECT_EQ(inWorld(savedBodies), 0u);
        // The old bodies are gone and the total is unchanged, so the new lantern brought exactly
        // as many as the old one took away.
        EXPECT_EQ(worldBodies(), bodies);
        EXPECT_EQ(manager()->getPhysicsWorld()->getAllJoints().size(), joints);
        // (A load of the scene's state makes the scene again.)
        zerv::SceneLayer* front = sceneLayer(1);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->getPhysicsObjectList().size(), parts);
        EXPECT_EQ(front->getChildrenCount(), children);
        // The new lantern has as many bodies in the world as the saved one had, so none of its
        // parts was lost either.
        EXPECT_EQ(inWorld(bodiesOf(*lanterns[0])), savedBodies.size());
    }
}

// Edits a real save so that it names the same lantern several times along with children that do
// not exist, and checks that the load gives one lantern and one warning.
TEST_F(SaveRestoreTest, ChildrenAndConnectionsASaveNamesTwiceOrThatDoNotExistGiveOneLanternAndOneLine) {
    frame(2);
    request(Switch::SaveFile);
    rapidjson::Document document = readSlot(1);
    // Values added to a document must take their memory from its own allocator, which is why it is
    // passed to each copy and each PushBack.
    auto& allocator = document.GetAllocator();
    int bearers = 0;
    for (auto& record : document["initObjDataList"].GetArray()) {
        if (record["objectId"].GetInt() != BEARER) continue;
        ++bearers;
        // Its lantern named three times over, and a thousand children that
        // are nowhere.
        rapidjson::Value& connections = record["connectObject"];
        // The save must name the lantern once to begin with; two copies then make three.
        ASSERT_EQ(connections.Size(), 1u);
        for (int i = 0; i < 2; ++i)
            connections.PushBack(rapidjson::Value(connections[0], allocator), allocator);
        rapidjson::Value& children = record["childObject"];
        ASSERT_EQ(children.Size(), 1u);
        for (int i = 0; i < 1000; ++i) {
            // A deep copy of the real child, so that only the instance id differs. The first
            // element is read again on each pass, because PushBack may move the array's storage.
            rapidjson::Value child(children[0], allocator);
            // The ids run from 500000 to 500999, so each of the thousand children is a different
            // one.
            child["instanceId"].SetInt(500000 + i);
            children.PushBack(child, allocator);
        }
    }
    // Makes sure that exactly one record was changed, so the test cannot pass on an unedited save.
    ASSERT_EQ(bearers, 1);
    writeSlot(1, document);

    // Created after the save was made and edited, so it counts only the warnings of the load.
    testsupport::WarningCapture warnings;
    manager()->setLoadBit(8);
    request(Switch::LoadFile);
    frame(2);
    // The whole load gives a single line about the save data, with the thousand children summed up
    // in it as a number and not logged one by one.
    EXPECT_EQ(warnings.count("save data"), 1) << warnings.all();
    EXPECT_EQ(warnings.count("1000 child object(s)"), 1) << warnings.all();
    zerv::Object* bearer = firstOf(BEARER);
    ASSERT_NE(bearer, nullptr);
    const std::vector<zerv::Object*> lanterns = allOf(LANTERN);
    // The three connections and the one valid child all lead to the same lantern, so no copy may
    // appear in the scene or in the bearer's lists.
    ASSERT_EQ(lanterns.size(), 1u);
    ASSERT_EQ(bearer->getConnectObjectList().size(), 1u);
    EXPECT_EQ(bearer->getConnectObjectList()[0].get(), lanterns[0]);
    ASSERT_EQ(bearer->getChildrenObjectList().size(), 1u);
    EXPECT_EQ(bearer->getChildrenObjectList()[0].get(), lanterns[0]);
}

TEST_F(SaveRestoreTest, AnObjectLoadedOntoTheLayerOfItsRecordMovesThereWithItsFixedAnchorAndGoesFromThere) {
    frame(2);
    zerv::SceneLayer* front = sceneLayer(1);
    zerv::SceneLayer* back = sceneLayer(2);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    zerv::Object* drifter = firstOf(DRIFTER);
    ASSERT_NE(drifter, nullptr);
    ASSERT_EQ(drifter->getSceneLayer(), front);
    // Slot 1 holds the drifter on layer 1, where it stands; slot 2 the same
    // save with the drifter on layer 2, as a save made after it left its
    // layer. The loads are of the objects alone: the scene stays.
    request(Switch::SaveFile);
    // Edited in memory and written to slot 2 only, so the two slots differ in nothing but the
    // drifter's layer.
    rapidjson::Document document = readSlot(1);
    int records = 0;
    for (auto& record : document["initObjDataList"].GetArray()) {
        if (record["objectId"].GetInt() != DRIFTER) continue;
        record["layerId"].SetInt(2);
        ++records;
    }
    ASSERT_EQ(records, 1);
    writeSlot(2, document);

    const size_t bodies = worldBodies();
    const size_t joints = manager()->getPhysicsWorld()->getAllJoints().size();
    // Parts and children are summed over both layers: a move shifts them from one to the other,
    // while the sum must stay the same.
    const size_t parts = front->getPhysicsObjectList().size() + back->getPhysicsObjectList().size();
    const size_t children = front->getChildrenCount() + back->getChildrenCount();
    const size_t own = bodiesOf(*drifter).size();
    ASSERT_GE(own, 4u);
    // Remembered to check later that the drifter keeps the same holder for its anchors and does
    // not get a new one with each move.
    const zerv::ObjectPhysicsAnchors* holder = zerv::ObjectPhysicsAnchors::find(*drifter);
    ASSERT_NE(holder, nullptr);
    // True as soon as one of the drifter's parts is on the layer. The negative check therefore
    // means that none of them is there, and the positive one that at least one is.
    const auto holdsPart = [drifter](const zerv::SceneLayer& layer) {
        const auto& list = layer.getPhysicsObjectList();
        return std::any_of(
            drifter->getPhysicsPartsList().begin(), drifter->getPhysicsPartsList().end(),
            [&list](const auto& part) { return std::find(list.begin(), list.end(), part) != list.end(); });
    };
    // Ten rounds let small leftovers add up against counts taken before the first.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // The drifter starts on layer 1 and each round ends there, so loading slot 2 first makes
        // each load a real change of layer.
        for (const int slot : {2, 1}) {
            SCOPED_TRACE(slot);
            zerv::SceneLayer* to = slot == 2 ? back : front;
            zerv::SceneLayer* from = slot == 2 ? front : back;
            setSlot(slot);
            // Set before each load, since the load before it has put the bits back to 15.
            manager()->setLoadBit(8);
            request(Switch::LoadFile);
            frame();
            ASSERT_EQ(allOf(DRIFTER).size(), 1u);
            ASSERT_EQ(firstOf(DRIFTER), drifter) << "restored into the object it was";
            EXPECT_EQ(drifter->getSceneLayer(), to);
            // The drifter's own layer id, its layer pointer, the layers' two object lists and its
            // parent node all have to agree. If one were missed, the object would be drawn,
            // updated or removed on the wrong layer.
            EXPECT_EQ(drifter->getLayerId(), to->getLayerId());
            EXPECT_TRUE(holds(to->getObjectList(), drifter));
            EXPECT_TRUE(holds(to->getCreateObjectList(), drifter));
            EXPECT_FALSE(holds(from->getObjectList(), drifter));
            EXPECT_FALSE(holds(from->getCreateObjectList(), drifter));
            EXPECT_EQ(drifter->getParent(), to->getObjectSetNode());
            // Its fixed anchor is held, on the layer it joined; nothing of it
            // stays behind.
            const zerv::ObjectPhysicsAnchors* anchors = zerv::ObjectPhysicsAnchors::find(*drifter);
            ASSERT_EQ(anchors, holder) << "the holder of its anchors stays with it";
            ASSERT_EQ(anchors->getAnchorList().size(), 1u);
            // The anchor hangs directly on the layer, while the drifter hangs on the layer's
            // object node, so the two have to be moved separately.
            EXPECT_EQ(anchors->getAnchorList()[0]->getParent(), to);
            EXPECT_TRUE(holdsPart(*to));
            EXPECT_FALSE(holdsPart(*from));
            EXPECT_EQ(inWorld(bodiesOf(*drifter)), own);
            EXPECT_EQ(worldBodies(), bodies);
            EXPECT_EQ(manager()->getPhysicsWorld()->getAllJoints().size(), joints);
            EXPECT_EQ(front->getPhysicsObjectList().size() + back->getPhysicsObjectList().size(), parts);
            EXPECT_EQ(front->getChildrenCount() + back->getChildrenCount(), children);
        }
    }

    // Moved to layer 2, it goes from there: at HP 0 the layer's
    // disappearance step takes it, with its bodies and anchor.
    setSlot(2);
    manager()->setLoadBit(8);
    request(Switch::LoadFile);
    frame();
    ASSERT_EQ(drifter->getSceneLayer(), back);
    // Keeps the drifter alive after the layer drops it, because its pointer is still used below.
    const engine::RefPtr<zerv::Object> keep(drifter);
    const auto drifterBodies = bodiesOf(*drifter);
    // A copy of the list, taken while the drifter is still in the scene, so that the check at the
    // end does not depend on what its removal does to the original.
    const auto drifterParts = drifter->getPhysicsPartsList();
    // The drifter is set to disappear when its HP is 0, so this is enough to make the layer remove
    // it in the frames that follow.
    drifter->getPlayObjectData()
        ->getVariableData(static_cast<int>(zerv::data::EnumObjectSystemVariable::HP))
        ->setValue(0.0);
    frame(2);
    EXPECT_TRUE(allOf(DRIFTER).empty());
    EXPECT_FALSE(holds(back->getObjectList(), drifter));
    EXPECT_FALSE(holds(back->getCreateObjectList(), drifter));
    EXPECT_EQ(drifter->getParent(), nullptr);
    EXPECT_EQ(inWorld(drifterBodies), 0u);
    // Only the drifter's own bodies are missing from the world, so those of the other objects were
    // left alone.
    EXPECT_EQ(worldBodies(), bodies - drifterBodies.size());
    for (const auto& part : drifterParts) {
        // Both layers are searched, because parts left on layer 1 by the move would be as wrong as
        // parts that stayed on layer 2.
        for (const zerv::SceneLayer* layer : {front, back}) {
            const auto& list = layer->getPhysicsObjectList();
            EXPECT_EQ(std::find(list.begin(), list.end(), part), list.end());
        }
    }
}

TEST_F(SaveRestoreTest, AnObjectWithAFixedAnchorAppearsOnTheLayerAndLeavesItTenTimesAndLeavesNothingBehind) {
    // It appears from its record at each load and leaves at HP 0, through
    // the layer's disappearance step; the load of the objects alone keeps
    // the scene and its world.
    frame(2);
    zerv::SceneLayer* front = sceneLayer(1);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(allOf(DRIFTER).size(), 1u);
    // The one save that all ten rounds load from; it is made while the drifter stands in the
    // scene.
    request(Switch::SaveFile);
    const engine::Vec2 saved = savedPlace(DRIFTER);
    struct Counts {
        size_t bodies, joints, parts, children;
        // Compares the four counts member by member, so one expectation covers bodies, joints,
        // parts and children together.
        bool operator==(const Counts&) const = default;
    };
    // Holds on to the layer pointer, which stays valid because loads of the objects alone keep the
    // scene.
    const auto counts = [front] {
        return Counts{worldBodies(), manager()->getPhysicsWorld()->getAllJoints().size(),
                      front->getPhysicsObjectList().size(), front->getChildrenCount()};
    };
    const Counts shown = counts();
    const size_t own = bodiesOf(*allOf(DRIFTER).front()).size();
    ASSERT_GE(own, 4u);
    // Filled in the first round, after the drifter has gone for the first time, and compared with
    // in the later ones.
    Counts gone{};
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Looked up anew each round, since each load makes another drifter in place of the one
        // that left.
        std::vector<zerv::Object*> drifters = allOf(DRIFTER);
        ASSERT_EQ(drifters.size(), 1u);
        zerv::Object* drifter = drifters.front();
        const zerv::ObjectPhysicsAnchors* anchors = zerv::ObjectPhysicsAnchors::find(*drifter);
        ASSERT_NE(anchors, nullptr);
        ASSERT_EQ(anchors->getAnchorList().size(), 1u);
        EXPECT_EQ(anchors->getAnchorList()[0]->getParent(), front);
        EXPECT_EQ(drifter->getSceneLayer(), front);
        EXPECT_NEAR(drifter->getPosition().x, saved.x, 0.5f);
        EXPECT_EQ(inWorld(bodiesOf(*drifter)), own);
        // With the drifter present the counts match those at the start, so the load before this
        // round brought back neither too little nor too much.
        EXPECT_EQ(counts(), shown);

        // It leaves, and its bodies, rope and anchor with it.
        const engine::RefPtr<zerv::Object> keep(drifter);
        const auto bodies = bodiesOf(*drifter);
        // A reference of its own, so that the anchor can still be asked for its parent after the
        // drifter has let go of it.
        const engine::RefPtr<engine::Node> anchor = anchors->getAnchorList()[0];
        drifter->getPlayObjectData()
            ->getVariableData(static_cast<int>(zerv::data::EnumObjectSystemVariable::HP))
            ->setValue(0.0);
        frame(2);
        ASSERT_TRUE(allOf(DRIFTER).empty());
        EXPECT_FALSE(holds(front->getObjectList(), drifter));
        EXPECT_EQ(anchor->getParent(), nullptr);
        EXPECT_EQ(inWorld(bodies), 0u);
        // Exactly the drifter's own bodies are missing, counted once before the loop.
        EXPECT_EQ(worldBodies(), shown.bodies - own);
        // The rope's joints must go with it. Their number is not fixed here, only that there are
        // fewer than before.
        EXPECT_LT(counts().joints, shown.joints);
        EXPECT_LT(counts().children, shown.children);
        // As little is left each time it went.
        if (round == 0) gone = counts();
        // In the first round this compares the counts with themselves; from the second on, it
        // fails if an earlier departure left something behind.
        EXPECT_EQ(counts(), gone);

        // The load makes it again from its record.
        manager()->setLoadBit(8);
        request(Switch::LoadFile);
        frame();
    }
    // The tenth round also ends with a load, so the drifter is back and the counts have to match
    // the start once more.
    ASSERT_EQ(allOf(DRIFTER).size(), 1u);
    EXPECT_EQ(counts(), shown);
}

}  // namespace
