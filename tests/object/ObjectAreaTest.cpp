// The areas of an object's current animation frame: quads, nodes and
// rectangles, and what a disabled object gives.

#include <gtest/gtest.h>

#include <vector>

#include "ObjectTestSupport.h"
#include "animation/BasePlayer.h"

using namespace objecttest;
using zerv::Object;
using zerv::Vertex4;

namespace {

// One motion of one frame with a wall, a hit, an attack and a connect
// timeline (ids 1 to 4).
const char* const kAreaProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "areas", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]},
         {"id": 2, "name": "hit", "timelineType": 1, "areaList": [
           {"frame": 0, "x": 20, "y": 4, "width": 10, "height": 6, "valid": true}]},
         {"id": 3, "name": "attack", "timelineType": 2, "areaList": [
           {"frame": 0, "x": 40, "y": 0, "width": 10, "height": 10, "valid": true}]},
         {"id": 4, "name": "connect", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 200, "y": 0, "width": 0, "height": 0, "valid": true}]},
         {"id": 5, "name": "empty", "timelineType": 1, "areaList": []}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectAreaTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kAreaProject; }
};

// The enabled half is the control: it shows that the project gives this object areas, so the empty
// answers after setDisabled(true) come from the disabling and not from missing data.
TEST_F(ObjectAreaTest, ADisabledObjectHasNoAreas) {
    Object* hero = make(1);
    ASSERT_NE(hero->getBasePlayer(), nullptr);
    std::vector<Vertex4> quads;
    hero->getTimelineList(0, quads);
    hero->getTimelineList(1, quads);
    EXPECT_EQ(quads.size(), 2u);
    // getAreaNode and getAreaArray take a timelineType (0 for the wall, 1 for the hit), while
    // existsArea takes a timeline id, so the 2 passed to it below means the hit and not the
    // attack.
    EXPECT_NE(hero->getAreaNode(0), nullptr);
    EXPECT_EQ(hero->getAreaArray(1).size(), 2u);  // the hit and the empty timeline
    EXPECT_TRUE(hero->existsArea(2));

    hero->setDisabled(true);
    // The quads gathered while the object was enabled have to go first, or the emptiness check
    // below would count them.
    quads.clear();
    // Kinds 0 to 3 are the four timelineType values that the project uses.
    for (int kind = 0; kind < 4; ++kind) hero->getTimelineList(kind, quads);
    EXPECT_TRUE(quads.empty());
    EXPECT_FALSE(hero->getTimelineAreaList(1, quads));
    Vertex4 quad;
    // Type 1 and id 2 together name the hit timeline, which has a valid area in frame 0.
    EXPECT_FALSE(hero->getTimeline(1, 2, quad));
    EXPECT_EQ(hero->getAreaNode(0), nullptr);
    EXPECT_TRUE(hero->getAreaArray(1).empty());
    EXPECT_FALSE(hero->existsArea(2));
}

TEST_F(ObjectAreaTest, NodesAndRectanglesOfTheFrame) {
    Object* hero = make(1, engine::Vec2(100, 100));
    const engine::Vec2 origin = hero->getBasePlayer()->getOrigin();
    // Nodes are checked against the player's position, where y points up; the rectangle further
    // down is checked against the object's own position, where y points down.
    const engine::Vec2 at = hero->getPlayer()->getPosition();

    // Every area but the connect point: x from 0 to 50.
    engine::RefPtr<engine::Node> all = hero->getAreaNode(4);
    ASSERT_NE(all, nullptr);
    // The union runs from the wall's left edge at 0 to the attack's right edge at 40 + 10 = 50.
    // The connect point at x 200 would stretch it to 200 if it were counted.
    EXPECT_FLOAT_EQ(all->getContentSize().width, 50.0f);
    EXPECT_FLOAT_EQ(all->getContentSize().height, 10.0f);
    EXPECT_FLOAT_EQ(all->getPosition().x, at.x + origin.x);

    engine::RefPtr<engine::Node> attack = hero->getAreaNode(2);
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->getContentSize().width, 10.0f);
    EXPECT_FLOAT_EQ(attack->getPosition().x, at.x + 40.0f + origin.x);
    // The node sits at its lower left corner. Area y counts downwards, so the attack's lower edge
    // is y 0 + height 10, which is 10 below the frame's origin.
    EXPECT_FLOAT_EQ(attack->getPosition().y, at.y + origin.y - 10.0f);

    const auto hits = hero->getAreaArray(1);  // the hit and the empty timeline
    ASSERT_FALSE(hits.empty());
    // The tag carries the timeline id, which tells apart several areas of one type.
    EXPECT_EQ(hits[0]->getTag(), 2);

    const engine::Vec2 p = hero->getPosition();
    // Here 2 is a timeline id, so this is the hit at (20, 4) and not the attack that
    // getAreaNode(2) gave.
    const engine::Rect rect = hero->getAreaRect(2);
    EXPECT_FLOAT_EQ(rect.origin.x, 20.0f + p.x + origin.x);
    // The origin is subtracted in y but added in x because its y points up while the rectangle's y
    // points down.
    EXPECT_FLOAT_EQ(rect.origin.y, 4.0f + p.y - origin.y);
    EXPECT_FLOAT_EQ(rect.size.width, 10.0f);
    // An unknown id gives the zero rectangle.
    EXPECT_EQ(hero->getAreaRect(99), engine::Rect::ZERO);

    EXPECT_FALSE(hero->existsArea(5));  // a timeline without areas
    EXPECT_FALSE(hero->existsArea(99));
    EXPECT_FALSE(hero->getAreaBackSide(2));
}

TEST_F(ObjectAreaTest, InnerRotationTurnsTheAreaAboutThePlayer) {
    Object* hero = make(1, engine::Vec2(100, 100));
    std::vector<Vertex4> upright;
    ASSERT_TRUE(hero->getTimelineAreaList(1, upright));
    ASSERT_EQ(upright.size(), 2u);  // the hit area first, then the empty timeline
    // The rotation is set between the two readings and no frame is run, so it alone accounts for
    // the difference.
    hero->getBasePlayer()->setInnerRotation(90.0f);
    std::vector<Vertex4> turned;
    ASSERT_TRUE(hero->getTimelineAreaList(1, turned));
    ASSERT_EQ(turned.size(), 2u);
    // A quarter turn clockwise about the player's position (y up).
    const engine::Vec2 at = hero->getPlayer()->getPosition();
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 d = upright[0][i] - at;
        // The offset (x, y) from the player becomes (y, -x): a corner at (20, -4) ends at (-4,
        // -20). Corners are compared index by index, so their order in the quad must survive the
        // turn.
        EXPECT_NEAR(turned[0][i].x, at.x + d.y, 1e-3) << "corner " << i;
        EXPECT_NEAR(turned[0][i].y, at.y - d.x, 1e-3) << "corner " << i;
    }
}

}  // namespace
