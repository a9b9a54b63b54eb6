// The link conditions on walls, slopes, contact with and position of other
// objects: what each kind holds when read from the project file and when
// built from a script object.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectActionLinkConditionAttackAreaNearData.h"
#include "data/ObjectActionLinkConditionAttackAreaTouchedData.h"
#include "data/ObjectActionLinkConditionLockedData.h"
#include "data/ObjectActionLinkConditionNoObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionNoWallAheadData.h"
#include "data/ObjectActionLinkConditionNoWallData.h"
#include "data/ObjectActionLinkConditionObjectFacingData.h"
#include "data/ObjectActionLinkConditionObjectFacingDirectionData.h"
#include "data/ObjectActionLinkConditionObjectFacingEachOtherData.h"
#include "data/ObjectActionLinkConditionObjectFoundData.h"
#include "data/ObjectActionLinkConditionObjectHitData.h"
#include "data/ObjectActionLinkConditionObjectNearData.h"
#include "data/ObjectActionLinkConditionObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionSlopeTouchedData.h"
#include "data/ObjectActionLinkConditionWallAheadData.h"
#include "data/ObjectActionLinkConditionWallTouchedData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Condition = ObjectActionLinkConditionData;
using Type = Condition::EnumObjActionLinkConditionType;
using Fields = std::function<Values(const Condition&)>;

// The cast is unchecked: it relies on the caller to pass a condition that really is a K. Each
// table row must therefore pair its Type with the reader of that same kind, or the getters would
// run on an object of another class, which is undefined behaviour.
template <class K>
const K& as(const Condition& c) {
    return static_cast<const K&>(c);
}

// Every field of a kind, in field order.
const Fields kWall = [](const Condition& c) {
    // The order of the arguments is the order of the numbers in a row's expected list, and flags
    // count as 0 or 1. So {5, 1, 3} means wall bit 5, tile group in use, group 3. Changing the
    // order here means changing each row that uses this reader.
    const auto& k = as<ObjectActionLinkConditionWallTouchedData>(c);
    return values(k.getWallBit(), k.getUseTileGroup(), k.getTileGroup());
};
const Fields kWallAhead = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionWallAheadData>(c);
    return values(k.getWallBit(), k.getUseTileGroup(), k.getTileGroup());
};
const Fields kNoWall = [](const Condition& c) {
    // This kind is read for its wall bit alone, so its rows expect a single number.
    return values(as<ObjectActionLinkConditionNoWallData>(c).getWallBit());
};
const Fields kNoWallAhead = [](const Condition& c) {
    return values(as<ObjectActionLinkConditionNoWallAheadData>(c).getWallBit());
};
const Fields kObjectWall = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectWallTouchedData>(c);
    // The same four places as kObjectHit below, but the two kinds are separate classes, so each
    // needs its own cast.
    return values(k.getWallBit(), k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kObjectHit = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectHitData>(c);
    return values(k.getWallBit(), k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kNoObjectWall = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionNoObjectWallTouchedData>(c);
    // The third number comes from getObjectTypeByType, not from a group. Its file row also gives
    // "objectGroup": 9, and that 9 must not appear in the result.
    return values(k.getWallBit(), k.getObjectType(), k.getObjectTypeByType(), k.getObjectId());
};
const Fields kAttackTouched = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionAttackAreaTouchedData>(c);
    // Eight numbers: the wall bit, three that select the object, then four for the attribute test,
    // ending with the equal flag as 0 or 1.
    return values(k.getWallBit(), k.getObjectType(), k.getObjectGroup(), k.getObjectId(), k.getAttributeType(),
                  k.getAttributePresetId(), k.getAttributeValue(), k.getAttributeEqual());
};
const Fields kAttackNear = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionAttackAreaNearData>(c);
    // The longest row, twelve numbers. The first eight are in the same order as in kNear, and the
    // last four in the same order as the attribute part of kAttackTouched. The distance type comes
    // before the distance.
    return values(k.getOtherDirections(), k.getObjectDirection(), k.getDirectionBit(), k.getDistanceType(),
                  k.getDistance(), k.getObjectType(), k.getObjectGroup(), k.getObjectId(), k.getAttributeType(),
                  k.getAttributePresetId(), k.getAttributeValue(), k.getAttributeEqual());
};
const Fields kNear = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectNearData>(c);
    // The third number is the direction as a bit mask, even when the file gave a single direction
    // number.
    return values(k.getOtherDirections(), k.getObjectDirection(), k.getDirectionBit(), k.getDistanceType(),
                  k.getDistance(), k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kFacingDirection = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectFacingDirectionData>(c);
    // Like kNear without the two distance numbers, so the object type is already the fourth place
    // here.
    return values(k.getOtherDirections(), k.getObjectDirection(), k.getDirectionBit(), k.getObjectType(),
                  k.getObjectGroup(), k.getObjectId());
};
const Fields kFacingEachOther = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectFacingEachOtherData>(c);
    return values(k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kFacing = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectFacingData>(c);
    return values(k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kFound = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectFoundData>(c);
    return values(k.getViewportId(), k.getObjectType(), k.getObjectGroup(), k.getObjectId());
};
const Fields kLocked = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionLockedData>(c);
    // The three object numbers here are those of the locked object. The locking object has only an
    // id, which comes first.
    return values(k.getLockingObjectId(), k.getLockedObjectType(), k.getLockedObjectGroup(), k.getLockedObjectId());
};
const Fields kSlope = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionSlopeTouchedData>(c);
    return values(k.getDirectionType(), k.getDownwardType());
};

