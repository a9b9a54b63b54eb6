/*
 * Exercises the play-time record of an object's variables and switches: built-in rows, initial
 * values, read-only rules, delayed requests, save forms and sharing between instances. Most tests
 * build a definition from JSON, create a record from it and read the rows back by numeric id.
 * Tests that need play data or a scene install them through PlayEnvironment, since the record
 * reaches both through static sources. The save tests follow a fixed path of json(), create() and
 * setup(), because a record read from a save has rows without definitions until setup() supplies
 * them.
 */
#include "data/PlayObjectData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "PlayFakes.h"
#include "data/PlayData.h"

namespace zerv::data {
namespace {

using test::FakeObject;
using test::FakeScene;
using test::LogCapture;
using test::objectData;
using test::parseJson;
using test::PlayEnvironment;
using V = EnumObjectSystemVariable;
using S = EnumObjectSystemSwitch;
using Kind = SceneLayer::EnumType;

// The record's lookups take plain int ids, while its system setters take the enum itself. The two
// overloads let variables and switches be written the same way where an int is needed.
constexpr int id(V v) {
    return static_cast<int>(v);
}
constexpr int id(S s) {
    return static_cast<int>(s);
}

// Keeps the list's iteration order, so comparing the result checks the order of the rows as well
// as which ones are present.
std::vector<int> keysOf(const PlayObjectData::VariableList& list) {
    std::vector<int> keys;
    for (const auto& entry : list) keys.push_back(static_cast<int>(entry.first));
    return keys;
}

// A run of members without outer braces, so that objectData() can splice it into a definition and
// a test can append further members after a comma. Nearly all the values differ, so a setting that
// lands in the wrong row shows up as a wrong number.
const char* kBasicSettings = R"("hp": 30, "maxHp": 50, "minAttack": 2, "maxAttack": 9, "initialDamageRate": 3,
    "damageVariationValue": 4, "critical": true, "criticalRatio": 150, "criticalIncidence": 12,
    "invincibleDuration300": 150, "horizontalMove": 1.5, "verticalMove": 2.5, "horizontalAccel": 0.25,
    "verticalAccel": 0.5, "horizontalMaxMove": 6, "verticalMaxMove": 7, "horizontalDecel": 0.75,
    "verticalDecel": 0.125, "dispPriority": 8, "jumpInitialSpeed": 11, "hitObjectGroupBit": 5)";

// The object brings its own row 2, which is also a built-in id, and row 3000, which is not. Row 2
// must not be added a second time, so the list holds 39 rows: the 38 built-in ids plus 3000.
TEST(PlayObjectData, BuiltInRowsComeInTableOrderAfterTheObjectsOwn) {
    const auto definition = objectData(5, R"("variableList": [
        {"id": 2, "name": "Life", "folder": false, "initialValue": 5, "toBeSaved": true, "memo": ""},
        {"id": 3000, "name": "Gold", "folder": false, "initialValue": 1, "toBeSaved": true, "memo": ""}],
        "switchList": [{"id": 2001, "name": "Key", "folder": false, "initialValue": true, "toBeSaved": true,
        "memo": ""}])");
    const auto record = PlayObjectData::create(definition.get());
    ASSERT_NE(record, nullptr);

    // The object's own variables keep their place; the missing built-in rows
    // follow in table order.
    const std::vector<int> expected = {2,  3000, 1,  3,  4,  5,  15, 16, 6,  36, 7,  8,  9,
                                       10, 37,   38, 32, 33, 11, 12, 23, 24, 25, 26, 27, 28,
                                       29, 30,   13, 14, 17, 18, 19, 20, 21, 22, 31, 34, 35};
    EXPECT_EQ(keysOf(record->getVariableList()), expected);
    // Eleven built-in switches plus the object's own 2001, which comes first although its id is
    // the highest.
    ASSERT_EQ(record->getSwitchList().size(), 12u);
    EXPECT_EQ(record->getSwitchList().begin()->first, 2001);
    EXPECT_TRUE(record->getSwitchData(2001)->getValue());
    for (int s = 1; s <= 11; ++s) EXPECT_NE(record->getSwitchData(s), nullptr) << "switch " << s;

