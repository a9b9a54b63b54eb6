// Connected objects: made from the base's connect settings, placed at the
// base with the adjustment mirrored by its facing, shown only while their
// connection point exists, drawn behind the base when set, and made and
// dropped by their switch.

#include <gtest/gtest.h>

#include <string>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "object/ConnectObject.h"

namespace objecttest {
namespace {

using zerv::ConnectObject;
using zerv::Object;

enum ConnectIds : int {
    KNIGHT = 1,  // plain base with the connect settings below
    SWORD = 2,   // the connected object
    ARCHER = 3,  // animated base: connection point 6 only from 0.1 s of each 0.2 s loop
};

enum ConnectSettingIds : int {
    AT_CENTRE = 1,  // centre, adjust (10, 4), made while the knight's switch 1 is on
    BEHIND = 2,     // centre, drawn behind the base, no switch
    AT_POINT = 3,   // connection point 6 (on the archer)
    MISSING = 4,    // an object that does not exist
};

const char* const kConnectProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "archer", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "infiniteLoop": true,
       "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100},
                     {"id": 2, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]},
         {"id": 6, "name": "hand", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 8, "y": 2, "width": 1, "height": 1, "valid": false},
           {"frame": 6, "x": 8, "y": 2, "width": 1, "height": 1, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Knight", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "connectSettingFlag": true,
     "connectSettingList": [
       {"id": 1, "name": "sword", "objectId": 2, "objectSwitch": true, "objectSwitchId": 1,
        "systemSwitchId": -1, "positionType": 0, "adjustX": 10, "adjustY": 4},
       {"id": 2, "name": "cape", "objectId": 2, "objectSwitch": true, "objectSwitchId": -1,
        "systemSwitchId": -1, "positionType": 0, "lowerPriority": true},
       {"id": 4, "name": "ghost", "objectId": 77, "objectSwitch": true, "objectSwitchId": -1,
        "systemSwitchId": -1, "positionType": 0}],
     "actionList": [{"id": 1, "name": "Stand"}]},
    {"id": 2, "name": "Sword", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Hold"}]},
    {"id": 3, "name": "Archer", "folder": false, "group": 0, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "connectSettingFlag": true,
     "connectSettingList": [
       {"id": 3, "name": "bow", "objectId": 2, "objectSwitch": true, "objectSwitchId": -1,
        "systemSwitchId": -1, "positionType": 2, "connectionId": 6}],
     "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ConnectObjectTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kConnectProject; }
};

TEST_F(ConnectObjectTest, TheAdjustmentIsMirroredByTheWayTheBaseFaces) {
    struct Case {
        int facing;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {6, {210, 104}},
        {4, {190, 104}},
        {7, {190, 104}},  // up-left: x mirrored, y kept
        {3, {210, 96}},   // down-right: y mirrored
    };
    Object* knight = make(KNIGHT, {200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        knight->setDispDirection(c.facing);
        engine::RefPtr<ConnectObject> sword = ConnectObject::create(knight, AT_CENTRE);
        ASSERT_NE(sword, nullptr);
        // Made at the plain adjustment; placed by the base's facing after
        // its first update.
        EXPECT_EQ(sword->getPosition(), engine::Vec2(210, 104));
        EXPECT_TRUE(sword->getIsConnecting());
        EXPECT_EQ(sword->getConnectBaseObject(), knight);
        EXPECT_EQ(sword->getSceneLayer(), layer);
        sword->update(kFrame);
        EXPECT_EQ(sword->getPosition(), c.expected);
        // It follows the base.
        knight->setPosition(engine::Vec2(300, 100));
        sword->update(kFrame);
        EXPECT_EQ(sword->getPosition(), c.expected + engine::Vec2(100, 0));
        knight->setPosition(engine::Vec2(200, 100));
        sword->unconnect();
        EXPECT_EQ(sword->getConnectBaseObject(), nullptr);
        EXPECT_FALSE(sword->getIsConnecting());
        EXPECT_TRUE(knight->getConnectObjectDispPriorityList().empty());
        sword->removeSelf(false, true);
    }
}

TEST_F(ConnectObjectTest, AConnectionPointMissingInAFrameHidesTheObjectInThatFrameOnly) {
    Object* archer = make(ARCHER, {200, 100});
    engine::RefPtr<ConnectObject> bow = ConnectObject::create(archer, AT_POINT);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->getConnectionId(), 6);
    EXPECT_FALSE(bow->isVisible());
    // The point exists in half of the archer's frames; the bow shows and
    // takes part exactly then.
    int shown = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        archer->update(kFrame);
        bow->update(kFrame);
        const bool present = archer->getPlayer()->getTimelineValid(6);
        shown += present;
        EXPECT_EQ(bow->isVisible(), present) << frame;
        EXPECT_EQ(bow->getForceDisabled(), !present) << frame;
        EXPECT_TRUE(bow->getIsConnecting()) << frame;
    }
    EXPECT_EQ(shown, 12);
}

TEST_F(ConnectObjectTest, ALowerPriorityObjectIsDrawnRightBehindItsBase) {
    Object* before = make(SWORD, {10, 10});
    Object* knight = make(KNIGHT, {200, 100});
    Object* after = make(SWORD, {20, 20});
    engine::RefPtr<ConnectObject> cape = ConnectObject::create(knight, BEHIND);
    ASSERT_NE(cape, nullptr);
    ASSERT_EQ(knight->getConnectObjectDispPriorityList().size(), 1u);
    EXPECT_TRUE(knight->getConnectObjectDispPriorityList()[0]->getLowerPriority());
    layer->updateObjectDispPriority();
    EXPECT_LT(before->getLocalZOrder(), cape->getLocalZOrder());
    EXPECT_EQ(cape->getLocalZOrder() + 1, knight->getLocalZOrder());
    EXPECT_LT(knight->getLocalZOrder(), after->getLocalZOrder());
}

TEST_F(ConnectObjectTest, TheSettingsSwitchMakesAndDropsTheConnectedObject) {
    Object* knight = make(KNIGHT, {200, 100});
    zerv::data::PlaySwitchData* on = knight->getPlayObjectData()->getSwitchData(1);
    ASSERT_NE(on, nullptr);
    const auto swords = [&] {
        size_t count = 0;
        for (const auto& object : layer->getObjectList()) count += static_cast<int>(object->getObjectData()->getId()) == SWORD;
        return count;
    };
    on->setValue(true);
    knight->checkCreateConnectObject(false, true);
    ASSERT_EQ(knight->getConnectObjectList().size(), 1u);
    auto* sword = dynamic_cast<ConnectObject*>(knight->getConnectObjectList()[0].get());
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getObjectConnectSettingData()->getId(), static_cast<uint32_t>(AT_CENTRE));
    EXPECT_EQ(swords(), 1u);
    const engine::RefPtr<ConnectObject> keep(sword);
    on->setValue(false);
    knight->checkCreateConnectObject(false, true);
    EXPECT_TRUE(knight->getConnectObjectList().empty());
    EXPECT_FALSE(sword->getIsConnecting());
    EXPECT_EQ(sword->getConnectBaseObject(), nullptr);

    // Settings without a switch come with the first frame; one naming a
    // missing object makes nothing.
    knight->checkCreateConnectObject(true, false);
    ASSERT_EQ(knight->getConnectObjectList().size(), 1u);
    EXPECT_EQ(ConnectObject::create(knight, MISSING), nullptr);
    EXPECT_EQ(ConnectObject::create(knight, 99), nullptr);
}

}  // namespace
}  // namespace objecttest
