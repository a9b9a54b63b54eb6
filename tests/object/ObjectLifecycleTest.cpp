// Objects made and changed by commands and scripts, and the relations
// between objects: parents and children, connected objects' switches, the
// limit area, the disappear stage and the portal move direction.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "collision/WallHitInfoGroup.h"
#include "data/ObjectCommandData.h"
#include "object/ConnectObject.h"
#include "object/ObjectAction.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectAction;

namespace {

enum LifecycleIds : int {
    KNIGHT = 1,  // player group, a connect setting on its own switch 1, HP 20
    SLIME = 2,   // HP 20
    BOX = 3,     // HP 20
    DEV = 7,     // test play only
    BOMB = 8,    // a disappear setting: every other object loses 5 HP
    SEED = 9,    // its first action changes it into a slime
    WISP = 10,     // out of HP from the start, its first action changes it into a box
    DRIFTER = 11,  // out of HP from the start, its first action moves it to layer 2
};

const char* const kLifecycleProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Knight", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "hp": 20, "maxHp": 100, "connectSettingFlag": true,
     "connectSettingList": [{"id": 4, "name": "shield", "objectId": 3, "objectSwitch": true,
                             "objectSwitchId": 1, "systemSwitchId": -1, "positionType": 0}],
     "actionList": [{"id": 1, "name": "Stand"}]},
    {"id": 2, "name": "Slime", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 20, "maxHp": 100, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Box", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 20, "maxHp": 100, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 7, "name": "Dev", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "testplayOnly": true, "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 8, "name": "Bomb", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 20, "maxHp": 100, "disappearSettingFlag": true,
     "disappearSetting": {"otherObjectDecrementHp": true, "decrement": 5, "targetObjectType": 1,
                          "targetObjectGroup": 0, "targetObjectId": -3, "damageRange": 1,
                          "cameraRangeAdjust": 0, "objCommandList": [
                            {"id": 1, "commandType": 3, "objectChange": {"objectId": -1, "probability": 100}}]},
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 9, "name": "Seed", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 20, "maxHp": 100, "actionList": [{"id": 1, "name": "Sprout", "objCommandList": [
       {"id": 1, "commandType": 3, "objectChange": {"probability": 100, "objectId": 2}},
       {"id": 2, "commandType": 3, "objectChange": {"probability": 100, "objectId": 3}}]}]},
    {"id": 10, "name": "Wisp", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 0, "maxHp": 100, "disappearWhenHp0": true, "reappearCondition": 0, "actionList": [
       {"id": 1, "name": "Fade", "objCommandList": [
         {"id": 1, "commandType": 3, "objectChange": {"probability": 100, "objectId": 3}}]}]},
    {"id": 11, "name": "Drifter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hp": 0, "maxHp": 100, "disappearWhenHp0": true, "reappearCondition": 0, "actionList": [
       {"id": 1, "name": "Drift", "objCommandList": [
         {"id": 1, "commandType": 7, "layerMove": {"layerIndex": 1}}]}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "limitAreaX": 100, "limitAreaY": 80, "limitAreaWidth": 200, "limitAreaHeight": 100,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
     "scenePartList": []}
  ]
})";

// A command record read from its JSON form.
engine::RefPtr<zerv::data::ObjectCommandData> commandOf(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return zerv::data::ObjectCommandData::create(doc);
}

std::string changeInto(int objectId, const std::string& extra = "") {
    return R"({"id": 1, "commandType": 3, "objectChange": {"probability": 100, "objectId": )" +
           std::to_string(objectId) + extra + "}}";
}

class ObjectLifecycleTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kLifecycleProject; }

    std::vector<Object*> objectsOf(int objectId) const {
        std::vector<Object*> found;
        for (const auto& object : layer->getObjectList()) {
            if (static_cast<int>(object->getObjectData()->getId()) == objectId) found.push_back(object.get());
        }
        return found;
    }
    // Runs one command through the owner's current action, as its
    // dispatcher does.
    static void run(Object* owner,
                    const std::vector<engine::RefPtr<zerv::data::ObjectCommandData>>& commands) {
        ObjectAction* action = owner->getCurrentObjectAction();
        ASSERT_NE(action, nullptr);
        ObjectAction::CommandList queue(commands.begin(), commands.end());
        action->setObjCommandList(std::move(queue));
        action->updateOtherExecAction();
    }
};

