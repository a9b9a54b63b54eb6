// The layer's broad phases: one per purpose and object group, the
// components that enter objects into them, and the pair callbacks that
// fill the candidate lists.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "LayerWallWork.h"
#include "collision/CollisionComponent.h"
#include "collision/CollisionDetaction.h"
#include "collision/CollisionNode.h"
#include "collision/ObjectCollision.h"
#include "data/PlaySwitchData.h"
#include "scene/Portal.h"

namespace {

using layertest::LayerFixture;
using layerwork::AreaPlayer;
using zerv::SceneLayer;

// The three ids cover the cases the component test tells apart: a group with a collide mask, a
// group without one, and no group. They reach the project through projectWithGroups.
enum ExtraIds : int {
    MOVER = 60,  // group 1, collides with group 0's walls
    STILL = 61,  // group 0, collides with nothing
    LOOSE = 62,  // group -1
};

// Splices text into the base project instead of keeping a second copy of it. The anchor must stay
// in layerProject exactly as written, spacing included, since both insertions are placed by it.
std::string projectWithGroups() {
    std::string json = layertest::layerProject();
    const std::string anchor = R"("objectList": [)";
    // The group names go in front of the anchor and push it further along, so its position has to
    // be searched again for the objects below. Players, Enemies and Items become groups 0, 1 and
    // 2.
    json.insert(json.find(anchor), R"("objectGroup": ["Players", "Enemies", "Items"], )");
    // Each entry ends with a comma because the base project's own objects follow in the same
    // array. The Mover's mask of 1 has bit 0 set, which names group 0, the Still object's group.
    const std::string extras =
        layertest::objectJson(MOVER, "Mover", R"("group": 1, "collideWithObjectGroupBit": 1)") + "," +
        layertest::objectJson(STILL, "Still", R"("group": 0)") + "," +
        layertest::objectJson(LOOSE, "Loose", R"("group": -1)") + ",";
    json.insert(json.find(anchor) + anchor.size(), extras);
    return json;
}

class LayerDetectionTest : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        useProject(projectWithGroups());
        // A failed ASSERT inside useProject returns only from that function, so the failure is
        // checked here before the scene is asked for.
        if (HasFatalFailure()) return;
        scene = currentScene();
        layer = SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
        ASSERT_TRUE(layer);
    }
    void TearDown() override {
        // The layer was made from the scene's raw pointer, so it is let go first, then the scene,
        // and only then does the base fixture take down what it set up.
        layer = nullptr;
        scene = nullptr;
        LayerFixture::TearDown();
    }

    // Gives the object an ObjectCollision of its own, because the pair callbacks write their
    // candidates and touched portals there. The caller's reference keeps the object alive.
    engine::RefPtr<layertest::LayerObject> object(int objectId) {
        auto made = layertest::newObject(layer.get(), objectId, nullptr);
        made->setObjectCollision(zerv::ObjectCollision::create(made.get()).get());
        return made;
    }

    // Probes by name in index order, so the result can be compared with a plain list. Indexes 3
    // and 4 are looked at too, and a component that should not be there would show up.
    static std::vector<std::string> componentsOf(const zerv::Object& object) {
        std::vector<std::string> names;
        for (int index = 0; index < 5; ++index) {
            const std::string& name = zerv::CollisionComponent::getComponentName(index);
            if (object.getComponent(name)) names.push_back(name);
        }
        return names;
    }

    // The node list can have empty slots, so getCount alone may be higher than the number of nodes
    // filed; only slots that hold a node are counted.
    static int filed(const zerv::CollisionDetaction* detection) {
        int count = 0;
        for (int i = 0; i < detection->getNodeList()->getCount(); ++i)
            count += detection->getNodeList()->at(i) ? 1 : 0;
        return count;
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<SceneLayer> layer;
};

