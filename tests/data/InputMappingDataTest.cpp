/*
 * Checks the conversion of key codes between the project file and the running player, and the
 * InputMappingData that applies it. KeyCodeTable maps in both directions, but not one to one:
 * several codes may share a key and several keys a code, so the tests pin which one wins.
 * InputMappingData joins built-in operation keys with those of the project and holds the mapping
 * rows, converting pcInput when it reads and again when it serialises. Order matters in both
 * lists, so keyIds and rowIds compare ids in iteration order rather than as sets.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/InputMappingData.h"
#include "data/KeyCodeTable.h"
#include "engine/input/EventKeyboard.h"

namespace zerv::data {
namespace {

using test::parseJson;
using Key = engine::EventKeyboard::KeyCode;

// Both codings carry an offset of 32 on top of the raw code. KEY_CAPITAL_A is 93 in the engine, so
// its runtime value is 125.
constexpr int runtime(Key key) {
    return static_cast<int>(key) + 32;
}

std::vector<uint32_t> keyIds(const InputMappingData& mapping) {
    std::vector<uint32_t> ids;
    for (const auto& entry : mapping.getOperationKeyList()) ids.push_back(entry.second->getId());
    return ids;
}

std::vector<uint32_t> rowIds(const InputMappingData& mapping) {
    std::vector<uint32_t> ids;
    for (const auto& entry : mapping.getInputMappingList()) ids.push_back(entry.second->getId());
    return ids;
}

// 22 ids in the order they are expected to iterate, with a gap from 21 to 25.
const std::vector<uint32_t> kBuiltInIds = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 26, 27};

TEST(KeyCodeTable, HasOneRowPerKeyInAscendingEngineOrder) {
    EXPECT_EQ(KeyCodeTable::rows().size(), 162u);
    EXPECT_EQ(KeyCodeTable::rows().front().engine, Key::KEY_PAUSE);
    EXPECT_EQ(KeyCodeTable::rows().back().engine, Key::KEY_PLAY);
}

TEST(KeyCodeTable, ConvertsBetweenFileAndRuntimeCodings) {
    // One row shape serves both directions: the read loop feeds file and expects runtime, the
    // write loop the reverse.
    struct Case {
        int file;     // value in the project or settings file
        int runtime;  // value read into the player
    };
    // Read: file -> runtime.
    for (const Case& c : {
             // The file side is the editor's code plus 32. Two different codes read as Escape, so
             // writing has to settle on one of them; the second loop expects 0x01000000.
             Case{0x41 + 32, runtime(Key::KEY_CAPITAL_A)},  // 97 -> 125: letters read as capitals
             Case{0x01000000 + 32, runtime(Key::KEY_ESCAPE)},
             Case{0x01000061 + 32, runtime(Key::KEY_ESCAPE)},  // Escape's second editor code
             Case{0x01000020 + 32, runtime(Key::KEY_SHIFT)},
             Case{0x01000010 + 32, runtime(Key::KEY_HOME)},      // not the keypad's Home
             Case{0x01000005 + 32, runtime(Key::KEY_KP_ENTER)},  // not the other Enter
             Case{0x20 + 32, runtime(Key::KEY_SPACE)}, Case{0x30 + 32, runtime(Key::KEY_0)},
             Case{0x5E + 32, runtime(Key::KEY_CIRCUMFLEX)}, Case{0xA5 + 32, runtime(Key::KEY_YEN)},
             Case{0x01000030 + 32, runtime(Key::KEY_F1)}, Case{0x01020005 + 32, runtime(Key::KEY_PLAY)},
             Case{5, 5},                            // below 32: not a key
             Case{31, 31},                          // the editor's "none" row never matches
             Case{-3, -3}, Case{0x12345, 0x12345},  // no row
         }) {
        EXPECT_EQ(KeyCodeTable::toRuntime(c.file), c.runtime) << c.file;
    }
    // Write: runtime -> file.
    for (const Case& c : {
             // Writing can lose detail. KEY_A is written as 97, which reads back as KEY_CAPITAL_A,
             // and KEY_RIGHT_SHIFT comes back as KEY_SHIFT.
             Case{0x41 + 32, runtime(Key::KEY_CAPITAL_A)},
             Case{0x41 + 32, runtime(Key::KEY_A)},  // a lower-case letter is written as the letter
             Case{0x01000000 + 32, runtime(Key::KEY_ESCAPE)},
             Case{0x01000020 + 32, runtime(Key::KEY_RIGHT_SHIFT)},
             Case{0x01000005 + 32, runtime(Key::KEY_ENTER)},
             Case{66, runtime(Key::KEY_KP_DIVIDE)},  // 66: no row, written unchanged
             Case{5, 5},
         }) {
        EXPECT_EQ(KeyCodeTable::toFile(c.runtime), c.file) << c.runtime;
    }
}

TEST(KeyCodeTable, KeysTheEditorCannotNameKeepTheirValueBothWays) {
    for (Key key :
         {Key::KEY_EURO, Key::KEY_POUND, Key::KEY_MIDDLE_DOT, Key::KEY_DPAD_LEFT, Key::KEY_DPAD_CENTER}) {
        const int value = runtime(key);
        EXPECT_EQ(KeyCodeTable::toFile(value), value) << value;
        // Passing through toFile is not enough: the unchanged value must also miss every editor
        // code on the way back, or it would return as another key.
        EXPECT_EQ(KeyCodeTable::toRuntime(KeyCodeTable::toFile(value)), value) << value;
    }
}

TEST(KeyCodeTable, EveryRowRoundTripsToTheFirstEngineKeyOfItsEditorCode) {
    for (const KeyCodeTable::Row& row : KeyCodeTable::rows()) {
        // A negative file value marks a key without an editor code, so there is nothing to
        // convert.
        if (row.file < 0) continue;
        const int back = KeyCodeTable::toRuntime(KeyCodeTable::toFile(runtime(row.engine)));
        // The key that reading this row's code gives. For the KEY_A row, file code 0x41 makes 97,
        // and both back and first are 125.
        const int first = KeyCodeTable::toRuntime(row.file + 32);
        EXPECT_EQ(back, first) << static_cast<int>(row.engine);
        // Rows ascend by engine key, so the first row with a given code cannot lie beyond the
        // current one.
        EXPECT_LE(first, runtime(row.engine));
    }
}

TEST(InputMappingData, WithoutProjectKeysHoldsExactlyTheBuiltInKeys) {
    const auto mapping = InputMappingData::create(parseJson(R"({"inputMappingList": []})"));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(keyIds(*mapping), kBuiltInIds);
    EXPECT_EQ(mapping->getOperationKey(26)->getName(), "OK");
    EXPECT_EQ(mapping->getOperationKey(13)->getName(), "Left stick(Up)");
    // 21 falls in the gap of the built-in ids, and an unknown id gives null.
    EXPECT_EQ(mapping->getOperationKey(21), nullptr);
    EXPECT_EQ(mapping->getInputMappingCount(), 0u);

    // A JSON null in place of the object is accepted and still yields the 22 built-in keys.
    const auto absent = InputMappingData::create(rapidjson::Value());
    EXPECT_EQ(absent->getOperationKeyCount(), 22u);
}

TEST(InputMappingData, AProjectKeyReplacingABuiltInKeyMovesToTheEnd) {
    const auto mapping = InputMappingData::create(parseJson(R"({"operationKeyList": [
        {"id": 3, "name": "Jump"}, {"id": 30, "name": "Menu"}]})"));
    std::vector<uint32_t> expected = kBuiltInIds;
    // Ids start at 1 without a gap here, so key 3 sits at index 2. The replaced key then joins the
    // project keys in file order, 3 before 30.
    expected.erase(expected.begin() + 2);  // key 3
    expected.push_back(3);
    expected.push_back(30);
    EXPECT_EQ(keyIds(*mapping), expected);
    EXPECT_EQ(mapping->getOperationKey(3)->getName(), "Jump");
}

TEST(InputMappingData, OperationKeysThatAreNotObjectsAreLeftOutWithAWarning) {
    test::LogCapture log;
    const auto mapping = InputMappingData::create(parseJson(R"({"operationKeyList": [
        1, "Jump", null, [30], {"id": 30, "name": "Menu"}]})"));
    std::vector<uint32_t> expected = kBuiltInIds;
    expected.push_back(30);
    // No nameless key 0 among them.
    EXPECT_EQ(keyIds(*mapping), expected);
    // One line for each of the four bad entries; [30] counts as bad although it holds an id.
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_TRUE(log.contains("operation key list: an entry that is not an object is left out"));
}

TEST(InputMappingData, RowsConvertPcInputAndKeepTheirOrderThroughSerialisation) {
    const auto mapping = InputMappingData::create(parseJson(R"({"inputMappingList": [
        {"id": 4, "system": true, "keyId": 1, "custom1Input": 2, "custom2Input": 3, "diInput": 4, "pcInput": 97},
        {"id": 2, "system": false, "keyId": 27, "custom1Input": 1, "custom2Input": 1, "diInput": 1,
         "pcInput": 16777248},
        {"id": 9, "keyId": 26, "pcInput": 5}]})"));
    // File order is kept; the rows are not sorted by id.
    EXPECT_EQ(rowIds(*mapping), (std::vector<uint32_t>{4, 2, 9}));
    const InputMapping* a = mapping->getInputMapping(4);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getSystem());
    EXPECT_EQ(a->getKeyId(), 1);
    EXPECT_EQ(a->getCustom2Input(), 3);
    EXPECT_EQ(a->getPcInput(), runtime(Key::KEY_CAPITAL_A));
    // 16777248 is 0x01000000 + 32, the file value of Escape.
    EXPECT_EQ(mapping->getInputMapping(2)->getPcInput(), runtime(Key::KEY_ESCAPE));
    EXPECT_EQ(mapping->getInputMapping(9)->getPcInput(), 5);
    EXPECT_EQ(mapping->getInputMapping(5), nullptr);

    // This document only lends its allocator. The serialised value lives in that memory, so doc
    // must outlast out.
    rapidjson::Document doc;
    doc.SetObject();
    const rapidjson::Value out = mapping->serialize(doc.GetAllocator());
    ASSERT_TRUE(out["inputMappingList"].IsArray());
    const auto& rows = out["inputMappingList"];
    ASSERT_EQ(rows.Size(), 3u);
    // The runtime value 125 goes out as 97 again; writing it unconverted would shift the key at
    // the next load.
    EXPECT_EQ(rows[0]["pcInput"].GetInt(), 97);
    EXPECT_EQ(rows[1]["pcInput"].GetInt(), 0x01000000 + 32);
    EXPECT_EQ(rows[0]["id"].GetUint(), 4u);
    EXPECT_TRUE(rows[0]["system"].GetBool());

    // The output of serialize is valid input for create. Row 9 left several members out of its
    // JSON, and their defaults must survive the trip too.
    const auto reread = InputMappingData::create(out);
    EXPECT_EQ(rowIds(*reread), (std::vector<uint32_t>{4, 2, 9}));
    for (uint32_t id : {4u, 2u, 9u})
        EXPECT_TRUE(*reread->getInputMapping(id) == *mapping->getInputMapping(id)) << id;
}

TEST(InputMappingData, CopiesAreIndependent) {
    const auto mapping =
        InputMappingData::create(parseJson(R"({"inputMappingList": [{"id": 1, "pcInput": 97}],
        "operationKeyList": [{"id": 40, "name": "Dash"}]})"));
    const auto copy = InputMappingData::create(*mapping);
    EXPECT_EQ(keyIds(*copy), keyIds(*mapping));
    ASSERT_NE(copy->getInputMapping(1), nullptr);
    // Different addresses show that the copy holds its own rows and keys, so the change made below
    // cannot reach the original.
    EXPECT_NE(copy->getInputMapping(1), mapping->getInputMapping(1));
    EXPECT_NE(copy->getOperationKey(40), mapping->getOperationKey(40));
    copy->getInputMapping(1)->setPcInput(40);
    EXPECT_EQ(mapping->getInputMapping(1)->getPcInput(), runtime(Key::KEY_CAPITAL_A));

    // deserialize replaces the rows and keeps the keys.
    mapping->deserialize(parseJson(R"({"inputMappingList": [{"id": 7}, {"id": 3}]})"));
    EXPECT_EQ(rowIds(*mapping), (std::vector<uint32_t>{7, 3}));
    EXPECT_NE(mapping->getOperationKey(40), nullptr);
    // A missing list clears the rows instead of leaving the old ones in place.
    mapping->deserialize(parseJson("{}"));
    EXPECT_EQ(mapping->getInputMappingCount(), 0u);

    // The cast gives the null a record pointer type, and copying from null gives null rather than
    // a default record.
    EXPECT_EQ(InputMapping::create(static_cast<const InputMapping*>(nullptr)), nullptr);
    EXPECT_EQ(OperationKey::create(static_cast<const OperationKey*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace zerv::data