// --- create -----------------------------------------------------------------------------------------

TEST_F(ObjectLifecycleTest, CreateAtAConnectionPointWaitsByItsProbability) {
    Object* knight = make(KNIGHT);
    const auto atPoint = [](int probability) {
        return commandOf(R"({"id": 2, "commandType": 2, "objectCreate": {"objectId": 3, "useConnect": true,
                             "createPosition": 0, "connectId": 3, "probability": )" +
                         std::to_string(probability) + "}}");
    };
    std::srand(7);  // the first 15-bit draw is not 0 with this seed
    ASSERT_NE(std::rand() & 0x7fff, 0);
    std::srand(7);
    knight->getCurrentObjectAction()->execActionObjectCreate(atPoint(0).get());
    EXPECT_TRUE(knight->getExecActionObjectCreateList().empty());
    knight->getCurrentObjectAction()->execActionObjectCreate(atPoint(100).get());
    // It waits in the owner's list for the connection point, not in the
    // action's queue.
    EXPECT_EQ(knight->getExecActionObjectCreateList().size(), 1u);
}

TEST_F(ObjectLifecycleTest, ScriptsCreateOnASceneLayer) {
    const int id = ObjectAction::execActionObjectCreateForScript(BOX, 120, 140, 1);
    ASSERT_GE(id, 0);
    const std::vector<Object*> boxes = objectsOf(BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getInstanceId(), id);
    EXPECT_EQ(boxes[0]->getLayerId(), 1);
    EXPECT_EQ(boxes[0]->getPosition(), engine::Vec2(120, 140));
    EXPECT_EQ(variable(boxes[0], EnumObjectSystemVariable::InstanceCount)->getValue(), 1);
    EXPECT_EQ(ObjectAction::execActionObjectCreateForScript(BOX, 0, 0, 1), id + 1);
    EXPECT_EQ(variable(boxes[0], EnumObjectSystemVariable::InstanceCount)->getValue(), 2);

    const std::size_t before = layer->getObjectList().size();
    EXPECT_EQ(ObjectAction::execActionObjectCreateForScript(DEV, 0, 0, 1), -1);
    LogCapture log(LogCapture::Filter::WarningsAndErrors);
    EXPECT_EQ(ObjectAction::execActionObjectCreateForScript(BOX, 0, 0, 42), -1);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(layer->getObjectList().size(), before);

    const engine::RefPtr<ObjectAction> free = ObjectAction::createForScript();
    ASSERT_TRUE(free);
    EXPECT_EQ(free->getObject(), nullptr);
    EXPECT_TRUE(free->getObjCommandList().empty());
}

// Variable 20 of the kind may hold any value a script wrote: the count
// read from it saturates instead of overflowing, for script and command
// alike.
TEST_F(ObjectLifecycleTest, CreatedObjectsCountSaturatesAtTheIntRange) {
    zerv::data::PlayVariableData* kindCount = manager->getPlayData()->getVariableData(
        BOX, static_cast<int>(EnumObjectSystemVariable::InstanceCount));
    ASSERT_NE(kindCount, nullptr);
    constexpr int most = std::numeric_limits<int>::max();
    kindCount->initValue(1e12);
    ASSERT_GE(ObjectAction::execActionObjectCreateForScript(BOX, 0, 0, 1), 0);
    ASSERT_EQ(objectsOf(BOX).size(), 1u);
    EXPECT_EQ(variable(objectsOf(BOX)[0], EnumObjectSystemVariable::InstanceCount)->getValue(), most);

    kindCount->initValue(std::numeric_limits<double>::quiet_NaN());
    Object* slime = make(SLIME);
    slime->execActionObjectCreate(
        commandOf(R"({"id": 1, "commandType": 2, "objectCreate": {"objectId": 3, "probability": 100}})").get());
    ASSERT_EQ(objectsOf(BOX).size(), 2u);
    for (Object* box : objectsOf(BOX))
        EXPECT_EQ(variable(box, EnumObjectSystemVariable::InstanceCount)->getValue(), 1);
}

// --- change -----------------------------------------------------------------------------------------