// The names are gathered with the common detection first and then list by list, so the comparison
// also fixes the order of the groups within each list. With three groups the valid indexes are 0
// to 2: -1 falls back to the common detection, and 3 is one past the end and gives null.
TEST_F(LayerDetectionTest, OneDetectionOfEachKindPerGroupNamedAfterIt) {
    std::vector<std::string> names{layer->getCommonCollisionDetection()->getName()};
    for (const auto* list :
         {&layer->getGroupCollisionDetections(), &layer->getGroupRoughWallCollisionDetections(),
          &layer->getGroupWallCollisionDetections()}) {
        for (const auto& detection : *list) {
            names.push_back(detection->getName());
            EXPECT_EQ(detection->getLevel(), 3);
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "CollisionDetection:common", "CollisionDetection:Players", "CollisionDetection:Enemies",
                  "CollisionDetection:Items", "groupRoughWallCollisionDetection:Players",
                  "groupRoughWallCollisionDetection:Enemies", "groupRoughWallCollisionDetection:Items",
                  "groupWallCollisionDetection:Players", "groupWallCollisionDetection:Enemies",
                  "groupWallCollisionDetection:Items"}));
    EXPECT_EQ(layer->getGroupCollisionDetection(-1), layer->getCommonCollisionDetection());
    EXPECT_EQ(layer->getGroupWallCollisionDetection(3), nullptr);
}

// Component 2 is there for every row and sits in the group's detection, or in the common one for
// group -1. Component 0 needs a group, and component 1 appears only for the Mover, the one with a
// collide mask.
TEST_F(LayerDetectionTest, ComponentsFollowTheGroupAndTheCollideWithMask) {
    struct Case {
        int objectId;
        std::vector<std::string> components;
        // The detector expected for component 2, the only one of the components whose detector is
        // compared here.
        zerv::CollisionDetaction* detection2;
    };
    const std::vector<Case> cases = {
        {MOVER,
         {"CollisionComponent0", "CollisionComponent1", "CollisionComponent2"},
         layer->getGroupCollisionDetections()[1].get()},
        {STILL,
         {"CollisionComponent0", "CollisionComponent2"},
         layer->getGroupCollisionDetections()[0].get()},
        {LOOSE, {"CollisionComponent2"}, layer->getCommonCollisionDetection()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectId);
        auto made = object(c.objectId);
        layer->addCollisionDetaction(made.get());
        EXPECT_EQ(componentsOf(*made), c.components);
        auto* component = made->getComponent<zerv::CollisionComponent>("CollisionComponent2");
        // The next line reads through the pointer, so a missing component has to end the test
        // here.
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getDetector(), c.detection2);
    }
}

// With the layer entered, the components' nodes are really filed. If a second registration added
// to the first instead of replacing it, a count would be 2, or the object would still point at a
// component it no longer has.
TEST_F(LayerDetectionTest, RegisteringTwiceReplacesTheComponents) {
    auto made = object(MOVER);
    layer->addObject(made.get());
    layer->onEnter();
    layer->addCollisionDetaction(made.get());
    layer->addCollisionDetaction(made.get());
    EXPECT_EQ(filed(layer->getGroupWallCollisionDetections()[1].get()), 1);
    EXPECT_EQ(filed(layer->getGroupCollisionDetections()[1].get()), 1);
    EXPECT_EQ(filed(layer->getGroupRoughWallCollisionDetections()[1].get()), 1);
    // The object's own note of its components follows the replacements.
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(made->getCollisionComponent(kind), made->getComponent<zerv::CollisionComponent>(
                                                         zerv::CollisionComponent::getComponentName(kind)));
        EXPECT_NE(made->getCollisionComponent(kind), nullptr);
    }
    layer->onExit();
    made->removeAllComponents();
    // Removing the components must also clear the object's pointers to them by kind, or they would
    // outlive what they point at.
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(made->getCollisionComponent(kind), nullptr);
}

