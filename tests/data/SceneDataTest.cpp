/*
 * Checks how scenes, layers, tiles and placed parts are read from project JSON, and how a project
 * finds its scenes through folders. Helpers wrap a few members in a minimal scene or part, so a
 * test spells out just the members it is about, and tables are compared as lists of keys in table
 * order. Some tests feed layers and parts through a whole scene, while others call the part, layer
 * or tile reader directly. The project tests come last and read full project text, where screen
 * and tile sizes decide whether a scene is accepted. A log capture is opened before the read whose
 * messages it checks.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "DataTestSupport.h"
#include "data/LayerData.h"
#include "data/ObjectCommandData.h"
#include "data/OthersSlopeData.h"
#include "data/PhysicsDiskData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Tile.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// Tile size for scenes read on their own; the project tests do not use it.
const engine::Size kTileSize(32, 32);

// The members are JSON text without outer braces or a leading comma. Empty text adds no comma
// either, so the result stays valid and the scene has only its id, name, folder flag and memo.
engine::RefPtr<SceneData> makeScene(const std::string& members, int id = 1) {
    const std::string json = R"({"id": )" + std::to_string(id) + R"(, "name": "s", "folder": false,
        "memo": "")" + (members.empty() ? "" : ", " + members) +
                             "}";
    return SceneData::create(parseJson(json), kTileSize);
}

// Lists the layer ids in table order, so a comparison checks order as well as content. On the way
// it checks that each key equals the id its layer reports; a mismatch is recorded, but the walk
// goes on.
std::vector<int64_t> layerIds(const SceneData& scene) {
    std::vector<int64_t> ids;
    for (const auto& [id, layer] : scene.getLayerList()) {
        EXPECT_EQ(layer->getLayerId(), id);
        ids.push_back(id);
    }
    return ids;
}

// Nothing is sorted here, so the result shows the table's own order.
template <class T>
std::vector<int64_t> keys(const IdTable<T>& table) {
    std::vector<int64_t> out;
    for (const auto& entry : table) out.push_back(entry.first);
    return out;
}

// Reading starts at layer1 and goes up by one until a number is missing. With 1, 2 and 4 present,
// the missing 3 ends it, so layer 4 is never read.
TEST(SceneData, LayersAreReadUpToTheFirstGap) {
    const auto scene = makeScene(R"("layer1": {"name": "a", "tile": {}}, "layer2": {"name": "b", "tile": {}},
        "layer4": {"name": "d", "tile": {}})");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(layerIds(*scene), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(scene->getLayer(2)->getName(), "b");
    EXPECT_EQ(scene->getLayer(4), nullptr);

    // Without a layer1 the gap comes at once, so layer2 is not read and the scene has no layers.
    const auto none = makeScene(R"("layer2": {"name": "b", "tile": {}})");
    EXPECT_TRUE(none->getLayerList().empty());
    EXPECT_FALSE(none->isMenuScene());
}

TEST(SceneData, TheMenuSceneAddsItsHudAndTopmostLayersLast) {
    // The members stand in the order 2, 1, 3, yet the layers come out by number, because the order
    // of the JSON members plays no part. Layer 3 is given a tile so that the two added layers,
    // which must be empty, differ from a real one.
    const auto menu = makeScene(R"("layer2": {"name": "b", "tile": {}}, "layer1": {"name": "a", "tile": {}},
        "layer3": {"name": "c", "tile": {"0,0": {"tilesetId": 1, "x": 0, "y": 0}}})",
                                SceneData::MENU_SCENE_ID);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isMenuScene());
    // The HUD layer has id 9999 and the topmost layer 99999, and both follow the layers read from
    // the JSON.
    EXPECT_EQ(layerIds(*menu), (std::vector<int64_t>{1, 2, 3, 9999, 99999}));
    EXPECT_EQ(menu->getLayer(LayerData::HUD_LAYER_ID)->getName(), "HUD");
    EXPECT_EQ(menu->getLayer(LayerData::TOPMOST_LAYER_ID)->getName(), "TOPMOST");
    EXPECT_TRUE(menu->getLayer(9999)->getTileList().empty());
    EXPECT_TRUE(menu->getLayer(99999)->getTileList().empty());

    // The two layers are added even when the menu scene has no layers of its own.
    const auto bare = makeScene("", SceneData::MENU_SCENE_ID);
    EXPECT_EQ(layerIds(*bare), (std::vector<int64_t>{9999, 99999}));
}

TEST(SceneData, ReadsItsSettingsWithTheirDefaults) {
    // Missing ids read as -1 and the background as black. A missing preload list gives a null
    // pointer, while an empty list in the JSON gives an empty one, so code that uses the list must
    // test the pointer first.
    const auto plain = makeScene("");
    EXPECT_EQ(plain->getBgmId(), -1);
    EXPECT_EQ(plain->getInitialMenuLayerId(), -1);
    EXPECT_EQ(plain->getPreloadMenuLayerIdList(), nullptr);
    EXPECT_EQ(plain->getBgColor(), engine::Color3B(0, 0, 0));
    EXPECT_TRUE(plain->getTileset().empty());
    EXPECT_TRUE(plain->getScenePartPortalList().empty());

    // The colour numbers lie outside 0 to 255 on purpose. Keeping the low 8 bits turns 300 into
    // 300 - 256 = 44, -1 into 255 and 256 into 0.
    const auto scene = makeScene(R"("horzScreenCount": 3, "vertScreenCount": 2, "tileset": [4, 5],
        "playBgmType": 2, "bgmId": 7, "loopBgmFlag": true, "bgColorR": 300, "bgColorG": -1, "bgColorB": 256,
        "layerMoveSpeed": [100, 50.5], "gravityAccel": 9.8, "airResistance": 0.1, "gravityDirection": 180,
        "screenAutoScrollSwitchObjectId": 4, "screenAutoScrollSwitchQualifierId": -1,
        "screenAutoScrollSwitchId": 6, "verticalLoop": true, "horizontalLoop": true,
        "limitAreaX": 10, "limitAreaY": 20, "limitAreaWidth": 300, "limitAreaHeight": 200,
        "disableLimitArea": true, "limitCameraX": 1, "limitCameraY": 2, "limitCameraWidth": 3,
        "limitCameraHeight": 4, "initialMenuLayerId": 2, "preloadMenuLayerIdList": [0, 3, 0, 5])");
    EXPECT_EQ(scene->getHorzScreenCount(), 3);
    EXPECT_EQ(scene->getTileset(), (std::vector<int>{4, 5}));
    EXPECT_EQ(scene->getPlayBgmType(), SceneData::EnumPlayBgmType{2});
    EXPECT_EQ(scene->getBgmId(), 7);
    EXPECT_TRUE(scene->getLoopBgmFlag());
    // Colours keep their low 8 bits.
    EXPECT_EQ(scene->getBgColor(), engine::Color3B(44, 255, 0));
    EXPECT_EQ(scene->getGravityDirection(), 180);
    EXPECT_EQ(scene->getScreenAutoScrollSwitchQualifierId(), -1);
    // No member switches looping on.
    EXPECT_FALSE(scene->getVerticalLoop());
    EXPECT_FALSE(scene->getHorizontalLoop());
    EXPECT_EQ(scene->getLimitAreaWidth(), 300.0f);
    EXPECT_TRUE(scene->getDisableLimitArea());
    // The four camera members come back combined as one rectangle: x, y, width, height.
    EXPECT_EQ(scene->getLimitCameraRect(), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(scene->getInitialMenuLayerId(), 2);
    // Zeros are dropped from the preload list.
    ASSERT_NE(scene->getPreloadMenuLayerIdList(), nullptr);
    EXPECT_EQ(*scene->getPreloadMenuLayerIdList(), (std::vector<int>{3, 5}));
    // An empty list in the JSON still creates a list, unlike the missing member in the plain scene
    // above.
    const auto emptyList = makeScene(R"("preloadMenuLayerIdList": [])");
    ASSERT_NE(emptyList->getPreloadMenuLayerIdList(), nullptr);
    EXPECT_TRUE(emptyList->getPreloadMenuLayerIdList()->empty());

    // Layer scroll speeds by layer id, counted from 1.
    EXPECT_EQ(scene->getLayerMoveSpeed(0), 0.0);
    // Layer id n reads entry n - 1 of the list: id 1 gives 100 and id 2 gives 50.5. Ids 0, 3 and
    // -5 have no entry and give 0 without failing.
    EXPECT_EQ(scene->getLayerMoveSpeed(1), 100.0);
    EXPECT_EQ(scene->getLayerMoveSpeed(2), 50.5);
    EXPECT_EQ(scene->getLayerMoveSpeed(3), 0.0);
    EXPECT_EQ(scene->getLayerMoveSpeed(-5), 0.0);
}

TEST(SceneData, AFolderReadsOnlyItsHeadAndChildren) {
    // The folder has a "bgmId" and a "layer1", both valid for a scene, so that the test can show
    // them being ignored.
    const auto folder = SceneData::create(parseJson(R"({"id": 3, "name": "f", "folder": true, "bgmId": 9,
        "layer1": {"name": "a", "tile": {}}, "children": [{"id": 4, "name": "inner", "folder": false,
        "memo": "", "layer1": {"name": "a", "tile": {}}}]})"),
                                          kTileSize);
    ASSERT_NE(folder, nullptr);
    // The JSON says 9, so -1 shows that the member was not read for a folder.
    EXPECT_EQ(folder->getBgmId(), -1);
    EXPECT_TRUE(folder->getLayerList().empty());
    // The child is an ordinary scene, so its own layer1 is read although the folder's was skipped.
    const SceneData* inner = FolderTree::findById(folder->getChildren(), 4);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(layerIds(*inner), (std::vector<int64_t>{1}));
}

TEST(SceneData, ObjectSingleIdsAndFilterEffects) {
    // Names are turned into numbers by their leading digits: "12" becomes 12 and "7x" becomes 7.
    // The effects are listed with id 2 before id 1 so that their order can be checked.
    const auto scene = makeScene(R"("objectSingleIdHash": {"12": 3, "7x": 4, "abc": 5},
        "sceneFilterEffectList": [{"id": 2, "layerIndex": -3, "disabled": true,
                                    "filterEffect": {"effectType": 1, "mosaic": 40}},
                                   {"id": 1, "layerIndex": 0, "filterEffect": {}}])");
    EXPECT_EQ(scene->getObjectSingleId(12), 3);
    EXPECT_EQ(scene->getObjectSingleId(7), 4);
    // A name that is no number is stored under 0.
    EXPECT_EQ(scene->getObjectSingleId(0), 5);
    // An object without an entry gives -1, not 0.
    EXPECT_EQ(scene->getObjectSingleId(99), -1);

    // The effects keep their document order; sorting by id would give 1, 2.
    EXPECT_EQ(keys(scene->getSceneFilterEffectList()), (std::vector<int64_t>{2, 1}));
    const SceneFilterEffectData* effect = scene->getSceneFilterEffectList().find(2)->get();
    // Layer index -3 is not a real layer but the value of this constant.
    EXPECT_EQ(effect->getLayerIndex(), SceneFilterEffectData::TOPMOST_WITHOUT_MENU);
    EXPECT_TRUE(effect->getDisabled());
    EXPECT_EQ(effect->getFilterEffect()->getEffectType(), FilterEffect::EnumEffectType::Mosaic);
    EXPECT_EQ(effect->getFilterEffect()->getMosaic(), 40);
}

// A part of the scene part list with the members every part reads.
std::string partJson(int id, int partType, int layerIndex, const std::string& extra = "") {
    // The extra text is added as further members and needs no leading comma. In the tests below,
    // part type 0 lands among the objects, 1 among the physics parts and 2 among the others, while
    // 3 is a portal.
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p)" + std::to_string(id) +
           R"(", "folder": false, "partType": )" + std::to_string(partType) + R"(, "layerIndex": )" +
           std::to_string(layerIndex) + R"(, "visible": true, "locked": false, "priority": 1)" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// Members without enclosing braces, so the text can be passed to partJson as extra or set inside a
// part written by hand.
const std::string kDisk =
    R"("type": 0, "disk": {"coloring": false, "a": 0, "r": 0, "g": 0, "b": 0, "imageId": -1,
       "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "x": 0, "y": 0,
       "width": 10, "height": 10, "rotation": 0, "density": 1, "mass": 1, "friction": 0, "repulsion": 0})";

TEST(SceneData, PartFoldersAreFlattenedInDocumentOrder) {
    // Read from left to right, the parts are 5, then a folder with 3, an inner folder with 8 and
    // 9, and 4, then an empty folder, and last 6 and 2. Part 9 is physics, 4 is an others part and
    // 6 has kind 3, which leaves 5, 3, 8, 2 as the objects.
    const std::string list =
        "[" + partJson(5, 0, 0) + R"(, {"id": 100, "name": "folder", "folder": true, "children": [)" +
        partJson(3, 0, 1) + R"(, {"id": 101, "name": "inner", "folder": true, "children": [)" +
        partJson(8, 0, 0) + "," + partJson(9, 1, 0, kDisk) + "]}," + partJson(4, 2, 0, R"("othersType": 4,
        "slope": {"startX": 0, "startY": 0, "endX": 10, "endY": 10})") +
        "]}," + R"({"id": 102, "name": "empty", "folder": true}, )" + partJson(6, 3, 0) + "," +
        partJson(2, 0, 1) + "]";
    const auto scene = makeScene(R"("scenePartList": )" + list);
    ASSERT_NE(scene, nullptr);
    // The ids are out of numeric order on purpose, so this list proves that parts from nested
    // folders take the folder's place in the document. The folders' own ids, 100 to 102, do not
    // appear.
    EXPECT_EQ(keys(scene->getScenePartObjectList()), (std::vector<int64_t>{5, 3, 8, 2}));
    EXPECT_EQ(keys(scene->getScenePartPhysicsList()), (std::vector<int64_t>{9}));
    EXPECT_EQ(keys(scene->getScenePartOthersList()), (std::vector<int64_t>{4}));
    // Kind 3 is skipped and portals are never placed from the scene.
    EXPECT_TRUE(scene->getScenePartPortalList().empty());
    for (const auto& [id, part] : scene->getScenePartObjectList()) EXPECT_FALSE(part->getFolder());
    // The "type" of 0 in the disk text selects the disk record, so asking for that class must not
    // give null.
    ASSERT_NE(scene->getScenePartPhysicsList().find(9)->get()->getPhysicsDataAs<PhysicsDiskData>(), nullptr);

    // Lookups by layer index return new lists, empty when nothing lies there.
    std::vector<uint32_t> onLayer1;
    for (const auto& part : scene->getScenePartObjectList(1)) onLayer1.push_back(part->getId());
    // Only parts 3 and 2 were written with layer index 1, and the filtered list keeps their order.
    EXPECT_EQ(onLayer1, (std::vector<uint32_t>{3, 2}));
    EXPECT_TRUE(scene->getScenePartObjectList(7).empty());
    EXPECT_EQ(scene->getScenePartOthersList(0).size(), 1u);
    // The highest id counts object parts only: physics part 9 and the folders from 100 up are
    // ignored, leaving 8. A scene without objects gives -1.
    EXPECT_EQ(scene->getScenePartObjectDataMaxId(), 8);
    EXPECT_EQ(makeScene("")->getScenePartObjectDataMaxId(), -1);

    ScenePartObjectData* placed = scene->getScenePartObjectData(8);
    ASSERT_NE(placed, nullptr);
    // Membership depends on the part itself, not on its id. The second scene is read from the same
    // JSON and has its own part 8, yet it does not accept this one.
    EXPECT_TRUE(scene->isScenePartObject(placed));
    EXPECT_FALSE(makeScene(R"("scenePartList": )" + list)->isScenePartObject(placed));
    // Folder 100 cannot be found as a part, because flattening keeps only what is inside it.
    EXPECT_EQ(scene->getScenePartObjectData(100), nullptr);
}

TEST(SceneData, PartsThatAreNotObjectsOrOfAnUnknownTypeAreLeftOutWithAWarning) {
    // Each case holds one entry that must not be placed, and the warning expected for it. A new
    // case needs a null warning if the entry is dropped without a message.
    struct Case {
        const char* name;
        std::string part;
        const char* warning;  // null: left out quietly
    };
    const Case cases[] = {
        {"a number", "5", "an entry that is not an object is left out"},
        {"a text", R"("part")", "an entry that is not an object is left out"},
        {"a list in a folder", R"({"id": 100, "name": "f", "folder": true, "children": [[1]]})",
         "an entry that is not an object is left out"},
        {"an unknown type", partJson(8, 9, 0), "scene part 8: part type 9 is unknown; left out"},
        {"a portal part", partJson(9, 3, 0), nullptr},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a warning logged by an earlier one from satisfying
        // this check.
        LogCapture log;
        // The bad entry stands before part 7, so finding 7 also shows that reading goes on after
        // the bad one.
        const auto scene = makeScene(R"("scenePartList": [)" + c.part + "," + partJson(7, 0, 0) + "]");
        ASSERT_NE(scene, nullptr) << c.name;
        // Only the good part is placed; nothing becomes a part with id 0.
        EXPECT_EQ(keys(scene->getScenePartObjectList()), (std::vector<int64_t>{7})) << c.name;
        EXPECT_TRUE(scene->getScenePartPhysicsList().empty()) << c.name;
        EXPECT_TRUE(scene->getScenePartOthersList().empty()) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.name;
        } else {
            // The streamed message is evaluated only when the check fails, and then there is at
            // least one line, so front() is never called on an empty list.
            EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines.front();
        }
    }
}

TEST(ScenePartData, AFolderReadOnItsOwnKeepsItsChildrenByKind) {
    // The folder holds an object part, an others part whose kind is unknown, and a part whose own
    // type, 7, is unknown. The last of these ends up in none of the tables.
    const std::string folder = R"({"id": 1, "name": "f", "folder": true, "children": [)" + partJson(3, 0, 0) +
                               "," + partJson(4, 2, 0, R"("othersType": 9)") + "," + partJson(5, 7, 0) + "]}";
    // Read directly, outside a scene, a folder is not flattened; it keeps its children in one
    // table for each kind.
    const auto part = ScenePartObjectData::create(parseJson(folder));
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->getFolder());
    ASSERT_NE(part->getObjectChildren(), nullptr);
    EXPECT_EQ(keys(*part->getObjectChildren()), (std::vector<int64_t>{3}));
    EXPECT_EQ(keys(*part->getOthersChildren()), (std::vector<int64_t>{4}));
    // Kinds with no children have an empty table, not a null one, in a folder.
    EXPECT_TRUE(part->getPhysicsChildren()->empty());
    EXPECT_TRUE(part->getPortalChildren()->empty());
    // An unknown others kind leaves the record null.
    EXPECT_EQ(part->getOthersChildren()->find(4)->get()->getPart(), nullptr);

    // A part that is no folder has null in place of a child table, so callers must check before
    // walking the children.
    const auto leaf = ScenePartObjectData::create(parseJson(partJson(3, 0, 2, R"("dispPriority": 4)")));
    EXPECT_EQ(leaf->getObjectChildren(), nullptr);
    EXPECT_EQ(leaf->getLayerIndex(), 2);
    EXPECT_TRUE(leaf->getVisible());
    EXPECT_EQ(leaf->getDispPriority(), 4);
}

TEST(ScenePartObjectData, ReadsPlacementStartPointsCoursesAndPhysicsParts) {
    // The object id is an ordinary one, 12, although the start point and course members are all
    // filled in. That combination shows which of them are ignored for a part that is no start
    // point.
    const auto placed = ScenePartObjectData::create(parseJson(partJson(1, 0, 0, R"("objectId": 12,
        "initialActionId": 3, "x": 10.5, "y": 20, "scalingX": 2, "scalingY": 0.5, "rotation": 90,
        "startPointGroupIndex": 4, "startPointPlayerBit": 3, "courseScenePartId": 7, "courseStartPointId": -1)")));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getObjectId(), 12);
    EXPECT_EQ(placed->getInitialActionId(), 3);
    EXPECT_EQ(placed->getX(), 10.5);
    EXPECT_EQ(placed->getScalingY(), 0.5);
    EXPECT_FALSE(placed->isStartPointObject());
    // Start point members count only for a start point.
    EXPECT_EQ(placed->getStartPointGroupIndex(), -1);
    EXPECT_EQ(placed->getStartPointPlayerBit(), 0);
    // Without a start point the course is dropped.
    EXPECT_EQ(placed->getCourseScenePartId(), -1);
    // Both members are missing from the JSON: the flag reads as false, and the physics list is
    // null instead of empty.
    EXPECT_FALSE(placed->getInitialDisplayDirectionFlag());
    EXPECT_EQ(placed->getPhysicsPartList(), nullptr);

    // Object id 99999999 marks the part as a start point. The group 4, player bits 3 and course 7
    // that were dropped above now count, here with course start point 2.
    const auto start = ScenePartObjectData::create(parseJson(partJson(2, 0, 0, R"("objectId": 99999999,
        "startPointGroupIndex": 4, "startPointPlayerBit": 3, "courseScenePartId": 7, "courseStartPointId": 2,
        "initialDisplayDirectionFlag": true, "initialDisplayDirection": 270)")));
    EXPECT_TRUE(start->isStartPointObject());
    EXPECT_TRUE(start->isStartPointObjectData());
    EXPECT_EQ(start->getStartPointGroupIndex(), 4);
    EXPECT_EQ(start->getStartPointPlayerBit(), 3);
    EXPECT_EQ(start->getCourseScenePartId(), 7);
    EXPECT_EQ(start->getCourseStartPointId(), 2);
    EXPECT_TRUE(start->getInitialDisplayDirectionFlag());
    EXPECT_EQ(start->getInitialDisplayDirection(), 270);

    // Physics parts are keyed by priority: of two with priority 1, the later.
    const std::string disk = R"({"partType": 1, "layerIndex": 0, "name": "d", )" + kDisk;
    // The three disks have ids 1, 2, 3 and priorities 1, 4, 1, so the first and the last compete
    // for the same key.
    const auto withPhysics = ScenePartObjectData::create(
        parseJson(partJson(3, 0, 0,
                           R"("physicsPartList": [)" + disk + R"(, "id": 1, "priority": 1}, )" + disk +
                               R"(, "id": 2, "priority": 4}, )" + disk + R"(, "id": 3, "priority": 1}])")));
    const IdTable<PhysicsPartData>* physics = withPhysics->getPhysicsPartList();
    ASSERT_NE(physics, nullptr);
    std::vector<std::pair<int64_t, int>> byPriority;
    for (const auto& [priority, part] : *physics) byPriority.emplace_back(priority, part->getId());
    // Each pair is priority, then part id. Part 3 has replaced part 1 under priority 1 and stands
    // after priority 4, so the replacing entry goes to the end instead of taking the old place.
    EXPECT_EQ(byPriority, (std::vector<std::pair<int64_t, int>>{{4, 2}, {1, 3}}));
    // An empty list in the JSON gives an empty table, which differs from the null of a missing
    // member.
    const auto emptyPhysics =
        ScenePartObjectData::create(parseJson(partJson(4, 0, 0, R"("physicsPartList": [])")));
    ASSERT_NE(emptyPhysics->getPhysicsPartList(), nullptr);
    EXPECT_TRUE(emptyPhysics->getPhysicsPartList()->empty());
}

TEST(ScenePartObjectData, KeepsTheInstancesOwnCommandsByAction) {
    // Kind 12 (disable) has no parameters; kind 14 names no kind.
    const auto placed = ScenePartObjectData::create(parseJson(partJson(1, 0, 0, R"("objectId": 12,
        "actionCommandListObject": {"3": [{"id": 5, "commandType": 12, "instanceConfigurable": true},
                                          {"id": 2, "commandType": 14}, {"id": 1, "commandType": 12}],
                                    "07abc": [{"id": 9, "commandType": 12}], "none": []},
        "commonActionCommandListObject": {"2": [{"id": 4, "commandType": 12}]},
        "disappearActionCommandList": [{"id": 6, "commandType": 12}, {"id": 6, "commandType": 12}])")));
    ASSERT_NE(placed, nullptr);
    // The action ids come from the member names by their leading digits: "3" gives 3, "07abc"
    // gives 7 and "none", which has no digits, gives 0. They keep document order.
    std::vector<int64_t> actions;
    for (const auto& [id, list] : placed->getActionCommandListObject()) actions.push_back(id);
    EXPECT_EQ(actions, (std::vector<int64_t>{3, 7, 0}));
    const auto* list3 = placed->getActionCommandList(3);
    ASSERT_NE(list3, nullptr);
    // The command the factory rejects is left out; the order is kept.
    EXPECT_EQ(keys(*list3), (std::vector<int64_t>{5, 1}));
    // Command 5 is the one entry that sets this flag, which must survive the reading of the list.
    EXPECT_TRUE(list3->find(5)->get()->getInstanceConfigurable());
    EXPECT_EQ(list3->find(5)->get()->getCommandType(), ObjectCommandData::EnumObjCommandType::Disable);
    EXPECT_EQ(keys(*placed->getActionCommandList(7)), (std::vector<int64_t>{9}));
    // The action named "none" has an empty list and gives an empty table. Action 4 is not named at
    // all and gives null, so the two cases can be told apart.
    EXPECT_TRUE(placed->getActionCommandList(0)->empty());
    EXPECT_EQ(placed->getActionCommandList(4), nullptr);
    // Common actions have a table of their own: action 2 is found here although the list above
    // holds only 3, 7 and 0.
    EXPECT_EQ(keys(*placed->getCommonActionCommandList(2)), (std::vector<int64_t>{4}));
    // Both commands have id 6, so they share one key and a single entry remains.
    EXPECT_EQ(keys(placed->getDisappearActionCommandList()), (std::vector<int64_t>{6}));
}

TEST(ScenePartOthersData, SlopesAndLoopsTakeThePartsDisplayPriority) {
    // The priority, 5, is written on the part and not inside the slope, so finding it on the slope
    // shows that it was passed down.
    const auto withPriority = ScenePartOthersData::create(parseJson(partJson(1, 2, 0, R"("othersType": 4,
        "dispPriority": 5, "slope": {"startX": 1, "endX": 2, "objectGroupBit": 6})")));
    const auto* slope = withPriority->getPartAs<OthersSlopeData>();
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->getDispPriority(), 5);
    EXPECT_EQ(slope->getObjectGroupBit(), 6);
    // Neither the part nor the slope gives a priority here, and an empty slope object is still
    // read, with 0 for both values.
    const auto without = ScenePartOthersData::create(parseJson(partJson(2, 2, 0, R"("othersType": 4,
        "slope": {})")));
    EXPECT_EQ(without->getPartAs<OthersSlopeData>()->getDispPriority(), 0);
    EXPECT_EQ(without->getPartAs<OthersSlopeData>()->getObjectGroupBit(), 0);
}

TEST(LayerData, TilesAreSortedByColumnThenRow) {
    LogCapture log;
    // The tiles are listed out of order, and the member names carry their positions as "x,y". The
    // last name has a leading space, a plus sign and a trailing letter; it still counts as a
    // position.
    const auto layer = LayerData::create(parseJson(R"({"name": "ground", "tile": {
        "64,0": {"tilesetId": 2, "x": 3, "y": 1}, "0,32": {"tilesetId": 2, "x": 0, "y": 0},
        "0,0": {"tilesetId": 1, "x": 5, "y": 6}, "bad": {"tilesetId": 1}, " -2,+7x": {"tilesetId": 3}}})"),
                                         4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLayerId(), 4);
    EXPECT_EQ(layer->getName(), "ground");
    std::vector<std::string> order;
    // Tiles are compared by id, which is the member name exactly as written, so the odd spelling
    // of the first one is kept. The order is by x, then by y: -2, then 0 with rows 0 and 32, then
    // 64.
    for (const auto& tile : layer->getTileList()) order.push_back(tile->getId());
    // A key that is no position is left out.
    EXPECT_EQ(order, (std::vector<std::string>{" -2,+7x", "0,0", "0,32", "64,0"}));
    EXPECT_TRUE(log.contains("\"bad\""));
    // The text " -2,+7x" is read as x = -2 and y = 7, with the trailing letter ignored.
    EXPECT_EQ(layer->getTileList()[0]->getPosition(), engine::Vec2(-2, 7));
    // getX gives the "x" member of the tile's JSON, 3, and not the 64 from its position.
    EXPECT_EQ(layer->getTileList()[3]->getX(), 3);
}

TEST(Tile, ReadsItsCellPositionAndQuarters) {
    // The position comes from the second argument, while "x" and "y" in the JSON are separate
    // values; 12,3 against 4,1 keeps them apart.
    const auto whole = Tile::create(parseJson(R"({"tilesetId": 2, "x": 4, "y": 1})"), "12,3");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getPosition(), engine::Vec2(12, 3));
    EXPECT_EQ(whole->getId(), "12,3");
    EXPECT_FALSE(whole->hasSubtiles());
    // Without "subtileInfo" a quarter reads as -1, which cannot be mistaken for cell 0.
    EXPECT_EQ(whole->getSubtileX(1, 1), -1);

    // A quarter at column c and row r is entry c + 2 * r, and each entry is an x, y pair. Column
    // 1, row 0 is entry 1, [2, 3], so its x is 2; column 1, row 1 is entry 3, [6, 7], so its y is
    // 7.
    const auto quarters = Tile::create(parseJson(R"({"tilesetId": 2, "x": 4, "y": 1,
        "subtileInfo": [[0, 1], [2, 3], [4, 5], [6, 7]]})"),
                                       "0,0");
    ASSERT_TRUE(quarters->hasSubtiles());
    // Entries run top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ(quarters->getSubtileX(0, 0), 0);
    EXPECT_EQ(quarters->getSubtileY(0, 0), 1);
    EXPECT_EQ(quarters->getSubtileX(1, 0), 2);
    EXPECT_EQ(quarters->getSubtileX(0, 1), 4);
    EXPECT_EQ(quarters->getSubtileY(1, 1), 7);

    LogCapture log;
    // Two of the four entries are given, and the first has no y. The tile is still created: values
    // that are present are kept, such as x = 3, missing ones read as 0, and the log names the
    // member.
    const auto shortInfo = Tile::create(parseJson(R"({"subtileInfo": [[3], [2, 3]]})"), "1,1");
    EXPECT_EQ(shortInfo->getSubtileX(0, 0), 3);
    EXPECT_EQ(shortInfo->getSubtileY(0, 0), 0);
    EXPECT_EQ(shortInfo->getSubtileY(1, 1), 0);
    EXPECT_TRUE(log.contains("subtileInfo"));

    // The tile above was created without "tilesetId", "x" or "y", so the null results here come
    // from the key and not from the empty JSON. Among the keys are one without a comma, one
    // without a first number and one whose number is too large for a 32-bit int.
    for (const char* key : {"12", ",3", "a,1", "99999999999,1", ""}) {
        EXPECT_EQ(Tile::create(parseJson("{}"), key), nullptr) << key;
    }
}

TEST(ProjectData, ScenesAreFoundThroughTheirFolders) {
    // The menu scene is placed inside folder 50, so finding it requires a search below the top
    // level of the scene list.
    const auto project = ProjectData::create(parseJson(R"({"screenWidth": 640, "screenHeight": 480,
        "sceneList": [{"id": 1, "name": "first", "folder": false, "memo": "", "horzScreenCount": 3,
                       "vertScreenCount": 2},
                      {"id": 50, "name": "menus", "folder": true, "children": [
                          {"id": 99999999, "name": "menu", "folder": false, "memo": ""}]}],
        "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
                                             "");
    ASSERT_NE(project, nullptr);
    const SceneData* menu = project->getMenuSceneData();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getName(), "menu");
    // The scene's JSON has no layers, so these two are the HUD and topmost layers that a menu
    // scene gets when it is read.
    EXPECT_EQ(layerIds(*menu), (std::vector<int64_t>{9999, 99999}));
    // A lookup by name finds folders as well as scenes, so the result is not necessarily a
    // playable scene.
    EXPECT_EQ(project->getSceneDataByName("menus")->getId(), 50);
    // An unknown id gives null.
    EXPECT_EQ(project->getSceneData(7), nullptr);
    // The size is screen counts times screen size: 3 * 640 = 1920 across and 2 * 480 = 960 down.
    EXPECT_EQ(project->getSceneSize(*project->getSceneData(1)), engine::Size(1920, 960));
}

// Scenes are read with the project's 640 x 480 screen and 32-pixel tiles; an
// outsize scene, also inside a folder, is left out with a line naming it and
// its member, and the other scenes stay.
TEST(ProjectData, ScenesBeyondTheSizeBoundsAreRefusedByName) {
    // One scene size and the start of the line it must log. Sizes are chosen close to the bounds:
    // 1639 * 640 = 1048960 is just over 2^20, and so is 2185 * 480 = 1048800. A new case should go
    // over one bound at a time to show which check answers.
    struct Case {
        int horz;
        int vert;
        const char* line;  // null: the scene is kept
    } const cases[] = {
        {3, 2, nullptr},
        {0, 0, nullptr},
        // 1638 screens of 640 pixels are 1048320 pixels across, under 2^20; and
        // 51200 x 15 cells, under 2^22.
        {1638, 1, nullptr},
        {1639, 1, "scene 7: \"horzScreenCount\" 1639 gives the scene 1048960 pixels, more than 1048576"},
        {1, 2185, "scene 7: \"vertScreenCount\" 2185 gives the scene 1048800 pixels"},
        {100000, 100000, "scene 7: \"horzScreenCount\" 100000 gives"},
        {-1, 2, "scene 7: \"horzScreenCount\" is -1"},
        {2, -5, "scene 7: \"vertScreenCount\" is -5"},
        // 20 x 15 cells a screen: 128 x 128 screens are 4915200 cells, past 2^22.
        {128, 128, "scene 7: \"horzScreenCount\" 128 and \"vertScreenCount\" 128 make 4915200 tile cells a layer"},
        {100, 100, nullptr},
    };
    // At 128 x 128 the sides are 81920 and 61440 pixels, both within the pixel bound, so only the
    // cell count can refuse it: 2560 * 1920 = 4915200. At 100 x 100 it is 2000 * 1500 = 3000000
    // cells, and the scene stays.
    for (const Case& c : cases) {
        const std::string scene = R"({"id": 7, "name": "big", "folder": false, "memo": "", "horzScreenCount": )" +
                                  std::to_string(c.horz) + R"(, "vertScreenCount": )" + std::to_string(c.vert) +
                                  R"(, "layer1": {"name": "a", "tile": {}}})";
        // The sized scene sits inside folder 50 and scene 1 stands beside the folder, so each case
        // checks both that the bounds reach into folders and that a refusal leaves the rest alone.
        const std::string json = R"({"screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
            "sceneList": [{"id": 1, "name": "kept", "folder": false, "memo": ""},
                          {"id": 50, "name": "f", "folder": true, "children": [)" +
                                 scene + R"(]}],
            "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})";
        LogCapture log;
        const auto project = ProjectData::create(parseJson(json), "");
        ASSERT_NE(project, nullptr);
        // Scene 1 must be there in each case, whether scene 7 is kept or refused.
        ASSERT_NE(project->getSceneData(1), nullptr);
        // Failures from here to the end of this pass carry the size, since the loop runs the same
        // lines for all cases.
        SCOPED_TRACE(std::to_string(c.horz) + " x " + std::to_string(c.vert));
        if (!c.line) {
            ASSERT_NE(project->getSceneData(7), nullptr) << log.all();
            // A kept scene still has its layer1 read, even with 0 x 0 screens.
            EXPECT_EQ(project->getSceneData(7)->getLayerList().size(), 1u);
            // The checks below are for refused scenes only.
            continue;
        }
        EXPECT_EQ(project->getSceneData(7), nullptr);
        // The count must be exactly 1, so a scene over both pixel bounds, such as 100000 x 100000,
        // has its horizontal line logged just once. The text is only the beginning of the message
        // for most cases, and it is matched as a part of the line.
        EXPECT_EQ(log.count(std::string("project.json: ") + c.line), 1) << log.all();
        // Together with the check above, this allows one refusal per project, so scene 1 and the
        // folder must not cause another.
        EXPECT_EQ(log.count("the scene is refused"), 1) << log.all();
    }
}

}  // namespace
}  // namespace zerv::data