    // Names of the built-in rows; the object's own row keeps its name.
    EXPECT_EQ(record->getVariableData(id(V::AreaAttribute))->getVariableData()->getName(), "Area attribute");
    // Row 2 came from the object's variable list, so it carries the name given there rather than a
    // built-in one.
    EXPECT_EQ(record->getVariableData(id(V::HP))->getVariableData()->getName(), "Life");
    EXPECT_EQ(record->getSwitchData(id(S::SlipOnSlope))->getSwitchData()->getName(), "Slip on slopes");
    EXPECT_FALSE(record->getVariableData(id(V::ControllerID))->getVariableData()->getToBeSaved());
}

// Names are not unique among the built-in rows, so the answer depends on list order. A change to
// the order of the table can change which row a name finds.
TEST(PlayObjectData, NameLookupFindsTheFirstRowOfThatName) {
    const auto record = PlayObjectData::create(objectData(5).get());
    // Position X (row 12) comes before ScalingX (row 16), both named "X".
    EXPECT_EQ(record->getVariableDataByName("X")->getId(), 9u);
    EXPECT_EQ(record->getVariableDataByName("Y")->getId(), 10u);
    EXPECT_EQ(record->getSwitchDataByName("Lock target")->getId(), 3u);
    EXPECT_EQ(record->getVariableDataByName("x"), nullptr) << "byte for byte";
    EXPECT_EQ(record->getVariableDataByName("Nothing"), nullptr);
}

// The object declares its own HP variable with an initial value of 5 while the basic settings say
// 30. The settings win, and the value is written into the definition itself, not just into this
// record.
TEST(PlayObjectData, InitialValuesComeFromTheBasicSettings) {
    const auto definition = objectData(5, std::string(kBasicSettings) + R"(, "variableList": [
        {"id": 2, "name": "Life", "folder": false, "initialValue": 5, "toBeSaved": true, "memo": ""}])");
    const auto record = PlayObjectData::create(definition.get());

    struct Case {
        V variable;
        double value;
    };
    // ObjectID takes the definition's id, 5. InvincibleDuration is converted: the 150 in the
    // settings becomes 150 / 300 = 0.5. The rows from AreaAttribute down have no member in the
    // settings and show their built-in defaults, which are not simply zero: -1, 100 or 0.2 for
    // most of them.
    const Case cases[] = {
        {V::ObjectID, 5},
        {V::HP, 30},
        {V::MaxHP, 50},
        {V::MinimumAttack, 2},
        {V::MaximumAttack, 9},
        {V::DamageRatio, 3},
        {V::DamageVariationValue, 4},
        {V::CriticalRatio, 150},
        {V::CriticalIncidence, 12},
        {V::InvincibleDuration, 0.5},
        {V::HorizontalMove, 1.5},
        {V::VerticalMove, 2.5},
        {V::HorizontalAccel, 0.25},
        {V::VerticalAccel, 0.5},
        {V::HorizontalMaxMove, 6},
        {V::VerticalMaxMove, 7},
        {V::HorizontalDecel, 0.75},
        {V::VerticalDecel, 0.125},
        {V::DispPriority, 8},
        {V::InitialJumpSpeed, 11},
        {V::AreaAttribute, -1},
        {V::ParentObjectInstanceID, -1},
        {V::ScalingX, 100},
        {V::ScalingY, 100},
        {V::FixedAnimationFrame, -1},
        {V::ControllerID, -1},
        {V::DurationToTakeOverAccelerationMoveSpeed, 0.2},
        {V::X, 0},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, which suits values such as 0.2
    // that have no exact binary form.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(record->getVariableData(id(c.variable))->getValue(), c.value)
            << "variable " << id(c.variable);
    }
    // The object's own HP definition is shared and now reads 30.
    EXPECT_EQ(definition->getVariableData(2)->getInitialValue(), 30.0);
    // The value is a bit mask: 5 is binary 101, so groups 0 and 2 are set and group 1 is not.
    // Group 32 lies beyond a 32-bit mask; a bare shift could wrap round to bit 0 and wrongly
    // answer true, so the range has to be checked first.
    EXPECT_EQ(record->getHitObjectGroupBit(), 5);
    EXPECT_TRUE(record->isHitObjectGroup(2));
    EXPECT_FALSE(record->isHitObjectGroup(1));
    EXPECT_FALSE(record->isHitObjectGroup(32)) << "group 32 is not group 0";

    // Without the critical flag the critical rows keep 0.
    const auto plain = PlayObjectData::create(objectData(6, R"("criticalRatio": 150)").get());
    EXPECT_EQ(plain->getVariableData(id(V::CriticalRatio))->getValue(), 0.0);
}

