/*
 * Builds small JSON lists, reads them into tables of records and checks how FolderTree walks them:
 * lookup by id and name, flattening, id collection, and the treatment of repeated, malformed or
 * failing elements. The text is put together by leaf and folder, readTree turns it into a table,
 * and keys turns a table back into ids in iteration order so that order can be compared. The last
 * test brings its own record class, because it needs a create that can return null. Where warnings
 * are checked, the LogCapture is constructed before the read that emits them.
 */
#include "data/FolderTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/VariableData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// The name goes into the text unescaped, so it must not hold quotes or backslashes.
std::string leaf(int id, const std::string& name) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "folder": false, "initialValue": 0, "toBeSaved": false, "memo": ""})";
}

// Takes the children as text already joined by commas, without brackets; an empty string gives an
// empty list.
std::string folder(int id, const std::string& name, const std::string& children) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "folder": true, "children": [)" + children + "]}";
}

// 1, F10[2, F11[3, 4], 5], 6, F12 (no children)
const std::string kTree =
    "[" + leaf(1, "one") + "," +
    folder(10, "outer",
           leaf(2, "two") + "," + folder(11, "inner", leaf(3, "Three") + "," + leaf(4, "three")) + "," +
               leaf(5, "five")) +
    "," + leaf(6, "six") + R"(, {"id": 12, "name": "empty", "folder": true}])";

// The parsed document is destroyed on return, so whatever the tests later ask of the table cannot
// depend on it.
IdTable<VariableData> readTree(const std::string& json) {
    const rapidjson::Document doc = parseJson(json);
    return FolderTree::readTable<VariableData>(JsonReader(doc).elements(), "variable");
}

// Lists one level only, in iteration order and without entering folders: for kTree it gives 1, 10,
// 6, 12.
std::vector<int64_t> keys(const IdTable<VariableData>& table) {
    std::vector<int64_t> out;
    for (const auto& entry : table) out.push_back(entry.first);
    return out;
}

TEST(FolderTree, LookupsWalkDepthFirstAndFindFolders) {
    const IdTable<VariableData> table = readTree(kTree);
    struct Case {
        uint32_t id;
        const char* name;  // expected name, nullptr: not found
    };
    // 3 and 4 lie two folders deep, and 5 follows the inner folder, so it is found only if the
    // walk resumes in the outer one.
    for (const Case& c : {Case{1, "one"}, Case{3, "Three"}, Case{4, "three"}, Case{5, "five"},
                          Case{10, "outer"}, Case{11, "inner"}, Case{12, "empty"}, Case{99, nullptr}}) {
        SCOPED_TRACE(c.id);
        VariableData* found = FolderTree::findById(&table, c.id);
        if (!c.name) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getName(), c.name);
    }
    // The type is spelled out because a bare nullptr gives the template nothing to deduce it from.
    EXPECT_EQ(FolderTree::findById<VariableData>(nullptr, 1), nullptr);

    // Names compare byte for byte.
    EXPECT_EQ(FolderTree::findByName(&table, "three")->getId(), 4u);
    // Record 3 comes before record 4, so a comparison that ignored case would have returned 3 for
    // "three" as well.
    EXPECT_EQ(FolderTree::findByName(&table, "Three")->getId(), 3u);
    EXPECT_EQ(FolderTree::findByName(&table, "THREE"), nullptr);
    EXPECT_EQ(FolderTree::findByName(&table, "inner")->getId(), 11u);
    EXPECT_EQ(FolderTree::findByName(&table, "three "), nullptr);
}

TEST(FolderTree, FoldersHoldChildrenTablesAndLeavesNone) {
    const IdTable<VariableData> table = readTree(kTree);
    const VariableData* empty = FolderTree::findById(&table, 12u);
    // Folder 12 has no "children" member in the text and still gets a table. A null table is what
    // marks a leaf.
    ASSERT_NE(empty->getChildren(), nullptr);
    EXPECT_TRUE(empty->getChildren()->empty());
    EXPECT_EQ(FolderTree::findById(&table, 1u)->getChildren(), nullptr);
    EXPECT_EQ(keys(*FolderTree::findById(&table, 10u)->getChildren()), (std::vector<int64_t>{2, 11, 5}));
}

