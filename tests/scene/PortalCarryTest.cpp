// A parent carried to another scene with its connected object: the copy of
// the connected object stands for the copy's connect setting, so the copy's
// first frame makes no second one, and it is held at its connection point.

#include <gtest/gtest.h>

#include "animation/Player.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "object/ConnectObject.h"
#include "object/ObjectTestSupport.h"

namespace {

using namespace objecttest;
using zerv::ConnectObject;
using zerv::Object;

enum CarryIds : int {
    KNIGHT = 1,  // player group, with the sword setting below
    SWORD = 2,
};
constexpr int SWORD_SETTING = 2;  // centre, adjust (10, 4), no switch: made with the first frame

const char* const kCarryProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Knight", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
     "initialActionId": 1, "connectSettingFlag": true,
     "connectSettingList": [
       {"id": 2, "name": "sword", "objectId": 2, "objectSwitch": true, "objectSwitchId": -1,
        "systemSwitchId": -1, "positionType": 0, "adjustX": 10, "adjustY": 4}],
     "actionList": [{"id": 1, "name": "Stand"}]},
    {"id": 2, "name": "Sword", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "animationId": 10,
     "actionList": [{"id": 1, "name": "Hold", "animMotionId": 1}, {"id": 2, "name": "Glint", "animMotionId": 2},
                    {"id": 3, "name": "Spin", "takeOverMotion": true, "animMotionId": -1}]}
  ],
  "animationList": [
    {"id": 10, "name": "sword", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [
       {"id": 1, "name": "hold", "infiniteLoop": true, "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
         "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]},
       {"id": 2, "name": "glint", "infiniteLoop": true, "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
         "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []},
    {"id": 2, "name": "Garden", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class PortalCarryTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kCarryProject; }
    void TearDown() override {
        if (garden) {
            for (const auto& entry : garden->getSceneLayerList()) entry.second->end();
        }
        garden = nullptr;
        ObjectFixture::TearDown();
    }

    // The knight at (200, 100) and the sword its setting makes, updated
    // once so that it stands at its connection point.
    void knightWithSword(Object*& knight, engine::RefPtr<ConnectObject>& sword) {
        knight = make(KNIGHT, {200, 100});
        ASSERT_NE(knight, nullptr);
        knight->checkCreateConnectObject(true, false);
        ASSERT_EQ(knight->getConnectObjectList().size(), 1u);
        sword = dynamic_cast<ConnectObject*>(knight->getConnectObjectList()[0].get());
        ASSERT_NE(sword, nullptr);
        sword->update(kFrame);
    }

    // What the garden's first layer holds once the knight and its sword
    // are carried there.
    struct Carried {
        zerv::SceneLayer* there = nullptr;
        engine::RefPtr<Object> copy;   // the knight's
        engine::RefPtr<Object> sword;  // the sword's, made by carrying it
    };
    // Makes the garden and carries the knight to appear and its sword to
    // appear + offset onto its first layer.
    void carryToTheGarden(Object* knight, ConnectObject* sword, const engine::Vec2& appear,
                          const engine::Vec2& offset, Carried& out) {
        garden = zerv::Scene::create(project->getSceneData(2), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(garden);
        out.there = garden->getSceneLayer(1);
        ASSERT_NE(out.there, nullptr);
        // The scene left behind ends first and lets its connections go.
        sword->unconnect();
        manager->setCurrentScene(garden.get());
        out.copy = out.there->addOtherSceneObject(knight, appear);
        ASSERT_TRUE(out.copy);
        out.sword = out.there->addOtherSceneConnectObject(sword, out.copy.get(), appear + offset);
        ASSERT_TRUE(out.sword);
    }

    // The copy's first frames: its setting finds its object already there.
    static void firstFrames(Object& copy, Object& carried) {
        for (int frame = 0; frame < 3; ++frame) {
            copy.checkCreateConnectObject(frame == 0, false);
            carried.update(kFrame);
        }
    }

    static size_t countOf(const zerv::SceneLayer& on, int objectId) {
        size_t count = 0;
        for (const auto& object : on.getObjectList())
            count += static_cast<int>(object->getObjectData()->getId()) == objectId ? 1 : 0;
        return count;
    }

    engine::RefPtr<zerv::Scene> garden;
};

TEST_F(PortalCarryTest, TheCarriedConnectedObjectIsTheCopysOneAndFollowsItAtItsPoint) {
    Object* knight = nullptr;
    engine::RefPtr<ConnectObject> sword;
    ASSERT_NO_FATAL_FAILURE(knightWithSword(knight, sword));
    const engine::Vec2 offset = sword->getPosition() - knight->getPosition();
    EXPECT_EQ(offset, engine::Vec2(10, 4));

    const engine::Vec2 appear(400, 300);
    Carried to;
    ASSERT_NO_FATAL_FAILURE(carryToTheGarden(knight, sword.get(), appear, offset, to));
    zerv::SceneLayer* there = to.there;
    const engine::RefPtr<Object>& copy = to.copy;
    const engine::RefPtr<Object>& carried = to.sword;
    auto* connected = dynamic_cast<ConnectObject*>(carried.get());
    ASSERT_NE(connected, nullptr);
    EXPECT_NE(connected, sword.get()) << "a copy of its own";
    EXPECT_EQ(connected->getObjectConnectSettingData()->getId(), static_cast<uint32_t>(SWORD_SETTING));
    EXPECT_EQ(carried->getPosition(), appear + offset);

    firstFrames(*copy, *carried);
    ASSERT_EQ(copy->getConnectObjectList().size(), 1u);
    EXPECT_EQ(copy->getConnectObjectList()[0].get(), carried.get());
    EXPECT_EQ(countOf(*there, SWORD), 1u);
    EXPECT_TRUE(connected->getIsConnecting());
    EXPECT_EQ(connected->getConnectBaseObject(), copy.get());
    EXPECT_EQ(carried->getPosition(), appear + offset);
    // It follows the copy.
    copy->setPosition(appear + engine::Vec2(50, 0));
    carried->update(kFrame);
    EXPECT_EQ(carried->getPosition(), appear + engine::Vec2(50, 0) + offset);

    // A base that is not on the layer, or a source made by no setting,
    // makes nothing.
    EXPECT_FALSE(there->addOtherSceneConnectObject(sword.get(), knight, appear));
    EXPECT_FALSE(there->addOtherSceneConnectObject(nullptr, copy.get(), appear));
    EXPECT_EQ(countOf(*there, SWORD), 1u);
}

// The sword carried with its knight is the state it had, as any carried
// object: its variables (HP), its turn and the motion it shows, which its
// action, naming none of its own, took over from the one before.
TEST_F(PortalCarryTest, TheCarriedConnectedObjectKeepsItsVariablesItsTurnAndItsMotion) {
    Object* knight = nullptr;
    engine::RefPtr<ConnectObject> sword;
    ASSERT_NO_FATAL_FAILURE(knightWithSword(knight, sword));
    const auto hp = static_cast<int>(zerv::data::EnumObjectSystemVariable::HP);
    sword->getPlayObjectData()->getVariableData(hp)->setValue(37);
    sword->playAction(2, -1, -1);
    sword->playAction(3, -1, -1);
    sword->setRotation(30.0f);
    ASSERT_EQ(sword->getCurrentAnimMotionId(), 2);
    ASSERT_EQ(sword->getRotation(), 30.0f);
    const engine::Vec2 offset = sword->getPosition() - knight->getPosition();

    Carried to;
    ASSERT_NO_FATAL_FAILURE(carryToTheGarden(knight, sword.get(), engine::Vec2(400, 300), offset, to));
    const engine::RefPtr<Object>& carried = to.sword;
    firstFrames(*to.copy, *carried);

    EXPECT_EQ(carried->getPlayObjectData()->getVariableData(hp)->getValue(), 37.0);
    EXPECT_EQ(carried->getCurrentObjectAction()->getId(), 3);
    EXPECT_EQ(carried->getRotation(), 30.0f);
    EXPECT_EQ(carried->getCurrentAnimMotionId(), 2);
    ASSERT_NE(carried->getPlayer(), nullptr);
    EXPECT_EQ(carried->getPlayer()->getCurrentActionNo(), 2) << "the motion shown";
}

}  // namespace
