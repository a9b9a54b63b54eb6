/*
 * Drives one end of a portal from creation to hand-over in a small two-player project. A test
 * builds the end from area JSON and offers objects to it with addTouchObject, which filters them,
 * applies switch changes and stores records. The move waits for update, which passes the records
 * to the game manager, so tests look at the end's own list before that call and at the manager
 * after it. The end and the fixture share one move setting object. Table tests that need a clean
 * state rebuild the fixture per row and must change the settings after the rebuild.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "animation/Player.h"
#include "data/AreaSettingData.h"
#include "data/MoveSettingData.h"
#include "data/PlaySwitchData.h"
#include "data/SceneChangeJson.h"
#include "data/SwitchVariableConditionData.h"
#include "input/InputManager.h"
#include "scene/Portal.h"
#include "scene/PortalTouchedData.h"

namespace {

using scenetest::FakeLayer;
using scenetest::FakeObject;
using zerv::Portal;
using zerv::PortalTouchedData;
using zerv::data::MoveSettingData;
using Kind = zerv::SceneLayer::EnumType;
using ConditionType = MoveSettingData::EnumConditionType;
using zerv::data::EnumMoveEffect;
using zerv::data::EnumObjectSystemSwitch;

// These values equal the ids in kProject's objectList, because placed() looks the object data up
// by them. They are not instance ids: two different instances on layer 1 are made from HERO.
enum ObjectIds : int { HERO = 1, HEROINE = 2, SLIME = 3, STATUE = 4 };
// The project text and the condition and assignment JSON below spell this id out as 50, so a
// change here has to be made in those strings too.
constexpr int GATE_SWITCH = 50;
constexpr int PORTAL_ID = 9;

// Screens of 640 x 480 and two players. Scene 1 (one screen, two layers)
// and scene 2; the Gate switch starts off. Hero and Heroine are players,
// Slime is another group, Statue a player-group object that no one steers.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[1], [2], [], []],
  "playerCount": 2, "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 50, "name": "Gate", "folder": false, "initialValue": false, "toBeSaved": true,
                  "memo": ""}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true},
    {"id": 2, "name": "Heroine", "folder": false, "group": 0, "operatable": true},
    {"id": 3, "name": "Slime", "folder": false, "group": 1, "operatable": true},
    {"id": 4, "name": "Statue", "folder": false, "group": 0, "operatable": false}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}},
    {"id": 2, "name": "Cave", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}}
  ]
})";

// One end's area in the editor's coordinates, with x and y as the top-left corner and y growing
// downwards. layerIndex counts from 0 while scene layer ids count from 1, so index 0 means layer
// 1, and -1 means the end is on no layer.
struct Area {
    int sceneId;
    int layerIndex;
    int x, y, width, height;
    bool keepHorz = false;
    bool keepVert = false;
};

// Goes through JSON so that the area is read by the same create call that takes project data. The
// booleans are written as words because std::to_string would turn them into 1 and 0. The direction
// bit is fixed at 40, which the placement test reads back.
engine::RefPtr<zerv::data::AreaSettingData> areaOf(const Area& a) {
    const std::string json = R"({"sceneId": )" + std::to_string(a.sceneId) + R"(, "layerIndex": )" +
                             std::to_string(a.layerIndex) + R"(, "x": )" + std::to_string(a.x) + R"(, "y": )" +
                             std::to_string(a.y) + R"(, "width": )" + std::to_string(a.width) +
                             R"(, "height": )" + std::to_string(a.height) + R"(, "keepHorzPosition": )" +
                             (a.keepHorz ? "true" : "false") + R"(, "keepVertPosition": )" +
                             (a.keepVert ? "true" : "false") + R"(, "rePortalDirectionBit": 40})";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return zerv::data::AreaSettingData::create(doc);
}

// Gate (common switch 50) on.
engine::RefPtr<zerv::data::SwitchVariableConditionData> gateOn() {
    // Gate starts off in a fresh fixture, so this condition fails until a test sets the switch.
    // That gives the tests a failing condition without further setup.
    rapidjson::Document doc;
    doc.Parse(R"({"compareOperator": 2, "compareValueType": 0, "comparedValue": 0, "comparedVariableId": 0,
        "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0, "switchId": 50, "switchObjectId": 0,
        "switchQualifierId": -1, "switchValue": 0, "swtch": true, "variableId": 0, "variableObjectId": 0,
        "variableQualifierId": -1})");
    return zerv::data::SwitchVariableConditionData::create(doc);
}

// Turns Gate on.
engine::RefPtr<zerv::data::SwitchVariableAssignData> openGate() {
    // The effect is seen through gateIsOn(), which reads the same common switch from the play
    // data.
    rapidjson::Document doc;
    doc.Parse(R"({"swtch": true, "switchId": 50, "switchObjectId": 0, "switchQualifierId": -1, "switchValue": 0,
        "variableId": 0, "variableObjectId": 0, "variableQualifierId": -1, "variableAssignValueType": 0,
        "variableAssignOperator": 0, "assignValue": 0, "assignVariableId": 0, "assignVariableObjectId": 0,
        "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0, "assignScript": ""})");
    return zerv::data::SwitchVariableAssignData::create(doc);
}

// A player node with nothing to show.
class VisiblePlayer : public zerv::Player {
public:
    // Initialises just the node part, so no animation data is needed. The scroll test reads
    // nothing from it but its visible flag.
    VisiblePlayer() { engine::Node::init(); }
};

// Keeps the order of the records, so comparing the result with a list checks the order as well as
// the members. A record without an object becomes -1 and shows up as a mismatch instead of a null
// access.
std::vector<int> instancesOf(const Portal::TouchedDataList& records) {
    std::vector<int> ids;
    for (const auto& record : records) ids.push_back(record->getObject() ? record->getObject()->getInstanceId() : -1);
    return ids;
}

// Scene 1 is current, with scene layers 1 and 2 and a menu layer:
//   layer 1: Hero 10 (player 1), Heroine 11 (player 2), Slime 12, Hero 13
//            (a child of Hero 10), Statue 15, all inside end A
//   layer 2: Slime 20       menu layer 1: Hero 30 (not counted: menus)
// End A of portal 9 lies on layer 1 of scene 1 at (100, 200), 64 x 32;
// end B on layer 1 of scene 2 at (300, 40), 40 x 80. The move setting
// starts plain: the first touch moves, only the touching players.
class PortalTest : public scenetest::SceneFixture {
protected:
    // The steps build on each other: play data is created from the project, the scene needs the
    // project in the manager, and the fake layers go into the scene before it becomes the current
    // one.
    void SetUp() override {
        SceneFixture::SetUp();
        project = scenetest::makeProject(kProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        scene = makeScene(1);
        ASSERT_TRUE(scene);

        // The fake layers take the place of the scene's layer list further down, so the tests
        // decide exactly which objects a search through the layers can find.
        layer1 = engine::makeRef<FakeLayer>(1, Kind::Scene);
        hero = placed(layer1, HERO, 10, 1);
        heroine = placed(layer1, HEROINE, 11, 2);
        slime = placed(layer1, SLIME, 12, 0);
        child = placed(layer1, HERO, 13, 0);
        // Apart from its parent this object is an operatable one of group 0 on the right layer, so
        // the parent is what makes the end refuse it. Its player number of 0 is no reason:
        // instance 16 in the ordering test has 0 as well and is taken.
        child->setOwnParentObject(hero);
        statue = placed(layer1, STATUE, 15, 0);
        layer2 = engine::makeRef<FakeLayer>(2, Kind::Scene);
        placed(layer2, SLIME, 20, 0);
        zerv::Scene::LayerList layers;
        layers.set(1, layer1);
        layers.set(2, layer2);
        scene->setSceneLayerList(layers);
        menu = engine::makeRef<FakeLayer>(1, Kind::Menu);
        // It has the same object data and player number as instance 10, so a search that wrongly
        // went into the menu layers would add 30 to the lists or raise the number of players to
        // wait for.
        placed(menu, HERO, 30, 1);
        zerv::Scene::LayerList menus;
        menus.set(1, menu);
        scene->setMenuLayerList(menus);
        manager->setCurrentScene(scene.get());
        // The starting value for the hand-over test, where a move within scene 1 has to end with 1
        // here and a move to scene 2 with 2.
        manager->setNextSceneId(1);

        settings = MoveSettingData::create(zerv::data::test::moveSettingJson(), PORTAL_ID, 0);
        ASSERT_TRUE(settings);
        // The settings the tests depend on are written out from here on, so that the values in the
        // shared JSON do not decide a result. A test then changes just what it is about.
        settings->setPreMoveConditionType(ConditionType::OneTouched);
        settings->setPreMoveConditionDuration300(0);
        settings->setPreMoveSwitchVariableCondition(false);
        settings->setPreMoveInvalidateTouchedPlayer(false);
        settings->setPreMoveKeepDisplay(false);
        settings->setPreMoveChangeSwitchVariable(false);
        settings->setPreMoveKeyInput(false);
        settings->setPreMoveTouchedSwitchVariableCondition(false);
        settings->setPostMoveOnlyTransportPlayersTouching(true);
        settings->setPostMoveShowPlayersInTouchedOrder(false);
        settings->setPostMoveShowDuration300(0);
        settings->setPreMoveEffect(EnumMoveEffect::None);
    }
    // The input manager is purged along with the scene state, so that the next row or test does
    // not go on with the same one.
    void TearDown() override {
        InputManager::purge();
        SceneFixture::TearDown();
    }
    // A fresh fixture for the next row of a table.
    void restart() {
        // The test framework has already run SetUp once and will run TearDown once more at the
        // end, so this pair keeps the calls balanced. Objects, layers and settings are new
        // afterwards: pointers taken before are stale and changed settings are lost.
        TearDown();
        SetUp();
    }

    FakeObject* placed(FakeLayer* layer, int objectId, int instanceId, int playerId) {
        FakeObject* object = layer->add(project->getObjectData(objectId), instanceId);
        object->getPlayObjectData()->setPlayerId(playerId);
        object->setSceneData(sceneData(1));
        // Inside end A in editor coordinates: 16 to the right of its left edge at 100 and 10 below
        // its top edge at 200. The appear positions expected later are worked out from this point.
        object->setPosition(engine::Vec2(116, 210));
        return object;
    }

    // End A (type 0) or B (type 1) of portal 9 with the fixture's settings.
    engine::RefPtr<Portal> makePortal(Area a = {1, 0, 100, 200, 64, 32}, Area b = {2, 0, 300, 40, 40, 80},
                                      int type = 0, bool movable = true) {
        // Both areas are always passed in the order A, B; type picks which of them this end is,
        // and the scene data has to be that end's own scene. The 3 comes back as the last part of
        // the node's name.
        return Portal::create(PORTAL_ID, 3, type, {areaOf(a), areaOf(b)}, {movable, movable}, settings.get(),
                              sceneData(type == 0 ? a.sceneId : b.sceneId));
    }

    bool gateIsOn() const { return playData->getCommonSwitchData(GATE_SWITCH)->getValue(); }

public:
    // Open to the rows of the tables.

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<FakeLayer> layer1, layer2, menu;
    // Set again by each SetUp, so read them after restart(). Tables name them by pointer to member
    // for that reason: a plain pointer stored in a row would still point at an object of the
    // earlier fixture.
    FakeObject *hero = nullptr, *heroine = nullptr, *slime = nullptr, *child = nullptr, *statue = nullptr;
    engine::RefPtr<MoveSettingData> settings;
};

TEST_F(PortalTest, AnEndIsPlacedFromItsAreaAndPointsAtTheOtherEnd) {
    // One keep flag is on and the other off, so that a mix-up of the two axes would fail the
    // checks below.
    const auto a = makePortal({1, 0, 100, 200, 64, 32, true, false});
    ASSERT_TRUE(a);
    // Scene 1 is 480 high: the top-left (100, 200) of a 32-high area is the
    // engine's bottom-left (100, 248).
    EXPECT_EQ(a->getPosition(), engine::Vec2(100, 248));
    EXPECT_EQ(a->getContentSize(), engine::Size(64, 32));
    EXPECT_EQ(a->getBoundingBox(), engine::Rect(100, 248, 64, 32));
    // The spelling of the name is part of what is checked. The middle number follows the scene
    // layer id: it is 1 here and 2 for the end on layer index 1 below.
    EXPECT_EQ(a->getName(), "potal_1_1_3");
    EXPECT_EQ(a->getSceneLayerId(), 1);
    EXPECT_TRUE(a->getKeepHorzPosition());
    EXPECT_FALSE(a->getKeepVertPosition());
    EXPECT_EQ(a->getRePortalDirectionBit(), 40);
    EXPECT_EQ(a->getMoveToSceneId(), 2);
    EXPECT_FALSE(a->getIsSameScene());
    EXPECT_EQ(a->getMoveToSceneLayerId(), 1);
    // The partner's position stays in editor coordinates, unlike the end's own position, which is
    // turned over to the engine's bottom-left origin. Flipped in a scene 480 high it would be 480
    // - 40 - 80 = 360 instead of 40.
    EXPECT_EQ(a->getMoveToPortalPosition(), engine::Vec2(300, 40));
    EXPECT_EQ(a->getMoveToPortalSize(), engine::Size(40, 80));

    // End B of a portal inside scene 1 whose end A is on no layer.
    const auto b = makePortal({1, -1, 0, 0, 10, 10}, {1, 1, 10, 20, 30, 40}, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getName(), "potal_1_2_3");
    EXPECT_EQ(b->getSceneLayerId(), 2);
    // A partner on no layer gives -1 as the scene even though its area names scene 1. Its layer id
    // is still index plus one, so -1 becomes 0.
    EXPECT_EQ(b->getMoveToSceneId(), -1);
    EXPECT_EQ(b->getMoveToSceneLayerId(), 0);
}

TEST_F(PortalTest, AnEndRefusesObjectsItMustNotCarry) {
    // prepare runs after the portal is made and before the object is offered. records is the
    // length of the end's list afterwards, which shows that a refused object leaves no record
    // behind.
    struct Case {
        const char* what;
        std::function<void(PortalTest&, Portal&)> prepare;
        FakeObject* PortalTest::*offered;
        bool taken;
        size_t records;
    };
    // The first row is the accepted case; each later row departs from it in one point, so a
    // failure names the check that broke. The repeated touch ends with one record because prepare
    // has already put the hero in.
    const Case cases[] = {
        {"a player", [](PortalTest&, Portal&) {}, &PortalTest::hero, true, 1},
        {"end not movable", [](PortalTest&, Portal& p) { p.setIsMovable(false); }, &PortalTest::hero, false, 0},
        {"other layer", [](PortalTest&, Portal& p) { p.setSceneLayerId(2); }, &PortalTest::hero, false, 0},
        {"group other than 0", [](PortalTest&, Portal&) {}, &PortalTest::slime, false, 0},
        {"not operatable", [](PortalTest&, Portal&) {}, &PortalTest::statue, false, 0},
        {"has a parent", [](PortalTest&, Portal&) {}, &PortalTest::child, false, 0},
        {"instance already recorded", [](PortalTest& t, Portal& p) { p.addTouchObject(t.hero); },
         &PortalTest::hero, false, 1},
        {"key not pressed",
         [](PortalTest& t, Portal&) {
             // The portal exists by now, so this row also relies on the end reading the settings
             // at the time of the touch and not when it was created.
             t.settings->setPreMoveKeyInput(true);
             t.settings->setPreMoveOperationKeyId(1);
         },
         &PortalTest::hero, false, 0},
        {"touched condition false",
         [](PortalTest& t, Portal&) {
             t.settings->setPreMoveTouchedSwitchVariableCondition(true);
             t.settings->setPreMoveTouchedSwitchVariableConditionList({gateOn()});
         },
         &PortalTest::hero, false, 0},
        {"partner not placed", [](PortalTest&, Portal& p) { p.setMoveToSceneId(-1); }, &PortalTest::hero, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const auto portal = makePortal();
        ASSERT_TRUE(portal);
        c.prepare(*this, *portal);
        EXPECT_EQ(portal->addTouchObject(this->*c.offered), c.taken);
        EXPECT_EQ(portal->getTouchedObjectIdList().size(), c.records);
    }
}

// Layer index -1 leaves the partner unplaced although its area names scene 2. Two different
// players touch, and the message may still appear just once, so contact repeated frame after frame
// does not fill the log.
TEST_F(PortalTest, AnEndWithoutPartnerSaysSoOnceAndStartsNoMove) {
    scenetest::LogCapture log;
    const auto portal = makePortal({1, 0, 100, 200, 64, 32}, {2, -1, 0, 0, 10, 10});
    ASSERT_TRUE(portal);
    EXPECT_FALSE(portal->addTouchObject(hero));
    EXPECT_FALSE(portal->addTouchObject(heroine));
    portal->update(1.0f / 60);
    EXPECT_EQ(log.count("Portal 9: the other end is not placed"), 1) << log.all();
    EXPECT_FALSE(manager->getNeedPortalMove());
    EXPECT_FALSE(manager->getIsPortalMoving());
    EXPECT_FALSE(manager->isSceneChanging());
}

// The other players join the list during the touch itself, before any update. With the heroine
// touching, the list is 11 alone or 11 then 10, the toucher first.
TEST_F(PortalTest, TheFirstTouchMovesAndTakesTheOtherPlayersAlongUnlessOnlyTouchingOnesGo) {
    for (const bool onlyTouching : {true, false}) {
        SCOPED_TRACE(onlyTouching ? "only touching players" : "every player");
        restart();
        settings->setPostMoveOnlyTransportPlayersTouching(onlyTouching);
        // Without touched order the hand-over sorts by player number, and the expected 11, 10
        // would reach the manager as 10, 11.
        settings->setPostMoveShowPlayersInTouchedOrder(true);
        const auto portal = makePortal();
        ASSERT_TRUE(portal->addTouchObject(heroine));
        // Every candidate of the scene layers but the touching one, at the
        // toucher's position; never a child, a Slime, a Statue or a menu object.
        const std::vector<int> expected = onlyTouching ? std::vector<int>{11} : std::vector<int>{11, 10};
        EXPECT_EQ(instancesOf(portal->getTouchedObjectIdList()), expected);
        EXPECT_FALSE(manager->getNeedPortalMove());
        portal->update(1.0f / 60);
        EXPECT_TRUE(manager->getNeedPortalMove());
        EXPECT_EQ(instancesOf(manager->getPortalTouchedPlayerList()), expected);
        // The hand-over empties the end's list, so the same instances are not refused as already
        // recorded on a later touch.
        EXPECT_TRUE(portal->getTouchedObjectIdList().empty());
    }
}

// The fixture has two numbered players on its scene layers. The first touch is accepted and kept,
// but update holds the move back until the second one is recorded.
TEST_F(PortalTest, AllTouchedMovesOnlyOnceBothPlayersOfTheSceneLayersTouched) {
    settings->setPreMoveConditionType(ConditionType::AllTouched);
    const auto portal = makePortal();
    ASSERT_TRUE(portal->addTouchObject(hero));
    portal->update(1.0f / 60);
    EXPECT_FALSE(manager->getNeedPortalMove());
    ASSERT_TRUE(portal->addTouchObject(heroine));
    portal->update(1.0f / 60);
    EXPECT_TRUE(manager->getNeedPortalMove());
    EXPECT_EQ(instancesOf(manager->getPortalTouchedPlayerList()), (std::vector<int>{10, 11}));
}

TEST_F(PortalTest, WaitingConditionsMoveHalfASecondAfterActivation) {
    struct Case {
        ConditionType type;
        // The players in the order they touch; the last one is the touch that meets the condition
        // and starts the delay.
        std::vector<FakeObject* PortalTest::*> touching;
    };
    const Case cases[] = {
        {ConditionType::OneTouchedWait, {&PortalTest::hero}},
        {ConditionType::AllTouchedWait, {&PortalTest::hero, &PortalTest::heroine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        restart();
        settings->setPreMoveConditionType(c.type);
        // Durations are in 1/300 of a second, so 150 is 0.5 s. The updates after the last touch
        // add up to 0.49 s, which must not move yet, and then to 0.50 s, which must.
        settings->setPreMoveConditionDuration300(150);
        const auto portal = makePortal();
        // Before the last touch the delay does not run.
        for (size_t i = 0; i + 1 < c.touching.size(); ++i) {
            ASSERT_TRUE(portal->addTouchObject(this->*c.touching[i]));
            // A full second is twice the delay. If the time ran before the condition was met, the
            // move would come here or at the first update after the last touch.
            portal->update(1.0f);
            EXPECT_FALSE(manager->getNeedPortalMove());
        }
        ASSERT_TRUE(portal->addTouchObject(this->*c.touching.back()));
        portal->update(0.25f);
        portal->update(0.24f);
        EXPECT_FALSE(manager->getNeedPortalMove());
        portal->update(0.01f);
        EXPECT_TRUE(manager->getNeedPortalMove());
        EXPECT_EQ(manager->getPortalTouchedPlayerList().size(), c.touching.size());
        // Back to idle: nothing more is handed over.
        manager->setNeedPortalMove(false);
        // Longer than the delay once more, so a timer or a record left over from the first move
        // would set the flag again.
        portal->update(1.0f);
        EXPECT_FALSE(manager->getNeedPortalMove());
    }
}

// The condition is tested at the touch: a failure makes addTouchObject return false and leaves no
// record, so a later update has nothing to move. Since the hero was not kept, the same instance
// can be offered again once Gate is on.
TEST_F(PortalTest, AFailedPreMoveConditionClearsTheEnd) {
    settings->setPreMoveConditionType(ConditionType::OneTouchedWait);
    // 30 of 300 units is 0.1 s, which the single update at the end of the test covers exactly.
    settings->setPreMoveConditionDuration300(30);
    settings->setPreMoveSwitchVariableCondition(true);
    settings->setPreMoveSwitchVariableConditionList({gateOn()});
    const auto portal = makePortal();
    EXPECT_FALSE(portal->addTouchObject(hero));
    EXPECT_TRUE(portal->getTouchedObjectIdList().empty());
    portal->update(1.0f);
    EXPECT_FALSE(manager->getNeedPortalMove());

    // Once the gate is open the same touch is taken and moves.
    playData->getCommonSwitchData(GATE_SWITCH)->setValue(true);
    EXPECT_TRUE(portal->addTouchObject(hero));
    portal->update(0.1f);
    EXPECT_TRUE(manager->getNeedPortalMove());
}

TEST_F(PortalTest, ATouchChangesSwitchesAndMayDisableAndHideThePlayer) {
    struct Case {
        // The first three are settings and the next three results. disabled follows invalidate.
        // The move effect is dropped just when the player is invalidated and the display is not
        // kept.
        bool assign, invalidate, keepDisplay;
        bool disabled, visible, moveEffect;
    };
    const Case cases[] = {
        {true, false, false, false, true, true},
        {false, true, true, true, true, true},
        {false, true, false, true, false, false},
        // The write-back after the assignments shows a disabled object as
        // hidden, whatever the end keeps.
        {true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.assign) + std::to_string(c.invalidate) + std::to_string(c.keepDisplay));
        restart();
        settings->setPreMoveChangeSwitchVariable(c.assign);
        settings->setPreMoveSwitchVariableAssignList({openGate()});
        settings->setPreMoveInvalidateTouchedPlayer(c.invalidate);
        settings->setPreMoveKeepDisplay(c.keepDisplay);
        const auto portal = makePortal();
        ASSERT_TRUE(portal->addTouchObject(hero));
        // Checked before any update, because the assignments belong to the touch and not to the
        // move.
        EXPECT_EQ(gateIsOn(), c.assign);
        EXPECT_EQ(hero->getPlayObjectData()->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::Disabled))
                      ->getValue(),
                  c.disabled);
        EXPECT_EQ(hero->isVisible(), c.visible);
        EXPECT_EQ(portal->getTouchedObjectIdList()[0]->getNeedObjectMoveEffect(), c.moveEffect);
    }
}

// A kept axis carries the fraction over to end B. Across: 16 / 64 = 0.25, and 300 + 0.25 * 40 =
// 310. Down: 10 / 32 = 0.3125, and 40 + 0.3125 * 80 = 65. An axis that is not kept takes the
// middle of B, 320 or 80, and so does an end of size 0, where the fraction would mean dividing by
// zero.
TEST_F(PortalTest, TheAppearPositionKeepsTheRelativePlaceOnlyAlongKeptAxes) {
    struct Case {
        const char* what;
        Area a;
        engine::Vec2 appear;
    };
    // The objects stand at (116, 210): a quarter across end A and 10 of its 32 down.
    const Case cases[] = {
        {"no keep: the centre of B", {1, 0, 100, 200, 64, 32}, {320, 80}},
        {"keep horizontal", {1, 0, 100, 200, 64, 32, true, false}, {310, 80}},
        {"keep vertical", {1, 0, 100, 200, 64, 32, false, true}, {320, 65}},
        {"keep both", {1, 0, 100, 200, 64, 32, true, true}, {310, 65}},
        {"keep both on an end without extent", {1, 0, 100, 200, 0, 0, true, true}, {320, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No restart is needed here: each row makes its own portal with an empty list, and a touch
        // under the plain settings leaves the hero enabled and where he stood.
        const auto portal = makePortal(c.a);
        ASSERT_TRUE(portal->addTouchObject(hero));
        const PortalTouchedData& record = *portal->getTouchedObjectIdList()[0];
        EXPECT_EQ(record.getAppearPosition(), c.appear);
        EXPECT_EQ(record.getsceneLayerId(), 1);
        EXPECT_EQ(record.getDstPortalCenterPos(), engine::Vec2(320, 80));
        // The source centre is in engine coordinates: the 64 x 32 end at (100, 248) has its centre
        // at (132, 264).
        EXPECT_EQ(record.getSrcPortalCenterPos(),
                  portal->getPosition() + engine::Vec2(c.a.width * 0.5f, c.a.height * 0.5f));
    }
}

// By default the records are sorted by player number and the one with number 0 is dropped, so
// touches 11, 16, 10 arrive as 10, 11. In touched order all three stay as they came, and each
// carries the show delay.
TEST_F(PortalTest, TheHandOverOrdersThePlayersUnlessTheyShowInTouchedOrder) {
    struct Case {
        bool touchedOrder;
        std::vector<int> carried;
        int delay;
    };
    // Heroine (player 2), then a Hero without player number, then Hero
    // (player 1) touch; the move comes with the third.
    const Case cases[] = {{false, {10, 11}, 0}, {true, {11, 16, 10}, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchedOrder);
        restart();
        // Placed after restart(), because the layer is a new one in each row. The object meets the
        // touch checks, so the player number alone separates it from the others.
        FakeObject* nobody = placed(layer1, HERO, 16, 0);
        settings->setPreMoveConditionType(ConditionType::AllTouched);
        settings->setPostMoveShowPlayersInTouchedOrder(c.touchedOrder);
        // Set in both rows, so the delay of 0 in the first one shows that the duration is ignored
        // unless the players appear in touched order.
        settings->setPostMoveShowDuration300(45);
        const auto portal = makePortal();
        for (FakeObject* object : {static_cast<FakeObject*>(heroine), nobody, static_cast<FakeObject*>(hero)})
            ASSERT_TRUE(portal->addTouchObject(object));
        portal->update(1.0f / 60);
        const auto& carried = manager->getPortalTouchedPlayerList();
        EXPECT_EQ(instancesOf(carried), c.carried);
        for (const auto& record : carried) EXPECT_EQ(record->getVisibleDelay300(), c.delay);
    }
}

// A move within the scene still raises the portal flags; what it leaves out is the request for a
// scene change. Callers therefore cannot take getNeedSceneChange as the sign that a portal was
// used.
TEST_F(PortalTest, TheHandOverTellsTheGameManagerWhereToGo) {
    struct Case {
        const char* what;
        Area b;
        int nextSceneId;
        bool sceneChange;
    };
    const Case cases[] = {
        {"another scene", {2, 0, 300, 40, 40, 80}, 2, true},
        {"the same scene", {1, 1, 300, 40, 40, 80}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const auto portal = makePortal({1, 0, 100, 200, 64, 32}, c.b);
        ASSERT_TRUE(portal->addTouchObject(hero));
        portal->update(1.0f / 60);
        EXPECT_EQ(manager->getNextSceneId(), c.nextSceneId);
        EXPECT_EQ(manager->getNeedSceneChange(), c.sceneChange);
        EXPECT_TRUE(manager->getNeedPortalMove());
        EXPECT_TRUE(manager->getIsPortalMoving());
        EXPECT_EQ(manager->getTransitionPortalId(), PORTAL_ID);
        // Compares addresses: the manager is given the very setting object the end was made with,
        // not an equal one.
        EXPECT_EQ(manager->getPortalData(), settings.get());
        EXPECT_EQ(instancesOf(manager->getPortalTouchedPlayerList()), (std::vector<int>{10}));
    }
}

TEST_F(PortalTest, ScrollEffectsHideThePlayersAnimationAndKeepWhereTheyStood) {
    struct Case {
        EnumMoveEffect effect;
        // True for the scroll effects, where the animation node is hidden and the object's
        // position is recorded. The slide row shows that an effect of another kind does neither.
        bool push;
    };
    // 11 is the value of no effect.
    const Case cases[] = {{EnumMoveEffect::SlideRight, false},
                          {EnumMoveEffect::ScrollUp, true},
                          {EnumMoveEffect::ScrollRight, true},
                          {EnumMoveEffect::None, false}};
    for (const auto& [effect, push] : cases) {
        SCOPED_TRACE(static_cast<int>(effect));
        restart();
        auto player = engine::makeRef<VisiblePlayer>();
        hero->setPlayer(player.get());
        hero->setPosition(engine::Vec2(116, 210));
        settings->setPreMoveEffect(effect);
        const auto portal = makePortal();
        ASSERT_TRUE(portal->addTouchObject(hero));
        portal->update(1.0f / 60);
        // The hidden node is the animation and not the object, so the check is on player and not
        // on hero.
        EXPECT_EQ(player->isVisible(), !push);
        // Without a scroll the record keeps the zero vector, so a reader cannot take this value
        // for a real position unless the effect is a scroll.
        EXPECT_EQ(manager->getPortalTouchedPlayerList()[0]->getsrcObjectPos(),
                  push ? engine::Vec2(116, 210) : engine::Vec2::ZERO);
    }
}

}  // namespace