// Pins the type and the read-only flag of each built-in row by id, so that a slip in the table is
// caught. Row 21, the single instance ID, is writable although 19 and 20 beside it are not; later
// tests set it directly.
TEST(PlayObjectData, FixedPropertiesOfTheBuiltInRows) {
    const auto record = PlayObjectData::create(objectData(5).get());
    for (int v = 1; v <= 38; ++v) {
        const PlayVariableData* variable = record->getVariableData(v);
        ASSERT_NE(variable, nullptr) << v;
        const bool mirrored = v == 9 || v == 10 || v == 32 || v == 33 || v == 37;
        const bool readOnly = v == 1 || v == 19 || v == 20 || v == 38;
        EXPECT_EQ(variable->getType() == PlayVariableData::EnumType::External, mirrored) << v;
        EXPECT_EQ(variable->getReadOnly(), readOnly) << v;
    }
    for (int s = 1; s <= 11; ++s) EXPECT_EQ(record->getSwitchData(s)->getReadOnly(), s == 3 || s == 4) << s;
}

// Two kinds of setter are compared. The dedicated ones, such as setInstanceId(), get past a
// read-only flag and put it back, while setSystemVariableData() and setSystemSwitchData() leave a
// read-only row as it is.
TEST(PlayObjectData, NamedWritesRespectOrLiftReadOnly) {
    const auto record = PlayObjectData::create(objectData(5, R"("hp": 10, "maxHp": 20)").get());
    // Lifted: the flag is back afterwards.
    record->setInstanceId(4);
    EXPECT_EQ(record->getInstanceId(), 4);
    EXPECT_TRUE(record->getVariableData(id(V::InstanceID))->getReadOnly());
    // The setters that return something give the value from before the call. The 0 here, and the
    // false from setLockTarget(true) below, are earlier values and not signs of failure.
    EXPECT_EQ(record->setInstanceCount(3), 0);
    EXPECT_EQ(record->getInstanceCount(), 3);
    EXPECT_FALSE(record->setLockTarget(true));
    EXPECT_TRUE(record->getSwitchData(id(S::LockTarget))->getValue());
    EXPECT_TRUE(record->getSwitchData(id(S::LockTarget))->getReadOnly());
    EXPECT_FALSE(record->setPortalTouched(true));
    record->setParentObjectInstanceId(7);
    EXPECT_EQ(record->getParentObjectInstanceId(), 7);

    // Respected.
    EXPECT_EQ(record->setSystemVariableData(V::ObjectID, 99), 5.0);
    EXPECT_EQ(record->getVariableData(id(V::ObjectID))->getValue(), 5.0);
    EXPECT_TRUE(record->setSystemSwitchData(S::LockTarget, false)) << "refused: the current value";
    EXPECT_TRUE(record->getSwitchData(id(S::LockTarget))->getValue());

    // addHp() also returns the HP from before the change: 10 comes back and 7 is stored. When the
    // row is read-only it returns 7 and stores nothing, so the return value alone does not tell a
    // caller whether the change was made.
    EXPECT_EQ(record->addHp(-3), 10.0);
    EXPECT_EQ(record->getHp(), 7.0);
    record->getVariableData(id(V::HP))->setReadOnly(true);
    EXPECT_EQ(record->addHp(5), 7.0) << "read-only HP returns the current HP";
    EXPECT_EQ(record->getHp(), 7.0);

    record->setControllerId(2);
    record->setPlayerId(1);
    record->setAttackAttribute(6);
    EXPECT_EQ(record->getControllerId(), 2);
    EXPECT_EQ(record->getPlayerId(), 1);
    EXPECT_EQ(record->getAttackAttribute(), 6);
}

