/*
 * Checks that a physics part list with nested folders is read as one flat list keyed by priority,
 * where a later part displaces an earlier one of equal priority.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/JsonReader.h"
#include "data/ObjectData.h"

namespace zerv::data {
namespace {

// Builds a complete disk part in which just the id and priority vary, so differences in the result
// come from those two.
std::string diskPart(int id, int priority) {
    return R"({"id": )" + std::to_string(id) +
           R"(, "partType": 1, "layerIndex": 0, "name": "p", "priority": )" + std::to_string(priority) +
           R"(, "type": 0, "disk": {"coloring": true, "a": 255, "r": 10, "g": 20, "b": 30, "imageId": -1,
              "placementType": 2, "placementX": 4, "placementY": 5, "scaling": 1.5, "invisible": false,
              "x": 1, "y": 2, "width": 30, "height": 40, "rotation": 45, "density": 1, "mass": 2.5,
              "friction": 0.5, "repulsion": 0.25}})";
}

TEST(ObjectData, PhysicsPartsComeFromTheFlattenedFolderTreeKeyedByPriority) {
    // Flattened, the tree reads 1, 3, 4, 5 with priorities 2, 1, 2, 7. Folder 2 adds its children
    // but no part of its own.
    const std::string json = R"({"id": 1, "name": "Crate", "physicsPartList": [)" + diskPart(1, 2) +
                             R"(, {"id": 2, "folder": true, "children": [)" + diskPart(3, 1) + "," +
                             diskPart(4, 2) + R"(]}, {"id": 5, "priority": 7}]})";
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(json, doc, "object"));
    const auto object = ObjectData::create(doc);
    ASSERT_NE(object, nullptr);
    // Copying into a vector makes the comparison cover the order of iteration as well as the
    // contents.
    std::vector<std::pair<int64_t, int>> parts;
    for (const auto& [priority, part] : object->getPhysicsPartList()) parts.emplace_back(priority, part->getId());
    // Part 4 replaces part 1 at priority 2 and moves to the end; the broken part 5 is left out.
    EXPECT_EQ(parts, (std::vector<std::pair<int64_t, int>>{{1, 3}, {2, 4}}));
}

}  // namespace
}  // namespace zerv::data
