/*
 * Checks portals, each joining an area A to an area B, from single entries up to a whole project.
 * The first tests load portals and folders through TransitionPortalData::create; the later ones
 * load a project and compare its flat lookups by id and name with getPortalDataList, which gathers
 * the portals of one scene layer. A portal with a broken part is refused whole, while a list
 * holding a broken portal drops that entry and keeps the others. The last test follows the
 * transition flow through the project as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "SceneChangeJson.h"
#include "data/ProjectData.h"
#include "data/TransitionPortalData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using test::portalText;
using test::setMember;

// The argument is pasted in as it stands, so callers pass a complete JSON array with its brackets.
engine::RefPtr<ProjectData> projectWithPortals(const std::string& portals) {
    return ProjectData::create(parseJson(R"({"transitionFlow": {}, "transitionPortalList": )" + portals +
                                         R"(, "playerCharacter": [[], [], [], []]})"),
                               "");
}

// Keeps list order, so one comparison with the expected ids checks membership, order and
// duplicates together. Each entry must be non-null.
std::vector<int> idsOf(const std::vector<engine::RefPtr<TransitionPortalData>>& portals) {
    std::vector<int> ids;
    for (const auto& portal : portals) ids.push_back(portal->getId());
    return ids;
}

TEST(TransitionPortalData, ReadsBothAreasWithTheirFlagsAndMoveSettings) {
    // After the id and name come the scene id and layer index of area A, then those of area B.
    // Here A lies in scene 1 at layer index 0 and B in scene 2 at layer index 3.
    const auto portal = TransitionPortalData::create(parseJson(portalText(6, "Gate", 1, 0, 2, 3)));
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->getId(), 6);
    EXPECT_EQ(portal->getName(), "Gate");
    EXPECT_FALSE(portal->getFolder());
    EXPECT_TRUE(portal->getReverseMoveSettingSame());
    EXPECT_TRUE(portal->getChildren().empty());

    const AreaSettingData* b = portal->getAreaSetting(TransitionPortalData::AREA_B);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getSceneId(), 2);
    EXPECT_EQ(b->getLayerIndex(), 3);
    EXPECT_EQ(b->getX(), 10);
    EXPECT_EQ(b->getY(), 20);
    EXPECT_EQ(b->getWidth(), 30);
    EXPECT_EQ(b->getHeight(), 40);
    EXPECT_TRUE(b->getKeepHorzPosition());
    EXPECT_FALSE(b->getKeepVertPosition());
    EXPECT_EQ(b->getRePortalDirectionBit(), 16);

    // Only the portal placed at area A moves objects.
    EXPECT_TRUE(portal->getMovable(TransitionPortalData::AREA_A));
    EXPECT_FALSE(portal->getMovable(TransitionPortalData::AREA_B));

    // Each move setting carries the portal's id and its own direction.
    for (int ab : {0, 1}) {
        const MoveSettingData* setting = portal->getMoveSetting(ab);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->getId(), 6);
        EXPECT_EQ(setting->getAbId(), ab);
    }
}

TEST(TransitionPortalData, IndicesOutsideTheListsAreLoggedNotRead) {
    const auto portal = TransitionPortalData::create(parseJson(portalText(6, "Gate", 1, 0, 2, 3)));
    LogCapture log;
    EXPECT_EQ(portal->getAreaSetting(2), nullptr);
    EXPECT_FALSE(portal->getMovable(-1));
    EXPECT_EQ(portal->getMoveSetting(5), nullptr);
    // One line for each of the three bad calls. The getters themselves answer with null or false,
    // so a caller who ignores the log still gets a defined value.
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(TransitionPortalData, AnEntryThatFailsOrIsMissingFailsThePortal) {
    struct Case {
        const char* key;
        std::string value;
    };
    // Both areas and both movable flags are required, so a list with one entry fails just like one
    // with an unreadable entry. Here the second area has only its sceneId, and the last case gives
    // two move settings without content.
    const Case cases[] = {
        {"areaSettingList", "[" + test::areaText(1, 0) + R"(, {"sceneId": 2}])"},
        {"areaSettingList", "[" + test::areaText(1, 0) + "]"},
        {"movableList", "[true]"},
        {"movableList", "true"},
        {"moveSettingList", R"([{}, {}])"},
    };
    for (const Case& c : cases) {
        // Each case starts from a complete portal, so the one replaced member is the only possible
        // cause of the failure.
        rapidjson::Document json = parseJson(portalText(6, "Gate", 1, 0, 2, 3));
        setMember(json, c.key, c.value);
        LogCapture log;
        EXPECT_EQ(TransitionPortalData::create(json), nullptr) << c.key << " " << c.value;
        EXPECT_TRUE(log.contains("portal 6")) << c.key << " " << c.value;
    }
    // Here the missing member may be the id or the name itself, so the message is searched for the
    // key and not for "portal 6" as above.
    for (const char* key : {"id", "name", "folder", "reverseMoveSettingSame", "areaSettingList",
                            "movableList", "moveSettingList"}) {
        rapidjson::Document json = parseJson(portalText(6, "Gate", 1, 0, 2, 3));
        json.RemoveMember(key);
        LogCapture log;
        EXPECT_EQ(TransitionPortalData::create(json), nullptr) << key;
        EXPECT_TRUE(log.contains(key)) << key;
    }
}

TEST(TransitionPortalData, AFolderKeepsItsPortalsInFileOrder) {
    // The folder text has no area, movable or move setting lists: these are required of a portal
    // but not of a folder. Child 3 says it is no folder and lacks them, so it alone is dropped.
    const auto folder = TransitionPortalData::create(parseJson(
        R"({"id": 1, "name": "World 1", "folder": true, "children": [)" + portalText(9, "Late", 1, 0, 1, 1) +
        "," + R"({"id": 3, "name": "broken", "folder": false},)" + portalText(4, "Early", 1, 0, 1, 1) +
        "]}"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->getFolder());
    // 9 stays before 4, so the children are not sorted by id.
    EXPECT_EQ(idsOf(folder->getChildren()), (std::vector<int>{9, 4}));

    // A folder without a children member loads as an empty one.
    const auto empty =
        TransitionPortalData::create(parseJson(R"({"id": 2, "name": "Empty", "folder": true})"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getChildren().empty());
}

TEST(ProjectPortals, APortalInsideAFolderIsPlacedButNotFoundByIdOrName) {
    LogCapture log;
    const auto project =
        projectWithPortals("[" + portalText(1, "Top", 10, 0, 20, 0) +
                           R"(, {"id": 2, "name": "Folder", "folder": true, "children": [)" +
                           R"({"id": 3, "name": "Inner folder", "folder": true, "children": [)" +
                           portalText(4, "Nested", 10, 1, 30, 0) + "]}]}," +
                           R"({"id": 5, "name": "broken", "folder": false})" + "]");
    ASSERT_NE(project, nullptr);
    // Only the top level is listed. Portal 4 stays inside its folders, and the broken entry with
    // id 5 is gone.
    EXPECT_EQ(idsOf(project->getTransitionPortalList()), (std::vector<int>{1, 2}));
    // Elements count from 0, so the third entry is reported as element 2.
    EXPECT_TRUE(log.contains("portal (element 2) failed to load"));

    ASSERT_NE(project->getTransitionPortalData(1), nullptr);
    EXPECT_EQ(project->getTransitionPortalDataByName("Top"), project->getTransitionPortalData(1));
    // The flat lookups see the folder itself, not what it holds.
    EXPECT_NE(project->getTransitionPortalData(2), nullptr);
    EXPECT_EQ(project->getTransitionPortalData(4), nullptr);
    EXPECT_EQ(project->getTransitionPortalDataByName("Nested"), nullptr);

    // The scene-layer query walks into folders. Layer ids count from 1.
    std::vector<engine::RefPtr<TransitionPortalData>> placed;
    // The nested portal has its area A in scene 10 at layer index 1, which is layer id 2, so it is
    // found two folders down. The next query, for scene 30 and layer id 1, finds the same portal
    // through its area B at index 0.
    ProjectData::getPortalDataList(project->getTransitionPortalList(), 10, 2, placed);
    EXPECT_EQ(idsOf(placed), (std::vector<int>{4}));
    // Emptied between queries so that each comparison sees the result of its own query alone.
    placed.clear();
    ProjectData::getPortalDataList(project->getTransitionPortalList(), 30, 1, placed);
    EXPECT_EQ(idsOf(placed), (std::vector<int>{4}));
    placed.clear();
    ProjectData::getPortalDataList(project->getTransitionPortalList(), 10, 1, placed);
    EXPECT_EQ(idsOf(placed), (std::vector<int>{1}));
    placed.clear();
    ProjectData::getPortalDataList({}, 10, 1, placed);
    EXPECT_TRUE(placed.empty());
}

// Areas A and B both match scene 10, layer id 1. A query that added the portal once per matching
// area would return {1, 1}, and the caller would place it twice.
TEST(ProjectPortals, APortalWithBothAreasOnOneLayerIsPlacedOnce) {
    const auto project = projectWithPortals("[" + portalText(1, "Loop", 10, 0, 10, 0) + "]");
    ASSERT_NE(project, nullptr);
    std::vector<engine::RefPtr<TransitionPortalData>> placed;
    ProjectData::getPortalDataList(project->getTransitionPortalList(), 10, 1, placed);
    EXPECT_EQ(idsOf(placed), (std::vector<int>{1}));
}

TEST(ProjectPortals, TheProjectReadsItsFlow) {
    const auto project = ProjectData::create(
        parseJson(R"({"transitionFlow": {"flowScreenList": [)" + test::screenText(1, -1) + "," +
                  test::screenText(2, 7) + R"(], "flowLinkList": [)" +
                  test::flowLinkText(1, R"("screenIdPair": [1, 2])") +
                  R"(]}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
        "");
    ASSERT_NE(project, nullptr);
    ASSERT_NE(project->getTransitionFlow(), nullptr);
    // The screen with scene menu id -1 is taken as the start. Link 1 leads from it to screen 2,
    // which stands for scene 7.
    EXPECT_EQ(project->getTransitionFlow()->getStartSceneId(), 7);

    // A flow of another type reads as empty, with a warning.
    LogCapture log;
    // The flow is a number and the portal list an object. Neither fails the project: the flow
    // getter still gives an object that can be queried, and the portal list is empty.
    const auto odd = ProjectData::create(
        parseJson(
            R"({"transitionFlow": 3, "transitionPortalList": {}, "playerCharacter": [[], [], [], []]})"),
        "");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->getTransitionFlow()->getFlowLinkList().empty());
    EXPECT_TRUE(odd->getTransitionPortalList().empty());
    EXPECT_TRUE(log.contains("\"transitionFlow\""));
    EXPECT_TRUE(log.contains("\"transitionPortalList\""));
}

}  // namespace
}  // namespace zerv::data