// Setting an initial value also resets the row at once. HP goes from 3 to 40, and the previous
// value becomes 40 too, so no trace of the 3 is left for code that compares old and new.
TEST(PlayObjectData, SetInitChangesTheSharedDefinitionAndResets) {
    const auto definition = objectData(5);
    const auto first = PlayObjectData::create(definition.get());
    const auto second = PlayObjectData::create(definition.get());
    first->setHp(3);
    first->setInitSystemVariableData(V::HP, 40);
    EXPECT_EQ(first->getHp(), 40.0);
    EXPECT_EQ(first->getVariableData(id(V::HP))->getOldValue(), 40.0);
    first->setInitSystemSwitchData(S::Disabled, true);
    EXPECT_TRUE(first->getSwitchData(id(S::Disabled))->getValue());
    // Built-in definitions belong to their record.
    second->reset(false);
    // The reset is what makes this check meaningful: it reloads HP from the second record's own
    // definition. Had the two records shared one built-in definition, it would now read 40.
    EXPECT_EQ(second->getHp(), 0.0);
}

TEST(PlayObjectData, AdjustClampsHp) {
    struct Case {
        double hp;
        double expected;
    };
    // The allowed range is 0 to maxHp, here 20, with both ends included. The cases cover below, on
    // and above the limits.
    const Case cases[] = {{-5, 0}, {0, 0}, {12, 12}, {20, 20}, {35, 20}};
    for (const Case& c : cases) {
        const auto record = PlayObjectData::create(objectData(5, R"("hp": 10, "maxHp": 20)").get());
        // For 12, setHp() leaves 10 as the previous value, and the clamp then writes 12 over 12,
        // which makes the previous value 12. Skipping the unchanged write would leave it at 10 and
        // fail the check below.
        record->setHp(c.hp);
        record->adjustData();
        EXPECT_EQ(record->getHp(), c.expected) << c.hp;
        // Written also when unchanged, so the previous value is the one
        // before the clamp.
        EXPECT_EQ(record->getVariableData(id(V::HP))->getOldValue(), c.hp) << c.hp;
    }
    // A read-only HP row is exempt from the clamp, so it stays at -5 even though that is below the
    // range.
    const auto readOnly = PlayObjectData::create(objectData(5, R"("hp": 10, "maxHp": 20)").get());
    readOnly->setHp(-5);
    readOnly->getVariableData(id(V::HP))->setReadOnly(true);
    readOnly->adjustData();
    EXPECT_EQ(readOnly->getHp(), -5.0);
    // A null row must be accepted. There is no expectation here; the call only has to return.
    readOnly->adjustVariableData(nullptr);
}

// Locks by the same object count separately. After adding 3, 8 and 3, one removal still leaves 3
// and 8 in that order, so object 3 holds its lock until it is removed a second time.
TEST(PlayObjectData, LockingList) {
    const auto record = PlayObjectData::create(objectData(5).get());
    EXPECT_FALSE(record->getLock());
    record->addLocking(3);
    record->addLocking(8);
    record->addLocking(3);
    record->removeLocking(3);
    EXPECT_EQ(record->getLockingObjectIdList(), (std::vector<int>{3, 8}));
    EXPECT_TRUE(record->isLocked(3));
    // Removing an id that holds no lock changes nothing. The record counts as unlocked only once
    // the list is empty.
    record->removeLocking(42);
    record->removeLocking(3);
    record->removeLocking(8);
    EXPECT_FALSE(record->getLock());
}

TEST(PlayObjectData, ResetKeepsInstanceIdsOnRequest) {
    const auto record = PlayObjectData::create(objectData(5, R"("hp": 10)").get());
    // Each round writes the rows afresh, so the second does not depend on what the first left
    // behind. The flag protects just the instance ID and the single instance ID; the instance
    // count goes to 0 either way, and the other rows return to their initial values, so ScalingX
    // becomes 100 and not 0.
    for (const bool keep : {true, false}) {
        record->setInstanceId(4);
        record->setInstanceCount(2);
        record->getVariableData(id(V::SingleInstanceID))->setValue(4);
        record->setHp(1);
        record->getVariableData(id(V::ScalingX))->setValue(50);
        record->reset(keep);
        EXPECT_EQ(record->getInstanceId(), keep ? 4 : 0);
        EXPECT_EQ(record->getVariableData(id(V::SingleInstanceID))->getValue(), keep ? 4.0 : 0.0);
        EXPECT_EQ(record->getInstanceCount(), 0);
        EXPECT_EQ(record->getHp(), 10.0);
        EXPECT_EQ(record->getVariableData(id(V::ScalingX))->getValue(), 100.0);
    }
}

