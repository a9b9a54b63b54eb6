// An object's effect, connection, additional-display, viewport-light,
// around-character-view, move-display-direction, physics and
// move-restriction settings as the object definition reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;

// Wraps the given members in a minimal definition with id 1 and name "o". Callers pass bare
// members without outer braces or a leading comma; the comma is added here when there is something
// to join, so object("") yields {"id": 1, "name": "o"} and stays valid JSON.
engine::RefPtr<ObjectData> object(const std::string& members) {
    return ObjectData::create(parseJson(R"({"id": 1, "name": "o")" + (members.empty() ? "" : ", " + members) + "}"));
}

// Gives each of the five lists one entry and reads it back through the getters. Neighbouring
// members mostly hold different numbers, so a getter wired to the wrong key shows up as a mismatch
// at its place. values() puts numbers and flags into one row, where true compares as 1 and false
// as 0.
TEST(ObjectDisplaySettings, ListsReadEveryMember) {
    const auto o = object(R"(
        "effectSettingFlag": true,
        "effectSettingList": [{"id": -1, "name": "glow", "animationType": 1, "effectId": 2, "particleId": 3,
            "objectSwitch": true, "objectSwitchId": 4, "systemSwitchId": 5, "positionType": 2, "connectionId": 6,
            "adjustX": -7, "adjustY": 8, "dispDuration300": 90, "dispDurationUnlimited": true}],
        "connectSettingList": [{"id": 3, "name": "arm", "objectId": 12, "objectSwitch": false,
            "objectSwitchId": 1, "systemSwitchId": 2, "positionType": 1, "connectionId": 4, "adjustX": 5,
            "adjustY": 6, "childObject": true, "setDirectionToConnectObjectDirection": true,
            "lowerPriority": true}],
        "additionalDisplayList": [{"id": 2, "showText": true, "textId": 3, "textColorR": 300, "textColorG": -1,
            "textColorB": 255, "textColorA": 128, "paramDisplayType": 2, "variableObjectId": 4, "variableId": 5,
            "useParentVariable": true, "variableMaxEnabled": true, "variableMaxObjectId": 6,
            "variableMaxVariableId": 7, "variableMaxAutoScalingEnabled": true, "variableMaxUseParent": true,
            "paramTextColorR": 1, "paramTextColorG": 2, "paramTextColorB": 3, "paramTextColorA": 4,
            "paramTextFontId": 8, "paramGaugeColorR": 5, "paramGaugeColorG": 6, "paramGaugeColorB": 7,
            "paramGaugeColorA": 512, "paramGaugeBgColorR": 9, "paramGaugeBgColorG": 10, "paramGaugeBgColorB": 11,
            "paramGaugeBgColorA": 12, "adjustX": 1.5, "adjustY": -2.5, "scaleX": 2, "scaleY": 0.5,
            "rotation": 45, "hide": true}],
        "viewportLightSettingList": [{"id": 9, "name": "eye", "viewport": true, "objectSwitch": true,
            "objectSwitchId": 1, "systemSwitchId": 2, "angleRange": 90, "radius": 200, "scaleX": 100,
            "scaleY": 50, "rotation": 12.5, "coloring": true, "a": 10, "r": 20, "g": 30, "b": 40,
            "intensityFlag": true, "intensityOffset": 7, "defocusCircumferenceFlag": true,
            "defocusCircumference": 3, "defocusSideFlag": true, "defocusSide": 4, "positionType": 1,
            "connectionId": 2, "adjustX": 3, "adjustY": 4}],
        "moveRestrictionSettingList": [{"id": -2, "name": "cage", "left": 1, "right": 2, "top": 3, "bottom": 4,
            "objectSwitch": true, "objectSwitchId": 5, "systemSwitchId": 6}])");
    ASSERT_NE(o, nullptr);

    // The size must be asserted first, because the next line dereferences begin(), which is
    // undefined on an empty list.
    ASSERT_EQ(o->getEffectSettingList().size(), 1u);
    // Iterating yields key and record pairs, so the record sits behind second. The entry's id is
    // -1, which shows that a negative id does not keep an entry out of the list.
    const ObjectEffectSettingData& e = *o->getEffectSettingList().begin()->second;
    EXPECT_EQ(e.getName(), "glow");
    EXPECT_EQ(values(e.getId(), e.getAnimationType(), e.getEffectId(), e.getParticleId(), e.getObjectSwitch(),
                     e.getObjectSwitchId(), e.getSystemSwitchId(), e.getPositionType(), e.getConnectionId(),
                     e.getAdjustX(), e.getAdjustY(), e.getDispDuration300(), e.getDispDurationUnlimited()),
              (Values{-1, 1, 2, 3, 1, 4, 5, 2, 6, -7, 8, 90, 1}));

    // Entries are looked up by their own "id", here 3, not by position. The first star opens what
    // find returns, the second the pointer held in the list.
    const ObjectConnectSettingData& c = **o->getConnectSettingList().find(3);
    EXPECT_EQ(c.getName(), "arm");
    // The second value is 0 because this entry turns "objectSwitch" off, while the effect, light
    // and restriction entries turn it on; both states of the flag are thus covered.
    EXPECT_EQ(values(c.getObjectId(), c.getObjectSwitch(), c.getObjectSwitchId(), c.getSystemSwitchId(),
                     c.getPositionType(), c.getConnectionId(), c.getAdjustX(), c.getAdjustY(), c.getChildObject(),
                     c.getSetDirectionToConnectObjectDirection(), c.getLowerPriority()),
              (Values{12, 0, 1, 2, 1, 4, 5, 6, 1, 1, 1}));

    // Colours keep the low 8 bits of what the file gives.
    ASSERT_NE(o->getAdditionalDisplayList(), nullptr);
    // This list is reached through a pointer that is null when the definition has no such member,
    // unlike the effect and connection lists, which come back by reference. That is why the
    // assertion above has to precede the lookup.
    const ObjectAdditionalDisplayData& a = **o->getAdditionalDisplayList()->find(2);
    // The text colour shows the masking: 300 is 256 + 44 and reads as 44, -1 reads as 255, while
    // 255 and 128 fit and stay as they are. The gauge alpha of 512 is 2 * 256, so nothing remains
    // in the low 8 bits and it reads as 0. Offsets, scales and rotation are not masked and keep
    // fractions and signs, as -2.5 does.
    EXPECT_EQ(values(a.getShowText(), a.getTextId(), a.getTextColorR(), a.getTextColorG(), a.getTextColorB(),
                     a.getTextColorA(), a.getParamDisplayType(), a.getVariableObjectId(), a.getVariableId(),
                     a.getUseParentVariable(), a.getVariableMaxEnabled(), a.getVariableMaxObjectId(),
                     a.getVariableMaxVariableId(), a.getVariableMaxAutoScalingEnabled(), a.getVariableMaxUseParent(),
                     a.getParamTextColorR(), a.getParamTextColorG(), a.getParamTextColorB(),
                     a.getParamTextColorA(), a.getParamTextFontId(), a.getParamGaugeColorR(),
                     a.getParamGaugeColorG(), a.getParamGaugeColorB(), a.getParamGaugeColorA(),
                     a.getParamGaugeBgColorR(), a.getParamGaugeBgColorG(), a.getParamGaugeBgColorB(),
                     a.getParamGaugeBgColorA(), a.getAdjustX(), a.getAdjustY(), a.getScaleX(), a.getScaleY(),
                     a.getRotation(), a.getHide()),
              (Values{1, 3, 44, 255, 255, 128, 2, 4, 5, 1, 1, 6, 7, 1, 1, 1, 2, 3, 4, 8, 5, 6, 7, 0, 9, 10, 11, 12,
                      1.5, -2.5, 2, 0.5, 45, 1}));

    // The intensity and side-blur members of the file are never read.
    const ObjectViewportLightSettingData* v = o->getViewportLightSettingData(9);
    // The lookup by id returns a plain pointer that is null for an unknown id, as the query for 8
    // further down shows, so callers have to test it before use.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getName(), "eye");
    // The file gives true and 7 for the intensity pair and true and 4 for the side pair, yet all
    // four come back as 0, at places 15, 16, 19 and 20 of the row. The circumference pair between
    // them is read and gives 1 and 3. A change that starts reading the other members has to change
    // this row too.
    EXPECT_EQ(values(v->getViewport(), v->getObjectSwitch(), v->getObjectSwitchId(), v->getSystemSwitchId(),
                     v->getAngleRange(), v->getRadius(), v->getScaleX(), v->getScaleY(), v->getRotation(),
                     v->getColoring(), v->getA(), v->getR(), v->getG(), v->getB(), v->getIntensityFlag(),
                     v->getIntensityOffset(), v->getDefocusCircumferenceFlag(), v->getDefocusCircumference(),
                     v->getDefocusSideFlag(), v->getDefocusSide(), v->getPositionType(), v->getConnectionId(),
                     v->getAdjustX(), v->getAdjustY()),
              (Values{1, 1, 1, 2, 90, 200, 100, 50, 12.5, 1, 10, 20, 30, 40, 0, 0, 1, 3, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(o->getViewportLightSettingData(8), nullptr);

    // The key -2 is found like a positive one, so code using these lists must not take a negative
    // id as a sign for "no entry".
    const ObjectMoveRestrictionSettingData& m = **o->getMoveRestrictionSettingList().find(-2);
    EXPECT_EQ(m.getName(), "cage");
    EXPECT_EQ(values(m.getId(), m.getLeft(), m.getRight(), m.getTop(), m.getBottom(), m.getObjectSwitch(),
                     m.getObjectSwitchId(), m.getSystemSwitchId()),
              (Values{-2, 1, 2, 3, 4, 1, 5, 6}));
}

// Pins down three different results for a missing setting: four of the lists are empty, the
// additional-display list is null, and the physics, around-character and move-direction settings
// are records filled with defaults. Callers therefore need a null check for the additional-display
// list, but can read the three records directly.
TEST(ObjectDisplaySettings, AbsentSettingsGiveEmptyListsOrRecordsReadFromEmptyObjects) {
    const auto o = object("");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->getEffectSettingList().empty());
    EXPECT_TRUE(o->getConnectSettingList().empty());
    EXPECT_EQ(o->getAdditionalDisplayList(), nullptr);
    EXPECT_TRUE(o->getViewportLightSettingList().empty());
    EXPECT_TRUE(o->getMoveRestrictionSettingList().empty());

    // The record exists although the definition has no "physicsSetting"; its flags and numbers
    // read as 0 and its group list is empty.
    const ObjectPhysicsSettingData* physics = o->getPhysicsSetting();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(values(physics->getPhysicsAffected(), physics->getAffectPhysics(), physics->getTemplateId(),
                     physics->getDensity(), physics->getMass()),
              (Values{0, 0, 0, 0, 0}));
    EXPECT_TRUE(physics->getNonCollisionGroup().empty());

    const ObjectAroundCharacterViewSettingData* view = o->getAroundCharacterViewSetting();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(values(view->getTileOn(), view->getViewType(), view->getFillA(), view->getWidth()),
              (Values{0, 0, 0, 0}));

    const ObjectMoveDispDirectionSettingData* move = o->getMoveDispDirectionSetting();
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->getActionInfoList().empty());
    // The up key does not fall back to 0 like the numbers above. It takes the NO_KEY marker, so a
    // reader can tell an unset key from a key whose id is 0.
    EXPECT_EQ(move->getUpOperationKeyId(), ObjectMoveDispDirectionSettingData::NO_KEY);

    // An empty additional-display list is a list, not an absent one.
    const auto withEmpty = object(R"("additionalDisplayList": [])");
    ASSERT_NE(withEmpty->getAdditionalDisplayList(), nullptr);
    EXPECT_TRUE(withEmpty->getAdditionalDisplayList()->empty());
}

TEST(ObjectDisplaySettings, PhysicsAndAroundCharacterViewReadEveryMember) {
    const auto o = object(R"(
        "physicsSetting": {"physicsAffected": true, "affectPhysics": true, "followConnectedPhysics": true,
            "templateId": 3, "density": 1.5, "mass": 2, "friction": 0.25, "repulsion": 0.75,
            "nonCollisionGroup": [4, 1, 4]},
        "aroundCharacterViewSetting": {"tileOn": true, "objectOn": true, "viewType": 2, "multiplyFill": true,
            "fillA": 1, "fillR": 2, "fillG": 3, "fillB": 4, "transparency": 50, "width": 320, "height": 240})");
    // Taking a reference without a null check works because the record is made even when the
    // definition leaves the setting out. The same holds for the around-character record below.
    const ObjectPhysicsSettingData& p = *o->getPhysicsSetting();
    EXPECT_EQ(values(p.getPhysicsAffected(), p.getAffectPhysics(), p.getFollowConnectedPhysics(), p.getTemplateId(),
                     p.getDensity(), p.getMass(), p.getFriction(), p.getRepulsion()),
              (Values{1, 1, 1, 3, 1.5, 2, 0.25, 0.75}));
    // The group numbers stay in file order with duplicates kept: 4, 1, 4 comes back unsorted and
    // unmerged.
    EXPECT_EQ(p.getNonCollisionGroup(), (std::vector<int>{4, 1, 4}));
    const ObjectAroundCharacterViewSettingData& v = *o->getAroundCharacterViewSetting();
    // Colour parts, transparency and size hold different numbers, so swapped getters such as width
    // and height (320 and 240) would fail here.
    EXPECT_EQ(values(v.getTileOn(), v.getObjectOn(), v.getViewType(), v.getMultiplyFill(), v.getFillA(),
                     v.getFillR(), v.getFillG(), v.getFillB(), v.getTransparency(), v.getWidth(), v.getHeight()),
              (Values{1, 1, 2, 1, 1, 2, 3, 4, 50, 320, 240}));
}

// Runs a table of settings through the same checks: the four key ids first, then a series of
// questions about actions. An action counts as existing when at least one entry left in the list
// names it and is not disabled.
TEST(ObjectDisplaySettings, MoveDisplayDirectionAnswersWhetherAnEnabledEntryNamesTheAction) {
    struct Case {
        // JSON text of the whole setting record, braces included. It is spliced into the
        // definition and also shown as the trace when a check fails.
        const char* setting;
        Values keys;  // up, down, left, right
        // Each pair holds an action id to ask about and the answer expected for it.
        std::vector<std::pair<int, bool>> asks;
    };
    // In the first case action 5 has just a disabled entry and gives false, action 6 leaves out
    // "disabled" and so counts as enabled, and action 7 has no entry at all. The last two cases
    // show the key rule: without the up key the given 2 and 3 are ignored and all four ids are -1,
    // while with an up key of 9 the three missing ids read as 0 instead.
    const Case cases[] = {
        {R"({"upOperationKeyId": 1, "downOperationKeyId": 2, "leftOperationKeyId": 3, "rightOperationKeyId": 4,
             "actionInfoList": [{"id": 1, "actionId": 5, "disabled": true}, {"id": 2, "actionId": 6}]})",
         {1, 2, 3, 4},
         {{5, false}, {6, true}, {7, false}}},
        // A disabled entry does not hide a later enabled one for the same action.
        {R"({"actionInfoList": [{"id": 1, "actionId": 5, "disabled": true},
                                {"id": 2, "actionId": 5, "disabled": false}]})",
         {-1, -1, -1, -1},
         {{5, true}}},
        // The later of two entries with one id takes its place.
        {R"({"actionInfoList": [{"id": 1, "actionId": 5}, {"id": 1, "actionId": 5, "disabled": true}]})",
         {-1, -1, -1, -1},
         {{5, false}}},
        // The other three keys are read only after "upOperationKeyId".
        {R"({"downOperationKeyId": 2, "leftOperationKeyId": 3})", {-1, -1, -1, -1}, {{0, false}}},
        {R"({"upOperationKeyId": 9})", {9, 0, 0, 0}, {{0, false}}},
    };
    for (const Case& c : cases) {
        // All cases share the checks below, so the setting text is what tells a reader which case
        // failed.
        SCOPED_TRACE(c.setting);
        // The literal is turned into a std::string first because two character pointers cannot be
        // joined with a plus sign.
        const auto o = object(std::string(R"("moveDispDirectionSettingFlag": true, "moveDispDirectionSetting": )") +
                              c.setting);
        const ObjectMoveDispDirectionSettingData* s = o->getMoveDispDirectionSetting();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(values(s->getUpOperationKeyId(), s->getDownOperationKeyId(), s->getLeftOperationKeyId(),
                         s->getRightOperationKeyId()),
                  c.keys);
        // The action id is printed with a failure, since the trace names the case but not which of
        // its questions went wrong.
        for (const auto& [actionId, expected] : c.asks) EXPECT_EQ(s->checkExistsActionInfo(actionId), expected) << actionId;
    }
}

}  // namespace
}  // namespace zerv::data
