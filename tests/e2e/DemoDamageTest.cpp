// The demo game with objects added to its field: an egg placed in the scene
// changes into a chick through its first action's command; blocks standing
// side by side list each other as the objects their walls touch; a flare
// leaving hurts only the targets the camera shows. (The demo's own slime
// hurting its hero is a case of DemoLevelTest.)
//
// The demo itself has none of these objects, so the cases write a copy of
// the demo's project with them added.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

namespace {

const std::string kDemo = std::string(ZERV_SOURCE_DIR) + "/games/demo/";

enum Ids : int { EGG = 13, CHICK = 14, BLOCK = 15, FLARE = 16, TARGET = 17 };

// An image animation on the demo's sky image with one 32 x 32 area of the
// given kind (0 wall, 1 hit, 2 attack) about the object's position.
std::string animationJson(int id, int areaType) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "a)" + std::to_string(id) +
           R"(", "folder": false, "type": 0,
         "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
         "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
           "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
           "timelineInfoList": [{"id": 1, "name": "area", "timelineType": )" +
           std::to_string(areaType) + R"(, "areaList": [
             {"frame": 0, "x": -16, "y": -16, "width": 32, "height": 32, "valid": true}]}]}]}]})";
}

// Egg changes at once into Chick.
std::vector<std::string> objectsJson() {
    std::vector<std::string> objects = {
        R"({"id": 13, "name": "Egg", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
            "hp": 5, "maxHp": 5, "actionList": [{"id": 1, "name": "Hatch", "objCommandList": [
              {"id": 1, "commandType": 3, "objectChange": {"probability": 100, "objectId": 14}}]}]})",
        R"({"id": 14, "name": "Chick", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
            "hp": 5, "maxHp": 5, "actionList": [{"id": 1, "name": "Peep"}]})",
        R"({"id": 15, "name": "Block", "folder": false, "group": 2, "appearCondition": 1, "animationId": 15,
            "initialActionId": 1, "collideWithObjectGroupBit": 4,
            "actionList": [{"id": 1, "name": "Rest", "animMotionId": 1}]})",
        R"({"id": 16, "name": "Flare", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
            "disappearSettingFlag": true, "disappearSetting": {"otherObjectDecrementHp": true, "decrement": 1,
              "targetObjectType": 1, "targetObjectGroup": 0, "targetObjectId": 17, "damageRange": 0,
              "cameraRangeAdjust": 0}, "actionList": [{"id": 1, "name": "Burn"}]})",
        R"({"id": 17, "name": "Target", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
            "hp": 5, "maxHp": 5, "actionList": [{"id": 1, "name": "Wait"}]})",
    };
    // No disappear setting, written out in full as the demo's spinner has it.
    for (std::string& object : objects) {
        if (object.find("disappearSetting") != std::string::npos) continue;
        object.insert(1,
                      R"("disappearSettingFlag": false, "disappearSetting": {"otherObjectDecrementHp": false,
            "decrement": 0, "targetObjectType": 0, "targetObjectGroup": 0, "targetObjectId": -1,
            "damageRange": 0, "cameraRangeAdjust": 0}, )");
    }
    return objects;
}

std::string scenePartJson(int id, int objectId, int x, int y) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p)" + std::to_string(id) +
           R"(", "folder": false, "partType": 0, "layerIndex": 0, "visible": true, "locked": false,
           "priority": 1, "objectId": )" +
           std::to_string(objectId) + R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "scalingX": 100, "scalingY": 100})";
}

void append(rapidjson::Document& doc, rapidjson::Value& list, const std::string& json) {
    rapidjson::Document element(&doc.GetAllocator());
    element.Parse(json.c_str());
    ASSERT_FALSE(element.HasParseError()) << json;
    list.PushBack(rapidjson::Value(element, doc.GetAllocator()), doc.GetAllocator());
}

