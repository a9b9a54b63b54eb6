/*
 * Tests saving, loading, copying and deleting game slots on a running game layer, checking both
 * the JSON on disk and the live scene afterwards. The fixture writes a small project into a
 * temporary directory, starts it and steps it frame by frame. A test then asks for a slot
 * operation by turning on a system switch and running one frame, or calls the manager's restore
 * directly so that the current scene and its objects stay. Slots come from the game's own save or
 * from JSON built by hand, which lets single members be broken or pushed to their limits. The last
 * part walks the numbers of a save independently and compares them with the table the load reads
 * through. The managers are process-wide singletons, so they are purged before and after a test.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/LogCapture.h"
#include "AppTestSupport.h"
#include "FileTestSupport.h"
#include "RecordingAudioManager.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/JsonFile.h"
#include "app/SaveDataFormat.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/NumberKind.h"
#include "data/SceneData.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Camera.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "presentation/AudioInfo.h"
#include "presentation/Shader.h"
#include "presentation/ShaderValue.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"

namespace {

using Switch = zerv::data::EnumProjectSystemSwitch;
using Variable = zerv::data::EnumProjectSystemVariable;

// Seconds given to the three updates of one frame().
constexpr float FRAME = 1.0f / 60.0f;
// The three ids below are definition ids from the project's objectList. They differ from instance
// ids, which tell objects of one definition apart, and from the id of the part that places the
// hero.
constexpr int HERO = 1;
constexpr int BOX = 2;
constexpr int BADGE = 3;  // fixed in the camera
// Common variables and common switches are numbered separately, so SCORE and DOOR can both be 30
// without touching the same record.
constexpr int SCORE = 30;
constexpr int DOOR = 30;  // a common switch
// A common variable whose saved value a load leaves alone, whatever the load bits are.
constexpr int CONTROLLER_1 = 18;

// The members text is pasted between a comma and the closing brace, so it must hold at least one
// member and neither start nor end with a comma.
std::string objectJson(int id, const std::string& name, const std::string& members) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "folder": false, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand"},
             {"id": 2, "name": "Walk"}], )" +
           members + "}";
}

// layerIndex counts from 0 while the layer ids of a running scene count from 1: the hero is placed
// with index 0 and turns up in a save with layerId 1.
std::string placed(int id, int layerIndex, int objectId, int x, int y) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "name": "p", "folder": false, "partType": 0, "layerIndex": )" + std::to_string(layerIndex) +
           R"(, "visible": true, "locked": false, "priority": 1, "objectId": )" + std::to_string(objectId) +
           R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "scalingX": 100, "scalingY": 100})";
}

// Scene 10 (two layers, the hero placed on layer 1) and scene 20; the flow
// starts in scene 10. Common variable 30 and switch 30 are saved.
std::string projectJson() {
    // The single flow link leads from screen 1 to screen 2, which shows scene 10. No link leads to
    // screen 3, so scene 20 is reached just by loading a save made there. Box and badge are
    // defined but not placed, so one that appears in a scene was made by a test or by a load.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "gameInformation": {"title": "Saves", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "variableList": [{"id": 30, "name": "score", "folder": false, "initialValue": 0, "toBeSaved": true,
                        "memo": ""}],
      "switchList": [{"id": 30, "name": "door", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}, {"id": 3, "scene": true, "sceneMenuId": 20}],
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
      "objectGroup": ["Players", "Enemies"],
      "objectList": [)" +
           objectJson(HERO, "Hero", R"("group": 0, "operatable": true, "appearCondition": 1)") + "," +
           objectJson(BOX, "Box", R"("group": 1, "appearCondition": 1)") + "," +
           objectJson(BADGE, "Badge", R"("group": 1, "appearCondition": 1, "fixedInCamera": true)") + R"(],
      "sceneList": [
        {"id": 10, "name": "A", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
         "scenePartList": [)" +
           placed(5, 0, HERO, 100, 100) + R"(]},
        {"id": 20, "name": "B", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// The player's game layer on the fixture project, stepped frame by frame.
class SaveSlotTest : public ::testing::Test {
protected:
    // Purging comes first so that state from an earlier test cannot leak in, and both paths are
    // redirected before the project is loaded, which keeps the slots inside this test's directory.
    // A failing ASSERT here skips the test body, but TearDown still runs and must cope with a
    // half-built fixture.
    void SetUp() override {
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        // Kept because the writable path is replaced on the next line and TearDown has to put it
        // back.
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, projectJson());
        ASSERT_TRUE(manager()->loadJsonFile(path));
        canvas = manager()->createCanvas(0, false);
        ASSERT_NE(canvas, nullptr);
        canvas->onEnter();
        layer = dynamic_cast<GameScene*>(manager()->getCurrentLayer());
        ASSERT_NE(layer, nullptr);
        // Runs at most six frames until scene 10 is current and the change to it has ended. Both
        // conditions matter: a test that began during the change would act on a scene still being
        // set up. The bound turns a start that hangs into a failure of the next assertion.
        for (int i = 0; i < 6 && (sceneId() != 10 || manager()->isSceneChanging()); ++i) frame();
        ASSERT_EQ(sceneId(), 10);
    }
    // Undoes SetUp in reverse: the canvas leaves and is released while the managers still exist,
    // and then the singletons go. The canvas is null when SetUp stopped early, hence the check.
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
    // Gives -1 while there is no scene or the scene has no data, so it can be polled during a
    // scene change without a null check by the caller.
    static int sceneId() {
        return scene() && scene()->getSceneData() ? scene()->getSceneData()->getId() : -1;
    }
    // Steps the game in a fixed order: engine actions, then the manager, then the layer. It uses
    // the layer without a check, so it may be called just after SetUp has found it.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Scene changes run on the engine's actions.
            engine::Director::getInstance()->getActionManager()->update(FRAME);
            manager()->update(FRAME);
            layer->update(FRAME);
        }
    }
    // Returns the live record, so a value set through it is what the next save writes. The result
    // can be null for an id without a record, which is why the test that asks for id 0 checks it.
    static zerv::data::PlayVariableData* variable(int id) {
        return manager()->getPlayData()->getCommonVariableData(id);
    }
    static zerv::data::PlaySwitchData* commonSwitch(int id) {
        return manager()->getPlayData()->getCommonSwitchData(id);
    }
    static zerv::data::PlaySwitchData* commonSwitch(Switch id) { return commonSwitch(static_cast<int>(id)); }
    // Takes a double, as the variable stores one, so that a fraction such as 2.9 reaches the slot
    // code unrounded.
    static void setSlot(double slot) { variable(static_cast<int>(Variable::FileSlot))->setValue(slot); }
    // Turns a slot switch on and serves it in the next frame.
    void request(Switch id) {
        commonSwitch(id)->setValue(true);
        // One frame finishes a save, a copy, a delete, or a load within the current scene. A load
        // into another scene has merely started by then, and the caller must step further frames
        // until the transition is idle.
        frame();
    }
    static std::string slotPath(int slot) { return manager()->getSaveFilePath(slot); }
    // Finds an object by its definition id, not its instance id. The pointer is not owning, and a
    // load with bit 4 replaces the scene's objects, so it has to be fetched again after such a
    // load.
    static zerv::Object* firstOf(int objectId) {
        for (const auto& object : scene()->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                return object.get();
        return nullptr;
    }
    // Keeps the order in which the scene lists its objects; an empty result means that none of the
    // kind is there.
    static std::vector<zerv::Object*> allOf(int objectId) {
        std::vector<zerv::Object*> out;
        for (const auto& object : scene()->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == objectId)
                out.push_back(object.get());
        return out;
    }
    // An object made during play on a layer of the current scene.
    static zerv::Object* spawn(int layerId, int objectId, const engine::Vec2& position) {
        // Repeats by hand what making an object takes: create it, give it an id published by the
        // layer, note the layer, take the next instance id from the scene, and register it for
        // collision before adding it. The instance id matters most here, as saves use it to tell
        // objects apart and to link children.
        zerv::SceneLayer* target = scene()->getSceneLayer(layerId);
        engine::RefPtr<zerv::Object> object = zerv::Object::create(
            target, objectId, -1, position, engine::Vec2(1.0f, 1.0f), 0.0f, 2, -1, -1, -1);
        // Creation can fail, so callers assert on the result before using it.
        if (!object) return nullptr;
        object->setId(target->publishObjectId());
        object->setLayerId(layerId);
        object->getPlayObjectData()->setInstanceId(scene()->getObjectInstanceId(objectId, false));
        target->addCollisionDetaction(object.get());
        target->addObject(object.get());
        return object.get();
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a parse failure the
    // caller still receives the document, and the failure is already recorded against the test.
    static rapidjson::Document readSlot(int slot) {
        rapidjson::Document document;
        EXPECT_TRUE(JsonFile::parse(apptest::readFile(slotPath(slot)), document, "slot"));
        return document;
    }
    // rapidjson keeps members in the order they were read, so comparing this list checks the order
    // of a save as well as its contents. A value that is no object gives an empty list, which
    // makes the comparison fail instead of stopping the program.
    static std::vector<std::string> memberNames(const rapidjson::Value& object) {
        std::vector<std::string> names;
        if (!object.IsObject()) return names;
        for (const auto& member : object.GetObject()) names.emplace_back(member.name.GetString());
        return names;
    }

    // Googletest builds a new fixture for each test, so slots written by one test are not there
    // for the next.
    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;
    // Not owned: it is the manager's current layer, looked up once in SetUp.
    GameScene* layer = nullptr;

private:
    // The engine's writable path from before the test.
    std::string _writable;
};

// Moves the hero, adds a box and sets a shader first, so that the lists of the save have something
// in them. The member order is fixed by comparing ordered name lists, which means that a new or
// moved member in the save has to be entered here too.
TEST_F(SaveSlotTest, TheSaveIsWrittenInItsMemberOrderWithAnIndentOfFour) {
    zerv::Object* hero = firstOf(HERO);
    ASSERT_NE(hero, nullptr);
    // Differs from the placed position (100, 100), so finding 150 and 120 in the record shows that
    // the live position was saved.
    hero->setPosition(engine::Vec2(150.0f, 120.0f));
    zerv::Object* box = spawn(2, BOX, engine::Vec2(40.0f, 30.0f));
    ASSERT_NE(box, nullptr);
    zerv::SceneBackground* background = scene()->getSceneBackground();
    ASSERT_NE(background, nullptr);
    background->setShader(zerv::Shader::ColorSepia, 0.5f, 0.0f);
    setSlot(2.9);
    request(Switch::SaveFile);

    const std::string text = apptest::readFile(slotPath(2));
    ASSERT_FALSE(text.empty());
    // Searching backwards from position 0 can match just at the start of the text, so this is a
    // prefix test: 0 on a match, npos otherwise. It is the one check here on the raw text, since
    // indentation is lost after parsing.
    EXPECT_EQ(text.rfind("{\n    \"sceneData\": {\n        \"sceneId\": 10,\n        \"bgShaderList\": [", 0),
              0u)
        << text.substr(0, 200);
    const rapidjson::Document document = readSlot(2);
    EXPECT_EQ(memberNames(document),
              (std::vector<std::string>{"sceneData", "playerDataList", "initObjDataList",
                                        "initEndTakeoverObjList", "scriptPluginInternals", "playData"}));
    EXPECT_EQ(
        memberNames(document["sceneData"]),
        (std::vector<std::string>{"sceneId", "bgShaderList", "topMostShaderList", "topMostWithMenuShaderList",
                                  "sceneLayerEffectList", "camAnchorX", "camAnchorY", "rotation", "flipX",
                                  "flipY", "gravityX", "gravityY", "duration300", "bgm"}));
    const rapidjson::Value& shaders = document["sceneData"]["bgShaderList"];
    // Without a render texture the background may have no shader to save, so the list is checked
    // just when there is one.
    if (background->getRenderTexture()) {
        ASSERT_EQ(shaders.Size(), 1u);
        EXPECT_EQ(memberNames(shaders[0]), (std::vector<std::string>{"kind", "value", "seconds", "ignored"}));
        EXPECT_EQ(shaders[0]["kind"].GetInt(), zerv::Shader::ColorSepia);
    }
    // The member is a string that contains JSON text, not a nested object.
    EXPECT_EQ(document["scriptPluginInternals"].GetString(), std::string("{}"));

    // The hero in the player list under its instance id; every object
    // made on the layers (placed ones included) in the created list.
    const std::string heroKey = "instance" + std::to_string(hero->getInstanceId());
    ASSERT_TRUE(document["playerDataList"].HasMember(heroKey.c_str()));
    const rapidjson::Value& record = document["playerDataList"][heroKey.c_str()];
    EXPECT_EQ(memberNames(record),
              (std::vector<std::string>{"objectId", "instanceId", "layerId", "px", "py", "sx", "sy",
                                        "sceneId", "scenePartsId", "initialActionId", "prevActionId",
                                        "directionNo", "courseId", "coursePointId", "takeOverAnimMotionId",
                                        "playData", "connectObject", "childObject"}));
    EXPECT_EQ(record["px"].GetDouble(), 150.0);
    EXPECT_EQ(record["py"].GetDouble(), 120.0);
    // 5 is the id of the part that places the hero in projectJson(), which ties the saved object
    // to its place in the scene.
    EXPECT_EQ(record["scenePartsId"].GetUint(), 5u);
    const rapidjson::Value& created = document["initObjDataList"];
    // The hero and the spawned box. The hero is therefore saved twice, here and in the player
    // list, and the loop goes by objectId so as not to depend on the order of the two.
    ASSERT_EQ(created.Size(), 2u);
    for (const auto& entry : created.GetArray()) {
        const bool isBox = entry["objectId"].GetUint() == static_cast<unsigned>(BOX);
        EXPECT_EQ(entry["layerId"].GetInt(), isBox ? 2 : 1);
        EXPECT_EQ(entry["px"].GetDouble(), isBox ? 40.0 : 150.0);
    }
    EXPECT_EQ(memberNames(document["playData"]),
              (std::vector<std::string>{"switchList", "variableList", "objectList"}));
    EXPECT_TRUE(commonSwitch(Switch::FileExists)->getValue());
}

TEST_F(SaveSlotTest, TheSlotIsFileSlotTruncatedAndANumberNamingNoSlotWritesNothing) {
    // No player in the scene: an empty player list.
    firstOf(HERO)->removeSelf(false, true);
    struct Case {
        double slot;
        const char* file;
    };
    // The fraction is cut towards zero, not rounded down: 2.9 gives 2 and -0.5 gives 0. A negative
    // whole number is still a slot of its own, so -1 gets a file.
    const Case cases[] = {{2.9, "play_2.json"}, {-1.0, "play_-1.json"}, {-0.5, "play_0.json"}};
    for (const Case& c : cases) {
        setSlot(c.slot);
        request(Switch::SaveFile);
        EXPECT_TRUE(std::filesystem::exists(manager()->getSaveDir() + c.file)) << c.slot;
    }
    EXPECT_EQ(readSlot(2)["playerDataList"].ObjectEmpty(), true);
    // Fixes the text form as well: an empty object stays on one line in spite of the indentation.
    EXPECT_NE(apptest::readFile(slotPath(2)).find("\"playerDataList\": {}"), std::string::npos);

    testsupport::LogCapture log;
    // Values with no whole slot number: not a number, infinity, and 1e12, which is finite but far
    // above the largest 32-bit int of about 2.1e9.
    const double noSlots[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e12};
    for (double slot : noSlots) {
        // Counts the directory entries before and after, so a file written under an unexpected
        // name is noticed as well.
        const auto before = std::distance(std::filesystem::directory_iterator(manager()->getSaveDir()),
                                          std::filesystem::directory_iterator());
        setSlot(slot);
        request(Switch::SaveFile);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(manager()->getSaveDir()),
                                std::filesystem::directory_iterator()),
                  before)
            << slot;
    }
    // At least one line for each of the three values; more are accepted.
    EXPECT_GE(log.count("names no save slot"), 3) << log.all();
}

// Standard JSON has no spelling for NaN or infinity, so this checks that the writer and the parser
// agree on one. The variable is set to 3 between save and load, so the odd value can come back
// just from the file.
TEST_F(SaveSlotTest, NumbersThatAreNotFiniteSurviveASaveAndALoad) {
    setSlot(1);
    variable(SCORE)->setValue(std::nan(""));
    request(Switch::SaveFile);
    variable(SCORE)->setValue(3);
    request(Switch::LoadFile);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(variable(SCORE)->getValue()));

    variable(SCORE)->setValue(-std::numeric_limits<double>::infinity());
    request(Switch::SaveFile);
    variable(SCORE)->setValue(3);
    request(Switch::LoadFile);
    EXPECT_EQ(variable(SCORE)->getValue(), -std::numeric_limits<double>::infinity());
}

TEST_F(SaveSlotTest, TheLoadBitsChooseWhatComesBackAndReturnTo15) {
    // The saved state: score 5, the door open, controller 1 on pad 3, the
    // hero at (150, 120).
    setSlot(1);
    variable(SCORE)->setValue(5);
    commonSwitch(DOOR)->setValue(true);
    variable(CONTROLLER_1)->setValue(3);
    firstOf(HERO)->setPosition(engine::Vec2(150.0f, 120.0f));
    request(Switch::SaveFile);

    struct Case {
        int bits;
        bool score, door, hero;
    };
    // Bit 1 brings back variables, 2 switches, 4 the scene with its players and 8 the saved
    // objects; 15 is the sum of the four. With 4 the hero returns as a new object, with 8 the
    // existing one is moved back.
    const Case cases[] = {
        {1, true, false, false}, {2, false, true, false}, {4, false, false, true},
        {8, false, false, true},  // the hero's record restores the placed hero itself
        {15, true, true, true},
    };
    for (const Case& c : cases) {
        const std::string name = "bits " + std::to_string(c.bits);
        // The live values are made to differ from the saved ones before each load (9 against 5,
        // closed against open, -1 against 3), so a value left alone and a value restored cannot be
        // confused.
        variable(SCORE)->setValue(9);
        commonSwitch(DOOR)->setValue(false);
        variable(CONTROLLER_1)->setValue(-1);
        // Held, so that a new hero cannot take the old one's address.
        const engine::RefPtr<zerv::Object> before(firstOf(HERO));
        ASSERT_NE(before.get(), nullptr) << name;
        before->setPosition(engine::Vec2(20.0f, 30.0f));
        // The bits hold for a single load. The check below that they are 15 again is why each
        // round sets them anew.
        manager()->setLoadBit(c.bits);
        request(Switch::LoadFile);
        EXPECT_EQ(variable(SCORE)->getValue(), c.score ? 5.0 : 9.0) << name;
        EXPECT_EQ(commonSwitch(DOOR)->getValue(), c.door) << name;
        EXPECT_EQ(variable(CONTROLLER_1)->getValue(), -1.0) << name;  // never restored
        zerv::Object* hero = firstOf(HERO);
        ASSERT_NE(hero, nullptr) << name;
        EXPECT_EQ(hero->getPosition(), c.hero ? engine::Vec2(150.0f, 120.0f) : engine::Vec2(20.0f, 30.0f))
            << name;
        // Bit 4 makes the saved scene and its players again; without it the
        // scene and its objects stay.
        EXPECT_EQ(hero == before.get(), (c.bits & 4) == 0) << name;
        // A restore must not leave the old hero beside the new one, nor make a second from the
        // hero's entry in the created list.
        EXPECT_EQ(allOf(HERO).size(), 1u) << name;
        EXPECT_EQ(manager()->getLoadBit(), 15) << name;
        EXPECT_EQ(sceneId(), 10) << name;
    }
}

TEST_F(SaveSlotTest, CopyWritesTheTargetSlotIntoTheCopyAndDeleteOfNoFileLeavesFileExists) {
    setSlot(1);
    variable(SCORE)->setValue(5);
    request(Switch::SaveFile);
    // 4.7 names slot 4, by the same cut as for FileSlot.
    variable(static_cast<int>(Variable::CopyDestinationFileSlot))->setValue(4.7);
    // Put to false although slot 1 holds a save, so that a copy which touched the switch would
    // show.
    commonSwitch(Switch::FileExists)->initValue(false);
    request(Switch::CopyFile);
    EXPECT_FALSE(commonSwitch(Switch::FileExists)->getValue()) << "a copy leaves FileExists";
    const rapidjson::Document copy = readSlot(4);
    EXPECT_EQ(memberNames(copy).back(), "playData");
    // A value no slot in this test has, so a copy without a FileSlot record fails the check below.
    double slot = -100;
    for (const auto& record : copy["playData"]["variableList"].GetArray())
        if (record["id"].GetUint() == static_cast<unsigned>(Variable::FileSlot))
            slot = record["value"].GetDouble();
    // The original was saved with FileSlot 1, so the 4 shows that the copy is rewritten and not
    // duplicated byte for byte. The number is the truncated slot, not the 4.7 of the variable.
    EXPECT_EQ(slot, 4.0);

    // The copy loads like the original.
    setSlot(4);
    variable(SCORE)->setValue(0);
    request(Switch::LoadFile);
    EXPECT_EQ(variable(SCORE)->getValue(), 5.0);
    EXPECT_EQ(variable(static_cast<int>(Variable::FileSlot))->getValue(), 4.0);

    // Slot 8 has no file. The switch is set to true beforehand, so a delete that cleared it
    // without deleting anything would be seen.
    setSlot(8);
    commonSwitch(Switch::FileExists)->initValue(true);
    request(Switch::DeleteFile);
    EXPECT_TRUE(commonSwitch(Switch::FileExists)->getValue());
}

TEST_F(SaveSlotTest, BrokenSlotsAreRefusedWithALineNamingTheFile) {
    // A good save to start from, for the text of the unknown scene.
    setSlot(1);
    request(Switch::SaveFile);
    std::string unknownScene = apptest::readFile(slotPath(1));
    // 13 is the length of the text "sceneId": 10 with its quotes. The first occurrence is the one
    // in sceneData, because a save begins with that member; object records further on have a
    // sceneId too and keep theirs.
    unknownScene.replace(unknownScene.find("\"sceneId\": 10"), 13, "\"sceneId\": 77");

    struct Case {
        const char* name;
        std::string text;
        const char* logged;
        // Whether FileExists is on for this text. The unknown scene counts as a save because
        // sceneData and playData are both there; its scene is missed later, when the load looks
        // for it.
        bool exists;
    };
    const Case cases[] = {
        {"empty object", "{}", "holds no save", false},
        {"truncated", apptest::readFile(slotPath(1)).substr(0, 200), "play_3.json", false},
        {"not JSON", "save me", "play_3.json", false},
        {"playData not an object", R"({"sceneData": {"sceneId": 10}, "playData": []})", "holds no save",
         false},
        {"no sceneData", R"({"playData": {}})", "holds no save", false},
        {"unknown scene", unknownScene, "77", true},
    };
    variable(SCORE)->setValue(9);
    // Compared by address after each load: a refused load must leave this very scene running, not
    // an equal one made again.
    zerv::Scene* running = scene();
    for (const Case& c : cases) {
        apptest::writeFile(slotPath(3), c.text);
        setSlot(3);
        manager()->updateFileExistSwitch();
        EXPECT_EQ(commonSwitch(Switch::FileExists)->getValue(), c.exists) << c.name;
        // Begins after the switch update, so the lines checked below come from the load and not
        // from the look at the file.
        testsupport::LogCapture log;
        request(Switch::LoadFile);
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.all();
        if (!c.exists) {
            EXPECT_TRUE(log.contains("play_3.json")) << c.name << "\n" << log.all();
        }
        EXPECT_EQ(variable(SCORE)->getValue(), 9.0) << c.name;
        EXPECT_EQ(scene(), running) << c.name;
        // The bits return to 15 after a refused load too, so a failure does not narrow the next
        // load.
        EXPECT_EQ(manager()->getLoadBit(), 15) << c.name;

        // A copy is refused too; a save writes over the slot.
        if (!c.exists) {
            // A destination without a file, so a refused copy can be told by slot 6 staying
            // absent.
            variable(static_cast<int>(Variable::CopyDestinationFileSlot))->setValue(6);
            request(Switch::CopyFile);
            EXPECT_FALSE(std::filesystem::exists(slotPath(6))) << c.name;
        }
    }
    // Slot 3 still holds the text of the last case, the unknown scene, and FileSlot still names
    // it, so this save has to replace a file that could not be loaded.
    request(Switch::SaveFile);
    manager()->updateFileExistSwitch();
    EXPECT_TRUE(commonSwitch(Switch::FileExists)->getValue());
}

TEST_F(SaveSlotTest, ASaveThatCannotBeWrittenLeavesTheOldSlotLoadable) {
    setSlot(1);
    variable(SCORE)->setValue(5);
    request(Switch::SaveFile);
    // The disk takes only the first bytes of a file: the new save is cut off
    // mid-file.
    variable(SCORE)->setValue(9);
    {
        testsupport::LogCapture log;
        // Lasts to the end of this block, so the load below runs without the limit. A save is far
        // longer than 64 bytes and therefore stops partway.
        const apptest::FileSizeLimit limit(64);
        request(Switch::SaveFile);
        EXPECT_TRUE(log.contains("could not be written")) << log.all();
    }
    // The cut-off save must not leave its temporary file beside the slot.
    EXPECT_EQ(apptest::temporaryFilesIn(std::filesystem::path(slotPath(1)).parent_path().string()), 0);
    request(Switch::LoadFile);
    // 5 is from the first save; 9 would mean that the failed save had reached the slot or that the
    // load had not run.
    EXPECT_EQ(variable(SCORE)->getValue(), 5.0);
}

// A hand-written save of scene 10: two boxes of one part on layer 2, a box
// on layer 1 whose kind has no counterpart (a leftover), a badge seen at
// (10, 20) from the camera, a parent with its child, a BGM, a background
// shader and a turned camera.
std::string restoreSave(double rotation) {
    // Builds one object record. The extra text goes inside the childObject brackets, so an empty
    // string gives an empty list, and variable 19 of the play data is given the same number as the
    // instance id.
    auto record = [](int objectId, int instanceId, int layerId, int px, int py, const std::string& extra) {
        return R"({"objectId": )" + std::to_string(objectId) + R"(, "instanceId": )" +
               std::to_string(instanceId) + R"(, "layerId": )" + std::to_string(layerId) + R"(, "px": )" +
               std::to_string(px) + R"(, "py": )" + std::to_string(py) +
               R"(, "sx": 1.0, "sy": 1.0, "sceneId": 10, "scenePartsId": 0,
               "initialActionId": 1, "prevActionId": 1, "directionNo": 2, "courseId": -1, "coursePointId": -1,
               "playData": {"id": 0, "switchList": [], "variableList": [{"id": 19, "value": )" +
               std::to_string(instanceId) + R"(}]},
               "connectObject": [], "childObject": [)" +
               extra + "]}";
    };
    // The order of the records matters, since the tests rely on the first two being the layer 2
    // boxes. Instance 40 names 41 as its child; 44 has a definition the project lacks and 45 a
    // layer the scene lacks, so both are to be left out. scriptPluginInternals is a number where
    // the game writes a string, and the rest must load all the same.
    return R"({"sceneData": {"sceneId": 10, "bgShaderList": [{"kind": 5, "value": 0.25, "seconds": 0.0,
        "ignored": false}], "topMostShaderList": [], "topMostWithMenuShaderList": [], "sceneLayerEffectList": {},
        "camAnchorX": 0.25, "camAnchorY": 0.75, "rotation": )" +
           std::to_string(rotation) + R"(, "flipX": 0.0, "flipY": 0.0,
        "gravityX": 0.0, "gravityY": 2.5, "duration300": 60,
        "bgm": [{"bgmId": 4, "bgmLoop": true, "bgmVolume": 1, "bgmPan": 0, "bgmPitch": 0}]},
      "playerDataList": {},
      "initObjDataList": [)" +
           record(BOX, 40, 2, 10, 10,
                  R"({"instanceId": 41, "offsetX": 3.0, "offsetY": 4.0, "connectId": 2})") +
           "," + record(BOX, 41, 2, 20, 20, "") + "," + record(BOX, 42, 1, 30, 30, "") + "," +
           record(BADGE, 43, 1, 10, 20, "") + "," + record(99, 44, 1, 0, 0, "") + "," +
           record(BOX, 45, 7, 0, 0, "") + R"(],
      "initEndTakeoverObjList": [],
      "scriptPluginInternals": 5,
      "playData": {"switchList": [], "variableList": [], "objectList": []}})";
}

TEST_F(SaveSlotTest, ARestoreFillsExistingObjectsInOrderCreatesTheRestAndRelinksChildren) {
    // Two boxes made during play on layer 2, which the two records of layer
    // 2 take in list order.
    zerv::Object* first = spawn(2, BOX, engine::Vec2(200.0f, 100.0f));
    zerv::Object* second = spawn(2, BOX, engine::Vec2(210.0f, 100.0f));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Starts from a known angle, so the 30 degrees found later come from the save.
    scene()->getCamera()->getCameraRotationZ()->setValue(0.0f, 0.0f);
    apptest::writeFile(manager()->createAndGetSaveDir() + "play_1.json", restoreSave(30.0));
    setSlot(1);
    testsupport::LogCapture log;
    // 12 is bits 4 and 8. Calling attachLoadData() directly restores into the running scene,
    // whereas a requested load with bit 4 makes the scene again; that is why the two boxes can
    // still be compared by address below.
    manager()->setLoadBit(12);
    manager()->attachLoadData();

    EXPECT_EQ(first->getPosition(), engine::Vec2(10.0f, 10.0f));
    EXPECT_EQ(second->getPosition(), engine::Vec2(20.0f, 20.0f));
    // The layer-1 box, the badge: made anew; the missing kind and the
    // missing layer are skipped with a line each.
    const std::vector<zerv::Object*> boxes = allOf(BOX);
    // The two spawned boxes and the one made for instance 42. The box record for layer 7 adds
    // none.
    ASSERT_EQ(boxes.size(), 3u);
    zerv::Object* made = nullptr;
    for (zerv::Object* box : boxes)
        if (box != first && box != second) made = box;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getLayerId(), 1);
    EXPECT_EQ(made->getPosition(), engine::Vec2(30.0f, 30.0f));
    EXPECT_TRUE(log.contains("definition 99")) << log.all();
    EXPECT_TRUE(log.contains("layer 7")) << log.all();

    // The badge was seen at (10, 20) from the camera: it is put there.
    zerv::Object* badge = firstOf(BADGE);
    ASSERT_NE(badge, nullptr);
    // A badge is fixed in the camera, so its saved position is an offset from the camera. The
    // expected place is worked out from where the camera stands now, which keeps the check
    // independent of the camera's actual position.
    const engine::Vec2 cameraPosition = scene()->getCamera()->getPosition();
    EXPECT_EQ(badge->getPosition(),
              zerv::Scene::getPositionSceneFromCocos2d(cameraPosition + engine::Vec2(10.0f, 20.0f), scene()));

    // The child follows its parent again; new instances count above the
    // restored ones.
    ASSERT_EQ(first->getChildrenObjectList().size(), 1u);
    EXPECT_EQ(first->getChildrenObjectList()[0].get(), second);
    EXPECT_EQ(second->getOwnParentObject(), first);
    EXPECT_EQ(second->getParentFollowPosOffset(), engine::Vec2(3.0f, 4.0f));
    EXPECT_EQ(second->getParentFollowConnectId(), 2);
    // 43 is the badge's instance id, while the highest restored box has 42. A box's next id
    // therefore has to clear restored ids of other kinds too, or two objects could share one and a
    // later save would link the wrong child.
    EXPECT_GT(scene()->getObjectInstanceId(BOX, false), 43);

    // The scene state: music list, gravity, camera, background shader.
    ASSERT_EQ(manager()->getLoadedBgm().size(), 1u);
    EXPECT_EQ(manager()->getLoadedBgm()[0].bgmId, 4);
    EXPECT_TRUE(manager()->getLoadedBgm()[0].loop);
    EXPECT_EQ(scene()->getGravity()->getGravity(), engine::Vec2(0.0f, 2.5f));
    EXPECT_EQ(scene()->getGravity()->getDuration300(), 60);
    // The engine camera exists once the canvas runs on the Director.
    if (const engine::Camera* view = scene()->getCamera()->getCamera()) {
        EXPECT_EQ(view->getAnchorPoint(), engine::Vec2(0.25f, 0.75f));
    }
    EXPECT_EQ(scene()->getCamera()->getCameraRotationZ()->getNextValue(), 30.0f);
    // The save lists this shader by number, as kind 5, and it is found again as ColorSepia.
    zerv::Shader* sepia = scene()->getSceneBackground()->getShader(zerv::Shader::ColorSepia);
    ASSERT_NE(sepia, nullptr);
    EXPECT_FALSE(sepia->getIgnored());
    EXPECT_EQ(manager()->getLoadBit(), 15);
}

// A run-time scale comes back as saved up to the top of its kind (a 1-pixel
// picture across 2^24 pixels), without a word; one past is refused with a
// line naming the member, and the object is made at scale 1. The camera's
// flips are angles: a half-turn comes back.
TEST_F(SaveSlotTest, ASavedScaleComesBackUpToItsTopAndOnePastIsRefusedWithItsLine) {
    // 16777216, which is 2^24. A float holds this value exactly, so the comparisons below need no
    // tolerance.
    const double top = zerv::data::NumberKind::ScaleFactor.hi;
    ASSERT_GT(top, 1000.0) << "a scale past a thousandfold is one a made game uses";
    // The records in order: the two boxes of layer 2 (at scale 1), the box
    // and the badge of layer 1, made anew with their saved scales, and the
    // two left out.
    std::string save = restoreSave(0.0);
    // Replaces the first scale pair still written as 1.0. The replacements are spelled
    // differently, so a record already done is not found again and the next call moves on to the
    // next record.
    auto setNextScale = [&save](const std::string& members) {
        const std::string unscaled = R"("sx": 1.0, "sy": 1.0)";
        const size_t at = save.find(unscaled);
        ASSERT_NE(at, std::string::npos);
        save.replace(at, unscaled.size(), members);
    };
    // The first two calls keep the scale at 1 and just change its spelling, in order to step past
    // the two layer 2 boxes.
    setNextScale(R"("sx": 1, "sy": 1)");
    setNextScale(R"("sx": 1, "sy": 1)");
    setNextScale(R"("sx": 16777216, "sy": -16777216)");
    setNextScale(R"("sx": 16777217, "sy": 1500)");
    // The text must match restoreSave() to the character; the assertion catches a change there
    // before the replacement is made.
    const std::string flips = R"("flipX": 0.0, "flipY": 0.0)";
    ASSERT_NE(save.find(flips), std::string::npos);
    save.replace(save.find(flips), flips.size(), R"("flipX": 180.0, "flipY": 0.0)");
    apptest::writeFile(manager()->createAndGetSaveDir() + "play_1.json", save);
    setSlot(1);
    testsupport::LogCapture log;
    manager()->setLoadBit(12);
    manager()->attachLoadData();

    zerv::Object* box = nullptr;
    for (zerv::Object* made : allOf(BOX))
        if (made->getLayerId() == 1) box = made;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getScaleX(), static_cast<float>(top));
    EXPECT_EQ(box->getScaleY(), static_cast<float>(-top));
    zerv::Object* badge = firstOf(BADGE);
    ASSERT_NE(badge, nullptr);
    // The refusal is for the single member: sx falls back to 1 while sy of the same record is
    // taken as 1500.
    EXPECT_EQ(badge->getScaleX(), 1.0f) << "one past the top reads as the default";
    EXPECT_EQ(badge->getScaleY(), 1500.0f);
    EXPECT_EQ(log.count(R"("sx" 16777217 is outside -16777216 to 16777216; read as 1)"), 1) << log.all();
    // One such line in the whole load, so the scale exactly at the top and its negative passed
    // without one.
    EXPECT_EQ(log.count("is outside"), 1) << log.all();
    // The saved flipX is an angle about the camera's Y axis, so 180 is read back from the Y
    // rotation.
    EXPECT_EQ(scene()->getCamera()->getCameraRotationY()->getNextValue(), 180.0f);
}

TEST_F(SaveSlotTest, MusicIsSavedPerInstanceAQuietOneAtOnePercentASilentOneNot) {
    apptest::RecordingAudioManager* audio = apptest::RecordingAudioManager::install();
    // Removes the recording manager when the test ends, including when an ASSERT leaves early, so
    // later tests do not play into it.
    struct PurgeAudio {
        ~PurgeAudio() { AudioManager::purge(); }
    } purgeAudio;
    // Pan 5 and pitch -3 are the same for the three instances and are looked up again in the saved
    // record.
    auto instance = [](int soundId, int audioId, float volume, bool loop) {
        engine::RefPtr<AudioManager::AudioInfo> info = AudioManager::AudioInfo::create();
        info->init(soundId, audioId, volume, loop, 5, -3);
        return info;
    };
    // The list is keyed by sound id, and each entry holds the playing instances of that sound.
    // Sound 4 plays twice here, but just its audible instance is saved, which together with sound
    // 6 makes two records.
    AudioManager::SoundList list;
    auto quiet = std::make_unique<AudioManager::AudioInfoList>();
    quiet->set(1, instance(4, 1, 0.004f, true));  // below 1 %: kept at 1
    quiet->set(2, instance(4, 2, 0.0f, true));    // silent: left out
    list.set(4, std::move(quiet));
    auto loud = std::make_unique<AudioManager::AudioInfoList>();
    // 0.809 is 80.9 percent and is saved as 80: the fraction is cut off, where rounding would give
    // 81.
    loud->set(3, instance(6, 3, 0.809f, false));
    list.set(6, std::move(loud));
    audio->setBgmList(std::move(list));

    setSlot(1);
    request(Switch::SaveFile);
    const rapidjson::Document document = readSlot(1);
    const rapidjson::Value& bgm = document["sceneData"]["bgm"];
    ASSERT_EQ(bgm.Size(), 2u);
    EXPECT_EQ(memberNames(bgm[0]),
              (std::vector<std::string>{"bgmId", "bgmLoop", "bgmVolume", "bgmPan", "bgmPitch"}));
    EXPECT_EQ(bgm[0]["bgmId"].GetInt(), 4);
    EXPECT_EQ(bgm[0]["bgmVolume"].GetInt(), 1);
    EXPECT_EQ(bgm[1]["bgmId"].GetInt(), 6);
    EXPECT_EQ(bgm[1]["bgmVolume"].GetInt(), 80);
    EXPECT_EQ(bgm[1]["bgmPan"].GetInt(), 5);
    EXPECT_EQ(bgm[1]["bgmPitch"].GetInt(), -3);

    // The load takes the list and plays it instead of what played.
    audio->calls.clear();
    request(Switch::LoadFile);
    ASSERT_EQ(manager()->getLoadedBgm().size(), 2u);
    EXPECT_EQ(manager()->getLoadedBgm()[0].volume, 1);
    EXPECT_FALSE(manager()->getLoadedBgm()[1].loop);
    ASSERT_FALSE(audio->calls.empty());
    // Stopping has to come before the restored music starts, or it would silence that as well.
    EXPECT_EQ(audio->calls.front(), "stop all 0");
}

// A hand-edited save of scene 10: the given common variable and object kind
// records, and one box made during play (its ids given) at (40, 50).
std::string editedSave(const std::string& variables, const std::string& objects, const std::string& box) {
    // The three texts are pasted in as they are: box holds members without a comma at either end,
    // the other two hold whole records separated by commas. sceneData has nothing but its sceneId,
    // so a load of this also shows that the other scene members may be missing.
    return R"({"sceneData": {"sceneId": 10}, "playerDataList": {},
      "initObjDataList": [{)" +
           box + R"(, "px": 40, "py": 50, "sx": 1.0, "sy": 1.0, "sceneId": 10,
        "scenePartsId": 0, "initialActionId": 1, "directionNo": 2,
        "playData": {"id": 2, "switchList": [], "variableList": []}, "connectObject": [], "childObject": []}],
      "initEndTakeoverObjList": [],
      "playData": {"switchList": [], "variableList": [)" +
           variables + R"(], "objectList": [)" + objects + "]}}";
}

TEST_F(SaveSlotTest, HandEditedWholeNumbersRefuseTheirRecordWithALine) {
    // The three whole parts. A case replaces or precedes one of them with a broken record and
    // keeps the others, which must still load.
    const std::string score = R"({"id": 30, "value": 7})";
    const std::string kind = R"({"id": 2, "switchList": [], "variableList": [{"id": 2, "value": 6}]})";
    const std::string box = R"("objectId": 2, "instanceId": 3, "layerId": 1)";
    struct Case {
        const char* name;
        std::string variables, objects, box;
        const char* logged;
        bool boxRestored;
    };
    // NaN, infinity and 1e300 cannot be converted to an int with a defined result, so they must be
    // refused before the conversion. 2147483647 does fit, but the next id counted from it would
    // overflow. The broken variable and kind records carry the value 5, which the checks below
    // look for where it must not appear.
    const Case cases[] = {
        {"instance id at the int limit", score, kind,
         R"("objectId": 2, "instanceId": 2147483647, "layerId": 1)", "instanceId", false},
        {"layer id not a number", score, kind, R"("objectId": 2, "instanceId": 3, "layerId": NaN)", "layerId",
         false},
        {"layer id far out of range", score, kind, R"("objectId": 2, "instanceId": 3, "layerId": 1e300)",
         "layerId", false},
        {"object id infinite", score, kind, R"("objectId": Infinity, "instanceId": 3, "layerId": 1)",
         "objectId", false},
        {"variable id not a number", R"({"id": NaN, "value": 5}, )" + score, kind, box, "\"id\"", true},
        {"variable id far out of range", R"({"id": 1e300, "value": 5}, )" + score, kind, box, "\"id\"", true},
        {"variable id negative", R"({"id": -4, "value": 5}, )" + score, kind, box, "\"id\"", true},
        {"kind id not a number", score,
         R"({"id": NaN, "switchList": [], "variableList": [{"id": 2, "value": 5}]})", box, "\"id\"", true},
        {"kind's variable id not a number", score,
         R"({"id": 2, "switchList": [], "variableList": [{"id": NaN, "value": 5}]})", box, "\"id\"", true},
    };
    setSlot(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from earlier rounds stay in the scene. Moving them away from (40, 50) means that a
        // box found there was put there by this load.
        for (zerv::Object* object : allOf(BOX)) object->setPosition(engine::Vec2(0.0f, 0.0f));
        variable(SCORE)->setValue(1);
        apptest::writeFile(slotPath(1), editedSave(c.variables, c.objects, c.box));
        testsupport::LogCapture log;
        // 9 is bits 1 and 8, variables and objects. Without bit 4 the running scene stays, so the
        // rounds share it.
        manager()->setLoadBit(9);
        request(Switch::LoadFile);
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
        // What is whole loads: the score, the box unless its own record is
        // refused; nothing takes the place of record 0.
        EXPECT_EQ(variable(SCORE)->getValue(), 7.0);
        // A refused id must not be read as 0. The record may be missing altogether, which is fine
        // too.
        const zerv::data::PlayVariableData* zero = variable(0);
        EXPECT_TRUE(!zero || zero->getValue() != 5.0);
        const zerv::data::PlayObjectData* boxKind = manager()->getPlayData()->getObjectData(BOX);
        ASSERT_NE(boxKind, nullptr);
        EXPECT_NE(boxKind->getHp(), 5.0);
        const std::vector<zerv::Object*> boxes = allOf(BOX);
        const bool restored = std::any_of(boxes.begin(), boxes.end(), [](zerv::Object* object) {
            return object->getPosition() == engine::Vec2(40.0f, 50.0f);
        });
        EXPECT_EQ(restored, c.boxRestored);
        // New objects still get new, positive ids.
        zerv::Object* made = spawn(1, BOX, engine::Vec2(60.0f, 60.0f));
        ASSERT_NE(made, nullptr);
        // Shows that the refused instance id did not reach the counter: counted on from
        // 2147483647, the next id would be negative or at the limit.
        EXPECT_GT(made->getInstanceId(), 0);
        EXPECT_LT(made->getInstanceId(), std::numeric_limits<int>::max());
    }
}

TEST_F(SaveSlotTest, AnOutsizeSlotIsRefusedUnreadWithOneLineAndLeftOnDisk) {
    setSlot(2);
    variable(SCORE)->setValue(4);
    request(Switch::SaveFile);
    ASSERT_TRUE(commonSwitch(Switch::FileExists)->getValue());
    // Past the limit (a sparse file: its size is what counts, not its
    // contents).
    const std::string path = slotPath(2);
    // One byte past the limit is the smallest size that is refused.
    std::filesystem::resize_file(path, savedata::MAX_FILE_SIZE + 1);
    const auto size = std::filesystem::file_size(path);
    variable(SCORE)->setValue(9);
    testsupport::LogCapture log;
    request(Switch::LoadFile);
    EXPECT_EQ(variable(SCORE)->getValue(), 9.0);
    int lines = 0;
    // Counts lines that name the slot, so a second message about the same refusal, for instance
    // from a parse attempt, would fail the test.
    for (const std::string& line : log.lines) lines += line.find(path) != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1) << log.all();
    EXPECT_TRUE(log.contains("more than a save may be")) << log.all();
    EXPECT_EQ(std::filesystem::file_size(path), size);
    manager()->updateFileExistSwitch();
    // An outsize file does not count as a save, although the switch was on for it before it grew.
    EXPECT_FALSE(commonSwitch(Switch::FileExists)->getValue());
}

TEST_F(SaveSlotTest, FileExistsFollowsTheSlotAndEveryChangeToItsFile) {
    setSlot(1);
    request(Switch::SaveFile);
    const std::string saved = apptest::readFile(slotPath(1));
    ASSERT_FALSE(saved.empty());
    std::string sameSizeBroken = saved;
    // Breaks the text while keeping its length, so that a remembered answer cannot be kept on the
    // strength of the file size.
    sameSizeBroken[0] = 'x';
    const std::string truncated = "{\"sceneData\": ";
    struct Step {
        const char* name;
        double slot;
        const std::string* text;  // written over slot 1 first; null: left as it is
        bool removed;
        bool exists;
    };
    // The steps build on one another: a step with no text uses the file as the step before left
    // it, so their order cannot be changed freely.
    const Step steps[] = {
        {"saved", 1, nullptr, false, true},
        {"another slot", 2, nullptr, false, false},
        {"back", 1, nullptr, false, true},
        {"broken by another program", 1, &truncated, false, false},
        {"written again by another program", 1, &saved, false, true},
        {"broken in place at its size", 1, &sameSizeBroken, false, false},
        {"written again at once", 1, &saved, false, true},
        {"removed", 1, nullptr, true, false},
        {"written again", 1, &saved, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.removed) std::filesystem::remove(slotPath(1));
        if (step.text) apptest::writeFile(slotPath(1), *step.text);
        setSlot(step.slot);
        // Another program's change shows from the next frame on.
        frame();
        // Asks three times within one frame, as several commands of a game would; the repeated
        // answers must agree with the first.
        for (int command = 0; command < 3; ++command) {
            manager()->updateByChangingVariableAndSwitch();
            EXPECT_EQ(commonSwitch(Switch::FileExists)->getValue(), step.exists) << command;
        }
    }
}

TEST_F(SaveSlotTest, ALoadAcrossScenesUsesTheSlotAsItWasAskedForAndABrokenOneChangesNothing) {
    const std::string sceneB = R"({"sceneData": {"sceneId": 20}, "playerDataList": {}, "initObjDataList": [],
      "initEndTakeoverObjList": [], "playData": {"switchList": [], "variableList": [{"id": 30, "value": 5}],
      "objectList": []}})";
    // Scene 20 is not the running one, so the load cannot finish in its first frame and has to
    // fade the old scene out.
    setSlot(1);
    apptest::writeFile(slotPath(1), sceneB);
    variable(SCORE)->setValue(1);
    request(Switch::LoadFile);
    // Makes sure the load is under way, since breaking the file earlier would test a plain refusal
    // instead.
    ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::LoadFade);
    // The file breaks while the old scene fades out: the load goes on with
    // what it read when it was asked for.
    frame(10);
    apptest::writeFile(slotPath(1), "{\"sceneData\": ");
    // At most 300 frames, five seconds of game time, so a transition that gets stuck fails the
    // next check and does not hang the run.
    for (int i = 0; i < 300 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(sceneId(), 20);
    // The 5 was in the file just at the time of the request; by now the file is truncated.
    EXPECT_EQ(variable(SCORE)->getValue(), 5.0);

    // A slot that holds no save when asked: a line, and the game stays where
    // it is.
    testsupport::LogCapture log;
    // The slot still holds the truncated text written during the fade.
    request(Switch::LoadFile);
    EXPECT_TRUE(log.contains(slotPath(1))) << log.all();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    // A few more frames, so that a transition started late by the refused load would show.
    frame(3);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(sceneId(), 20);
    EXPECT_EQ(variable(SCORE)->getValue(), 5.0);
}

// A save with every kind of record the load reads numbers from, each
// member at a value a game writes: the hero as a player with a shader; a box
// made anew on layer 1 with its child (a second box), a connection and a
// course position; a take-over state of a box; background shaders and a
// BGM. It loads without a line.
std::string everyRecordSave() {
    // The lists text follows a comma and ends the record, so it must supply at least one member.
    // Other than the child lists in restoreSave(), connectObject and childObject are given whole
    // by the caller.
    auto record = [](int objectId, int instanceId, int px, const std::string& lists) {
        return R"({"objectId": )" + std::to_string(objectId) + R"(, "instanceId": )" +
               std::to_string(instanceId) + R"(, "layerId": 1, "px": )" + std::to_string(px) +
               R"(, "py": 50.0, "sx": 1.0, "sy": 1.0, "sceneId": 10, "scenePartsId": 0,
               "initialActionId": 1, "prevActionId": 1, "directionNo": 2, "courseId": -1, "coursePointId": -1,
               "takeOverAnimMotionId": -1, "playData": {"id": 0, "switchList": [],
               "variableList": [{"id": 19, "value": )" +
               std::to_string(instanceId) + R"(}]},
               "shader": [{"kind": 5, "value": 0.5, "seconds": 0.0, "ignored": false}], )" +
               lists + "}";
    };
    const std::string none = R"("connectObject": [], "childObject": [])";
    // Has to hold each number listed in savedata::savedNumbers(), so a member added to that table
    // needs a value here as well. The child and the connection both name instance 41, the second
    // box, so that they resolve.
    return R"({"sceneData": {"sceneId": 10,
        "bgShaderList": [{"kind": 5, "value": 0.25, "seconds": 1.5, "ignored": false}],
        "topMostShaderList": [], "topMostWithMenuShaderList": [], "sceneLayerEffectList": {"layer1": []},
        "camAnchorX": 0.5, "camAnchorY": 0.5, "rotation": 30.0, "flipX": 0.0, "flipY": 180.0,
        "gravityX": 0.0, "gravityY": 2.5, "duration300": 60,
        "bgm": [{"bgmId": 4, "bgmLoop": true, "bgmVolume": 80, "bgmPan": 0, "bgmPitch": 0}]},
      "playerDataList": {"instance1": )" +
           record(HERO, 1, 100, none) + R"(},
      "initObjDataList": [)" +
           record(BOX, 40, 10,
                  R"("connectObject": [{"instanceId": 41, "settingId": -1}],
                     "childObject": [{"instanceId": 41, "offsetX": 3.0, "offsetY": 4.0, "connectId": 2}],
                     "objectCourseMoveData": {"isFirst": false, "moveDist": 12.5, "currentPointId": 1,
                       "currentPointIdx": 0, "loopCount": 2, "reverseMove": false, "reverseCourse": false,
                       "moveX": 1.0, "moveY": 0.0, "currentPosX": 10.0, "currentPosY": 50.0})") +
           "," + record(BOX, 41, 20, none) + R"(],
      "initEndTakeoverObjList": [{"id": 2, "layerId": 1, "px": 5.0, "py": 6.0, "sx": 1.0, "sy": 1.0,
        "playData": {"id": 2, "switchList": [], "variableList": []}, "sceneId": 10, "scenePartsId": 0,
        "actionNo": 1, "directionNo": 2, "dispDirection": 1, "takeOverAnimMotionId": -1}],
      "scriptPluginInternals": "{}",
      "playData": {"switchList": [], "variableList": [], "objectList": []}})";
}

// The save's number members outside its play data, each with the kind of
// record that holds it: walked here, apart from the load's table, so that
// the table can be checked against what a save holds.
using Visit = std::function<void(savedata::SavedRecord, const char* name, rapidjson::Value& value)>;

// Looks at direct members just one level deep. Nested objects and lists are passed over, which is
// how play data stays out, and strings and booleans are no numbers.
void visitMembers(rapidjson::Value& record, savedata::SavedRecord kind, const Visit& visit) {
    if (!record.IsObject()) return;
    for (auto& member : record.GetObject())
        if (member.value.IsNumber()) visit(kind, member.name.GetString(), member.value);
}

// Entries that are not objects are skipped by visitMembers(), and a value that is no list is
// skipped here, so a damaged save can be walked too.
void visitEntries(rapidjson::Value& list, savedata::SavedRecord kind, const Visit& visit) {
    if (!list.IsArray()) return;
    for (rapidjson::Value& entry : list.GetArray()) visitMembers(entry, kind, visit);
}

// An object record's numbers and those of its lists; its play data is
// PlayData's.
void visitObject(rapidjson::Value& record, const Visit& visit) {
    using savedata::SavedRecord;
    // The record's own numbers come first, then those of its optional lists. HasMember is asked
    // before each lookup because rapidjson asserts when a missing member is indexed.
    visitMembers(record, SavedRecord::Object, visit);
    if (!record.IsObject()) return;
    if (record.HasMember("shader")) visitEntries(record["shader"], SavedRecord::Shader, visit);
    if (record.HasMember("connectObject"))
        visitEntries(record["connectObject"], SavedRecord::Connection, visit);
    if (record.HasMember("childObject")) visitEntries(record["childObject"], SavedRecord::Child, visit);
    if (record.HasMember("objectCourseMoveData"))
        visitMembers(record["objectCourseMoveData"], SavedRecord::CourseMove, visit);
}

void visitSavedNumbers(rapidjson::Value& save, const Visit& visit) {
    using savedata::SavedRecord;
    if (!save.IsObject()) return;
    if (save.HasMember("sceneData") && save["sceneData"].IsObject()) {
        rapidjson::Value& scene = save["sceneData"];
        visitMembers(scene, SavedRecord::Scene, visit);
        for (auto& member : scene.GetObject()) {
            // Sorts the scene's lists by name. The ending ShaderList covers the background list
            // and the two topmost ones, while sceneLayerEffectList is an object with one list per
            // layer and needs a loop of its own.
            const std::string_view name = member.name.GetString();
            if (name == "bgm") {
                visitEntries(member.value, SavedRecord::Music, visit);
            } else if (name == "sceneLayerEffectList" && member.value.IsObject()) {
                for (auto& layer : member.value.GetObject())
                    visitEntries(layer.value, SavedRecord::Shader, visit);
            } else if (name.ends_with("ShaderList")) {
                visitEntries(member.value, SavedRecord::Shader, visit);
            }
        }
    }
    // Players are members of an object named after their instance, created objects are entries of
    // an array. Both go through visitObject(), so a member such as px has the same key in either
    // place.
    if (save.HasMember("playerDataList") && save["playerDataList"].IsObject())
        for (auto& player : save["playerDataList"].GetObject()) visitObject(player.value, visit);
    if (save.HasMember("initObjDataList") && save["initObjDataList"].IsArray())
        for (rapidjson::Value& record : save["initObjDataList"].GetArray()) visitObject(record, visit);
    if (save.HasMember("initEndTakeoverObjList"))
        visitEntries(save["initEndTakeoverObjList"], SavedRecord::Takeover, visit);
}

using SavedKey = std::pair<savedata::SavedRecord, std::string>;

// Repeated members fall together in the set: px of the hero and of both boxes is one key. What is
// compared is which members exist, not how often.
std::set<SavedKey> numbersOf(rapidjson::Value& save) {
    std::set<SavedKey> keys;
    visitSavedNumbers(save, [&keys](savedata::SavedRecord record, const char* name,
                                              rapidjson::Value&) { keys.emplace(record, name); });
    return keys;
}

// The largest value a saved number is taken at: its kind's, within what its
// type holds and, for an id or counter, what its record takes.
double topOf(const savedata::SavedNumber& number) {
    // Starts from the kind's upper limit and lowers it to what the type can hold. The three limits
    // convert to double without loss, so the top is exact.
    double top = number.kind.hi;
    switch (number.type) {
        case savedata::SavedType::Int:
            top = std::min(top, double{INT_MAX});
            break;
        case savedata::SavedType::Uint:
            top = std::min(top, double{UINT32_MAX});
            break;
        case savedata::SavedType::Float:
            top = std::min(top, double{FLT_MAX});
            break;
    }
    // recordKind is null for a member whose record sets no limit of its own.
    return number.recordKind ? std::min(top, number.recordKind->hi) : top;
}

double onePast(double top) {
    // The constant is 2^53, below which doubles still tell neighbouring whole numbers apart:
    // 16777216 gives 16777217. From there on adding 1 can be lost in rounding, so the next larger
    // double is taken, as for the largest float.
    return top < 9007199254740992.0 ? top + 1.0 : std::nextafter(top, HUGE_VAL);
}

void setNumber(rapidjson::Value& member, double value) {
    // Whole values are stored as integers so that they are written without a fraction, for example
    // 2147483647 and not 2147483647.0. The bound of 9.0e18 lies just under the largest int64 of
    // about 9.22e18 and keeps the cast defined.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e18) {
        member.SetInt64(static_cast<int64_t>(value));
    } else {
        member.SetDouble(value);
    }
}

// Every number the load reads from a save (its table, which the load reads
// through) is present in the fixture's save, and a save the game writes
// holds no number the table does not list. Each is then loaded at the top
// of its range, which it takes without a line about it, and one past it,
// which is refused with one line naming the save and the member.
TEST_F(SaveSlotTest, EverySavedNumberIsTakenAtItsTopAndRefusedOnePastWithOneLineNamingTheSave) {
    rapidjson::Document base;
    ASSERT_TRUE(JsonFile::parse(everyRecordSave(), base, "fixture"));
    const std::set<SavedKey> inBase = numbersOf(base);
    for (const savedata::SavedNumber& number : savedata::savedNumbers())
        EXPECT_TRUE(inBase.contains({number.record, number.name})) << number.name;

    // Gives the scene a child link and a background shader, so that the game's own save has such
    // records to compare with the table.
    zerv::Object* box = spawn(2, BOX, engine::Vec2(40.0f, 30.0f));
    ASSERT_NE(box, nullptr);
    firstOf(HERO)->addChildObject(box, engine::Vec2(2.0f, 3.0f), 1);
    scene()->getSceneBackground()->setShader(zerv::Shader::ColorSepia, 0.5f, 0.0f);
    setSlot(2);
    request(Switch::SaveFile);
    rapidjson::Document written = readSlot(2);
    const std::set<SavedKey> inWritten = numbersOf(written);
    // Guards the loop below, which would pass without checking anything if the walk found no
    // numbers.
    EXPECT_GE(inWritten.size(), 20u);
    for (const SavedKey& key : inWritten) {
        const auto numbers = savedata::savedNumbers();
        EXPECT_TRUE(
            std::any_of(numbers.begin(), numbers.end(),
                        [&key](const auto& n) { return n.record == key.first && n.name == key.second; }))
            << "written but not read by its kind: " << key.second;
    }

    const std::string slot = manager()->createAndGetSaveDir() + "play_1.json";
    setSlot(1);
    // Loads the fixture's save with one number changed and returns what was logged. A null number
    // changes nothing and serves as the baseline.
    auto load = [&](const savedata::SavedNumber* number, double value) {
        rapidjson::Document save;
        // A deep copy with its own allocator, so the change stays out of base and the next load
        // starts from the unchanged save.
        save.CopyFrom(base, save.GetAllocator());
        bool set = !number;
        visitSavedNumbers(
            save, [&](savedata::SavedRecord record, const char* name, rapidjson::Value& v) {
                // Changes just the first match in walking order: for px that is the hero's in the
                // player list, and the boxes keep theirs. One changed value is what makes exactly
                // one line the right count below.
                if (set || record != number->record || std::string_view(name) != number->name) return;
                setNumber(v, value);
                set = true;
            });
        EXPECT_TRUE(set);
        std::string text;
        EXPECT_TRUE(JsonFile::toText(save, text));
        apptest::writeFile(slot, text);
        testsupport::LogCapture log;
        manager()->setLoadBit(12);
        manager()->attachLoadData();
        return log.all();
    };
    {
        // A silent baseline means that a line in a later load is due to the changed number.
        const std::string lines = load(nullptr, 0.0);
        EXPECT_EQ(lines, "") << "the fixture's save loads without a line";
    }
    for (const savedata::SavedNumber& number : savedata::savedNumbers()) {
        const std::string quoted = std::string("\"") + number.name + "\"";
        const double top = topOf(number);
        SCOPED_TRACE(quoted + " top " + std::to_string(top));
        const std::string atTop = load(&number, top);
        // Just lines about this member count here. An objectId at its top, for instance, names no
        // definition of the project, and a missing definition is logged in its own right.
        EXPECT_EQ(atTop.find(quoted), std::string::npos) << atTop;
        const std::string past = load(&number, onePast(top));
        size_t naming = 0;
        for (const std::string& line : apptest::lines(past))
            if (line.find(quoted) != std::string::npos && line.find("play_1.json") != std::string::npos)
                ++naming;
        EXPECT_EQ(naming, 1u) << past;
    }
}

// Values a long-running game reaches come back from its save as they were:
// a camera spun past a million degrees, an object fallen far below its
// scene with its child, a course object past 2^20 pixels along its course.
TEST_F(SaveSlotTest, ALongRunningGamesSpinFallAndCourseDistanceComeBack) {
    rapidjson::Document save;
    ASSERT_TRUE(JsonFile::parse(everyRecordSave(), save, "fixture"));
    // Floats of this size are 4 apart, so 37500030 is not held exactly; the literal in the check
    // below rounds the same way, to 37500032. The other three values are exact as floats:
    // 123456792 is a multiple of 8, -33554432 is -2^25, and 3000000.5 lies where the step is 0.25.
    save["sceneData"]["rotation"].SetDouble(37500030.0);
    // The first created record is the box with the child and the course position.
    rapidjson::Value& boxRecord = save["initObjDataList"][0];
    boxRecord["py"].SetDouble(123456792.0);
    boxRecord["childObject"][0]["offsetY"].SetDouble(-33554432.0);
    boxRecord["objectCourseMoveData"]["moveDist"].SetDouble(3000000.5);
    std::string text;
    ASSERT_TRUE(JsonFile::toText(save, text));
    apptest::writeFile(manager()->createAndGetSaveDir() + "play_1.json", text);
    setSlot(1);
    testsupport::LogCapture log;
    manager()->setLoadBit(12);
    manager()->attachLoadData();
    EXPECT_EQ(log.count("is outside"), 0) << log.all();
    EXPECT_EQ(scene()->getCamera()->getCameraRotationZ()->getNextValue(), 37500030.0f);
    // No box was there before the load, so both are new; the parent is told from its child by
    // having children.
    zerv::Object* parent = nullptr;
    for (zerv::Object* made : allOf(BOX))
        if (!made->getChildrenObjectList().empty()) parent = made;
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getPosition().y, 123456792.0f);
    EXPECT_EQ(parent->getChildrenObjectList()[0]->getParentFollowPosOffset().y, -33554432.0f);
    // The course position is kept on the object as loaded data, so it can be checked without
    // moving the object along a course.
    ASSERT_NE(parent->getCourseMoveLoadData(), nullptr);
    EXPECT_EQ(parent->getCourseMoveLoadData()->getMoveDist(), 3000000.5f);
}

}  // namespace