TEST_F(ObjectLifecycleTest, ChangeKeepsTheInstanceIdOnlyForTheSameDefinition) {
    struct Case {
        int into;
        bool sameId;
    };
    for (const Case c : {Case{BOX, true}, Case{SLIME, false}}) {
        SCOPED_TRACE(c.into);
        Object* box = make(BOX, engine::Vec2(50, 60));
        const engine::RefPtr<Object> old(box);
        const int oldId = box->getInstanceId();
        run(box, {commandOf(changeInto(c.into))});
        std::vector<Object*> made = objectsOf(c.into);
        ASSERT_EQ(made.size(), 1u);  // the old box has left
        EXPECT_NE(made[0], old.get());
        EXPECT_EQ(made[0]->getInstanceId() == oldId, c.sameId);
        made[0]->removeSelf(false, true);
    }
}

TEST_F(ObjectLifecycleTest, ChangeToMinusOneOnlyMarksLateRemoval) {
    Object* box = make(BOX);
    run(box, {commandOf(changeInto(-1))});
    EXPECT_TRUE(box->getLateRemove());
    EXPECT_EQ(objectsOf(BOX).size(), 1u);
    EXPECT_TRUE(objectsOf(SLIME).empty());
}

TEST_F(ObjectLifecycleTest, TakenOverVariablesHoldTheCreationPosition) {
    Object* box = make(BOX, engine::Vec2(50, 60));
    variable(box, EnumObjectSystemVariable::X)->setValue(999);
    variable(box, EnumObjectSystemVariable::Y)->setValue(999);
    run(box, {commandOf(changeInto(SLIME, R"(, "takeOverVariables": true, "adjustX": 10, "adjustY": 5)"))});
    const std::vector<Object*> slimes = objectsOf(SLIME);
    ASSERT_EQ(slimes.size(), 1u);
    const engine::Vec2 centre = slimes[0]->getPosition();
    EXPECT_EQ(variable(slimes[0], EnumObjectSystemVariable::X)->getValue(), centre.x);
    EXPECT_EQ(variable(slimes[0], EnumObjectSystemVariable::Y)->getValue(), centre.y);
    EXPECT_EQ(centre, engine::Vec2(60, 65));
    // The next write-back leaves the new object where it was made.
    slimes[0]->update(kFrame);
    EXPECT_EQ(slimes[0]->getPosition(), engine::Vec2(60, 65));
}

TEST_F(ObjectLifecycleTest, ChangeHandsParentAndChildrenToTheNewObject) {
    Object* parent = make(KNIGHT);
    Object* box = make(BOX);
    Object* child = make(SLIME);
    parent->addChildObject(box, engine::Vec2(3, 4), -1);
    box->getPlayObjectData()->setParentObjectInstanceId(parent->getInstanceId());
    box->addChildObject(child, engine::Vec2(7, 8), -1);
    child->getPlayObjectData()->setParentObjectInstanceId(box->getInstanceId());

    run(box, {commandOf(changeInto(BOX, R"(, "takeOverParentChild": true)"))});
    std::vector<Object*> boxes = objectsOf(BOX);
    ASSERT_EQ(boxes.size(), 1u);
    Object* made = boxes[0];
    ASSERT_NE(made, box);
    EXPECT_EQ(made->getOwnParentObject(), parent);
    EXPECT_EQ(made->getParentFollowPosOffset(), engine::Vec2(3, 4));
    EXPECT_EQ(made->getPlayObjectData()->getParentObjectInstanceId(), parent->getInstanceId());
    EXPECT_EQ(child->getOwnParentObject(), made);
    EXPECT_EQ(child->getParentFollowPosOffset(), engine::Vec2(7, 8));
    // The same definition keeps the instance id, and the child keeps its
    // parent id through the old object's leaving.
    EXPECT_EQ(child->getPlayObjectData()->getParentObjectInstanceId(), made->getInstanceId());
    ASSERT_EQ(parent->getChildrenObjectList().size(), 1u);
    EXPECT_EQ(parent->getChildrenObjectList()[0].get(), made);
}