// A request is a value with a delay in seconds, applied by a later update(). A delay of 0 still
// waits for the next update rather than taking effect at once.
TEST(PlayObjectData, UpdateAdvancesEveryRequest) {
    const auto record = PlayObjectData::create(objectData(5).get());
    record->getSwitchData(id(S::Invincible))->requestValue(true, 0.0f);
    record->getVariableData(id(V::VelocityX))->requestValue(3, 0.0f);
    record->update(0.016f);
    EXPECT_TRUE(record->getSwitchData(id(S::Invincible))->getValue());
    EXPECT_EQ(record->getVariableData(id(V::VelocityX))->getValue(), 3.0);

    // The walk is skipped while nothing waits; requests made after others
    // were applied, dropped by a reset or made on a record read from a save
    // still arrive.
    PlayVariableData* hp = record->getVariableData(id(V::HP));
    // With steps of 0.016 s, a delay of 0.02 s has 0.004 s left after the first update, so HP must
    // not have changed yet. Two further steps bring the total to 0.048 s, well past the delay.
    hp->requestValue(7, 0.02f);
    // This request is dropped by the reset while the HP request still waits. Dropping it must
    // neither end the walk for HP nor let the switch turn on later.
    record->getSwitchData(id(S::FreeMove))->requestValue(true, 0.0f);
    record->getSwitchData(id(S::FreeMove))->reset();
    record->update(0.016f);
    EXPECT_NE(hp->getValue(), 7.0);
    record->update(0.016f);
    record->update(0.016f);
    EXPECT_EQ(hp->getValue(), 7.0);
    EXPECT_FALSE(record->getSwitchData(id(S::FreeMove))->getValue());

    rapidjson::Document doc;
    auto saved = PlayObjectData::create(record->json(doc.GetAllocator()));
    saved->setup(objectData(5).get());
    saved->getVariableData(id(V::VelocityY))->requestValue(4, 0.0f);
    saved->update(0.016f);
    EXPECT_EQ(saved->getVariableData(id(V::VelocityY))->getValue(), 4.0);

    // A record kept after its play state is gone still takes requests.
    engine::RefPtr<PlayVariableData> kept = saved->getVariableData(id(V::VelocityY));
    // Releases the play state, leaving the row alive through the reference in kept. From here on,
    // requestValue() and update() on the row must work without reaching back to its former owner.
    saved = nullptr;
    kept->requestValue(5, 0.0f);
    kept->update(0.016f);
    EXPECT_EQ(kept->getValue(), 5.0);
}

// Every lookup by id answers the record the lists hold, whichever way the
// record came: from a definition, from a save (one missing a built-in row,
// absent until setup brings it back), or set up again.
TEST(PlayObjectData, LookupsAnswerTheRecordsTheListsHold) {
    // The saved form is edited before it is loaded: the Disabled switch is taken out, so the same
    // JSON shows both the gap after create() and its repair by setup().
    const auto fresh = PlayObjectData::create(objectData(5).get());
    rapidjson::Document doc;
    rapidjson::Value saved = fresh->json(doc.GetAllocator());
    rapidjson::Value& switches = saved["switchList"];
    for (auto it = switches.Begin(); it != switches.End(); ++it) {
        if ((*it)["id"].GetInt() == id(S::Disabled)) {
            // Erase() shifts the later elements down, so the loop must stop here instead of going
            // on with the old iterator.
            switches.Erase(it);
            break;
        }
    }
    const auto loaded = PlayObjectData::create(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getSwitchData(id(S::Disabled)), nullptr);
    // Setup runs twice on purpose. A second run must leave lookups and lists agreeing on the same
    // row objects.
    const auto setUp = PlayObjectData::create(saved);
    setUp->setup(objectData(5).get());
    setUp->setup(objectData(5).get());
    ASSERT_NE(setUp->getSwitchData(id(S::Disabled)), nullptr);

    // Pointers are compared, not values, so a lookup that answered with an equal copy or a
    // replaced row would fail.
    for (const PlayObjectData* record : {fresh.get(), loaded.get(), setUp.get()}) {
        for (const auto& [key, entry] : record->getSwitchList())
            EXPECT_EQ(record->getSwitchData(static_cast<int>(key)), entry.get()) << "switch " << key;
        for (const auto& [key, entry] : record->getVariableList())
            EXPECT_EQ(record->getVariableData(static_cast<int>(key)), entry.get()) << "variable " << key;
        // These ids have no row and must give null, negative ones included. 15 and 16 do exist as
        // variables, so a switch lookup that strayed into the variable list would be noticed.
        for (const int unused : {-1, 15, 16, 2000}) EXPECT_EQ(record->getSwitchData(unused), nullptr);
        for (const int unused : {-1, 39, 40, 2000}) EXPECT_EQ(record->getVariableData(unused), nullptr);
    }
}

