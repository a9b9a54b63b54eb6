/*
 * Checks the live records of switches and variables: how a value is written, delayed, refused,
 * reset and saved. Two helpers build records bound to a definition, while other records come
 * straight from JSON and have no definition behind them. Values arrive by three paths: setValue
 * for ordinary writes, setExternalValue for pushes from the engine, and requestValue followed by
 * update for delayed writes. The type and the read-only flag decide which of these take effect, so
 * the order of calls inside a test matters. The save form is compared as exact JSON text.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "DataTestSupport.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SwitchData.h"
#include "data/VariableData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using State = PlaySwitchData::EnumState;
using Type = PlayVariableData::EnumType;

// The definition's own pointer is a temporary that ends with this statement, so whatever the
// record needs later, such as the initial value for reset, has to be kept by the record itself.
// The id 3 is repeated in the expected save texts.
engine::RefPtr<PlaySwitchData> boundSwitch(bool initial, bool toBeSaved = true) {
    return PlaySwitchData::create(SwitchData::create(3, "Door", initial, toBeSaved, "").get());
}

// As with the switch helper, but with id 4, which the expected save texts repeat.
engine::RefPtr<PlayVariableData> boundVariable(double initial, bool toBeSaved = true) {
    return PlayVariableData::create(VariableData::create(4, "Coins", initial, toBeSaved, "").get());
}

// Gives the compact JSON text of a record's save form. Members appear in the order in which json()
// adds them, and doubles are written with a decimal point, so 42 becomes 42.0 in the expected
// strings.
template <class Record>
std::string saved(const Record& record) {
    // Used just for its allocator. It is declared before the value built from that allocator, so
    // it is destroyed after it.
    rapidjson::Document doc;
    const rapidjson::Value json = record.json(doc.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    json.Accept(writer);
    return text.GetString();
}

TEST(PlaySwitchData, StartsAtTheDefinitionsInitialValue) {
    const auto record = boundSwitch(true);
    EXPECT_EQ(record->getId(), 3u);
    EXPECT_TRUE(record->getValue());
    // The old value starts equal to the current one, which is why the state below is NoChange
    // although the switch is on.
    EXPECT_TRUE(record->getOldValue());
    EXPECT_EQ(record->getType(), PlaySwitchData::EnumType::Normal);
    EXPECT_FALSE(record->getReadOnly());
    EXPECT_EQ(record->isState(), State::NoChange);
    // The cast selects the create overload that takes a definition. A null definition still gives
    // a record, with id 0.
    EXPECT_EQ(PlaySwitchData::create(static_cast<SwitchData*>(nullptr))->getId(), 0u);
}

TEST(PlaySwitchData, IsStateReportsTheLastWrite) {
    const auto record = boundSwitch(false);
    // setValue returns the value from before the write, so switching on from off gives false.
    EXPECT_FALSE(record->setValue(true));
    EXPECT_EQ(record->isState(), State::SwitchedOn);
    // Writing the value it already has still counts as the last write: true over true reports
    // NoChange and clears the earlier SwitchedOn.
    EXPECT_TRUE(record->setValue(true));
    EXPECT_EQ(record->isState(), State::NoChange);
    record->setValue(false);
    EXPECT_EQ(record->isState(), State::SwitchedOff);
}

TEST(PlaySwitchData, ReadOnlyRefusesOrdinaryWritesButNotEnginePushes) {
    const auto record = boundSwitch(false);
    // Going on and then off leaves the state at SwitchedOff. A record still at NoChange could not
    // show whether the refused write below disturbs the state.
    record->setValue(true);
    record->setValue(false);
    record->setReadOnly(true);
    // Refused: returns the current value, the earlier change stays visible.
    EXPECT_FALSE(record->setValue(true));
    EXPECT_FALSE(record->getValue());
    EXPECT_EQ(record->isState(), State::SwitchedOff);

    // With no delay this would apply on the next update. The read-only flag is looked at when the
    // request falls due, and the request is then discarded instead of waiting for the flag to be
    // lifted.
    record->requestValue(true, 0.0f);
    record->update(0.1f);
    EXPECT_FALSE(record->getValue());
    EXPECT_FALSE(record->hasRequest()) << "a read-only record drops the request";

    // The push returns the previous value, false, and changes the record in spite of the flag.
    EXPECT_FALSE(record->setExternalValue(true));
    EXPECT_TRUE(record->getValue());
}

TEST(PlayVariableData, PendingValueOnlyForEngineMirroredRecords) {
    // Mirrored: a write is kept pending, and the next engine push takes it.
    const auto mirrored = boundVariable(0);
    // Has to come before the write, because the type at the time of writing decides whether the
    // value becomes pending.
    mirrored->setType(Type::External);
    mirrored->setValue(5);
    EXPECT_TRUE(mirrored->isExternalValue());
    // The pending 5 wins over the pushed 7 and is used up by this call. The same push further down
    // finds nothing pending and sets 7.
    EXPECT_EQ(mirrored->setExternalValue(7), 5.0);
    EXPECT_EQ(mirrored->getValue(), 5.0);
    EXPECT_FALSE(mirrored->isExternalValue());
    mirrored->setExternalValue(7);
    EXPECT_EQ(mirrored->getValue(), 7.0);

    // Plain: no pending value, the push wins.
    const auto plain = boundVariable(0);
    plain->setValue(5);
    EXPECT_FALSE(plain->isExternalValue());
    plain->setExternalValue(7);
    EXPECT_EQ(plain->getValue(), 7.0);
    EXPECT_EQ(plain->getOldValue(), 5.0);
}

TEST(PlayVariableData, ReadOnlyBothWays) {
    const auto record = boundVariable(1);
    record->setType(Type::External);
    record->setReadOnly(true);
    EXPECT_EQ(record->setValue(9), 1.0);
    EXPECT_EQ(record->getValue(), 1.0);
    EXPECT_FALSE(record->isExternalValue()) << "a refused write leaves nothing pending";
    // This push shows that the refused 9 left no trace: had it been pending, the push would have
    // been consumed and the value would still be 1.
    EXPECT_EQ(record->setExternalValue(4), 1.0);
    EXPECT_EQ(record->getValue(), 4.0);

    // Lifting the flag lets the write through.
    record->setReadOnly(false);
    EXPECT_EQ(record->setValue(9), 4.0);
    EXPECT_EQ(record->getValue(), 9.0);
}

TEST(PlayVariableData, RequestAppliesOnceTheDelayHasPassed) {
    struct Case {
        float delay;
        float step;
        int appliesOnUpdate;
    };
    // The request applies once elapsed time is equal to or above the delay. In the third row the
    // tests see 0, 0.2 and 0.4, so equality is enough on update 3; in the last row they see 0 and
    // 1.
    const Case cases[] = {
        {0.0f, 0.2f, 1},  // the test comes before the addition
        {0.5f, 0.2f, 4},  // elapsed 0, 0.2, 0.4, 0.6 before each test
        {0.4f, 0.2f, 3},
        {1.0f, 1.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " step " << c.step);
        const auto record = boundVariable(0);
        record->requestValue(8, c.delay);
        // Runs one time less than appliesOnUpdate, so not at all for a delay of zero. The assert
        // stops at the first update that applies too early.
        for (int update = 1; update < c.appliesOnUpdate; ++update) {
            record->update(c.step);
            ASSERT_EQ(record->getValue(), 0.0) << "update " << update;
        }
        record->update(c.step);
        EXPECT_EQ(record->getValue(), 8.0);
        EXPECT_FALSE(record->hasRequest());
    }
}

TEST(PlayVariableData, ALaterRequestReplacesAndAMirroredOneLeavesItPending) {
    const auto record = boundVariable(0);
    record->setType(Type::External);
    // There is one request slot, so the second request discards this one together with its
    // ten-second delay.
    record->requestValue(1, 10.0f);
    record->requestValue(2, 0.0f);
    record->update(0.016f);
    EXPECT_EQ(record->getValue(), 2.0);
    // A request that applies acts like setValue on a mirrored record: 2 becomes pending, and the
    // push of 50 is consumed without changing the value.
    EXPECT_TRUE(record->isExternalValue());
    record->setExternalValue(50);
    EXPECT_EQ(record->getValue(), 2.0);
}

TEST(PlayVariableData, ResetReturnsToTheInitialValueAndDropsTheRequest) {
    const auto bound = boundVariable(3);
    bound->setType(Type::External);
    bound->setValue(10);
    bound->requestValue(20, 1.0f);
    bound->reset();
    EXPECT_EQ(bound->getValue(), 3.0);
    EXPECT_EQ(bound->getOldValue(), 3.0);
    EXPECT_FALSE(bound->isExternalValue());
    EXPECT_FALSE(bound->hasRequest());

    const auto unbound = PlayVariableData::create(parseJson(R"({"id": 4, "value": 12.5})"));
    // Without a definition there is no initial value to return to, so reset gives 0 and not the
    // 12.5 that was loaded.
    unbound->reset();
    EXPECT_EQ(unbound->getValue(), 0.0);

    // initValue keeps the request.
    bound->requestValue(6, 0.0f);
    bound->initValue(2);
    EXPECT_EQ(bound->getValue(), 2.0);
    // A step of zero is enough, because the request has no delay and is tested before time is
    // added.
    bound->update(0.0f);
    EXPECT_EQ(bound->getValue(), 6.0);
}

TEST(PlayValueSaveForm, NotSavedRecordsCarryTheirInitialValue) {
    // The definition says not to save, so the text holds the initial 3.0 even though the live
    // value is 42.
    const auto notSaved = boundVariable(3, false);
    notSaved->setValue(42);
    EXPECT_EQ(saved(*notSaved), R"({"id":4,"value":3.0})");

    const auto savedVariable = boundVariable(3, true);
    savedVariable->setValue(42);
    EXPECT_EQ(saved(*savedVariable), R"({"id":4,"value":42.0})");

    // With no definition to forbid it, the current value is saved.
    const auto unbound = PlayVariableData::create(parseJson(R"({"id": 4, "value": 1})"));
    unbound->setValue(42);
    unbound->setType(Type::External);
    unbound->setReadOnly(true);
    EXPECT_EQ(saved(*unbound), R"({"id":4,"value":42.0})") << "type and read-only only with a definition";

    const auto notSavedSwitch = boundSwitch(true, false);
    notSavedSwitch->setValue(false);
    EXPECT_EQ(saved(*notSavedSwitch), R"({"id":3,"value":true})");
}

TEST(PlayValueSaveForm, TypeAndReadOnlyRoundTrip) {
    const auto record = boundVariable(0);
    record->setType(Type::External);
    record->setReadOnly(true);
    // Both members are present because they differ from the defaults; the bound variable above, of
    // normal type and writable, was saved without them.
    EXPECT_EQ(saved(*record), R"({"id":4,"value":0.0,"type":1,"readOnly":true})");

    const rapidjson::Document doc = parseJson(saved(*record));
    // Loading restores type and flag without a definition, although saving leaves them out for
    // such a record.
    const auto back = PlayVariableData::create(doc);
    EXPECT_EQ(back->getType(), Type::External);
    EXPECT_TRUE(back->getReadOnly());
    EXPECT_EQ(back->getVariableData(), nullptr);

    const auto plain = PlayVariableData::create(parseJson(R"({"id": 4, "value": 2})"));
    EXPECT_EQ(plain->getType(), Type::Normal);
    EXPECT_FALSE(plain->getReadOnly());
    EXPECT_EQ(plain->getValue(), 2.0);
    // Loading is not a change, so the old value takes the loaded value too.
    EXPECT_EQ(plain->getOldValue(), 2.0);
}

TEST(PlayValueSaveForm, WrongMembersReadAsDefaultsWithAWarning) {
    struct Case {
        const char* json;
        uint32_t id;
        double value;
        bool readOnly;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"value": 5})", 0, 5, false, "without an integer \"id\""},
        {R"({"id": "7", "value": 5})", 0, 5, false, "without an integer \"id\""},
        {R"({"id": 7})", 7, 0, false, "no numeric \"value\""},
        {R"({"id": 7, "value": "5"})", 7, 0, false, "no numeric \"value\""},
        {R"({"id": 7, "value": 5, "readOnly": 1})", 7, 5, false, "\"readOnly\" is not a boolean"},
        {R"({"id": 7, "value": 5, "type": [1]})", 7, 5, false, "\"type\" is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh capture for each case, so a warning from an earlier row cannot satisfy this one.
        // It must exist before create, which does the logging.
        LogCapture log;
        const auto record = PlayVariableData::create(parseJson(c.json));
        EXPECT_EQ(record->getId(), c.id);
        EXPECT_EQ(record->getValue(), c.value);
        EXPECT_EQ(record->getReadOnly(), c.readOnly);
        EXPECT_EQ(record->getType(), Type::Normal);
        EXPECT_TRUE(log.contains(c.warning));
    }

    // A switch is on only for JSON true.
    LogCapture log;
    EXPECT_FALSE(PlaySwitchData::create(parseJson(R"({"id": 1, "value": 1})"))->getValue());
    EXPECT_TRUE(log.contains("no boolean \"value\""));
    EXPECT_TRUE(PlaySwitchData::create(parseJson(R"({"id": 1, "value": true})"))->getValue());
    // Not an object at all: every member is absent.
    EXPECT_EQ(PlaySwitchData::create(parseJson("[1, 2]"))->getId(), 0u);
}

}  // namespace
}  // namespace zerv::data