// One condition read from the file: its kind's members, and what it holds.
struct FileCase {
    // The type does three jobs: it is written as the number in the JSON, it picks the key of the
    // sub-object, and it is compared with the type of the result.
    Type type;
    Fields fields;
    const char* members;  // of the kind's sub-object; null: no sub-object at all
    // Has to be as long as the list its reader returns, in the same order.
    Values expected;
};

TEST(ContactConditions, ReadFromTheProjectFile) {
    // A left-out member reads as 0, except for the direction mask. A direction n becomes 1 shifted
    // left by n: 2 gives 4, 6 gives 64 and 8 gives 256. For 37 the result is 32, which is bit 5,
    // the remainder of 37 divided by 32. With no direction the mask is 990, which has bits 1 to 4
    // and 6 to 9 set. A flag written as the number 1 is not taken as true, so "useTileGroup": 1
    // and "attributeEqual": 1 both read as 0.
    const FileCase cases[] = {
        {Type::WallTouched, kWall, R"("wallBit": 5, "useTileGroup": true, "tileGroup": 3)", {5, 1, 3}},
        {Type::WallTouched, kWall, R"("wallBit": 5, "useTileGroup": 1)", {5, 0, 0}},
        {Type::NoWall, kNoWall, R"("wallBit": 8)", {8}},
        {Type::WallAhead, kWallAhead, R"("wallBit": 2, "useTileGroup": true, "tileGroup": 1)", {2, 1, 1}},
        {Type::NoWallAhead, kNoWallAhead, R"("wallBit": 4)", {4}},
        {Type::ObjectWallTouched, kObjectWall, R"("wallBit": 1, "objectType": 1, "objectGroup": 2, "objectId": 7)",
         {1, 1, 2, 7}},
        {Type::ObjectHit, kObjectHit, R"("wallBit": 15, "objectType": 0, "objectGroup": -1, "objectId": -3)",
         {15, 0, -1, -3}},
        // Kind 23 keeps "objectTypeByType" as it stands where the others keep the group.
        {Type::NoObjectWallTouched, kNoObjectWall,
         R"("wallBit": 8, "objectType": 0, "objectTypeByType": 3, "objectGroup": 9, "objectId": -1)",
         {8, 0, 3, -1}},
        {Type::AttackAreaTouched, kAttackTouched,
         R"("wallBit": 2, "objectType": 1, "objectGroup": 0, "objectId": 4, "attributeType": 2,
            "attributePresetId": 3, "attributeValue": 9, "attributeEqual": true)",
         {2, 1, 0, 4, 2, 3, 9, 1}},
        // A single "direction" becomes its bit; "directionBit" wins over it.
        {Type::ObjectNear, kNear, R"("direction": 6, "distanceType": 2, "distance": 64, "objectId": 5)",
         {0, 0, 64, 2, 64, 0, 0, 5}},
        {Type::ObjectNear, kNear, R"("direction": 6, "directionBit": 20)", {0, 0, 20, 0, 0, 0, 0, 0}},
        {Type::ObjectNear, kNear, R"("direction": 37)", {0, 0, 32, 0, 0, 0, 0, 0}},
        // Neither: every direction passes.
        {Type::ObjectNear, kNear, R"("otherDirections": true, "objectDirection": true)", {1, 1, 990, 0, 0, 0, 0, 0}},
        {Type::AttackAreaNear, kAttackNear,
         R"("otherDirections": true, "direction": 2, "distanceType": 1, "distance": 10, "objectType": 1,
            "objectGroup": 3, "objectId": 2, "attributeType": 1, "attributePresetId": 4, "attributeValue": 5,
            "attributeEqual": true)",
         {1, 0, 4, 1, 10, 1, 3, 2, 1, 4, 5, 1}},
        {Type::AttackAreaNear, kAttackNear, R"("attributeEqual": 1)", {0, 0, 990, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Type::AttackAreaNear, kAttackNear, nullptr, {0, 0, 990, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Type::ObjectFacingDirection, kFacingDirection, R"("direction": 8, "objectType": 1, "objectId": -2)",
         {0, 0, 256, 1, 0, -2}},
        {Type::ObjectFacingEachOther, kFacingEachOther, R"("objectType": 1, "objectGroup": 4, "objectId": 6)",
         {1, 4, 6}},
        {Type::ObjectFacing, kFacing, R"("objectType": 0, "objectGroup": 1, "objectId": -1)", {0, 1, -1}},
        {Type::ObjectFound, kFound, R"("viewportId": 2, "objectType": 1, "objectGroup": 0, "objectId": 9)",
         {2, 1, 0, 9}},
        {Type::Locked, kLocked,
         R"("lockingObjectId": -2, "lockedObjectType": 1, "lockedObjectGroup": 3, "lockedObjectId": 8)",
         {-2, 1, 3, 8}},
        {Type::SlopeTouched, kSlope, R"("directionType": 2, "downwardType": 1)", {2, 1}},
        {Type::SlopeTouched, kSlope, nullptr, {0, 0}},
    };
    for (const FileCase& c : cases) {
        const int type = static_cast<int>(c.type);
        // The id and condAnd are the same for each row, and sit beside the kind's sub-object
        // rather than inside it.
        std::string json = R"({"id": 3, "type": )" + std::to_string(type) + R"(, "condAnd": true)";
        // The key comes from getTypeKey, so a row tests that key as well: under a wrong one the
        // members would not be found and defaults would come back. A null here leaves the
        // sub-object out, which must still give a condition holding defaults.
        if (c.members) json += std::string(R"(, ")") + Condition::getTypeKey(c.type) + R"(": {)" + c.members + "}";
        json += "}";
        SCOPED_TRACE(json);
        const auto condition = Condition::create(parseJson(json));
        // Stops the test on null, because the checks below dereference the pointer.
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->getType(), c.type);
        EXPECT_EQ(condition->getId(), 3u);
        EXPECT_TRUE(condition->getCondAnd());
        // The reader casts to the kind named in the row, so this relies on the type compared above
        // being right.
        EXPECT_EQ(c.fields(*condition), c.expected);
    }
}