// Instances of one object share two rows, the count (20) and the single instance ID (21), which
// live in the record that play data holds for the object. Row 19, the instance ID, stays with each
// instance.
TEST(PlayObjectData, InstanceRecordsShareCountAndSingleInstanceWithTheirKind) {
    const auto project = objectData(5);
    const auto playData = PlayData::create(nullptr);
    const auto kind = PlayObjectData::create(project.get());
    playData->getObjectList().set(5, kind);
    PlayEnvironment environment(playData.get(), nullptr);

    const auto instance = PlayObjectData::create(project.get());
    // The object id is what ties the instance to the shared record: lookups of rows 20 and 21 use
    // it to find the entry in the play data's object list.
    instance->setObjectId(5);
    EXPECT_EQ(instance->setInstanceCount(3), 0);
    EXPECT_EQ(kind->getInstanceCount(), 3);
    EXPECT_EQ(instance->getInstanceCount(), 3);
    // Lookups by id and by name are both redirected to the shared record, while row 19 still comes
    // from the instance's own list.
    EXPECT_EQ(instance->getVariableData(20), kind->getVariableData(20));
    EXPECT_EQ(instance->getVariableDataByName("Single instance ID"), kind->getVariableData(21));
    EXPECT_EQ(instance->getVariableData(19), instance->getVariableList().get(19).get());

    // Its save form writes its own (unchanged) count.
    rapidjson::Document doc;
    // The instance keeps a row 20 of its own in its list, untouched by the redirected write.
    // Saving walks that list, so it writes 0 although getInstanceCount() answers 3.
    const rapidjson::Value json = instance->json(doc.GetAllocator());
    bool found = false;
    for (const auto& variable : json["variableList"].GetArray()) {
        if (variable["id"].GetUint() == 20) {
            EXPECT_EQ(variable["value"].GetDouble(), 0.0);
            found = true;
        }
    }
    // Without this check the test would pass even if row 20 were left out of the save form.
    EXPECT_TRUE(found);

    // Without a kind's record the shared variables are absent.
    instance->setObjectId(6);
    // No entry exists for object 6, so the lookup gives null instead of falling back to the
    // instance's own row, and the count reads as 0.
    EXPECT_EQ(instance->getVariableData(20), nullptr);
    EXPECT_EQ(instance->getInstanceCount(), 0);
}

