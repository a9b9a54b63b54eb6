// Records built from script objects (the script API's road) against the same
// records read from the project file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <string>

#include <jsapi.h>

#include "DataTestSupport.h"
#include "data/FilterEffect.h"
#include "data/ObjectActionLinkConditionData.h"
#include "data/ObjectCommandData.h"
#include "data/SwitchVariableResetEntry.h"
#include "engine/script/ScriptTestFixture.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using CommandType = ObjectCommandData::EnumObjCommandType;
using ConditionType = ObjectActionLinkConditionData::EnumObjActionLinkConditionType;

// Turns the text of an object literal into a script object in the fixture's context, so each test
// can state its input in place.
class ScriptBuiltRecords : public script_test::ScriptTest {
protected:
    // The returned pointer is no longer rooted once this method ends. Callers put it straight into
    // a RootedObject, before anything else can allocate and set off a collection.
    JSObject* object(const std::string& expression) {
        JS::RootedValue value(cx());
        // The parentheses make the text an expression; a script starting with a brace would be
        // parsed as a block. The check is a non-fatal EXPECT because a fatal ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(core()->evalString("(" + expression + ")", &value)) << expression << lastError();
        return value.isObject() ? &value.toObject() : nullptr;
    }
};

// effectType, the eight strengths, imageId, imageTransparency, imagePlacement,
// fill A, R, G, B, duration300.
using EffectValues = std::array<int, 17>;

// Flattens an effect into a fixed order so that one comparison covers all its members. The enum
// values are cast to int to fit the array.
EffectValues values(const FilterEffect& e) {
    return {static_cast<int>(e.getEffectType()),
            e.getNoise(),
            e.getMosaic(),
            e.getMonochrome(),
            e.getSepia(),
            e.getNegaPosiReverse(),
            e.getDefocus(),
            e.getChromaticAberration(),
            e.getDarkness(),
            e.getImageId(),
            e.getImageTransparency(),
            static_cast<int>(e.getImagePlacement()),
            e.getFillA(),
            e.getFillR(),
            e.getFillG(),
            e.getFillB(),
            e.getDuration300()};
}

TEST_F(ScriptBuiltRecords, FilterEffectDefaultsDifferBetweenFileAndScript) {
    // The 10 lands at the fourteenth place, fill R, and each member left out is 0.
    const auto fromFile = FilterEffect::create(parseJson(R"({"effectType": 9, "fillR": 10})"));
    EXPECT_EQ(values(*fromFile), (EffectValues{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}));

    // From the same two members, the script road fills in 100 for the strengths, -1 for the image
    // id, 255 for the other fill values and 300 for the duration.
    JS::RootedObject o(cx(), object("{effectType: 9, fillR: 10}"));
    const auto fromScript = FilterEffect::create(cx(), o);
    EXPECT_EQ(values(*fromScript),
              (EffectValues{9, 100, 100, 100, 100, 100, 100, 100, 100, -1, 0, 0, 255, 10, 255, 255, 300}));

    // A RootedObject without an initial value holds null. The effect is still built, with the
    // script defaults and effect type 0.
    JS::RootedObject none(cx());
    const auto fromNull = FilterEffect::create(cx(), none);
    EXPECT_EQ(values(*fromNull),
              (EffectValues{0, 100, 100, 100, 100, 100, 100, 100, 100, -1, 0, 0, 255, 255, 255, 255, 300}));
}

// The sixteen members after the effect type carry 1 to 16 in order, so two of them swapped by a
// reader would show. The quoted names are valid both as JSON and as a script literal, so one text
// feeds both roads.
TEST_F(ScriptBuiltRecords, FilterEffectReadsEveryMemberOnBothRoads) {
    const char* members =
        R"("effectType": 8, "noise": 1, "mosaic": 2, "monochrome": 3, "sepia": 4, "negaPosiReverse": 5,
           "defocus": 6, "chromaticAberration": 7, "darkness": 8, "imageId": 9, "imageTransparency": 10,
           "imagePlacement": 11, "fillA": 12, "fillR": 13, "fillG": 14, "fillB": 15, "duration300": 16)";
    const EffectValues expected{8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(values(*FilterEffect::create(parseJson(std::string("{") + members + "}"))), expected);
    JS::RootedObject o(cx(), object(std::string("{") + members + "}"));
    EXPECT_EQ(values(*FilterEffect::create(cx(), o)), expected);

    // Properties of a kind the reader does not take keep the default.
    JS::RootedObject odd(cx(), object(R"({noise: "50", mosaic: 20.9, fillA: true, imageId: null})"));
    // The string "50" is not converted and leaves 100. The others count as given: 20.9 is cut to
    // 20, true becomes 1, and null becomes 0 rather than the default -1.
    const auto effect = FilterEffect::create(cx(), odd);
    EXPECT_EQ(effect->getNoise(), 100);
    EXPECT_EQ(effect->getMosaic(), 20);
    EXPECT_EQ(effect->getFillA(), 1);
    EXPECT_EQ(effect->getImageId(), 0);
}

