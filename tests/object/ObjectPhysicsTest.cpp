// An object's physics body as its definition sets it up, the object and
// its body keeping in step, and the view cut into what covers the object.
#include <gtest/gtest.h>

#include <cmath>

#include "ObjectTestSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/core/Director.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "support/GLTestWindow.h"
#include "scene/LayerPhysicsBitmask.h"

namespace objecttest {
namespace {

// The numbers are the "id" values of objectList in the project text below, so an id changed here
// must change there too. Ids 1 to 5 carry a physicsSetting and get a body or are refused one; 6
// and 7 carry only the view setting and are used for their mask.
enum PhysicsIds : int {
    FOLLOWER = 1,  // follows connected physics (animated, a 16 x 8 wall area)
    PUSHER = 2,    // affects physics, is not affected
    STILL = 3,     // neither
    FLOATER = 4,   // affected: the body moves it
    WEIGHTLESS = 5,  // affected with mass 0
    ELLIPSE = 6,     // an ellipse mask behind tiles only
    RECTANGLE = 7,   // a rectangle mask behind tiles and objects
};

// Every object plays animation 10, whose one motion has a type 0 timeline with a 16 x 8 area; the
// {16, 8} boxes expected further down come from it. Keys left out of a setting count as much as
// those given: object 3 has an empty physicsSetting, and object 6 lacks "objectOn", which is why
// its mask stays out of the object pass.
const char* const kPhysicsProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "box", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
         {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Follower", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "physicsSettingFlag": true, "physicsSetting": {"followConnectedPhysics": true, "density": 1, "mass": 1}},
    {"id": 2, "name": "Pusher", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "physicsSettingFlag": true, "physicsSetting": {"affectPhysics": true, "nonCollisionGroup": [2, 5]}},
    {"id": 3, "name": "Still", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "physicsSettingFlag": true, "physicsSetting": {}},
    {"id": 4, "name": "Floater", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "physicsSettingFlag": true,
     "physicsSetting": {"physicsAffected": true, "density": 1, "mass": 2, "friction": 0.25, "repulsion": 0.75}},
    {"id": 5, "name": "Weightless", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "physicsSettingFlag": true, "physicsSetting": {"physicsAffected": true, "density": 1, "mass": 0}},
    {"id": 6, "name": "Ellipse", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "aroundCharacterViewSettingFlag": true,
     "aroundCharacterViewSetting": {"tileOn": true, "viewType": 1, "transparency": 25, "width": 40, "height": 20}},
    {"id": 7, "name": "Rectangle", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "aroundCharacterViewSettingFlag": true,
     "aroundCharacterViewSetting": {"tileOn": true, "objectOn": true, "viewType": 2, "width": 10, "height": 6}}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectPhysicsTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kPhysicsProject; }

    // Gives null for a null object as well as for an object without a physics node, so a single
    // ASSERT_TRUE on the result covers both before a test reads the body.
    static engine::PhysicsBody* bodyOf(const zerv::Object* object) {
        engine::Node* node = object ? object->getphysicsNode() : nullptr;
        return node ? node->getPhysicsBody<engine::PhysicsBody>() : nullptr;
    }
};

// A layer's mask is the single bit (layerId - 1) % 32, moved up by 16 first for the menu scene.
// Layer 3 gives 1 << 2 = 4 in scene 1 and 1 << 18 = 0x40000 in the menu scene. Large ids wrap
// round: 9998 % 32 and (99998 + 16) % 32 are both 14, so those two cases share one bit.
TEST_F(ObjectPhysicsTest, LayerMasksAreDefinedForEveryLayer) {
    struct Case {
        int layerId, sceneId;
        int expected;
    };
    const Case cases[] = {
        {3, 1, 4},
        {3, zerv::data::SceneData::MENU_SCENE_ID, 0x40000},
        {9999, 1, 1 << (9998 % 32)},
        {99999, zerv::data::SceneData::MENU_SCENE_ID, 1 << ((99998 + 16) % 32)},
    };
    // One body serves all cases, so the exact comparisons also show that a new mask replaces the
    // earlier one instead of adding its bit to it.
    zerv::Object* object = make(STILL);
    ASSERT_TRUE(bodyOf(object));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerId);
        object->setPhysicsBitMask(c.layerId, c.sceneId);
        EXPECT_EQ(bodyOf(object)->getCategoryBitmask(), c.expected);
        EXPECT_EQ(bodyOf(object)->getCollisionBitmask(), c.expected);
    }
    // This setter takes a finished mask rather than a layer and scene, and writes it unchanged to
    // both category and collision.
    object->setPhyiscBitMask(0x30);
    EXPECT_EQ(bodyOf(object)->getCategoryBitmask(), 0x30);
    EXPECT_EQ(bodyOf(object)->getCollisionBitmask(), 0x30);
}