// The source's id decides how a row is matched: below 2000 by the same id, from 2000 up by name.
// The target's Gold, Keys and Lamp therefore have low ids on purpose, to show that only the names
// have to agree.
TEST(PlayObjectData, TakeOverCopiesByIdAndFromId2000ByName) {
    const char* variables = R"("variableList": [
        {"id": 2500, "name": "Gold", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 2600, "name": "Keys", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 2700, "name": "Lost", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
        "switchList": [
        {"id": 2001, "name": "Lamp", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""}])";
    const auto source = PlayObjectData::create(objectData(5, variables).get());
    const auto target = PlayObjectData::create(objectData(6, R"("variableList": [
        {"id": 40, "name": "Gold", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 41, "name": "Keys", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
        "switchList": [
        {"id": 12, "name": "Lamp", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""}])")
                                                   .get());
    source->getVariableData(2500)->setValue(77);
    source->getVariableData(2600)->setValue(5);
    source->getVariableData(2700)->setValue(9);
    source->getSwitchData(2001)->setValue(true);
    source->setHp(12);
    source->setInstanceId(9);
    target->getVariableData(41)->setReadOnly(true);

    target->takeOverVariableList(source.get());
    target->takeOverSwitchList(source.get());
    // Gold travels from row 2500 to row 40 by its name. Keys finds row 41 but is refused there
    // because that row is read-only, and Lost has no namesake, so it is dropped and not added to
    // the target.
    EXPECT_EQ(target->getVariableData(40)->getValue(), 77.0);
    EXPECT_EQ(target->getVariableData(41)->getValue(), 0.0) << "a read-only target stays";
    EXPECT_EQ(target->getHp(), 12.0);
    EXPECT_EQ(target->getInstanceId(), 0) << "InstanceID is read-only";
    EXPECT_TRUE(target->getSwitchData(12)->getValue());
    EXPECT_EQ(target->getVariableData(2700), nullptr);
}

// The single instance ID names one instance of the object. When that instance no longer exists,
// adjustData() moves it to the lowest id still present; which layers are searched depends on whose
// record makes the call.
TEST(PlayObjectData, SingleInstanceIdMovesToTheLowestLiveInstance) {
    const auto definition = objectData(5);
    const auto playData = PlayData::create(nullptr);
    const auto kind = PlayObjectData::create(definition.get());
    playData->getObjectList().set(5, kind);
    FakeScene scene;
    // Declared after the play data and the scene so that it is destroyed first: the previous
    // sources are back in place before the objects they replaced go away.
    PlayEnvironment environment(playData.get(), &scene);
    PlayVariableData* single = kind->getVariableData(21);

    // No instance at all: unchanged.
    single->setValue(3);
    kind->adjustData();
    EXPECT_EQ(single->getValue(), 3.0);

    // Ids 7 and 4 are added out of order, so taking the first instance found instead of the lowest
    // would give a different answer.
    scene.add(definition.get(), Kind::Scene, 7);
    scene.add(definition.get(), Kind::Scene, 4);
    FakeObject* menuObject = scene.add(definition.get(), Kind::Menu, 2);
    // Instance 3 is gone: the lowest over both kinds of layer is 2.
    kind->adjustData();
    EXPECT_EQ(single->getValue(), 2.0);
    // Still alive: kept.
    single->setValue(7);
    kind->adjustData();
    // 7 is not the lowest id, but its instance still exists, so the value is left alone.
    EXPECT_EQ(single->getValue(), 7.0);

    // Through an instance's record on a scene layer, only scene layers count.
    FakeObject* sceneObject = scene.objects[0].get();
    playData->getObjectList().set(5, kind);
    single->setValue(3);
    sceneObject->getPlayObjectData()->adjustData();
    // Ids 7 and 4 are on the scene layer, so 4 is chosen and the menu's 2 is passed over. The
    // result shows in the object's shared record although an instance's record made the call.
    EXPECT_EQ(single->getValue(), 4.0);
    // And from the menu layer only menu layers.
    single->setValue(3);
    menuObject->getPlayObjectData()->adjustData();
    EXPECT_EQ(single->getValue(), 2.0);
}

// The save form carries values, types and row order but no definitions. Names belong to the
// definitions, so a lookup by name finds nothing at this stage, while lookups by id already work.
TEST(PlayObjectData, ReadFromASaveHasNoDefinitionsUntilSetup) {
    const auto definition = objectData(5, R"("hp": 10)");
    const auto original = PlayObjectData::create(definition.get());
    original->setHp(4);
    rapidjson::Document doc;
    const rapidjson::Value json = original->json(doc.GetAllocator());

    const auto loaded = PlayObjectData::create(json);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getId(), 5u);
    EXPECT_EQ(loaded->getObjectId(), 0u);
    EXPECT_EQ(loaded->getHp(), 4.0);
    EXPECT_EQ(loaded->getVariableData(9)->getVariableData(), nullptr);
    EXPECT_EQ(loaded->getVariableData(9)->getType(), PlayVariableData::EnumType::External)
        << "type was saved";
    EXPECT_EQ(loaded->getVariableDataByName("X"), nullptr);
    EXPECT_EQ(keysOf(loaded->getVariableList()), keysOf(original->getVariableList()));
}

