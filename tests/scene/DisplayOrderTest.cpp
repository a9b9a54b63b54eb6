/*
 * Checks the drawing order a SceneLayer gives the children of its object set node under game types
 * 0, 1 and 2. A test first calls useGameType, which builds the layer that the other helpers fill,
 * then places objects and physics parts whose priorities, positions or connections pull against
 * the order in which they were added. The drawn helper runs the layer's reorder and reads the
 * children from back to front, so an expected list starts with what is painted first. Later
 * changes to a variable, position or connection show only after another call of drawn. The last
 * two tests look at local z orders directly instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "data/DataTestSupport.h"
#include "scene/PhysicsBase.h"

namespace {

using namespace layertest;
using zerv::SceneLayer;
using zerv::data::EnumObjectSystemVariable;

class DisplayOrderTest : public LayerFixture {
protected:
    // An empty layer 1 of scene 1 in a project of that game type.
    void useGameType(int gameType) {
        project = scenetest::makeProject(layerProject(gameType));
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        scene = currentScene();
        layer = buildLayer(scene.get());
        ASSERT_TRUE(layer);
        layer->end();
    }

    // An object of the definition with its instance id, placed by a part
    // of that display priority and priority (none: made by a command).
    LayerObject* add(int objectId, int instanceId, int partDisp = -1, int partPriority = 0,
                     bool startPoint = false) {
        engine::RefPtr<zerv::data::ScenePartObjectData> part;
        // With neither a display priority nor a start point the part stays null, which is how an
        // object made by a command looks. A start point gets a part even when partDisp is -1, and
        // that -1 then goes into its JSON.
        if (partDisp >= 0 || startPoint) {
            std::string members = R"("dispPriority": )" + std::to_string(partDisp);
            if (startPoint) members += R"(, "startPointGroupIndex": 0, "startPointPlayerBit": 1)";
            const std::string json = placedJson(500, 0, startPoint ? 99999999 : objectId, 0, 0, members);
            part = zerv::data::ScenePartObjectData::create(zerv::data::test::parseJson(json));
            part->setPriority(partPriority);
        }
        auto object = newObject(layer.get(), objectId, part.get());
        object->getPlayObjectData()->setInstanceId(instanceId);
        layer->addObject(object.get());
        // The local reference ends here, so the raw pointer stays usable only because the layer
        // holds the object after addObject.
        return object.get();
    }

    // The part has to be in two places: a child of the object set node, so that it is sorted with
    // the objects, and in the layer's physics list. That list is copied, extended and set back as
    // a whole.
    zerv::PhysicsBase* addPart(int dispPriority, int priority, float engineY = 0.0f) {
        auto part = zerv::PhysicsBase::create(sceneData(1));
        part->setDispPriority(dispPriority);
        part->setPriority(priority);
        part->setPosition(0.0f, engineY);
        layer->getObjectSetNode()->addChild(part.get());
        auto parts = layer->getPhysicsObjectList();
        parts.push_back(part);
        layer->setPhysicsObjectList(parts);
        return part.get();
    }

    // The nodes in drawing order after the reorder.
    std::vector<engine::Node*> drawn() {
        // The order of the two calls matters: the reorder must run before the sort, and only the
        // sorted child list can be read as the drawing order.
        layer->updateObjectDispPriority();
        engine::Node* set = layer->getObjectSetNode();
        set->sortAllChildren();
        std::vector<engine::Node*> out;
        for (const auto& child : set->getChildren()) out.push_back(child.get());
        return out;
    }

    static void setDispPriorityVariable(LayerObject* object, double value) {
        object->getPlayObjectData()
            ->getVariableData(static_cast<int>(EnumObjectSystemVariable::DispPriority))
            ->setValue(value);
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<SceneLayer> layer;
};

TEST_F(DisplayOrderTest, ASideViewOrdersByDisplayPriorityThenPartPriorityThenInstance) {
    useGameType(0);
    LayerObject* commandMade = add(RAISED, 2);         // 1 x 1000 + 999
    LayerObject* late = add(RAISED, 3, 1, 5);          // the part's 1 x 1000 + 5
    LayerObject* low = add(PLAIN, 9, 1, 2);            // 1002
    zerv::PhysicsBase* part = addPart(1, 3);           // 1003
    LayerObject* early = add(RAISED, 1, 1, 5);         // 1005, lower instance
    LayerObject* player = add(PLAIN, 7, -1, 0, true);  // a start point: the definition's 0, 999
    // The keys are 999, 1002, 1003, 1005, 1005 and 1999. The objects went in out of order, so
    // insertion order cannot pass for the result; late was even added before early, and only
    // instance id 1 against 3 puts early first.
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{player, low, part, early, late, commandMade}));

    // A command sets variable 34 apart from the definition's priority; set
    // back, the part's priority counts again.
    setDispPriorityVariable(late, 0);
    // With the variable at 0 the key of late is at most 0 x 1000 + 999 = 999. Even on a tie with
    // the player, instance id 3 goes before 7.
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{late, player, low, part, early, commandMade}));
    setDispPriorityVariable(late, 2.5);
    // Whichever way 2.5 becomes a whole number, the key is at least 2000 and so passes the 1999 of
    // commandMade.
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{player, low, part, early, commandMade, late}));
    setDispPriorityVariable(late, 1.4);  // the definition's 1 again
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{player, low, part, early, late, commandMade}));
}

TEST_F(DisplayOrderTest, ATopViewDrawsWhatStandsLowerOnTheScreenInFront) {
    useGameType(1);
    LayerObject* upper = add(PLAIN, 1, 1, 0);
    upper->dispPosition = engine::Vec2(0, 100);
    LayerObject* lower = add(PLAIN, 2, 1, 0);
    lower->dispPosition = engine::Vec2(0, 300);
    LayerObject* behindAll = add(PLAIN, 3, 0, 0);
    behindAll->dispPosition = engine::Vec2(0, 400);
    zerv::PhysicsBase* part = addPart(1, 0, 400.0f);  // scene y 480 - 400 = 80
    // Display priority still comes first: behindAll has 0 and is drawn first although its y of 400
    // is the largest. The three with priority 1 follow by scene y, 80, 100, 300, which needs the
    // part's engine y turned over before it is compared.
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{behindAll, part, upper, lower}));

    upper->dispPosition = engine::Vec2(0, 350);  // walks down past the other
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{behindAll, part, lower, upper}));
}

TEST_F(DisplayOrderTest, ConnectedObjectsStandRightBehindOrInFrontOfTheirOwner) {
    useGameType(0);
    LayerObject* owner = add(RAISED, 1);
    LayerObject* other = add(PLAIN, 2);
    // Connected objects of high priority still go with their owner.
    LayerObject* behind = add(RAISED, 3);
    LayerObject* behindOfBehind = add(RAISED, 4);
    LayerObject* front = add(PLAIN, 5);
    // Made by hand because add creates plain layer objects, while this case needs a connectionId
    // that can be found among the back side timelines of the owner's player.
    auto connection = engine::makeRef<LayerConnectObject>();
    connection->setObjectData(project->getObjectData(RAISED));
    connection->setPlayObjectData(zerv::data::PlayObjectData::create(project->getObjectData(RAISED)).get());
    connection->connectionId = 7;
    layer->addObject(connection.get());
    LayerObject* follower = add(RAISED, 6);

    // The owner's player has timeline 7 on its back side; the other's player
    // has 3, the connection point the follower hangs at.
    auto ownerPlayer = engine::makeRef<BacksidePlayer>();
    ownerPlayer->backside = {7};
    owner->setPlayer(ownerPlayer.get());
    auto otherPlayer = engine::makeRef<BacksidePlayer>();
    otherPlayer->backside = {3};
    other->setPlayer(otherPlayer.get());
    // The follower hangs at other but is connected to owner below. Its side must be looked up in
    // the player of other, whose back side has 3; the owner's player has only 7 there and would
    // leave the follower in front.
    follower->setOwnParentObject(other);
    follower->setParentFollowConnectId(3);

    // The flag true asks for a place behind. The connection and the follower pass false and still
    // end up behind, because their timelines 7 and 3 are on a back side. Those behind the owner
    // keep the order in which they were connected.
    owner->connect(front, false);
    owner->connect(behind, true);
    owner->connect(connection.get(), false);
    owner->connect(follower, false);
    behind->connect(behindOfBehind, false);
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{other, behind, behindOfBehind, connection.get(), follower,
                                                   owner, front}));

    // A cycle of connections places each object once.
    behindOfBehind->connect(behind, true);
    // The walk from the owner reaches behind first, so the new link back to it adds nothing and
    // the order stays. A walk that did not remember placed objects would go round between these
    // two without end.
    EXPECT_EQ(drawn(), (std::vector<engine::Node*>{other, behind, behindOfBehind, connection.get(), follower,
                                                   owner, front}));
}

TEST_F(DisplayOrderTest, OtherGameTypesKeepTheChildrenAsTheyAre) {
    useGameType(2);
    LayerObject* a = add(RAISED, 1);
    LayerObject* b = add(PLAIN, 2);
    // The values run against the priorities: a has the definition's 1 and b has 0, so an ordering
    // by display priority would put a above b and the 5 and 9 could not both survive in that
    // order.
    a->setLocalZOrder(5);
    b->setLocalZOrder(9);
    layer->updateObjectDispPriority();
    EXPECT_EQ(a->getLocalZOrder(), 5);
    EXPECT_EQ(b->getLocalZOrder(), 9);
}

TEST_F(DisplayOrderTest, SortingByLocalZOrderKeepsTheOrderOfEqualOnes) {
    useGameType(0);
    SceneLayer::ObjectList objects;
    for (const int z : {3, 1, 3, 2, 1}) {
        LayerObject* object = add(PLAIN, static_cast<int>(objects.size()));
        object->setLocalZOrder(z);
        objects.emplace_back(object);
    }
    // The sort works in place, so a copy is sorted and the untouched list keeps the indices used
    // in the expectation.
    SceneLayer::ObjectList sorted = objects;
    SceneLayer::sortObjectByLocalZOrder(sorted);
    // The z values by index are 3, 1, 3, 2, 1. The two ones keep their order as 1, 4, then comes
    // 3, and the two threes as 0, 2; an unstable sort could swap either pair.
    EXPECT_EQ(sorted, (SceneLayer::ObjectList{objects[1], objects[4], objects[3], objects[0], objects[2]}));
}

}  // namespace
