// The link conditions that measure areas: how far an attack area of
// another object is from the owner's hit areas, and whether the owner's
// view light falls on another object's walls.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ObjectTestSupport.h"
#include "app/BaseLayer.h"
#include "data/ObjectActionLinkData.h"
#include "data/Vertex4.h"
#include "object/ObjectAction.h"
#include "scene/ViewportLight.h"
#include "support/GLTestWindow.h"

namespace objecttest {
namespace {

using zerv::Object;

enum AreaIds : int {
    SEER = 1,   // hit areas; view lights of radius 100 (see below)
    BRUTE = 2,  // attack areas
};

// The seer's lights, all at its centre with radius 100: "eye" a view 90
// degrees wide pointing right; "brow" a view 60 degrees wide pointing up on
// screen; "lamp" a plain light (not a view) pointing right; "shutter" a view
// pointing right lit only while the seer's own switch 1 is on.
enum SeerLights : int { EYE = 1, BROW = 2, LAMP = 3, SHUTTER = 4 };

// Every object shows the same 16 x 16 square as wall, hit and attack area
// at its position.
const char* const kAreaProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "square", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]},
         {"id": 2, "name": "hit", "timelineType": 1, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]},
         {"id": 3, "name": "attack", "timelineType": 2, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Seer", "folder": false, "group": 0, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Look", "animMotionId": 1}],
     "switchList": [{"id": 1, "name": "open", "folder": false}],
     "viewportLightSettingFlag": true,
     "viewportLightSettingList": [
       {"id": 1, "name": "eye", "viewport": true, "objectSwitch": false, "objectSwitchId": -1,
        "systemSwitchId": -1, "angleRange": 90, "radius": 100, "scaleX": 100, "scaleY": 100, "rotation": 90,
        "positionType": 0},
       {"id": 2, "name": "brow", "viewport": true, "objectSwitch": false, "objectSwitchId": -1,
        "systemSwitchId": -1, "angleRange": 60, "radius": 100, "scaleX": 100, "scaleY": 100, "rotation": 0,
        "positionType": 0},
       {"id": 3, "name": "lamp", "viewport": false, "objectSwitch": false, "objectSwitchId": -1,
        "systemSwitchId": -1, "angleRange": 90, "radius": 100, "scaleX": 100, "scaleY": 100, "rotation": 90,
        "positionType": 0},
       {"id": 4, "name": "shutter", "viewport": true, "objectSwitch": true, "objectSwitchId": 1,
        "systemSwitchId": -1, "angleRange": 90, "radius": 100, "scaleX": 100, "scaleY": 100, "rotation": 90,
        "positionType": 0}]},
    {"id": 2, "name": "Brute", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Swing", "animMotionId": 1}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectAreaConditionTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kAreaProject; }

    // Whether a link out of the owner's current action with this one
    // condition fires.
    static bool holds(Object* owner, int type, const char* key, const std::string& parameters) {
        rapidjson::Document doc;
        const std::string text = R"({"id": 7, "actionIdPair": [1, 1], "priority": 1, "changeConditionType": 0,
            "linkConditionList": [{"id": 3, "type": )" +
                                 std::to_string(type) + R"(, "condAnd": false, ")" + key + "\": " + parameters +
                                 "}]}";
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        zerv::ObjectAction* action = owner->getCurrentObjectAction();
        if (!action) return false;
        action->registActionLink({zerv::data::ObjectActionLinkData::create(doc)});
        return action->checkActionLinkCondition() != -1;
    }
};