// A movable portal is touched when the object is inside now or was inside before the move. The
// warped mark goes only if it was inside before: the third row has just stepped in, so it touches
// and keeps the mark. The last row stands inside an unmovable portal and touches nothing.
TEST_F(LayerDetectionTest, PortalTouchClearsTheWarpedMarkOnlyFromInside) {
    // Portal 7's end on a 32 x 32 box at the layer's origin (engine space);
    // scene 2 is 480 high, so scene y 470 is engine y 10.
    const engine::Vec2 inside(10, 470), outside(100, 300);
    struct Case {
        bool movable;
        engine::Vec2 now, before;
        bool touches, keepsMark;
    };
    const std::vector<Case> cases = {
        {true, inside, inside, true, false},  {true, outside, inside, true, false},
        {true, inside, outside, true, true},  {true, outside, outside, false, true},
        {false, inside, inside, false, true},
    };
    for (const Case& c : cases) {
        auto portal = zerv::Portal::create(7, 0, 0, {}, {c.movable, c.movable}, nullptr, sceneData(2));
        ASSERT_TRUE(portal);
        portal->setContentSize(engine::Size(32, 32));
        // These bits and the object's move bits below have 0b0100 in common, in every row alike,
        // so only the movable flag and the two positions make the rows differ.
        portal->setRePortalDirectionBit(0b0110);
        auto made = object(STILL);
        made->setPosition(c.now);
        made->setPremoveObjectPosition(c.before);
        made->setIsPortalWarped(true);
        // The object is marked as warped through this same portal, id 7. Where the mark is
        // cleared, this id must go back to -1 along with it.
        made->setWarpedTransitionPortalId(7);
        made->setPortalMoveDispBit(0b0100);
        zerv::CollisionNode objectNode, portalNode;
        objectNode.setNode(made.get());
        portalNode.setNode(portal.get());
        layer->callbackCommonCollision(&portalNode, &objectNode);
        const auto& portals = made->getObjectCollision()->getPortalList();
        EXPECT_EQ(portals.size(), c.touches ? 1u : 0u);
        EXPECT_EQ(made->getIsPortalWarped(), c.keepsMark);
        EXPECT_EQ(made->getWarpedTransitionPortalId(), c.keepsMark ? 7 : -1);
        // The switch has to follow the touch both ways: true on a touch and false in the rows
        // without one.
        const auto* touched = made->getPlayObjectData()->getSwitchData(
            static_cast<int>(zerv::data::EnumObjectSystemSwitch::PortalTouched));
        ASSERT_NE(touched, nullptr);
        EXPECT_EQ(touched->getValue(), c.touches);
        // The nodes are detached from the object and the portal before this round's locals are
        // destroyed.
        objectNode.setNode(nullptr);
        portalNode.setNode(nullptr);
    }
}