TEST(FolderTree, FlattenListsLeavesAtTheirFolderPlaceAndCollectIdsIsPreOrder) {
    const IdTable<VariableData> table = readTree(kTree);
    std::vector<uint32_t> flat;
    for (const auto& record : FolderTree::flatten(&table)) flat.push_back(record->getId());
    // Folders give way to their contents: 10 becomes 2, then 3 and 4 from folder 11, then 5. The
    // empty folder 12 adds nothing.
    EXPECT_EQ(flat, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FolderTree::collectIds(&table), (std::vector<uint32_t>{1, 10, 2, 11, 3, 4, 5, 6, 12}));
}

TEST(FolderTree, RepeatedIdKeepsTheLaterRecordAndIteratesItLast) {
    const IdTable<VariableData> table =
        readTree("[" + leaf(1, "first") + "," + leaf(2, "two") + "," + leaf(1, "second") + "]");
    // The second record 1 does not take over the first one's place; it goes behind 2.
    EXPECT_EQ(keys(table), (std::vector<int64_t>{2, 1}));
    EXPECT_EQ(FolderTree::findById(&table, 1u)->getName(), "second");

    // The same inside a folder.
    const IdTable<VariableData> nested =
        readTree("[" + folder(9, "f", leaf(3, "a") + "," + leaf(4, "b") + "," + leaf(3, "c")) + "]");
    const auto* children = FolderTree::findById(&nested, 9u)->getChildren();
    EXPECT_EQ(keys(*children), (std::vector<int64_t>{4, 3}));
    EXPECT_EQ(FolderTree::findById(&nested, 3u)->getName(), "c");
}

TEST(FolderTree, ElementsThatAreNotObjectsAreLeftOutWithAWarning) {
    LogCapture log;
    const IdTable<VariableData> table = readTree("[" + leaf(1, "a") + R"(, 5, "x", null, [1], )" +
                                                 folder(2, "f", "7, " + leaf(3, "b")) + "]");
    EXPECT_EQ(keys(table), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(keys(*FolderTree::findById(&table, 2u)->getChildren()), (std::vector<int64_t>{3}));
    // Four top-level elements and the 7 inside the folder each cost one line.
    EXPECT_EQ(log.lines.size(), 5u);
    // The index counts positions in the JSON list, where leaf 1 is element 0.
    EXPECT_TRUE(log.contains("variable list: element 1 is not an object"));
}

// A record kind whose create can fail, as portals and scenes can.
class FragileRecord : public engine::Ref {
public:
    static engine::RefPtr<FragileRecord> create(const rapidjson::Value& json) {
        const JsonReader in(json);
        if (in.getBool("broken")) return nullptr;
        engine::RefPtr<FragileRecord> record(new FragileRecord());
        record->_id = in.getInt(NumberKind::Id, "id");
        // Children are built through this same create, so a broken record is dropped at whatever
        // depth it sits. The table exists for folders only, and getFolder relies on that.
        if (in.getBool("folder")) record->_children = FolderTree::readChildren<FragileRecord>(in, "fragile");
        return record;
    }
    int getId() const { return _id; }
    const std::string& getName() const { return _name; }
    bool getFolder() const { return _children != nullptr; }
    const IdTable<FragileRecord>* getChildren() const { return _children.get(); }

private:
    int _id = 0;
    std::string _name;
    std::unique_ptr<IdTable<FragileRecord>> _children;
};

TEST(FolderTree, RecordsThatFailToBuildAreLeftOutWithTheirId) {
    LogCapture log;
    const rapidjson::Document doc = parseJson(R"([{"id": 1}, {"id": 2, "broken": true},
        {"id": 3, "folder": true, "children": [{"id": 4, "broken": true}, {"id": 5}]}])");
    const IdTable<FragileRecord> table =
        FolderTree::readTable<FragileRecord>(JsonReader(doc).elements(), "fragile");
    // Folder 3 survives the loss of its child 4 and keeps 5.
    EXPECT_EQ(FolderTree::collectIds(&table), (std::vector<int>{1, 3, 5}));
    for (const auto& entry : table) EXPECT_NE(entry.second, nullptr);
    EXPECT_TRUE(log.contains("fragile 2 (element 1) failed to load"));
    // Element numbers restart in each list: 4 is the first child of folder 3.
    EXPECT_TRUE(log.contains("fragile 4 (element 0) failed to load"));
}

}  // namespace
}  // namespace zerv::data