TEST_F(ObjectLifecycleTest, ChangeInsideTheOwnersCommandRunDropsItsLaterCommands) {
    // The owner changes itself while its own action runs: the run stops
    // and its later commands never run (here: a second change).
    Object* box = make(BOX);
    const engine::RefPtr<ObjectAction> action(box->getCurrentObjectAction());
    run(box, {commandOf(changeInto(BOX)), commandOf(changeInto(SLIME))});
    EXPECT_EQ(objectsOf(BOX).size(), 1u);
    EXPECT_TRUE(objectsOf(SLIME).empty());
    EXPECT_TRUE(action->getObjCommandList().empty());
    // The new object's frames go on.
    Object* made = objectsOf(BOX).front();
    for (int i = 0; i < 3; ++i) made->update(kFrame);
    EXPECT_EQ(objectsOf(BOX).size(), 1u);
}

TEST_F(ObjectLifecycleTest, ChangeInTheLayersFrameLeavesNoTraceOfTheOldObject) {
    // Only the layer holds the seed: its own action changes it during the
    // layer's frame, and the command after the change never runs.
    make(SEED);
    for (int frame = 0; frame < 3; ++frame) layer->update(kFrame);
    EXPECT_TRUE(objectsOf(SEED).empty());
    EXPECT_EQ(objectsOf(SLIME).size(), 1u);
    EXPECT_TRUE(objectsOf(BOX).empty());
}

TEST_F(ObjectLifecycleTest, AnObjectThatLeftDuringTheFrameIsNotRemovedAgainByItsDisappearance) {
    // Both are out of HP, which makes them disappear at the end of their
    // layer's frame, but their first action takes them off the layer first.
    struct Case {
        const char* name;
        int objectId;
    };
    for (const Case& c : {Case{"changed into a box", WISP}, Case{"moved to layer 2", DRIFTER}}) {
        SCOPED_TRACE(c.name);
        zerv::SceneLayer* back = scene->getSceneLayer(2);
        ASSERT_NE(back, nullptr);
        const engine::RefPtr<Object> leaving(make(c.objectId));
        ASSERT_TRUE(leaving);
        layer->update(kFrame);
        EXPECT_TRUE(objectsOf(c.objectId).empty());
        // Left without a reappearance record, and none was made afterwards.
        EXPECT_TRUE(layer->getDeleteObjectList().empty());
        if (c.objectId == WISP) {
            EXPECT_EQ(objectsOf(BOX).size(), 1u);
            EXPECT_EQ(leaving->getSceneLayer(), layer);
        } else {
            // Still on its new layer, which has not had its frame yet.
            EXPECT_EQ(leaving->getSceneLayer(), back);
            const auto& onBack = back->getObjectList();
            EXPECT_NE(std::find(onBack.begin(), onBack.end(), leaving.get()), onBack.end());
            EXPECT_EQ(leaving->getParent(), back->getObjectSetNode());
        }
    }
}

// --- relations ---------------------------------------------------------------------------------------

TEST_F(ObjectLifecycleTest, ParentsAndChildren) {
    Object* first = make(KNIGHT);
    Object* second = make(SLIME);
    Object* child = make(BOX);
    first->addChildObject(child, engine::Vec2(1, 2), 5);
    first->addChildObject(child, engine::Vec2(9, 9), 7);  // already a child: nothing changes
    EXPECT_EQ(first->getChildrenObjectList().size(), 1u);
    EXPECT_EQ(child->getParentFollowPosOffset(), engine::Vec2(1, 2));
    EXPECT_EQ(child->getParentFollowConnectId(), 5);

    child->changeParentObject(second, engine::Vec2(0, 0), -1);
    EXPECT_TRUE(first->getChildrenObjectList().empty());
    EXPECT_TRUE(second->getChildrenObjectList().empty());  // adoption is addChildObject's work
    EXPECT_EQ(child->getOwnParentObject(), second);
    child->changeParentObject(nullptr, engine::Vec2(0, 0), -1);
}

TEST_F(ObjectLifecycleTest, LimitAreaPushesPlayerObjectsBackInside) {
    // The area spans x 100..300 and scene y 80..180, engine y 300..400.
    struct Case {
        engine::Rect walls;  // engine coordinates
        engine::Vec2 move;   // scene orientation
    };
    const std::vector<Case> cases = {
        {{150, 320, 20, 20}, {0, 0}},    // inside
        {{90, 320, 20, 20}, {10, 0}},    // out on the left
        {{290, 320, 20, 20}, {-10, 0}},  // out on the right
        {{150, 390, 20, 20}, {0, 10}},   // out above: down in the scene
        {{150, 290, 20, 20}, {0, -10}},  // out below
        {{50, 320, 300, 20}, {0, 0}},    // wider than the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.walls.origin.x << "," << c.walls.origin.y);
        Object* knight = make(KNIGHT, engine::Vec2(200, 100));
        zerv::WallHitInfoGroup* walls = knight->getObjectCollision()->getOldWallHitInfoGroup();
        ASSERT_NE(walls, nullptr);
        walls->setRect(c.walls);
        const engine::Vec2 before = knight->getPosition();
        knight->changePositionInLimitArea(scene->getSceneData());
        EXPECT_EQ(knight->getPosition() - before, c.move);
        knight->removeSelf(false, true);
    }
}