// An entry with nothing given is off with ids 0 when it comes from the file, but on with ids -1
// when it comes from a script.
TEST_F(ScriptBuiltRecords, ResetEntryDefaultsDifferBetweenFileAndScript) {
    const auto fromFile = SwitchVariableResetEntry::create(parseJson("{}"));
    EXPECT_FALSE(fromFile->getSwtch());
    EXPECT_EQ(fromFile->getObjectId(), 0);
    EXPECT_EQ(fromFile->getItemId(), 0);

    JS::RootedObject empty(cx(), object("{}"));
    const auto fromScript = SwitchVariableResetEntry::create(cx(), empty);
    EXPECT_TRUE(fromScript->getSwtch());
    EXPECT_EQ(fromScript->getObjectId(), -1);
    EXPECT_EQ(fromScript->getItemId(), -1);

    // The 0 is read as false and so overrides the script default of true; 2.7 is cut to 2.
    JS::RootedObject given(cx(), object("{swtch: 0, objectId: 3, itemId: 2.7}"));
    const auto read = SwitchVariableResetEntry::create(cx(), given);
    EXPECT_FALSE(read->getSwtch());
    EXPECT_EQ(read->getObjectId(), 3);
    EXPECT_EQ(read->getItemId(), 2);

    const auto fileRead =
        SwitchVariableResetEntry::create(parseJson(R"({"swtch": true, "objectId": 3, "itemId": 2})"));
    EXPECT_TRUE(fileRead->getSwtch());
    EXPECT_EQ(fileRead->getObjectId(), 3);
    EXPECT_EQ(fileRead->getItemId(), 2);
}

// The object sets each shared member to the opposite of its preset, and none of them gets through:
// the kind comes from the argument, not from the object's type, and the id stays 0.
TEST_F(ScriptBuiltRecords, ConditionsFromScriptsCarryTheirKindAndThePresets) {
    JS::RootedObject o(cx(), object(R"({type: 5, id: 9, condAnd: false, ignored: true, notFlag: true})"));
    for (ConditionType type : {ConditionType::AnimationFinished, ConditionType::JumpTop}) {
        const auto record = ObjectActionLinkConditionData::createFromScript(type, cx(), o);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getType(), type);
        EXPECT_EQ(record->getId(), 0u);
        EXPECT_FALSE(record->getIgnored());
        EXPECT_TRUE(record->getCondAnd());
        EXPECT_FALSE(record->getNotFlag());
    }
    // The same condition from the file: an absent "condAnd" is false.
    const auto fromFile = ObjectActionLinkConditionData::create(parseJson(R"({"type": 18})"));
    EXPECT_FALSE(fromFile->getCondAnd());

    // A null object is accepted for this kind and still gives a record.
    JS::RootedObject none(cx());
    EXPECT_NE(ObjectActionLinkConditionData::createFromScript(ConditionType::JumpTop, cx(), none), nullptr);
}

// One object serves three kinds, so its commandType cannot be what decides the result. Its id and
// flags are ignored in the same way.
TEST_F(ScriptBuiltRecords, CommandsFromScriptsCarryTheirKindAndThePresets) {
    JS::RootedObject o(cx(), object(R"({commandType: 3, id: 9, ignored: true, instanceConfigurable: true})"));
    for (CommandType type : {CommandType::Disappear, CommandType::Disable, CommandType::SceneTerminate}) {
        const auto record = ObjectCommandData::createFromScript(type, cx(), o);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getCommandType(), type);
        EXPECT_EQ(record->getId(), 0u);
        EXPECT_FALSE(record->getIgnored());
        EXPECT_FALSE(record->getInstanceConfigurable());
    }
}

TEST_F(ScriptBuiltRecords, KindsWithoutAScriptRoadAreRefusedWithAWarning) {
    JS::RootedObject o(cx(), object("{}"));
    for (int type : {34, 50, 6, 14, 1000}) {
        SCOPED_TRACE(type);
        // A new capture for each kind, so that a warning logged for an earlier one cannot satisfy
        // the check.
        LogCapture log;
        EXPECT_EQ(ObjectCommandData::createFromScript(static_cast<CommandType>(type), cx(), o), nullptr);
        EXPECT_TRUE(log.contains("cannot be built from a script object"));
    }
    // Conditions have their own list of refused kinds, but a refusal looks the same: a null record
    // and a warning with the same wording.
    for (int type : {1, 24, 23, 26, 1000}) {
        SCOPED_TRACE(type);
        LogCapture log;
        EXPECT_EQ(ObjectActionLinkConditionData::createFromScript(static_cast<ConditionType>(type), cx(), o),
                  nullptr);
        EXPECT_TRUE(log.contains("cannot be built from a script object"));
    }
}

// Exposes the object-group reader that the condition kinds share.
struct GroupReader : ObjectActionLinkConditionData {
    using ObjectActionLinkConditionData::readScriptObjectGroup;
};

// The older property, whose name really ends in a colon, counts from 1: a 2 gives group 1 and a 0
// gives -1. It is consulted only when objectGroup is undefined, so a null objectGroup is read as 0
// and the 2 beside it is not used.
TEST_F(ScriptBuiltRecords, ObjectGroupFallsBackToTheTypeByTypeProperty) {
    struct Case {
        const char* object;
        bool read;
        int group;
    };
    const Case cases[] = {
        {R"({objectGroup: 3})", true, 3},
        {R"({objectGroup: 3, "objectTypeByType:": 7})", true, 3},
        {R"({"objectTypeByType:": 2})", true, 1},
        {R"({"objectTypeByType:": 0})", true, -1},
        {R"({objectGroup: null, "objectTypeByType:": 2})", true, 0},
        // A defined but unreadable objectGroup does not fall back.
        {R"({objectGroup: "x", "objectTypeByType:": 2})", false, 42},
        {R"({"objectTypeByType:": "2"})", false, 42},
        {R"({})", false, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        JS::RootedObject o(cx(), object(c.object));
        // No row reads 42 as a group, so finding it afterwards shows that a failed read left the
        // output untouched.
        int group = 42;
        EXPECT_EQ(GroupReader::readScriptObjectGroup(cx(), o, "objectGroup", "objectTypeByType:", &group),
                  c.read);
        EXPECT_EQ(group, c.group);
    }
}

}  // namespace
}  // namespace zerv::data