// The body's values come from which flags the setting has, and only an affected object keeps the
// mass and density it defines. The follower defines mass 1 and density 1, yet gets 0.01 and
// infinity, with a 1 x 1 box in place of its wall area. The pusher's nonCollisionGroup [2, 5]
// becomes bits 2 and 5, 4 + 32 = 36.
TEST_F(ObjectPhysicsTest, BodyFollowsTheDefinitionsSetting) {
    struct Case {
        const char* name;
        int objectId;
        float mass;
        float density;
        int group;
        bool gravityAndRotation;
        engine::Size box;
        int exclusion;
    };
    const float inf = engine::PHYSICS_INFINITY;
    const Case cases[] = {
        {"following connected physics", FOLLOWER, 0.01f, inf, 4, true, {1, 1}, 0},
        {"affecting, not affected", PUSHER, 2147483648.0f, 1000.0f, 1, false, {16, 8}, (1 << 2) | (1 << 5)},
        {"neither", STILL, inf, inf, 4, false, {16, 8}, 0},
        {"affected", FLOATER, 2.0f, 1.0f, 1, false, {16, 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* object = make(c.objectId);
        engine::PhysicsBody* body = bodyOf(object);
        ASSERT_TRUE(body);
        // Exact comparison is possible because these are values set as such, not results of a
        // calculation; 2147483648 is 2 to the 31st and has an exact float form.
        EXPECT_EQ(body->getMass(), c.mass);
        EXPECT_EQ(object->getPhysicsMaterial().density, c.density);
        EXPECT_EQ(body->getGroup(), c.group);
        EXPECT_EQ(body->isGravityEnabled(), c.gravityAndRotation);
        EXPECT_EQ(body->isRotationEnabled(), c.gravityAndRotation);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
        // The groups the object does not collide with travel in the body's tag, one bit for each
        // group number, and the tag is 0 where the setting names none.
        EXPECT_EQ(body->getTag(), c.exclusion);
        // Exactly one shape is required before the first is read; the cast after it gives null if
        // that shape is not a box.
        ASSERT_EQ(body->getShapes().size(), 1u);
        const auto* box = dynamic_cast<const engine::PhysicsShapeBox*>(body->getShapes()[0].get());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->getSize(), c.box);
        EXPECT_EQ(object->getScenePartsId(), zerv::Object::DEFAULT_SCENE_PARTS_ID);
        // The layer's masks replace the zero masks of the new body.
        EXPECT_EQ(body->getCategoryBitmask(), 1);
    }
}

// Mass 0 costs the object its physics node but not its existence: it is still made, and the
// refusal shows up only in the log. The capture has to stand before make(), since the message is
// written while the object is being created.
TEST_F(ObjectPhysicsTest, NonPositiveMassIsRefusedBeforeTheEngine) {
    LogCapture log;
    zerv::Object* object = make(WEIGHTLESS);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getphysicsNode(), nullptr);
    EXPECT_TRUE(log.contains("must be positive"));
}

// Which side leads depends on the setting. For an affected object the update copies body to
// player, adding the push-back: x is 123.45674 + 1 = 124.45674, rounded to 124.4567, and y is
// 234.25 - 2 = 232.25. For an object that only affects physics the copy runs the other way.
TEST_F(ObjectPhysicsTest, AffectedObjectTakesItsPlaceFromTheBody) {
    zerv::Object* object = make(FLOATER, engine::Vec2(100, 100));
    ASSERT_TRUE(object && object->getPlayer() && object->getphysicsNode());
    object->getphysicsNode()->setPosition(engine::Vec2(123.45674f, 234.25f));
    object->setCollisionPushBackVec(engine::Vec2(1.0f, -2.0f));
    object->objectUpdateAfter(kFrame);
    const engine::Vec2 player = object->getPlayer()->getPosition();
    // The unrounded sum lies about 0.00004 away, outside the tolerance, so the check would notice
    // if the rounding were lost. The tolerance itself only has to cover the coarseness of floats
    // of this size.
    EXPECT_NEAR(player.x, 124.4567f, 1.5e-5);  // to the nearest 1/10000
    EXPECT_NEAR(player.y, 232.25f, 1.5e-5);
    // The push-back is used up by the one update; left in place, it would move the object again on
    // the next.
    EXPECT_EQ(object->getCollisionPushBackVec(), engine::Vec2::ZERO);
    // The old position is brought level with the new one, so the shift taken from the body does
    // not remain as a difference between them.
    EXPECT_EQ(object->getOldPosition(), object->getPosition());

    // An object that drives its body puts the body where its player is.
    zerv::Object* pusher = make(PUSHER, engine::Vec2(50, 60));
    ASSERT_TRUE(pusher && pusher->getphysicsNode());
    // The body is first moved away from the player, otherwise the two would already agree and the
    // update would prove nothing.
    pusher->getphysicsNode()->setPosition(engine::Vec2(0, 0));
    pusher->objectUpdateAfter(kFrame);
    EXPECT_EQ(pusher->getphysicsNode()->getPosition(), pusher->getPlayer()->getPosition());
}