// One condition built from a script object.
struct ScriptCase {
    // Handed to createFromScript as an argument; the objects in the table do not name their own
    // type.
    Type type;
    Fields fields;
    // A whole JavaScript object expression, braces included, unlike the bare member list of
    // FileCase. Keys need quotes only where they are not plain names, such as those ending in a
    // colon.
    const char* object;
    Values expected;
};

using ContactConditionsFromScripts = test::ScriptObjects;

TEST_F(ContactConditionsFromScripts, TakeTheScriptDefaultsAndTheGroupFallback) {
    // Defaults differ from the file's: object group, object id, viewport id and locking object id
    // start at -1, while objectDirection, the attribute preset and attributeEqual start at 1. The
    // fallback key takes one off its value, so 3 gives group 2 and 1 gives group 0, but a given
    // objectGroup wins: 4 stays 4. Locked listens to its own "lockedObjectTypeByType:", where 2
    // gives 1, and passes over the general key's 7. A distance of 32.9 is cut to 32. A tile group
    // is kept even when useTileGroup is not set.
    const ScriptCase cases[] = {
        {Type::WallTouched, kWall, "{}", {0, 0, 0}},
        {Type::WallAhead, kWallAhead, "{wallBit: 8, useTileGroup: true, tileGroup: 2}", {8, 1, 2}},
        {Type::WallAhead, kWallAhead, "{wallBit: 8, tileGroup: 2}", {8, 0, 2}},
        {Type::ObjectWallTouched, kObjectWall, "{}", {0, 0, -1, -1}},
        {Type::ObjectHit, kObjectHit, R"({wallBit: 3, objectType: 1, objectGroup: 2, objectId: 5})", {3, 1, 2, 5}},
        // "objectTypeByType:" (with its colon) counts groups from 1; without the colon it is not read.
        {Type::ObjectFacing, kFacing, R"({"objectTypeByType:": 3})", {0, 2, -1}},
        {Type::ObjectFacing, kFacing, R"({"objectTypeByType": 3})", {0, -1, -1}},
        {Type::ObjectFacingEachOther, kFacingEachOther, R"({objectGroup: 4, "objectTypeByType:": 3})", {0, 4, -1}},
        {Type::ObjectHit, kObjectHit, R"({"objectTypeByType:": 1})", {0, 0, 0, -1}},
        {Type::AttackAreaTouched, kAttackTouched, "{}", {0, 0, -1, -1, 0, 1, 0, 1}},
        {Type::AttackAreaTouched, kAttackTouched, R"({attributeEqual: false, "objectTypeByType:": 2})",
         {0, 0, 1, -1, 0, 1, 0, 0}},
        {Type::AttackAreaNear, kAttackNear, "{}", {0, 1, 990, 0, 0, 0, -1, -1, 0, 1, 0, 1}},
        {Type::AttackAreaNear, kAttackNear, "{attributeEqual: false, directionBit: 64, distanceType: 2}",
         {0, 1, 64, 2, 0, 0, -1, -1, 0, 1, 0, 0}},
        {Type::ObjectNear, kNear, R"({otherDirections: true, distance: 32.9, "objectTypeByType:": 2})",
         {1, 1, 990, 0, 32, 0, 1, -1}},
        {Type::ObjectFacingDirection, kFacingDirection, "{objectDirection: false}", {0, 0, 990, 0, -1, -1}},
        {Type::ObjectFound, kFound, "{}", {-1, 0, -1, -1}},
        {Type::ObjectFound, kFound, R"({viewportId: 3, "objectTypeByType:": 5, objectId: 4})", {3, 0, 4, 4}},
        {Type::Locked, kLocked, "{}", {-1, 0, -1, -1}},
        {Type::Locked, kLocked, R"({"lockedObjectTypeByType:": 2, "objectTypeByType:": 7})", {-1, 0, 1, -1}},
        {Type::Locked, kLocked, R"({lockedObjectGroup: 5, "lockedObjectTypeByType:": 2})", {-1, 0, 5, -1}},
        {Type::SlopeTouched, kSlope, "{directionType: 1, downwardType: 2}", {1, 2}},
        // Properties of a kind the readers do not take keep the defaults.
        {Type::ObjectWallTouched, kObjectWall, R"({wallBit: "4", objectId: {}})", {0, 0, -1, -1}},
    };
    for (const ScriptCase& c : cases) {
        // The type number is part of the trace because several rows share the text "{}" and could
        // not be told apart without it.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.object);
        // Rooted so that the garbage collector neither frees the object nor leaves a stale pointer
        // if it runs while the condition is being built.
        JS::RootedObject o(cx(), object(c.object));
        const auto condition = Condition::createFromScript(c.type, cx(), o);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->getType(), c.type);
        // No row sets condAnd, so true is what a condition built from a script starts with; the
        // file test gives it explicitly.
        EXPECT_TRUE(condition->getCondAnd());
        // The same readers serve both tables, so a file row and a script row of one kind can be
        // compared place by place.
        EXPECT_EQ(c.fields(*condition), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
