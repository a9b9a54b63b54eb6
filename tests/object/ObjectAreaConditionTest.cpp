// The link conditions that measure areas: how far an attack area of
// another object is from the owner's hit areas, and whether the owner's
// view light falls on another object's walls.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ObjectTestSupport.h"
#include "data/ObjectActionLinkData.h"
#include "object/ObjectAction.h"

namespace objecttest {
namespace {

using zerv::Object;

enum AreaIds : int {
    SEER = 1,   // hit areas; a view light of radius 100 and 90 degrees pointing right
    BRUTE = 2,  // attack areas
};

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
     "viewportLightSettingFlag": true,
     "viewportLightSettingList": [{"id": 1, "name": "eye", "viewport": true, "objectSwitch": false,
       "objectSwitchId": -1, "systemSwitchId": -1, "angleRange": 90, "radius": 100, "scaleX": 100,
       "scaleY": 100, "rotation": 90, "positionType": 0}]},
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

}  // namespace
}  // namespace objecttest