// Setup must attach definitions without touching the values read from the save, so ScalingX still
// reads 50 afterwards.
TEST(PlayObjectData, SetupGivesBuiltInRowsTheirDefinitionsBack) {
    const auto definition = objectData(5, R"("hp": 10, "horizontalMove": 3)");
    const auto original = PlayObjectData::create(definition.get());
    original->getVariableData(id(V::ScalingX))->setValue(50);
    original->setControllerId(1);
    rapidjson::Document doc;
    const rapidjson::Value json = original->json(doc.GetAllocator());

    const auto loaded = PlayObjectData::create(json);
    loaded->setup(definition.get());
    EXPECT_EQ(loaded->getVariableData(id(V::ScalingX))->getValue(), 50.0) << "values stay";
    EXPECT_EQ(loaded->getVariableDataByName("X")->getId(), 9u);
    // Resetting proves that the definitions are really back, because it takes the initial values
    // from them. The rows checked have initial values other than 0, so a blank definition would
    // not pass.
    loaded->reset(false);
    EXPECT_EQ(loaded->getVariableData(id(V::ScalingX))->getValue(), 100.0);
    EXPECT_EQ(loaded->getControllerId(), -1);
    EXPECT_EQ(loaded->getVariableData(id(V::FixedAnimationFrame))->getValue(), -1.0);
    EXPECT_EQ(loaded->getParentObjectInstanceId(), -1);
    EXPECT_EQ(loaded->getHp(), 10.0);
    EXPECT_EQ(loaded->getVariableData(id(V::HorizontalMove))->getValue(), 3.0);
    EXPECT_EQ(loaded->getObjectData(), definition.get());
}

TEST(PlayObjectData, SetupOfARecordFromAnOlderSaveRestoresTheRows) {
    // Written without definitions: no type or read-only members, and rows
    // missing altogether.
    const auto loaded =
        PlayObjectData::create(parseJson(R"({"id": 5, "switchList": [{"id": 3, "value": true}],
        "variableList": [{"id": 9, "value": 12}, {"id": 1, "value": 5}]})"));
    // Setup fills in what this save lacks: type and read-only flag on the rows that are there, and
    // whole rows where there are none. The saved values 12 and true survive, even in switch 3,
    // which becomes read-only.
    loaded->setup(objectData(5).get());
    EXPECT_EQ(loaded->getVariableData(9)->getType(), PlayVariableData::EnumType::External);
    EXPECT_EQ(loaded->getVariableData(9)->getValue(), 12.0);
    EXPECT_TRUE(loaded->getVariableData(1)->getReadOnly());
    EXPECT_TRUE(loaded->getSwitchData(3)->getReadOnly());
    EXPECT_TRUE(loaded->getSwitchData(3)->getValue());
    for (int v = 1; v <= 38; ++v) EXPECT_NE(loaded->getVariableData(v), nullptr) << v;
    for (int s = 1; s <= 11; ++s) EXPECT_NE(loaded->getSwitchData(s), nullptr) << s;
    // A row added by setup starts at its built-in initial value, 100, and not at 0.
    EXPECT_EQ(loaded->getVariableData(id(V::ScalingY))->getValue(), 100.0);
}

TEST(PlayObjectData, MalformedSaveFormsAreSkippedWithWarnings) {
    // Has to exist before the first create() call, so that the warnings logged while reading are
    // caught.
    LogCapture log;
    // A save that is not a JSON object gives no record at all, while a missing list merely leaves
    // that list empty.
    EXPECT_EQ(PlayObjectData::create(parseJson("[]")), nullptr);
    const auto noLists = PlayObjectData::create(parseJson(R"({"id": 5})"));
    ASSERT_NE(noLists, nullptr);
    EXPECT_TRUE(noLists->getVariableList().empty());
    EXPECT_TRUE(log.contains("\"switchList\" is missing"));

    // Bad entries are skipped one at a time: of the four variables only the second, id 2 with
    // value 8, is kept, and it is then found as HP. The switch list is an object instead of an
    // array, so the list as a whole is ignored.
    const auto mixed = PlayObjectData::create(parseJson(
        R"({"id": 5, "switchList": {"id": 1}, "variableList": [3, {"id": 2, "value": 8}, "x", null]})"));
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(log.contains("\"switchList\" is not an array"));
    EXPECT_TRUE(log.contains("variable 0 is not an object"));
    EXPECT_EQ(mixed->getVariableList().size(), 1u);
    EXPECT_EQ(mixed->getHp(), 8.0);
    // The named operations find nothing and answer zero.
    EXPECT_EQ(mixed->getInstanceId(), 0);
    // The record has no row for these operations to write to. The setters must do nothing, and
    // adjustData() must cope with an HP row that has no MaxHP beside it; the last three calls only
    // have to return.
    EXPECT_FALSE(mixed->setLockTarget(true));
    mixed->setInstanceId(3);
    mixed->setInitSystemVariableData(V::MaxHP, 4);
    mixed->adjustData();
}

}  // namespace
}  // namespace zerv::data
