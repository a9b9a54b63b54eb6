/*
 * Drives the scene's camera control one update at a time and checks which camera part is current,
 * where the camera aims and how far it zooms. The fixture builds a scene with two camera parts and
 * one fake layer, and the tests add players to that layer, change switches or camera data, then
 * step the camera or call the scene's camera methods directly. Changes to camera data go through
 * the part that the scene itself holds, so they take effect on the following step. Expected
 * positions are worked out from the part's rectangle or from the players' places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "data/OthersCameraData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "input/InputController.h"
#include "input/InputManager.h"
#include "scene/Camera.h"
#include "scene/CameraObject.h"
#include "scene/Scene.h"

namespace {

using Follow = zerv::data::OthersCameraData::EnumFollowTargetType;
using zerv::data::EnumObjectSystemVariable;
// One step of a 60 Hz loop, in seconds; frames() passes it to every camera update.
constexpr float FRAME = 1.0f / 60.0f;
// The view of a 640 x 480 camera part keeps players 32 pixels inside.
constexpr float VIEW_WIDTH = 608.0f;

// Screens of 640 x 480. Scene 1 is four screens wide (2560 x 480) with camera
// parts 3 (the left screen) and 7 (the second screen), in this order, both
// fixed and without switches. Hero (object 1, a player) has switch 3000;
// project switch 50.
const char* const kCameraControlProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, "playerCount": 2,
  "switchList": [{"id": 50, "name": "Second", "folder": false, "initialValue": false, "toBeSaved": true,
                  "memo": ""}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true,
     "switchList": [{"id": 3000, "name": "Look", "folder": false, "initialValue": false, "toBeSaved": true,
                     "memo": ""}]},
    {"id": 2, "name": "Slime", "folder": false, "group": 1}],
  "sceneList": [
    {"id": 1, "name": "Wide", "folder": false, "horzScreenCount": 4, "vertScreenCount": 1,
     "initialMenuLayerId": 0,
     "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 2560, "limitCameraHeight": 480,
     "layer1": {"name": "front", "tile": {}},
     "scenePartList": [
       {"id": 3, "name": "left", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": 640, "height": 480, "followTargetType": 3, "switchObjectId": -1}},
       {"id": 7, "name": "second", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 640, "y": 0, "width": 640, "height": 480, "followTargetType": 3, "switchObjectId": -1}}]}]
})";

// A player whose place (scene coordinates) the test sets.
class PlayerObject : public scenetest::FakeObject {
public:
    // The base class takes only the definition and the instance id, so the scene data has to be
    // set here, before the test gives the object a position.
    PlayerObject(zerv::data::ObjectData* definition, zerv::data::SceneData* sceneData, int instanceId)
        : FakeObject(definition, instanceId) {
        setSceneData(sceneData);
    }
};

// Holds one scene with its camera, its two camera parts and the layer that players are put on. The
// tests share no state through it, as googletest makes a new fixture object for each test.
class SceneCameraControlTest : public scenetest::SceneFixture {
protected:
    // The order matters: the project is set before the scene is made from it, the play data is
    // created from that same project, and the director has a window size and a running scene
    // before the camera gets its layer. A failed ASSERT here ends SetUp, and googletest then skips
    // the test body but still runs TearDown.
    void SetUp() override {
        SceneFixture::SetUp();
        project = scenetest::makeProject(kCameraControlProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        engine::Director* director = engine::Director::getInstance();
        director->setWinSize(engine::Size(640.0f, 480.0f));
        running = engine::Scene::create();
        director->runWithScene(running.get());
        director->mainLoop(0.0f);
        shown = engine::Layer::create();

        scene = makeScene(1);
        ASSERT_TRUE(scene);
        camera = scene->getCamera();
        camera->setLayer(shown.get());
        // Guards the two index reads below. The list order, id 3 before id 7, is also what decides
        // between the parts when both switch on in the same frame.
        ASSERT_EQ(scene->getCameraObjectList().size(), 2u);
        left = scene->getCameraObjectList()[0].get();
        second = scene->getCameraObjectList()[1].get();

        // Key 1 in the list, the layer's own id and the layer id given to players in addPlayer()
        // are the same number, so the scene can find the players through its layer list.
        layer = engine::makeRef<scenetest::FakeLayer>(1, zerv::SceneLayer::EnumType::Scene);
        zerv::Scene::LayerList layers;
        layers.set(1, layer);
        scene->setSceneLayerList(std::move(layers));
        manager->setCurrentScene(scene.get());
    }
    void TearDown() override {
        // Done while the scene is still alive: the fixture's members are destroyed only after
        // TearDown, so the manager is not left pointing to a destroyed scene.
        manager->setCurrentScene(nullptr);
        // The input manager is a singleton, so the controllers selected in one test would
        // otherwise still be selected in the next.
        InputManager::purge();
        SceneFixture::TearDown();
    }

    // Makes a Hero with the given instance id and appends it to the layer. The list is copied,
    // extended and set back as a whole. The returned pointer does not own the player; the
    // reference in the layer's list keeps it alive after the local one is gone.
    PlayerObject* addPlayer(const engine::Vec2& position, int instanceId) {
        auto player = engine::makeRef<PlayerObject>(project->getObjectData(1), sceneData(1), instanceId);
        player->setPosition(position);
        player->setSceneLayer(layer.get());
        player->setLayerId(1);
        zerv::SceneLayer::ObjectList list = layer->getObjectList();
        list.push_back(player);
        layer->setObjectList(std::move(list));
        return player.get();
    }

    // Steps the camera control alone. The rest of the scene is not updated, so players stay
    // exactly where a test puts them.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) scene->updateCamera(FRAME);
    }

    // Reads the value the scale is heading for, not the one it has reached, so a test can check
    // the chosen zoom straight after one frame.
    engine::Vec2 zoomTarget() const { return camera->getCameraScale()->getNextValue(); }

    engine::RefPtr<engine::Scene> running;
    engine::RefPtr<engine::Layer> shown;
    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<scenetest::FakeLayer> layer;
    // These three are borrowed from the scene in SetUp and are valid only as long as the scene
    // above holds them.
    zerv::Camera* camera = nullptr;
    zerv::CameraObject* left = nullptr;
    zerv::CameraObject* second = nullptr;
};

// Follows the choice of part through three changes: both parts on, the second off, the second on
// again. A command zoom of 2 is set before the first two steps to tell a frame that changes the
// part from one that does not.
TEST_F(SceneCameraControlTest, SwitchesChooseTheCameraPartAndALaterChangeDropsTheCommandZoom) {
    EXPECT_EQ(scene->getCurrentCameraObject(), left) << "init takes the lowest id";
    camera->setCommandZoom(engine::Vec2(2.0f, 2.0f), 0.0f);
    frames();
    EXPECT_EQ(scene->getCurrentCameraObject(), second) << "both rise at once: the last in the list wins";
    // The middle of the second part: 640 + 640 / 2 = 960 and 480 / 2 = 240.
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(960.0f, 240.0f));
    EXPECT_EQ(camera->getCommandScale()->getNextValue(), engine::Vec2(2.0f, 2.0f))
        << "the first update keeps it";

    // The second part now goes by project switch 50, which is off.
    second->getCameraData()->setSwitchObjectId(0);
    // Object id 0 means that the switch id is looked up among the project's switches. Until now
    // the object id was -1, which counts as switched on.
    second->getCameraData()->setSwitchId(50);
    frames();
    EXPECT_EQ(scene->getCurrentCameraObject(), left) << "the current part went off";
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(320.0f, 240.0f));
    // The change of part puts the command zoom back to 1, unlike the very first choice of a part
    // above.
    EXPECT_EQ(camera->getCommandScale()->getNextValue(), engine::Vec2::ONE);

    camera->setCommandZoom(engine::Vec2(2.0f, 2.0f), 0.0f);
    // Three frames without a switch change: neither the part nor the new command zoom may move.
    frames(3);
    EXPECT_EQ(scene->getCurrentCameraObject(), left) << "nothing changed";
    EXPECT_EQ(camera->getCommandScale()->getNextValue(), engine::Vec2(2.0f, 2.0f));
    // Off to on is a rise, so the second part takes over from the left one although the left one
    // is still on.
    playData->getCommonSwitchData(50)->setValue(true);
    frames();
    EXPECT_EQ(scene->getCurrentCameraObject(), second);
    EXPECT_EQ(camera->getDisplaySize(), engine::Size(640.0f, 480.0f));
    EXPECT_EQ(camera->getCommandScale()->getNextValue(), engine::Vec2::ONE);
}

// Table test for how a part's switch value is found. Each row plants a previous value, runs one
// check and compares both the remembered old value and the new one. Rows that expect the planted
// value back show that an unreadable switch changes nothing, while a missing switch id on a
// readable owner counts as on.
TEST_F(SceneCameraControlTest, ASwitchIsReadWhereItLivesAndKeptWhenItCannotBeRead) {
    PlayerObject* hero = addPlayer(engine::Vec2(100.0f, 100.0f), 7);
    zerv::data::PlaySwitchData* look = hero->getPlayObjectData()->getSwitchData(3000);
    ASSERT_NE(look, nullptr);
    // The variable belongs to object 1, not to one instance. With qualifier -1 it names the
    // instance whose switch is read.
    zerv::data::PlayVariableData* single =
        playData->getVariableData(1, static_cast<int>(EnumObjectSystemVariable::SingleInstanceID));
    ASSERT_NE(single, nullptr);
    zerv::data::OthersCameraData* data = second->getCameraData();

    struct Case {
        std::string what;
        int objectId, qualifierId, switchId;
        bool projectSwitch, heroSwitch, singleIsHero;
        bool before, after;
    };
    // After the name, the columns are object id, qualifier, switch id, project switch, hero
    // switch, whether the single instance is the hero, the value before and the value expected.
    // With instance 8 the value stays false although the hero's switch is on, so the hero is not
    // taken as a substitute; the next row starts from true and stays true.
    const std::vector<Case> cases = {
        {"no switch", -1, 0, 0, false, false, false, false, true},
        {"project switch off", 0, 0, 50, false, false, false, true, false},
        {"project switch on", 0, 0, 50, true, false, false, false, true},
        {"a project switch that does not exist", 0, 0, 999, false, false, false, false, true},
        {"the hero's switch by instance", 1, 7, 3000, false, true, false, false, true},
        {"the hero's switch off", 1, 7, 3000, false, false, false, true, false},
        {"a switch the hero lacks", 1, 7, 4000, false, false, false, false, true},
        {"the single instance", 1, -1, 3000, false, true, true, false, true},
        {"no single instance", 1, -1, 3000, false, true, false, false, false},
        {"an instance that is not in the scene", 1, 8, 3000, false, true, false, false, false},
        {"...whatever it was", 1, 8, 3000, false, false, false, true, true},
        {"an object that is not in the scene", 2, 5, 3000, false, true, false, true, true},
        {"a qualifier that names nothing", 1, 0, 3000, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        data->setSwitchObjectId(c.objectId);
        data->setSwitchQualifierId(c.qualifierId);
        data->setSwitchId(c.switchId);
        // All three sources are written in every round, so no row depends on what an earlier one
        // left behind.
        playData->getCommonSwitchData(50)->setValue(c.projectSwitch);
        look->setValue(c.heroSwitch);
        // 7 is the instance id the hero got from addPlayer(); 0 matches no instance here.
        single->setValue(c.singleIsHero ? 7.0 : 0.0);
        second->setSwitchValue(c.before);
        // Moves the current value to the old one before reading the switch again, which is why the
        // old value must equal the planted one even in rows where the result changes.
        scene->checkChangeCamera();
        EXPECT_EQ(second->getSwitchValueOld(), c.before) << c.what;
        EXPECT_EQ(second->getSwitchValue(), c.after) << c.what;
    }
}

// Only scrolling is allowed here, so the zoom has to stay at 1 however far apart the players are.
// When the group no longer fits, a player is picked by its controller.
TEST_F(SceneCameraControlTest, ScrollingKeepsPlayersInViewOrFollowsThePlayerOfTheFirstController) {
    // The first frame makes the second part current; the data edited afterwards then belongs to
    // the part in use.
    frames();
    ASSERT_EQ(scene->getCurrentCameraObject(), second);
    second->getCameraData()->setScrollToShowAllPlayers(true);
    PlayerObject* one = addPlayer(engine::Vec2(700.0f, 200.0f), 11);
    PlayerObject* two = addPlayer(engine::Vec2(900.0f, 300.0f), 12);

    frames();
    // The players are 200 apart, well within 608, so the target is ((700 + 900) / 2, (200 + 300) /
    // 2) = (800, 250).
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(800.0f, 250.0f)) << "both fit: the middle of them";

    InputManager* input = InputManager::getInstance();
    ASSERT_TRUE(input->init(nullptr));
    // The spread becomes 1700 - 700 = 1000, more than the 608 pixels of the view.
    two->setPosition(engine::Vec2(1700.0f, 300.0f));
    frames();
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2::ZERO) << "too wide and no controller";

    InputManager::ControllerList selected;
    // Controller 3 is placed in slot 2 and nothing is put in slot 1. The player whose variable
    // holds 3 is therefore followed, and the one holding 1 is passed over.
    selected.set(2, input->getController(3));
    input->setSelectInputControllerList(std::move(selected));
    const int controllerVariable = static_cast<int>(EnumObjectSystemVariable::ControllerID);
    one->getPlayObjectData()->getVariableData(controllerVariable)->setValue(1.0);
    two->getPlayObjectData()->getVariableData(controllerVariable)->setValue(3.0);
    frames();
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(1700.0f, 250.0f))
        << "player 2's controller plays the second: its x, the group's middle y";
    EXPECT_EQ(zoomTarget(), engine::Vec2::ONE);
    EXPECT_FALSE(scene->getOnePlayerInCameraFlag());
}

// The zoom needed is the players' spread divided by the view's width. Up to the limit the whole
// group is shown; beyond it the zoom stays at the limit and one player is centred, which the
// one-player flag reports.
TEST_F(SceneCameraControlTest, ScalingZoomsOutUpToItsLimitThenCentresOnTheFrontPlayer) {
    frames();
    zerv::data::OthersCameraData* data = second->getCameraData();
    data->setScaleToShowAllPlayers(true);
    // A percentage: 150 lets the zoom target rise to 1.5.
    data->setMaxScaling(150.0);
    PlayerObject* one = addPlayer(engine::Vec2(500.0f, 240.0f), 11);
    PlayerObject* two = addPlayer(engine::Vec2(500.0f + 1.2f * VIEW_WIDTH, 240.0f), 12);

    frames();
    EXPECT_NEAR(zoomTarget().x, 1.2f, 1e-4);
    EXPECT_NEAR(zoomTarget().y, 1.2f, 1e-4);
    // Halfway between the players: 500 + 729.6 / 2 = 864.8.
    EXPECT_NEAR(camera->getTargetPosition().x, 500.0f + 0.6f * VIEW_WIDTH, 1e-3);
    EXPECT_FALSE(scene->getOnePlayerInCameraFlag());

    // A spread of twice the view would need a zoom of 2, above the limit of 1.5, so the group
    // cannot be shown as a whole.
    two->setPosition(engine::Vec2(500.0f + 2.0f * VIEW_WIDTH, 240.7f));
    one->setLocalZOrder(1);
    two->setLocalZOrder(5);  // drawn in front
    frames();
    EXPECT_EQ(zoomTarget(), engine::Vec2(1.5f, 1.5f));
    EXPECT_EQ(camera->getTargetPosition(), two->getDispPosition());
    EXPECT_EQ(scene->getCameraTargetPosition()->getValue(), two->getDispPosition());
    EXPECT_TRUE(scene->getOnePlayerInCameraFlag());

    // With z orders 1 and 0 the first player is now the one in front. Nothing moved, so the change
    // of target comes from the drawing order alone.
    two->setLocalZOrder(0);
    frames();
    EXPECT_EQ(camera->getTargetPosition(), one->getDispPosition()) << "now the first is in front";

    // Back to a needed zoom of 1.2, under the limit: the flag must clear again and not stick.
    two->setPosition(engine::Vec2(500.0f + 1.2f * VIEW_WIDTH, 240.0f));
    frames();
    EXPECT_FALSE(scene->getOnePlayerInCameraFlag());

    // Turned off, the zoom goes back to 1.
    data->setScaleToShowAllPlayers(false);
    frames();
    EXPECT_EQ(zoomTarget(), engine::Vec2::ONE);
}

// Calls changeCamera() directly, without a frame, and checks what it sets at once. The part is
// changed to itself each time, so the new follow type is taken up even when the part is already
// current.
TEST_F(SceneCameraControlTest, ANewCameraPartShowsItsAreaAndFollowsItsTarget) {
    PlayerObject* hero = addPlayer(engine::Vec2(1000.0f, 200.0f), 11);
    zerv::data::OthersCameraData* data = second->getCameraData();
    // Half the screen's width: the display size ratio becomes 320 / 640 = 0.5 across and stays 480
    // / 480 = 1 down.
    data->setWidth(320);

    data->setFollowTargetType(Follow::Player);
    scene->changeCamera(second);
    EXPECT_EQ(scene->getCurrentCameraObject(), second);
    EXPECT_EQ(camera->getDisplaySize(), engine::Size(320.0f, 480.0f));
    EXPECT_EQ(camera->getDisplaySizeRatio(), engine::Vec2(0.5f, 1.0f));
    EXPECT_EQ(camera->getTargetObject(), hero);

    data->setFollowTargetType(Follow::Fixed);
    scene->changeCamera(second);
    EXPECT_EQ(camera->getTargetType(), zerv::Camera::CameraTargetType::Position);
    // The narrower part runs from 640 to 960, so its middle is 640 + 160 = 800.
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(800.0f, 240.0f)) << "the middle of the part";
    data->setInitialPlayerPosition(true);
    scene->changeCamera(second);
    EXPECT_EQ(camera->getTargetPosition(), hero->getCenterPosition()) << "from where the player stands";

    // A null part is ignored and the current one stays.
    scene->changeCamera(nullptr);
    EXPECT_EQ(scene->getCurrentCameraObject(), second);
}

// Taking 32 pixels off both sides of a part 32 wide gives 32 - 64 = -32, so no view is left to
// divide the players' spread by.
TEST_F(SceneCameraControlTest, ACameraPartTooSmallForAViewLeavesTheZoomAsItIs) {
    frames();
    zerv::data::OthersCameraData* data = second->getCameraData();
    data->setWidth(32);
    data->setScaleToShowAllPlayers(true);
    data->setMaxScaling(150.0);
    // Applied by hand, because the part is already current and no switch change would bring it in
    // again with the new width.
    scene->changeCamera(second);
    addPlayer(engine::Vec2(500.0f, 240.0f), 11);
    addPlayer(engine::Vec2(1500.0f, 240.0f), 12);
    // Several frames, so that an infinite or undefined number would have time to spread from the
    // zoom into the camera's position.
    frames(10);
    EXPECT_EQ(zoomTarget(), engine::Vec2::ONE);
    EXPECT_TRUE(std::isfinite(camera->getPosition().x) && std::isfinite(camera->getPosition().y));
    EXPECT_TRUE(std::isfinite(camera->getTargetPosition().x));
}

}  // namespace