TEST_F(ObjectAreaConditionTest, AttackAreaNearMeasuresTheGapBetweenTheAreas) {
    struct Case {
        const char* name;
        engine::Vec2 brute;  // the seer stands at (100, 100)
        int distanceType;    // 0 any, 1 at least, 2 at most
        int distance;
        bool holds;
    };
    // Side by side 50 apart the squares leave a gap of 34; diagonally
    // 50 apart each way, their nearest corners are 34 * sqrt(2) = 48.08
    // apart; overlapping squares are 0 apart.
    const Case cases[] = {
        {"beside, any distance", {150, 100}, 0, 0, true},
        {"beside, at most the gap", {150, 100}, 2, 34, true},
        {"beside, at most less than the gap", {150, 100}, 2, 33, false},
        {"beside, at least the gap", {150, 100}, 1, 34, true},
        {"beside, at least more than the gap", {150, 100}, 1, 35, false},
        {"diagonal, at most past the corners", {150, 150}, 2, 49, true},
        {"diagonal, at most short of the corners", {150, 150}, 2, 48, false},
        {"overlapping, at most none", {108, 104}, 2, 0, true},
    };
    Object* seer = make(SEER, engine::Vec2(100, 100));
    ASSERT_TRUE(seer && seer->getPlayer());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* brute = make(BRUTE, c.brute);
        ASSERT_TRUE(brute && brute->getPlayer());
        Object::updateTimelineListCache({engine::RefPtr<Object>(seer), engine::RefPtr<Object>(brute)});
        EXPECT_EQ(holds(seer, 6, "attackAreaNear",
                        R"({"objectType": 1, "objectId": 2, "directionBit": 1022, "distanceType": )" +
                            std::to_string(c.distanceType) + R"(, "distance": )" + std::to_string(c.distance) +
                            "}"),
                  c.holds);
        brute->removeSelf(false, true);
    }
}

// The seer's lights come as they do in the game: the scene is shown on a
// base layer, which gives every object of its layers its light holder, and
// the lights are placed by the scene's light update of each frame (which
// draws their darkness mask, hence GL).
class ObjectFoundTest : public ObjectAreaConditionTest {
protected:
    void SetUp() override {
        ObjectAreaConditionTest::SetUp();
        if (!testsupport::GLTestWindow::attach(640, 480, 640, 480)) GTEST_SKIP() << "no display for GL tests";
        seer = make(SEER, engine::Vec2(100, 200));
        ASSERT_TRUE(seer && seer->getPlayer());
        base = zerv::BaseLayer::create();
        ASSERT_TRUE(base);
        base->addChild(scene.get(), 0);
        ASSERT_TRUE(scene->getViewportLight()->getViewportLightSceneLayer(1));
        ASSERT_TRUE(scene->getViewportLight()->getViewportLightSceneLayer(1)->getViewportLightObject(seer));
    }
    void TearDown() override {
        if (base && scene) base->removeChild(scene.get(), true);
        base = nullptr;
        ObjectAreaConditionTest::TearDown();
    }

    // One frame of the areas and the lights.
    void frame(Object* other) {
        Object::updateTimelineListCache({engine::RefPtr<Object>(seer), engine::RefPtr<Object>(other)});
        scene->getViewportLight()->update(kFrame);
    }

    bool found(int viewportId, const std::string& choice) {
        return holds(seer, 10, "objectFound",
                     R"({"viewportId": )" + std::to_string(viewportId) + ", " + choice + "}");
    }

    // The middle of the object's wall area from the seer's centre, in
    // scene coordinates.
    engine::Vec2 wallFromCentre(Object* other) const {
        std::vector<zerv::Vertex4> walls;
        other->getTimelineList(0, walls);
        const engine::Rect rect = walls.empty() ? engine::Rect() : walls.front().getRect();
        const engine::Vec2 centre = zerv::Scene::getPositionCocos2dFromScene(seer->getCenterPosition(), scene.get());
        return engine::Vec2(rect.getMidX() - centre.x, -(rect.getMidY() - centre.y));
    }

    Object* seer = nullptr;
    engine::RefPtr<zerv::BaseLayer> base;
};