// The near box ends at x 10 and the far one starts at 10 plus the gap, so the plain boxes never
// overlap. A gap of 0.5 is closed by the growth and one of 0.7 is not. The hit list pairs the
// target's hit area with the actor's attack area; the wall list pairs their wall areas.
TEST_F(LayerDetectionTest, CandidateBoxesGrowBySixTenths) {
    for (const float gap : {0.5f, 0.7f}) {
        SCOPED_TRACE(gap);
        const bool meets = gap < 0.6f;
        auto target = object(STILL);
        auto actor = object(MOVER);
        auto targetPlayer = engine::makeRef<AreaPlayer>();
        auto actorPlayer = engine::makeRef<AreaPlayer>();
        target->setPlayer(targetPlayer.get());
        actor->setPlayer(actorPlayer.get());
        const engine::Rect near(0, 0, 10, 10);
        const engine::Rect far(10 + gap, 0, 10, 10);
        targetPlayer->setArea(targetPlayer->hit, targetPlayer->hitRect, near);
        targetPlayer->setArea(targetPlayer->wall, targetPlayer->wallRect, near);
        actorPlayer->setArea(actorPlayer->attack, actorPlayer->attackRect, far);
        actorPlayer->setArea(actorPlayer->wall, actorPlayer->wallRect, far);
        // Bit 0 names group 0, the target's group. The target is given no such mask, so the
        // swapped calls below must add nothing to its lists.
        actor->getPlayObjectData()->setHitObjectGroupBit(1);

        zerv::CollisionNode targetNode, actorNode;
        targetNode.setNode(target.get());
        actorNode.setNode(actor.get());
        // The same pair is reported twice on purpose: the expected list has one entry, so a target
        // already listed must not be added again.
        layer->callbackGroupCollision(&targetNode, &actorNode);
        layer->callbackGroupCollision(&targetNode, &actorNode);
        layer->callbackGroupRoughWallCollision(&targetNode, &actorNode);
        // The other way round the masks do not match.
        layer->callbackGroupCollision(&actorNode, &targetNode);
        layer->callbackGroupRoughWallCollision(&actorNode, &targetNode);
        const std::vector<zerv::Object*> expected =
            meets ? std::vector<zerv::Object*>{target.get()} : std::vector<zerv::Object*>{};
        EXPECT_EQ(actor->getObjectCollision()->getHitObjectList(), expected);
        EXPECT_EQ(actor->getObjectCollision()->getWallObjectList(), expected);
        EXPECT_TRUE(target->getObjectCollision()->getHitObjectList().empty());
        EXPECT_TRUE(target->getObjectCollision()->getWallObjectList().empty());
        targetNode.setNode(nullptr);
        actorNode.setNode(nullptr);
    }
}

// The wall query of a record step asks as if the object stood moved by the
// record's displacement: it finds what lies there, and the object, its
// position and its filing stay as they were.
// A mover (group 1, colliding with group 0) and a still object, each with
// one wall area (layer space) and its wall node in the given detection,
// filed there; neither has moved this frame, so their boxes are their areas.
struct WallPair {
    // The objects, their players and their components are all held here, so what the detections
    // refer to lives as long as the pair.
    engine::RefPtr<layertest::LayerObject> mover, other;
    engine::RefPtr<AreaPlayer> moverPlayer = engine::makeRef<AreaPlayer>();
    engine::RefPtr<AreaPlayer> otherPlayer = engine::makeRef<AreaPlayer>();
    engine::RefPtr<zerv::CollisionComponent> moverComponent, otherComponent;

    // The components have nodes filed in detections that the pair does not own. A pair must
    // therefore be declared after its detections, so that it is destroyed first. Both objects must
    // be set by then, as neither is checked for null.
    ~WallPair() {
        mover->removeAllComponents();
        other->removeAllComponents();
    }
};

// Builds the pair in the order the filing needs: players and areas first, then components, then
// their nodes. It is returned by pointer so that the destructor, which strips the components, runs
// once, when the test is done with it.
std::unique_ptr<WallPair> placeWallPair(engine::RefPtr<layertest::LayerObject> mover,
                                        engine::RefPtr<layertest::LayerObject> other,
                                        zerv::CollisionDetaction* moverWalls, const engine::Rect& moverArea,
                                        zerv::CollisionDetaction* otherWalls, const engine::Rect& otherArea) {
    auto pair = std::make_unique<WallPair>();
    pair->mover = std::move(mover);
    pair->other = std::move(other);
    pair->mover->setPlayer(pair->moverPlayer.get());
    pair->other->setPlayer(pair->otherPlayer.get());
    AreaPlayer::setArea(pair->moverPlayer->wall, pair->moverPlayer->wallRect, moverArea);
    AreaPlayer::setArea(pair->otherPlayer->wall, pair->otherPlayer->wallRect, otherArea);
    pair->mover->setOldPosition(pair->mover->getPosition());
    pair->other->setOldPosition(pair->other->getPosition());
    // Kind 0 is the wall component. The pair keeps a reference to it so that a test can read its
    // node's cell later.
    pair->moverComponent = zerv::CollisionComponent::create(moverWalls, 0);
    pair->otherComponent = zerv::CollisionComponent::create(otherWalls, 0);
    pair->mover->addComponent(pair->moverComponent.get());
    pair->other->addComponent(pair->otherComponent.get());
    // onEnter is called by hand because the tests using this helper do not enter the layer. It
    // comes after addComponent, when the component has its owner, and before the nodes are
    // registered.
    pair->moverComponent->onEnter();
    pair->otherComponent->onEnter();
    moverWalls->registerAllNodes();
    // Two objects in one detection are both registered by the single call above.
    if (otherWalls != moverWalls) otherWalls->registerAllNodes();
    return pair;
}

