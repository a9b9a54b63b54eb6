// Lock, create, change, parent-child, attack, bullet and restore commands.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "data/ObjectCommandAttackSettingData.h"
#include "data/ObjectCommandBulletFireData.h"
#include "data/ObjectCommandDisableObjectEnableData.h"
#include "data/ObjectCommandDisappearObjectRecoverData.h"
#include "data/ObjectCommandObjectChangeData.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectCommandObjectLockData.h"
#include "data/ObjectCommandParentChildChangeData.h"

namespace zerv::data {
namespace {

using LockCreateAttackCommands = test::CommandRecordTest;

// Kind number 1 and the member name "objectLock" go to checkFields with one row for each getter. A
// row carries two expected values whose order matters, because they can differ: ObjectGroup has 0
// and then -1, UseType 0 and then 2. The second value of ObjectGroup is also what
// LockGroupFallback expects from a script that names no usable group.
TEST_F(LockCreateAttackCommands, LockDefaults) {
    using T = ObjectCommandObjectLockData;
    checkFields<T>(1, "objectLock",
                   {
                       FIELD_BOOL(T, LockTouchedObject, 0, 0),
                       FIELD_BOOL(T, LockViewportLightObject, 0, 0),
                       FIELD_BOOL(T, LockObjectOnScreen, 0, 0),
                       FIELD_BOOL(T, LockObjectTouchedByThisObjectAttack, 0, 0),
                       FIELD_INT(T, ObjectType, 0, 0),
                       FIELD_INT(T, ObjectGroup, 0, -1),
                       FIELD_INT(T, ObjectId, 0, -1),
                       FIELD_INT(T, UseType, 0, 2),
                       FIELD_INT(T, SwitchId, 0, -1),
                       FIELD_INT(T, SwitchCondition, 0, 0),
                       FIELD_INT(T, VariableId, 0, -1),
                       FIELD_INT(T, CompareVariableOperator, 0, 2),
                       FIELD_INT(T, CompareValueType, 0, 0),
                       FIELD_DOUBLE(T, CompareValue, 0, 0),
                       FIELD_INT(T, CompareVariableObjectId, 0, -1),
                       FIELD_INT(T, CompareVariableId, 0, -1),
                       FIELD_INT(T, CompareVariableQualifierId, 0, -1),
                   });
}

// A script may name the group through objectTypeByType, which counts from 1 while the group counts
// from 0. The getter must give the shifted number, and an objectGroup in the same object takes
// precedence over it.
TEST_F(LockCreateAttackCommands, LockGroupFallback) {
    struct Case {
        const char* object;
        int objectGroup;
    };
    // Type 2 becomes group 2 - 1 = 1, but with objectGroup 4 beside it the result is 4. Type 0
    // names no group and leaves -1, the same value as when the property is not recognised.
    const Case cases[] = {
        {"{objectTypeByType: 2}", 1},
        {"{objectTypeByType: 2, objectGroup: 4}", 4},
        {"{'objectTypeByType:': 2}", -1},  // the name with a colon belongs to other kinds
        {"{objectTypeByType: 0}", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // Holding the command in a local keeps it alive for the cast and the getter on the next
        // line.
        const auto command = fromScript(1, c.object);
        EXPECT_EQ(as<ObjectCommandObjectLockData>(command).getObjectGroup(), c.objectGroup);
    }
}

// ObjectId and ConnectId have -1 as their second value, so 0 stays free to be a real id there.
// Probability has 100 as its second value, while the flags are false in both columns.
TEST_F(LockCreateAttackCommands, CreateDefaults) {
    using T = ObjectCommandObjectCreateData;
    checkFields<T>(2, "objectCreate",
                   {
                       FIELD_INT(T, ObjectId, 0, -1),
                       FIELD_INT(T, CreatePosition, 0, 0),
                       FIELD_BOOL(T, UseConnect, 0, 0),
                       FIELD_INT(T, ConnectId, 0, -1),
                       FIELD_INT(T, AdjustX, 0, 0),
                       FIELD_INT(T, AdjustY, 0, 0),
                       FIELD_DOUBLE(T, Probability, 0, 100),
                       FIELD_BOOL(T, ChildObject, 0, 0),
                       FIELD_BOOL(T, UseRotation, 0, 0),
                       FIELD_BOOL(T, LowerPriority, 0, 0),
                       FIELD_BOOL(T, GridMagnet, 0, 0),
                   });
}

// The first seven rows match those of objectCreate, names and numbers alike. The three TakeOver
// flags are the difference: their second value is 1, so mixing up the two columns would turn the
// carrying over of switches, variables and parent-child ties around.
TEST_F(LockCreateAttackCommands, ChangeDefaults) {
    using T = ObjectCommandObjectChangeData;
    checkFields<T>(3, "objectChange",
                   {
                       FIELD_INT(T, ObjectId, 0, -1),
                       FIELD_INT(T, CreatePosition, 0, 0),
                       FIELD_BOOL(T, UseConnect, 0, 0),
                       FIELD_INT(T, ConnectId, 0, -1),
                       FIELD_INT(T, AdjustX, 0, 0),
                       FIELD_INT(T, AdjustY, 0, 0),
                       FIELD_DOUBLE(T, Probability, 0, 100),
                       FIELD_BOOL(T, TakeOverSwitches, 0, 1),
                       FIELD_BOOL(T, TakeOverVariables, 0, 1),
                       FIELD_BOOL(T, TakeOverParentChild, 0, 1),
                   });
}

// This kind goes through checkFileFields instead of checkFields, and its ids have 0 in both
// columns where the other kinds have -1 in the second.
TEST_F(LockCreateAttackCommands, ParentChildChangeIsReadFromFilesOnly) {
    using T = ObjectCommandParentChildChangeData;
    checkFileFields<T>(6, "parentChildChange",
                       {
                           FIELD_INT(T, Relation, 0, 0),
                           FIELD_INT(T, TargettingType, 0, 0),
                           FIELD_INT(T, TargetObjectId, 0, 0),
                           FIELD_BOOL(T, IgnorePlayerObject, 0, 0),
                           FIELD_BOOL(T, IgnoreEnemyObject, 0, 0),
                           FIELD_BOOL(T, ChangeTimingPosition, 0, 0),
                           FIELD_INT(T, ConnectId, 0, 0),
                           FIELD_INT(T, AdjustX, 0, 0),
                           FIELD_INT(T, AdjustY, 0, 0),
                       });
    // The kind has an empty type name, although files use "parentChildChange" for its member.
    // EXPECT_STREQ compares the characters and tells a null pointer from "", so the name must be
    // an empty string and not null.
    EXPECT_STREQ(
        ObjectCommandData::getCommandTypeName(ObjectCommandData::EnumObjCommandType::ParentChildChange), "");
}

// AttackChange and AttributePresetId are the rows with a second value other than 0, namely 100 and
// 1. Both masks and both hit flags are 0 in either column, which is the state AttackAreaFallbacks
// starts from with an empty object.
TEST_F(LockCreateAttackCommands, AttackSettingDefaults) {
    using T = ObjectCommandAttackSettingData;
    checkFields<T>(8, "attackSetting",
                   {
                       FIELD_DOUBLE(T, AttackChange, 0, 100),
                       FIELD_BOOL(T, HitObjectFlag, 0, 0),
                       FIELD_INT(T, ObjectGroupBit, 0, 0),
                       FIELD_BOOL(T, HitTileFlag, 0, 0),
                       FIELD_INT(T, TileGroupBit, 0, 0),
                       FIELD_INT(T, AttributeType, 0, 0),
                       FIELD_INT(T, AttributePresetId, 0, 1),
                       FIELD_INT(T, AttributeValue, 0, 0),
                   });
}

// Scripts may give the hit groups as flags that say which areas take no part;
// the hit flags then follow the masks unless the object gives them.
TEST_F(LockCreateAttackCommands, AttackAreaFallbacks) {
    // The four results are held together so that each row also shows what must stay untouched, for
    // instance that an object area leaves the tile mask and tile flag alone.
    struct Case {
        const char* object;
        int objectGroupBit;
        bool hitObjectFlag;
        int tileGroupBit;
        bool hitTileFlag;
    };
    // A false playerAttackArea adds 1 to the object mask and a false enemyAttackArea adds 2, so
    // both give 3, while a true one adds nothing. A mask built this way turns its hit flag on
    // unless the object sets that flag itself. A mask given directly wins over the areas and does
    // not turn the flag on: objectGroupBit 1 with enemyAttackArea false stays 1 with the flag
    // false. For tiles the property is read under the name with a trailing colon; without the
    // colon it has no effect.
    const Case cases[] = {
        {"{}", 0, false, 0, false},
        {"{enemyAttackArea: false}", 2, true, 0, false},
        {"{enemyAttackArea: false, hitObjectFlag: false}", 2, false, 0, false},
        {"{playerAttackArea: false, enemyAttackArea: false}", 3, true, 0, false},
        {"{playerAttackArea: true}", 0, false, 0, false},
        {"{objectGroupBit: 1}", 1, false, 0, false},
        {"{objectGroupBit: 1, enemyAttackArea: false}", 1, false, 0, false},
        {"{'tileAttackArea:': false}", 0, false, 1, true},
        {"{'tileAttackArea:': false, hitTileFlag: false}", 0, false, 1, false},
        {"{tileAttackArea: false}", 0, false, 0, false},
        {"{tileGroupBit: 6, 'tileAttackArea:': false}", 0, false, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const auto command = fromScript(8, c.object);
        // The reference is used for all four checks below, so the command above has to stay in
        // scope until the end of the loop body.
        const auto& attack = as<ObjectCommandAttackSettingData>(command);
        EXPECT_EQ(attack.getObjectGroupBit(), c.objectGroupBit);
        EXPECT_EQ(attack.getHitObjectFlag(), c.hitObjectFlag);
        EXPECT_EQ(attack.getTileGroupBit(), c.tileGroupBit);
        EXPECT_EQ(attack.getHitTileFlag(), c.hitTileFlag);
    }
}

// Both ids have -1 as their second value, like the ConnectId of objectCreate.
TEST_F(LockCreateAttackCommands, BulletDefaults) {
    using T = ObjectCommandBulletFireData;
    checkFields<T>(9, "bulletFire", {FIELD_INT(T, BulletId, 0, -1), FIELD_INT(T, ConnectId, 0, -1)});
}

// The restore and enable commands keep object -1 when the file leaves the
// object out, with or without their member.
TEST_F(LockCreateAttackCommands, RestoreAndEnableDefaults) {
    using R = ObjectCommandDisappearObjectRecoverData;
    checkFields<R>(11, "disappearObjectRecover", {FIELD_INT(R, ObjectId, -1, -1)});
    using E = ObjectCommandDisableObjectEnableData;
    checkFields<E>(13, "disableObjectEnable", {FIELD_INT(E, ObjectId, -1, -1)});
    // An id of 0 that is really in the file must come through as 0. This guards against treating 0
    // as a missing value and replacing it with the -1 expected above.
    const auto given = fromJson(commandJson(11, "disappearObjectRecover", R"({"objectId": 0})"));
    EXPECT_EQ(as<R>(given).getObjectId(), 0);
}

}  // namespace
}  // namespace zerv::data
