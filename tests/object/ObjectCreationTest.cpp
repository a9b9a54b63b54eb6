/*
 * Checks how an object comes into being, from a scene placement or through a direct create call,
 * and what it leaves behind when it is removed. The tests read objects the fixture's scene already
 * holds or add their own with make, then compare node state, system variables and records with the
 * values expected from the project. The last two tests follow the other end: the live count falls
 * back once the references are gone, and objects on the scene layers drop their entries for the
 * removed one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "collision/LimitTileSetList.h"
#include "object/ConnectObject.h"

namespace objecttest {
namespace {

using zerv::Object;

class ObjectCreationTest : public ObjectFixture {};

TEST_F(ObjectCreationTest, TheScenesLayersHoldRealObjectsMadeFromTheirPlacements) {
    // Scaling in percent; instance ids from the placement, the menu scene's
    // past 99999999.
    struct Case {
        zerv::SceneLayer* on;
        uint32_t part;
        engine::Vec2 position;
        int instanceId;
    };
    zerv::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    const Case cases[] = {
        {layer, PART_CRATE, {100, 200}, static_cast<int>(PART_CRATE)},
        {menu, PART_MENU, {10, 20}, static_cast<int>(PART_MENU) + 99999999},
    };
    for (const Case& c : cases) {
        const Object* object = placedBy(*c.on, c.part);
        ASSERT_NE(object, nullptr) << c.part;
        EXPECT_EQ(object->getParent(), c.on->getObjectSetNode()) << c.part;
        EXPECT_FLOAT_EQ(object->getScaleX(), 0.5f) << c.part;
        EXPECT_FLOAT_EQ(object->getScaleY(), 2.0f) << c.part;
        EXPECT_EQ(object->getPosition(), c.position) << c.part;
        EXPECT_EQ(object->getInstanceId(), c.instanceId) << c.part;
        EXPECT_EQ(object->getScenePartsId(), c.part) << c.part;
        // Both rows expect 1, so the layer id alone cannot tell a menu layer's object from a scene
        // layer's; the offset in the instance id can.
        EXPECT_EQ(object->getLayerId(), 1) << c.part;
        EXPECT_EQ(object->getObjectReappearData()->getScenePartsId(), c.part) << c.part;
        // The variables mirror the place and the scale from the start.
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::X)->getValue(), c.position.x) << c.part;
        // The node holds a factor and the variable a percentage: the scale of 2.0 read above has
        // to appear here as 200.
        EXPECT_DOUBLE_EQ(variable(object, EnumObjectSystemVariable::ScalingY)->getValue(), 200.0) << c.part;
    }
    // The layer counts its objects; an animated one shows through its
    // player, at the scene position mirrored into the layer's space.
    const Object* hero = placedBy(*layer, PART_HERO);
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(hero->getId(), placedBy(*layer, PART_CRATE)->getId());
    ASSERT_NE(hero->getPlayer(), nullptr);
    EXPECT_EQ(hero->getPlayer()->getParent(), hero);
    EXPECT_EQ(hero->getPlayer()->getName(), "player");
    // The player's y runs from the bottom, while the object's own stays in scene coordinates,
    // counted from the top. In a scene 480 high, y 100 would put the player at 380.
    EXPECT_EQ(hero->getPlayer()->getPosition(), engine::Vec2(300, kSceneHeight - 100));
    EXPECT_EQ(hero->getPosition(), engine::Vec2(300, 100));
    EXPECT_EQ(placedBy(*layer, PART_CRATE)->getPlayer(), nullptr);
}

TEST_F(ObjectCreationTest, WithoutPhysicsSettingsThePhysicsSwitchesStayOff) {
    const Object* crate = make(CRATE);
    const Object* ball = make(BALL);
    ASSERT_TRUE(crate && ball);
    for (const auto id :
         {EnumObjectSystemSwitch::AffectOtherObjects, EnumObjectSystemSwitch::AffectedByOtherObjects,
          EnumObjectSystemSwitch::FollowConnectedPhysics}) {
        zerv::data::PlaySwitchData* locked = objectSwitch(crate, id);
        zerv::data::PlaySwitchData* free = objectSwitch(ball, id);
        // Read-only drops a write silently instead of failing: after setValue(true) the crate's
        // switch still reads false, while the same write on the ball's switch takes hold.
        EXPECT_TRUE(locked->getReadOnly());
        locked->setValue(true);
        EXPECT_FALSE(locked->getValue()) << static_cast<int>(id);
        EXPECT_FALSE(free->getReadOnly());
        free->setValue(true);
        EXPECT_TRUE(free->getValue()) << static_cast<int>(id);
    }
}

TEST_F(ObjectCreationTest, TheMoveDirectionComesFromTheArgumentElseTheDefinitionsAngle) {
    struct Case {
        int objectId;
        // The argument passed to make; -1 stands for none given, and the definition's angle then
        // decides.
        int moveDirectionId;
        int moveDirection;
        // Comes from the definition alone: 6 for each FACING row even when the argument is 2, and
        // 0 for the crate, which has no angle.
        int dispDirection;
    };
    const Case cases[] = {
        {FACING, 6, 6, 6},   // the argument overrides the definition's 90 degrees
        {FACING, 2, 2, 6},   // the display still faces the definition's way
        {FACING, -1, 6, 6},  // 90 degrees is keypad 6
        {CRATE, -1, -1, 0},  // no angle, no animation: nothing
        {CRATE, 4, 4, 0},
    };
    for (const Case& c : cases) {
        const Object* object = make(c.objectId, {50, 50}, c.moveDirectionId);
        ASSERT_NE(object, nullptr);
        const std::string label = std::to_string(c.objectId) + "/" + std::to_string(c.moveDirectionId);
        EXPECT_EQ(object->getMoveDirection(), c.moveDirection) << label;
        EXPECT_EQ(object->getDispDirection(), c.dispDirection) << label;
        // Keeps the argument as it was passed, so it reads -1 even in the row where the move
        // direction itself was worked out as 6.
        EXPECT_EQ(object->getInitialMoveDirection(), c.moveDirectionId) << label;
    }
}

TEST_F(ObjectCreationTest, AnUnknownDefinitionMakesNothingWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Object::create(layer, 77, -1, {0, 0}, {1, 1}, 0, -1, -1, -1, -1), nullptr);
    EXPECT_TRUE(log.contains("object 77 is not in the project"));
    // A deleted object whose definition is gone is not made again either.
    auto reappear = zerv::data::ObjectReappearData::create();
    reappear->setObjectId(77);
    EXPECT_EQ(Object::createReappearData(layer, reappear.get()), nullptr);
    // A factory set to null falls back to the built-in one.
    Object::setCreate(nullptr);
    EXPECT_NE(Object::create(layer, CRATE, -1, {0, 0}, {1, 1}, 0, -1, -1, -1, -1), nullptr);
}

TEST_F(ObjectCreationTest, ActionsInitialActionAndReappearance) {
    const Object* hero = make(HERO, {30, 40});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getObjectActionList().size(), 2u);
    ASSERT_NE(hero->getCurrentObjectAction(), nullptr);
    EXPECT_EQ(hero->getCurrentObjectAction()->getId(), 1);
    EXPECT_EQ(hero->getPrevObjectActionId(), 1);
    EXPECT_EQ(hero->getCurrentAnimMotionId(), 1);
    // An unknown action id falls back to the first of the table; none
    // without actions.
    EXPECT_EQ(hero->getObjectAction(9)->getId(), 1);
    EXPECT_EQ(make(GHOST)->getCurrentObjectAction(), nullptr);

    // Made again from its reappear record: the same arguments and its
    // placement.
    const Object* crate = placedBy(*layer, PART_CRATE);
    engine::RefPtr<Object> again = Object::createReappearData(layer, crate->getObjectReappearData());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getScenePartObjectData(), crate->getScenePartObjectData());
    EXPECT_EQ(again->getPosition(), engine::Vec2(100, 200));
    EXPECT_FLOAT_EQ(again->getScaleY(), 2.0f);
}

TEST_F(ObjectCreationTest, MoveRestrictionSettingsMakeLimitTileSetsOwnedByTheObject) {
    const Object* caged = make(CAGED);
    ASSERT_NE(caged, nullptr);
    const zerv::LimitTileSetList* sets = caged->getLimitTileSetList();
    // An object without restriction settings has no list at all, as the crate at the end shows, so
    // callers have to check for null.
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->getLimitTileSetList().size(), 2u);
    for (const auto& set : sets->getLimitTileSetList()) {
        // One set stands for one rect and holds four tiles; the left one comes first, which the
        // index 0 below relies on.
        ASSERT_EQ(set->getLimitTileList().size(), 4u);
        for (const auto& tile : set->getLimitTileList()) EXPECT_EQ(tile->getObject(), caged);
    }
    // The first rect: origin (10, 30), 610 x 410 in the scene; the left tile
    // stands one tile (32) left of it, its lower corner at the rect's bottom.
    const auto& left = sets->getLimitTileSetList()[0]->getLimitTileList()[0];
    // Traced: x is 10 - 32 = -22. The rect's bottom lies 30 + 410 = 440 below the scene's top, so
    // with a height of 480 the tile's lower corner would be at y 40.
    EXPECT_EQ(left->getPosition(), engine::Vec2(10 - 32, kSceneHeight - (30 + 410)));
    EXPECT_EQ(left->getContentSize(), engine::Size(32, 410));
    EXPECT_EQ(make(CRATE)->getLimitTileSetList(), nullptr);
}

TEST_F(ObjectCreationTest, TheLiveObjectCountReturnsAfterRelease) {
    // Objects placed by the fixture are counted already, so the test compares with this value and
    // not with zero.
    const int before = Object::getObjectCount();
    {
        // This reference outlives the removal below and ends with the block. The count is
        // therefore read after the closing brace, and it falls back only if the layer kept no
        // reference of its own.
        engine::RefPtr<Object> object = Object::create(layer, HERO, -1, {0, 0}, {1, 1}, 0, -1, -1, -1, -1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(Object::getObjectCount(), before + 1);
        layer->addObject(object.get());
        layer->removeObject(object.get(), true);
    }
    EXPECT_EQ(Object::getObjectCount(), before);
}

TEST_F(ObjectCreationTest, AfterFinalizeNoObjectListsTheRemovedOne) {
    // Three places are told apart: watcher shares the layer of the removed object, behind stands
    // on another scene layer and other on a menu layer.
    Object* gone = make(CRATE);
    Object* child = make(HERO);
    Object* watcher = make(CRATE);
    Object* behind = make(CRATE, {0, 0}, -1, scene->getSceneLayer(2));
    Object* other = make(CRATE, {0, 0}, -1, scene->getMenuLayer(1));
    ASSERT_TRUE(gone && child && watcher && behind && other);
    // The child hangs at the removed one; the watcher lists it everywhere.
    child->setOwnParentObject(gone);
    gone->getChildrenObjectList().emplace_back(child);
    child->getPlayObjectData()->setParentObjectInstanceId(gone->getInstanceId());
    // Each lister gets the object in eleven ways, and the lists lambda below looks at the same
    // eleven. A new kind of reference belongs in both, or the test passes without covering it.
    for (Object* lister : {watcher, behind, other}) {
        lister->getAttackObjectList().emplace_back(gone);
        lister->getCollisionWallWallList().emplace_back(gone);
        lister->getChildrenObjectList().emplace_back(gone);
        lister->setConnectObjectList({gone});
        lister->addConnectObjectDispPriority(gone, true);
        lister->getCollisionAttackHitList().push_back(
            zerv::ObjectCollision::ObjectWallIntersectTemp::create(gone));
        lister->getCollisionHitAttackList().push_back(
            zerv::ObjectCollision::ObjectWallIntersectTemp::create(gone));
        lister->getObjectCollision()->addObject(gone);
        lister->getObjectCollision()->getHitObjectList().push_back(gone);
        lister->getObjectWallCollision()->getLeftWallObjectList()->add(gone);
        lister->getObjectWallCollision()->addObject(gone);
    }
    // The raw pointer is compared and read after the removal, so a reference has to keep the
    // object alive past it.
    const engine::RefPtr<Object> keep(gone);
    // True as soon as one of the lists still has the object. EXPECT_FALSE thus proves that all are
    // cleared, while EXPECT_TRUE proves only that at least one entry is left. The display
    // priorities and the two hit lists are only tested for being empty, which is enough since the
    // test puts nothing else in them.
    const auto lists = [&](const Object* lister) {
        auto* o = const_cast<Object*>(lister);
        const auto holds = [&](const auto& list) {
            return std::find(list.begin(), list.end(), gone) != list.end();
        };
        return holds(o->getAttackObjectList()) || holds(o->getCollisionWallWallList()) ||
               holds(o->getChildrenObjectList()) || holds(o->getConnectObjectList()) ||
               !o->getConnectObjectDispPriorityList().empty() || !o->getCollisionAttackHitList().empty() ||
               !o->getCollisionHitAttackList().empty() || holds(o->getObjectCollision()->getObjectList()) ||
               holds(o->getObjectCollision()->getHitObjectList()) ||
               o->getObjectWallCollision()->getLeftWallObjectList()->contains(gone) ||
               holds(o->getObjectWallCollision()->getObjectList());
    };

    layer->removeObject(gone, true);
    EXPECT_FALSE(lists(watcher));
    EXPECT_FALSE(lists(behind));  // every scene layer
    EXPECT_TRUE(lists(other));    // the menu layers' objects stay as they are
    EXPECT_EQ(child->getPlayObjectData()->getParentObjectInstanceId(), -1);
    EXPECT_EQ(child->getOwnParentObject(), gone);  // the child's own link goes with the child
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(gone->getOwnParentObject(), nullptr);
    // The removed object's own list stays filled, so the child is still in it when finalize runs
    // again below.
    EXPECT_TRUE(gone->getChildrenObjectList().size() == 1u);

    // A second run changes nothing; an object only moving to another layer
    // keeps its children's parent variable.
    watcher->getAttackObjectList().emplace_back(gone);
    child->getPlayObjectData()->setParentObjectInstanceId(gone->getInstanceId());
    // With this flag finalize still clears the watcher's list but leaves the child's parent id
    // alone, where the removal above had reset it to -1.
    gone->setRemoveLayerMoveFlag(true);
    gone->finalize();
    gone->finalize();
    EXPECT_FALSE(lists(watcher));
    EXPECT_EQ(child->getPlayObjectData()->getParentObjectInstanceId(), gone->getInstanceId());
}

}  // namespace
}  // namespace objecttest