TEST_F(ObjectFoundTest, AViewFindsTheObjectsItsConeFallsOn) {
    struct Case {
        const char* name;
        engine::Vec2 middle;  // of the brute's 16 x 16 wall square from the light's tip, scene coordinates (y down)
        int viewportId;
        bool found;
    };
    const Case cases[] = {
        {"ahead, well inside the radius", {58, 0}, EYE, true},
        {"ahead, the near edge 97 away", {105, 0}, EYE, true},
        {"ahead, the near edge 102 away", {110, 0}, EYE, false},
        {"behind", {-58, 0}, EYE, false},
        {"above the cone's upper side", {18, -52}, EYE, false},
        {"below the cone's lower side", {18, 52}, EYE, false},
        {"inside the cone's upper half", {68, -32}, EYE, true},
        {"inside the cone's lower half", {68, 32}, EYE, true},
        {"above on screen, in the upward view", {0, -60}, BROW, true},
        {"below on screen, out of the upward view", {0, 60}, BROW, false},
        {"ahead, out of the upward view", {68, 0}, BROW, false},
        {"ahead in a light that is no view", {58, 0}, LAMP, false},
        {"ahead in a view whose switch is off", {58, 0}, SHUTTER, false},
        {"ahead, no light of that id", {58, 0}, 9, false},
        {"ahead, a negative id", {58, 0}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The light's tip is the seer's centre; a square's wall starts at
        // its position.
        Object* brute = make(BRUTE, seer->getCenterPosition() + c.middle - engine::Vec2(8, 8));
        ASSERT_TRUE(brute && brute->getPlayer());
        frame(brute);
        // Within the pixel the areas are placed on.
        const engine::Vec2 middle = wallFromCentre(brute);
        ASSERT_NEAR(middle.x, c.middle.x, 1.0f);
        ASSERT_NEAR(middle.y, c.middle.y, 1.0f);
        EXPECT_EQ(found(c.viewportId, R"("objectType": 1, "objectId": 2)"), c.found);
        brute->removeSelf(false, true);
    }
}

TEST_F(ObjectFoundTest, TheLightFollowsItsOwnerAndHonoursItsSwitch) {
    Object* brute = make(BRUTE, seer->getCenterPosition() + engine::Vec2(50, -8));
    frame(brute);
    const std::string byId = R"("objectType": 1, "objectId": 2)";
    EXPECT_FALSE(found(SHUTTER, byId));
    seer->getPlayObjectData()->getSwitchData(1)->setValue(true);
    frame(brute);
    EXPECT_TRUE(found(SHUTTER, byId)) << "the view lit by the seer's own switch";

    // The seer walks past the brute: the view points away from it.
    seer->setPosition(seer->getPosition() + engine::Vec2(100, 0));
    frame(brute);
    EXPECT_FALSE(found(EYE, byId));
    seer->setPosition(seer->getPosition() - engine::Vec2(100, 0));
    frame(brute);
    EXPECT_TRUE(found(EYE, byId));
}

TEST_F(ObjectFoundTest, TheCandidatesAreChosenAsForTheOtherConditions) {
    Object* brute = make(BRUTE, seer->getCenterPosition() + engine::Vec2(50, -8));
    frame(brute);
    struct Case {
        const char* choice;
        bool found;
    };
    const Case cases[] = {
        {R"("objectType": 1, "objectId": 2)", true},
        {R"("objectType": 1, "objectId": -3)", true},   // anyone but the seer
        {R"("objectType": 1, "objectId": -2)", true},   // the seer: its light starts inside its own walls
        {R"("objectType": 1, "objectId": -1)", false},  // nobody
        {R"("objectType": 1, "objectId": -4)", false},  // only ids of 0 and more name a definition
        {R"("objectType": 1, "objectId": 7)", false},
        {R"("objectType": 0, "objectGroup": 1)", true},
        {R"("objectType": 0, "objectGroup": 0)", false},  // the seer's group, but never the seer itself
        {R"("objectType": 0, "objectGroup": -1)", true},
        {R"("objectType": 2, "objectGroup": -1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(found(EYE, c.choice), c.found);
    }
}

}  // namespace
}  // namespace objecttest
