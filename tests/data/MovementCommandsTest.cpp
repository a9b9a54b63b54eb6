// Template move, object move, push/pull and layer move commands.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "data/ObjectCommandLayerMoveData.h"
#include "data/ObjectCommandObjectMoveData.h"
#include "data/ObjectCommandObjectPushPullData.h"
#include "data/ObjectCommandTemplateMoveData.h"

namespace zerv::data {
namespace {

using MovementCommands = test::CommandRecordTest;

// The first column is 0 throughout, while the second holds the values that are easy to lose:
// MoveType 2, 300 for each duration and for RandomMoveStop300, and FallFromStep as the one flag
// that is true.
TEST_F(MovementCommands, TemplateMoveDefaults) {
    using T = ObjectCommandTemplateMoveData;
    checkFields<T>(0, "templateMove",
                   {
                       FIELD_INT(T, MoveType, 0, 2),
                       FIELD_BOOL(T, HorizontalMoveStartRight, 0, 0),
                       FIELD_INT(T, HorizontalMoveDuration300, 0, 300),
                       FIELD_BOOL(T, HorizontalInfinite, 0, 0),
                       FIELD_BOOL(T, VerticalMoveStartDown, 0, 0),
                       FIELD_INT(T, VerticalMoveDuration300, 0, 300),
                       FIELD_BOOL(T, VerticalInfinite, 0, 0),
                       FIELD_INT(T, RandomMoveDuration300, 0, 300),
                       FIELD_INT(T, RandomMoveStop300, 0, 300),
                       FIELD_BOOL(T, NearPlayerLockedPlayerPrior, 0, 0),
                       FIELD_BOOL(T, ApartNearPlayerLockedPlayerPrior, 0, 0),
                       FIELD_BOOL(T, FallFromStep, 0, 1),
                       FIELD_BOOL(T, IgnoreOtherObjectWallArea, 0, 0),
                       FIELD_BOOL(T, IgnoreWall, 0, 0),
                   });
}

// Ids and the target group have -1 as their second value, but ExcludeObjectGroupBit has 0, since
// it is a mask and an empty mask leaves no group out. UseObjectParameter and DispWhileMoving are
// the two flags whose second value is true.
TEST_F(MovementCommands, ObjectMoveDefaults) {
    using T = ObjectCommandObjectMoveData;
    checkFields<T>(4, "objectMove",
                   {
                       FIELD_INT(T, MoveType, 0, 0),
                       FIELD_DOUBLE(T, Angle, 0, 0),
                       FIELD_INT(T, MoveDistance, 0, 128),
                       FIELD_INT(T, PosX, 0, 0),
                       FIELD_INT(T, PosY, 0, 0),
                       FIELD_INT(T, CenterObjectId, 0, -1),
                       FIELD_INT(T, CenterQualifierId, 0, -1),
                       FIELD_INT(T, CenterAdjustX, 0, 0),
                       FIELD_INT(T, CenterAdjustY, 0, 0),
                       FIELD_BOOL(T, UseObjectParameter, 0, 1),
                       FIELD_DOUBLE(T, ChangeMoveSpeed, 0, 100),
                       FIELD_INT(T, MoveDuration300, 0, 300),
                       FIELD_INT(T, TargettingType, 0, 0),
                       FIELD_INT(T, TargetObjectGroup, 0, -1),
                       FIELD_INT(T, TargetObjectId, 0, -1),
                       FIELD_INT(T, TargetQualifierId, 0, -1),
                       FIELD_INT(T, ExcludeObjectGroupBit, 0, 0),
                       FIELD_BOOL(T, FitDispDirToMoveDir, 0, 0),
                       FIELD_BOOL(T, DispWhileMoving, 0, 1),
                       FIELD_BOOL(T, StopActionWhileMoving, 0, 0),
                       FIELD_BOOL(T, StopAnimWhileMoving, 0, 0),
                       FIELD_BOOL(T, FinalGridMagnet, 0, 0),
                   });
}

// The target rows, from TargettingType to ExcludeObjectGroupBit, have the same numbers as in
// objectMove, and TargetFallbackProperties relies on the two kinds agreeing there. NearValue and
// FarValue are both 100 in the second column, so the effect has equal strength at both ends.
TEST_F(MovementCommands, PushPullDefaults) {
    using T = ObjectCommandObjectPushPullData;
    checkFields<T>(5, "objectPushPull",
                   {
                       FIELD_INT(T, DirectionType, 0, 0),
                       FIELD_DOUBLE(T, Angle, 0, 0),
                       FIELD_BOOL(T, Rectangle, 0, 1),
                       FIELD_INT(T, RectangleDistance, 0, 64),
                       FIELD_INT(T, RectangleHeight, 0, 64),
                       FIELD_INT(T, CircleDistance, 0, 64),
                       FIELD_INT(T, ArcAngle, 0, 360),
                       FIELD_BOOL(T, EffectRangeBaseConnect, 0, 0),
                       FIELD_INT(T, EffectRangeBaseConnectId, 0, -1),
                       FIELD_INT(T, EffectDirectionType, 0, 0),
                       FIELD_DOUBLE(T, EffectDirection, 0, 0),
                       FIELD_INT(T, ConnectId, 0, -1),
                       FIELD_INT(T, EffectValue, 0, 100),
                       FIELD_BOOL(T, DistanceEffect, 0, 0),
                       FIELD_DOUBLE(T, NearValue, 0, 100),
                       FIELD_DOUBLE(T, FarValue, 0, 100),
                       FIELD_BOOL(T, OneTimeEffect, 0, 0),
                       FIELD_INT(T, TargettingType, 0, 0),
                       FIELD_INT(T, TargetObjectGroup, 0, -1),
                       FIELD_INT(T, TargetObjectId, 0, -1),
                       FIELD_INT(T, TargetQualifierId, 0, -1),
                       FIELD_INT(T, ExcludeObjectGroupBit, 0, 0),
                   });
}

// The second value is -1, which keeps a layer that was not given apart from layer index 0.
TEST_F(MovementCommands, LayerMoveDefaults) {
    using T = ObjectCommandLayerMoveData;
    checkFields<T>(7, "layerMove", {FIELD_INT(T, LayerIndex, 0, -1)});
}

// Scripts may still name the target group by its type (counted from 1) and
// the left-out groups by flags; the new names win when both are given.
TEST_F(MovementCommands, TargetFallbackProperties) {
    // One pair of expected values serves both command kinds, so a change to the fallback in one of
    // them alone makes the row fail for the other.
    struct Case {
        const char* object;
        int targetObjectGroup;
        int excludeObjectGroupBit;
    };
    // Type 3 becomes group 3 - 1 = 2, and a type that is not a number leaves -1. A
    // targetObjectGroup that is undefined counts as not given, so type 1 still yields 0. For the
    // mask, a false playerObject adds 1 and a false enemyObject adds 2. The flags go by script
    // truth: 0 counts as false, giving 1 + 2 = 3, but the text 'no' counts as true and adds
    // nothing. An excludeObjectGroupBit that is present blocks the flags even when it is 'x', and
    // the mask is then 0.
    const Case cases[] = {
        {"{}", -1, 0},
        {"{targetObjectType: 3}", 2, 0},
        {"{targetObjectType: 3, targetObjectGroup: 5}", 5, 0},
        {"{targetObjectType: 'x'}", -1, 0},
        {"{targetObjectGroup: undefined, targetObjectType: 1}", 0, 0},
        {"{playerObject: false}", -1, 1},
        {"{playerObject: true, enemyObject: false}", -1, 2},
        {"{playerObject: false, enemyObject: 0}", -1, 3},
        {"{playerObject: false, excludeObjectGroupBit: 0}", -1, 0},
        {"{playerObject: false, excludeObjectGroupBit: 'x'}", -1, 0},
        {"{enemyObject: 'no'}", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // The same script text is built as kind 4 here and as kind 5 below, with separate locals
        // so that each record outlives the reference taken from it.
        const auto moveCommand = fromScript(4, c.object);
        const auto& move = as<ObjectCommandObjectMoveData>(moveCommand);
        EXPECT_EQ(move.getTargetObjectGroup(), c.targetObjectGroup);
        EXPECT_EQ(move.getExcludeObjectGroupBit(), c.excludeObjectGroupBit);
        const auto pushPullCommand = fromScript(5, c.object);
        const auto& pushPull = as<ObjectCommandObjectPushPullData>(pushPullCommand);
        EXPECT_EQ(pushPull.getTargetObjectGroup(), c.targetObjectGroup);
        EXPECT_EQ(pushPull.getExcludeObjectGroupBit(), c.excludeObjectGroupBit);
    }
}

// Files are read more strictly than scripts: a number is no substitute for true here, whereas the
// script flags above accept 0 as false.
TEST_F(MovementCommands, FileValuesOfEveryType) {
    // The values mix JSON types on purpose of the checks below: an integer for a double, a number
    // for a flag and a fraction for an integer field.
    const auto command = fromJson(commandJson(4, "objectMove",
                                              R"({"moveType": 2, "angle": 45, "changeMoveSpeed": 12.5,
                                                  "centerQualifierId": 4, "useObjectParameter": 1,
                                                  "dispWhileMoving": true, "moveDistance": 9.9})"));
    const auto& move = as<ObjectCommandObjectMoveData>(command);
    // The stored number 2 must come out as this enumerator, so reordering the enumeration would
    // change the meaning of existing files.
    EXPECT_EQ(move.getMoveType(), ObjectCommandObjectMoveData::EnumMoveType::ObjectPosition);
    EXPECT_EQ(move.getAngle(), 45.0) << "a double takes a JSON integer";
    // 12.5 has an exact binary form, so comparing with EXPECT_EQ needs no tolerance.
    EXPECT_EQ(move.getChangeMoveSpeed(), 12.5);
    EXPECT_EQ(move.getCenterQualifierId(), static_cast<ObjectCommandData::EnumQualifierType>(4));
    EXPECT_FALSE(move.getUseObjectParameter()) << "only JSON true is true";
    EXPECT_TRUE(move.getDispWhileMoving());
    // The fraction is cut off and not rounded: 9.9 gives 9, where rounding would give 10.
    EXPECT_EQ(move.getMoveDistance(), 9);
}

}  // namespace
}  // namespace zerv::data