TEST_F(ObjectLifecycleTest, PortalMoveBitHasEightSectorsAndNoneWhenStill) {
    struct Case {
        engine::Vec2 move;  // scene orientation (y down)
        int digit;          // keypad; 0 for still
    };
    const std::vector<Case> cases = {
        {{5, 0}, 6},  {{5, -5}, 9}, {{0, -5}, 8}, {{-5, -5}, 7}, {{-5, 0}, 4},
        {{-5, 5}, 1}, {{0, 5}, 2},  {{5, 5}, 3},  {{0, 0}, 0},   {{5, -1}, 6},
    };
    Object* box = make(BOX, engine::Vec2(200, 200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit);
        box->setPremoveObjectPosition(engine::Vec2(200, 200));
        box->setPosition(engine::Vec2(200, 200) + c.move);
        box->setPortalMoveDispBit(-1);
        EXPECT_EQ(box->getPortalMoveDispBit(), c.digit ? 1 << c.digit : 0);
        box->setPosition(engine::Vec2(200, 200));
        EXPECT_EQ(box->getPortalMoveDispBit(), c.digit ? 1 << c.digit : 0);  // kept for the frame
    }
}

// Counts what the connect settings ask to make; makes nothing.
int madeConnections = 0;
engine::RefPtr<zerv::ConnectObject> countConnection(Object*, int) {
    ++madeConnections;
    return nullptr;
}

TEST_F(ObjectLifecycleTest, RecordedSwitchStillOnIsLeftUntilTheRecordClears) {
    madeConnections = 0;
    zerv::ConnectObject::setCreate(&countConnection);
    Object* knight = make(KNIGHT);
    zerv::data::PlaySwitchData* on = objectSwitch(knight, EnumObjectSystemSwitch::Invincible);
    ASSERT_NE(on, nullptr);
    on->setValue(true);
    knight->getSwitchInfoCreateConnectObject();
    knight->checkCreateConnectObject(false, true);
    EXPECT_EQ(madeConnections, 0);  // recorded on and still on
    knight->checkCreateConnectObject(false, true);
    EXPECT_EQ(madeConnections, 1);  // the record is gone: made again
    on->setValue(false);
    knight->checkCreateConnectObject(false, true);
    EXPECT_EQ(madeConnections, 1);
    zerv::ConnectObject::setCreate(nullptr);
}

TEST_F(ObjectLifecycleTest, DisappearSettingRunsBeforeTheObjectLeaves) {
    Object* bomb = make(BOMB);
    Object* slime = make(SLIME);
    Object* knight = make(KNIGHT);
    const engine::RefPtr<Object> keep(bomb);
    bomb->removeSelf(true, false);
    EXPECT_TRUE(bomb->getDisappearFlag());
    EXPECT_EQ(bomb->getSceneLayer(), layer);
    EXPECT_EQ(objectsOf(BOMB).size(), 1u);
    EXPECT_EQ(slime->getPlayObjectData()->getHp(), 15);
    EXPECT_EQ(knight->getPlayObjectData()->getHp(), 15);
    EXPECT_EQ(bomb->getPlayObjectData()->getHp(), 20);
    EXPECT_EQ(bomb->getCurrentObjectAction()->getObjCommandList().size(), 1u);
    // The queued command runs in the next frame, then the object leaves.
    for (int i = 0; i < 3 && !objectsOf(BOMB).empty(); ++i) {
        bomb->update(kFrame);
        if (!objectsOf(BOMB).empty()) bomb->lateUpdate(kFrame);
    }
    EXPECT_TRUE(objectsOf(BOMB).empty());
    EXPECT_EQ(slime->getPlayObjectData()->getHp(), 15);
}

}  // namespace