// The demo's project with the egg, the blocks, the flare, the targets and
// their animations added to its field.
std::string projectJson() {
    std::ifstream in(kDemo + "data/project.json", std::ios::binary);
    const std::string demo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    doc.Parse(demo.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return demo;
    // The cases start on the field: the flow's start leads straight there,
    // past the title.
    rapidjson::Value& flow = doc["transitionFlow"];
    int start = -1, field = -1;
    for (const rapidjson::Value& screen : flow["flowScreenList"].GetArray()) {
        if (screen["sceneMenuId"].GetInt() == -1) start = screen["id"].GetInt();
        if (screen["sceneMenuId"].GetInt() == 1) field = screen["id"].GetInt();
    }
    for (rapidjson::Value& link : flow["flowLinkList"].GetArray())
        if (link["screenIdPair"][0].GetInt() == start) link["screenIdPair"][1].SetInt(field);
    for (const std::string& object : objectsJson()) append(doc, doc["objectList"], object);
    append(doc, doc["animationList"], animationJson(BLOCK, 0));
    rapidjson::Value& parts = doc["sceneList"][0]["scenePartList"];
    append(doc, parts, scenePartJson(23, EGG, 500, 100));
    // Blocks: the first two side by side, the third 16 pixels away.
    append(doc, parts, scenePartJson(24, BLOCK, 400, 250));
    append(doc, parts, scenePartJson(25, BLOCK, 432, 250));
    append(doc, parts, scenePartJson(26, BLOCK, 480, 250));
    // The flare, and targets inside the screen and just outside it.
    append(doc, parts, scenePartJson(27, FLARE, 100, 300));
    append(doc, parts, scenePartJson(28, TARGET, 630, 300));
    append(doc, parts, scenePartJson(29, TARGET, 650, 300));
    append(doc, parts, scenePartJson(30, TARGET, 100, 380));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

class DemoDamageTest : public e2etest::PlayerFixture {
protected:
    DemoDamageTest() : PlayerFixture("demo", projectJson()) {}

    void startOnTheStage(AppDelegate& app) {
        for (const char* folder : {"anim", "img", "plugins", "snd"})
            std::filesystem::copy(kDemo + folder, dir.path() + "demo/" + folder);
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        for (int frame = 0; frame < 200 && currentSceneId() != 1; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 1);
    }
    static std::vector<zerv::Object*> objectsOf(int objectId) {
        std::vector<zerv::Object*> found;
        zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
        if (!layer) return found;
        for (const auto& object : layer->getObjectList()) {
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                found.push_back(object.get());
        }
        return found;
    }
    static double hp(const zerv::Object* object) {
        return object->getPlayObjectData()
            ->getVariableData(static_cast<int>(zerv::data::EnumObjectSystemVariable::HP))
            ->getValue();
    }
};

TEST_F(DemoDamageTest, TheEggChangesIntoAChickWhereItStood) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(startOnTheStage(app));
    runFrames(3);
    EXPECT_TRUE(objectsOf(EGG).empty());
    const std::vector<zerv::Object*> chicks = objectsOf(CHICK);
    ASSERT_EQ(chicks.size(), 1u);
    EXPECT_EQ(chicks.front()->getPosition(), engine::Vec2(500, 100));
    // The chick's frames go on.
    runFrames(10);
    EXPECT_EQ(objectsOf(CHICK).size(), 1u);
    EXPECT_TRUE(objectsOf(EGG).empty());
}

TEST_F(DemoDamageTest, BlocksListTheBlocksWhoseWallsTouchTheirSides) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(startOnTheStage(app));
    runFrames(2);
    std::vector<zerv::Object*> blocks = objectsOf(BLOCK);
    ASSERT_EQ(blocks.size(), 3u);
    std::sort(blocks.begin(), blocks.end(), [](const zerv::Object* a, const zerv::Object* b) {
        return a->getPosition().x < b->getPosition().x;
    });
    const auto touching = [](zerv::Object* block) {
        block->setCollisionWallWallChecked(false);
        block->updateCollisionWallWallList();
        std::vector<zerv::Object*> listed;
        for (const auto& other : block->getCollisionWallWallList()) listed.push_back(other.get());
        return listed;
    };
    EXPECT_EQ(touching(blocks[0]), std::vector<zerv::Object*>{blocks[1]});
    EXPECT_EQ(touching(blocks[1]), std::vector<zerv::Object*>{blocks[0]});
    EXPECT_TRUE(touching(blocks[2]).empty());
}

TEST_F(DemoDamageTest, TheFlaresDisappearDamageReachesOnlyTargetsOnScreen) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(startOnTheStage(app));
    runFrames(2);
    const std::vector<zerv::Object*> flares = objectsOf(FLARE);
    ASSERT_EQ(flares.size(), 1u);
    std::vector<zerv::Object*> targets = objectsOf(TARGET);
    ASSERT_EQ(targets.size(), 3u);
    std::sort(targets.begin(), targets.end(), [](const zerv::Object* a, const zerv::Object* b) {
        return a->getScenePartObjectData()->getId() < b->getScenePartObjectData()->getId();
    });
    flares.front()->removeSelf(true, false);
    // With no camera margin only the target on the screen loses HP.
    EXPECT_DOUBLE_EQ(hp(targets[0]), 4);
    EXPECT_DOUBLE_EQ(hp(targets[1]), 5);
    EXPECT_DOUBLE_EQ(hp(targets[2]), 5);
    runFrames(3);
    EXPECT_TRUE(objectsOf(FLARE).empty());
}

}  // namespace