// The offset moves the mover's box from (10, 10) by (490, 390) to (500, 400), exactly onto the
// other object. Without it the boxes are far apart and nothing is met.
TEST_F(LayerDetectionTest, AWallQueryWithAnOffsetAsksWhereTheObjectWouldStand) {
    const SceneLayer::DetectionList walls = layerwork::makeWallDetections(layer.get(), 2);
    const auto pair =
        placeWallPair(object(MOVER), object(STILL), walls[1].get(), engine::Rect(10, 10, 20, 20),
                      walls[0].get(), engine::Rect(500, 400, 20, 20));
    zerv::Object* mover = pair->mover.get();
    const engine::Vec2 position = mover->getPosition();

    const auto met = [&](const engine::Vec2& offset) {
        std::vector<zerv::Object*> found;
        layer->updateThreadWallCollision(
            mover, [&found](zerv::CollisionNode* node) { found.push_back(node->getObject()); }, offset);
        return found;
    };
    // The cell is noted before the queries and compared afterwards, since a query that refiled the
    // node under the offset would leave it in another cell.
    const int cell = pair->moverComponent->getCollisionNode()->getCell();
    EXPECT_TRUE(met(engine::Vec2::ZERO).empty());
    EXPECT_EQ(met(engine::Vec2(490, 390)), std::vector<zerv::Object*>{pair->other.get()});
    EXPECT_EQ(mover->getPosition(), position);
    EXPECT_EQ(pair->moverComponent->getCollisionNode()->getCell(), cell);
    // A query without a callback has no one to tell of what it meets.
    EXPECT_NO_THROW(layer->updateThreadWallCollision(mover, {}, engine::Vec2(490, 390)));
}

// Shifting a 32-bit 1 by 32 is undefined in C++ and can come out as bit 0, which would make group
// 32 pass for group 0. The boxes span 10 to 30 and 20 to 40 on both axes, so they overlap in
// either row and only the group decides.
TEST_F(LayerDetectionTest, AGroupPastThirtyOneIsNamedByNoMask) {
    // The mover collides with group 0's walls (bit 0) and so queries group
    // 0's detection, not group 32's: the other object is met only there.
    const SceneLayer::DetectionList walls = layerwork::makeWallDetections(layer.get(), 34);
    for (const auto& [group, meets] : {std::pair{32, false}, std::pair{0, true}}) {
        SCOPED_TRACE(group);
        // The pair lives for one round, so its nodes are gone from the shared detections before
        // the next group is tried.
        const auto pair =
            placeWallPair(object(MOVER), object(STILL), walls[1].get(), engine::Rect(10, 10, 20, 20),
                          walls[static_cast<size_t>(group)].get(), engine::Rect(20, 20, 20, 20));
        std::vector<zerv::Object*> met;
        layer->updateWallCollision(pair->mover.get(),
                                   [&met](zerv::CollisionNode* node) { met.push_back(node->getObject()); });
        EXPECT_EQ(met, meets ? std::vector<zerv::Object*>{pair->other.get()} : std::vector<zerv::Object*>{});
    }
}

}  // namespace