TEST_F(ObjectPhysicsTest, RemovingPhysicsPartsTakesTheNodesAway) {
    zerv::Object* object = make(PUSHER);
    ASSERT_TRUE(object->getphysicsNode());
    // This reference keeps the node alive after the object lets go of it, so that its parent can
    // still be asked for below.
    engine::RefPtr<engine::Node> node(object->getphysicsNode());
    object->removeAllPhysicsParts();
    EXPECT_EQ(object->getphysicsNode(), nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
}

// Overlap and pass use the same bits, 1 for tiles and 2 for objects. A mask draws when the pass's
// bit is set in the overlap and the definition targets that pass. The rectangle targets both, yet
// under an object only (overlap 2) it stays out of pass 1.
TEST_F(ObjectPhysicsTest, MaskShowsOnlyInThePassesItTargetsWhileCovered) {
    zerv::Object* ellipse = make(ELLIPSE);
    zerv::Object* rectangle = make(RECTANGLE);
    ASSERT_TRUE(ellipse->getTransparentMaskNode() && rectangle->getTransparentMaskNode());
    // The node itself is invisible to ordinary drawing; whether the mask takes part in a pass is
    // asked through isTransparentMaskSilhouette.
    EXPECT_FALSE(ellipse->getTransparentMaskNode()->isVisible());
    struct Case {
        const char* name;
        zerv::Object* object;
        int overlap;
        int pass;
        bool draws;
    };
    const Case cases[] = {
        {"tile pass, not covered", ellipse, 0, 1, false},
        {"tile pass, under a tile", ellipse, 1, 1, true},
        {"object pass, under an object, tiles only", ellipse, 2, 2, false},
        {"object pass, under an object", rectangle, 2, 2, true},
        {"tile pass, under an object only", rectangle, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value 3 clears both overlap bits. The two objects are shared between the cases, so a
        // bit left from an earlier case would otherwise decide this one.
        c.object->setOverlapFlag(false, 3);
        if (c.overlap) c.object->setOverlapFlag(true, c.overlap);
        EXPECT_EQ(c.object->isTransparentMaskSilhouette(c.pass), c.draws);
    }
    // The ellipse is made at the set-up scale: 40 x 20 across.
    const engine::Rect bounds = ellipse->getTransparentMaskNode()->getDrawnBounds();
    EXPECT_NEAR(bounds.size.width, 40.0f, 0.1f);
    EXPECT_NEAR(bounds.size.height, 20.0f, 0.1f);
}

TEST_F(ObjectPhysicsTest, MaskDarkensTheTilePassOnlyWhileTheObjectIsUnderATile) {
    // Reading pixels back needs a real GL context, so the test is skipped where no window can be
    // attached.
    if (!testsupport::GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    zerv::Object* object = make(ELLIPSE, engine::Vec2(20, kSceneHeight - 20));
    ASSERT_TRUE(object->getTransparentMaskNode());
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // The white target after one tile pass, read where the mask is placed.
    const auto pass = [&](int target) {
        // Each pass gets a fresh white target, so darkening cannot add up between cases. The
        // mask's position is used as a pixel index into this 96 x 96 image and must therefore lie
        // inside it.
        engine::RefPtr<engine::RenderTexture> texture = engine::RenderTexture::create(96, 96);
        texture->beginWithClear(1, 1, 1, 1);
        object->drawTransparentMaskNode(renderer, engine::Mat4::IDENTITY, target);
        texture->end();
        engine::RefPtr<engine::Image> image = texture->newImage(false);
        const engine::Vec2 at = object->getTransparentMaskNode()->getPosition();
        // Pixels are four bytes each, so the index is (y * width + x) * 4, with the fractions of
        // the position cut off.
        const unsigned char* p =
            image->getData() + (static_cast<int>(at.y) * image->getWidth() + static_cast<int>(at.x)) * 4;
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    };
    struct Case {
        const char* name;
        int overlap;
        int target;
        int expected;  // each channel
    };
    // With "transparency" 25 a white channel keeps three quarters of its value: 255 * 0.75 =
    // 191.25, so 191. Alpha is scaled like the colours. The allowed difference of 2 takes up
    // rounding in the blending.
    const Case cases[] = {
        {"not under a tile", 0, 1, 255},
        {"under a tile: darkened by 75 %", 1, 1, 191},
        {"the object pass is not targeted", 2, 2, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object->setOverlapFlag(false, 3);
        if (c.overlap) object->setOverlapFlag(true, c.overlap);
        const engine::Color4B got = pass(c.target);
        EXPECT_NEAR(got.r, c.expected, 2);
        EXPECT_NEAR(got.a, c.expected, 2);
        // The node is found invisible after the pass whether or not it drew, so the scene's
        // ordinary drawing does not show it a second time.
        EXPECT_FALSE(object->getTransparentMaskNode()->isVisible());
    }
}

}  // namespace
}  // namespace objecttest

namespace objecttest {
namespace {

// Only the part of the move that points along the normal pushes. With normal (1, 0) and move (4,
// 0) that is 4; times reduced mass 2 * 2 / (2 + 2) = 1 and friction 0.5 gives impulse 2, and
// divided by mass 2 gives velocity 1. A move across the normal gives 0, and one against it gives
// nothing rather than a pull.
TEST_F(ObjectPhysicsTest, TheMovePushesTouchedPartsByTheReducedMassAndFriction) {
    // The mover and the part both weigh 2 (reduced mass 1); the part's
    // friction 0.5 makes the impulse half the move, a quarter of it in
    // velocity.
    struct Case {
        const char* name;
        engine::Vec2 normal;
        engine::Vec2 move;
        engine::Vec2 velocity;
        bool floor;
    };
    const Case cases[] = {
        {"ahead", {1, 0}, {0, 4}, {0, 0}, false},
        {"ahead along x", {1, 0}, {4, 0}, {1, 0}, false},
        {"behind", {-1, 0}, {4, 0}, {0, 0}, false},
        {"under a fall", {0, -1}, {0, -4}, {0, -1}, true},
        {"over a rise", {0, 1}, {0, 4}, {0, 1}, false},
    };
    zerv::Object* object = make(FLOATER);
    ASSERT_TRUE(bodyOf(object));
    zerv::ObjectMovement* movement = object->getObjectMovement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new part for each case starts at rest, so the velocity read afterwards comes from this
        // one update.
        auto part = engine::PhysicsBody::createBox(engine::Size(10, 10), engine::PhysicsMaterial(1, 0, 0.5f));
        ASSERT_TRUE(part);
        // The mass is set outright because the worked numbers need 2, whatever the box would weigh
        // by its size and density.
        part->setMass(2);
        auto record = zerv::Object::HitPhysicsObjData::create();
        record->setNormal(c.normal);
        record->setPhysicsBody(part.get());
        // The assignment replaces the whole list, leaving this case's part as the only one
        // touched.
        object->getHitPhysicsObjList() = {record};
        object->setTileWallBit(0);
        // The whole move goes in here, sideways cases included, despite the setter's name.
        movement->setVertVelocity(c.move);
        movement->update(kFrame);
        EXPECT_NEAR(part->getVelocity().x, c.velocity.x, 1e-5);
        EXPECT_NEAR(part->getVelocity().y, c.velocity.y, 1e-5);
        EXPECT_EQ(object->getOnFloor(), c.floor);
        // Standing on a part needs both a downward normal and a downward move; it also ends the
        // fall. The rise in the last case pushes the part but gives no floor.
        if (c.floor) {
            EXPECT_FALSE(object->getFalling());
        }
    }
    // The last record refers to a part made inside the loop, so the list is emptied before the
    // object is used any further.
    object->getHitPhysicsObjList().clear();
}

}  // namespace
}  // namespace objecttest
