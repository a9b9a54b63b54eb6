/*
 * Builds scene layers from a test project and checks what a finished layer holds: its tile maps,
 * fixed child nodes, portals, slopes and placed objects, and what is left after it ends. Scene
 * data is changed before a build, since the layer is shaped by that data while it is being
 * created. Menu layers take another creation path with their own size and camera mask. The last
 * test covers the free functions that turn a layer and scene id into a physics bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "collision/TileMap.h"
#include "engine/physics/PhysicsBody.h"
#include "scene/LayerPhysicsBitmask.h"

namespace {

using layertest::LayerFixture;
using zerv::SceneLayer;

class SceneLayerBuildTest : public LayerFixture {};

// Looping along one axis adds a copy on either side, three maps in all; looping along both adds
// the corners too, nine in all. The original comes first at the origin and is the only visible
// one, and the order of the copies is fixed.
TEST_F(SceneLayerBuildTest, ALoopingSceneGetsHiddenTileMapCopiesAroundTheVisibleOne) {
    struct Case {
        bool vertical;
        bool horizontal;
        std::vector<engine::Vec2> positions;
    };
    // Scene 1 is 1280 x 480.
    const float w = 1280.0f;
    const float h = 480.0f;
    const std::vector<Case> cases = {
        {false, false, {{0, 0}}},
        {true, false, {{0, 0}, {0, h}, {0, -h}}},
        {false, true, {{0, 0}, {w, 0}, {-w, 0}}},
        {true, true, {{0, 0}, {0, h}, {0, -h}, {w, 0}, {-w, 0}, {-w, h}, {-w, -h}, {w, h}, {w, -h}}},
    };
    engine::RefPtr<zerv::Scene> scene = currentScene();
    for (const Case& c : cases) {
        // The flags are set on the shared scene data, so a new layer is built for each case after
        // they change.
        sceneData(1)->setVerticalLoop(c.vertical);
        sceneData(1)->setHorizontalLoop(c.horizontal);
        engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
        ASSERT_TRUE(layer);
        const auto& maps = layer->getTileMapList();
        ASSERT_EQ(maps.size(), c.positions.size()) << c.vertical << c.horizontal;
        for (size_t i = 0; i < maps.size(); ++i) {
            EXPECT_EQ(maps[i]->getPosition(), c.positions[i]) << i;
            EXPECT_EQ(maps[i]->isVisible(), i == 0) << i;
            EXPECT_EQ(maps[i]->getParent(), layer->getTileMapNode());
            // Columns of the tile width (32), rows of the tile height (16).
            EXPECT_EQ(maps[i]->getTileMapWidth(), 40);
            EXPECT_EQ(maps[i]->getTileMapHeiht(), 30);
        }
    }
}

TEST_F(SceneLayerBuildTest, AProjectWithoutTileWidthGetsAnEmptyGridAndALogLine) {
    std::string text = layertest::layerProject();
    const std::string tileWidth = R"("tileWidth": 32)";
    // The searched text must match the project's spelling exactly: if it were not found, replace()
    // would throw for a position past the end.
    text.replace(text.find(tileWidth), tileWidth.size(), R"("tileWidth": 0)");
    project = scenetest::makeProject(text);
    manager->setProjectData(project);
    // The play data is made again from the changed project, so that it does not belong to the one
    // the fixture loaded.
    manager->setPlayData(zerv::data::PlayData::create(project.get()));
    engine::RefPtr<zerv::Scene> scene = currentScene();
    // Capturing starts before the build, because the line is logged during it.
    scenetest::LogCapture log;
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
    ASSERT_TRUE(layer);
    // One missing dimension empties the whole grid: the rows are 0 as well, although the tile
    // height is still 16.
    EXPECT_EQ(layer->getTileMapList()[0]->getTileMapWidth(), 0);
    EXPECT_EQ(layer->getTileMapList()[0]->getTileMapHeiht(), 0);
    EXPECT_TRUE(log.contains("tile size is 0 x 16"));
}

TEST_F(SceneLayerBuildTest, AMenuLayerHasOneTileMapOfItsOwnSizeAndDrawsItsNodesWithTheMenuCamera) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    // The scene behind the menu loops vertically, yet the menu layer must still get a single tile
    // map.
    sceneData(1)->setVerticalLoop(true);
    zerv::data::SceneData* menu = sceneData(zerv::Scene::MENU_SCENE_ID);
    engine::RefPtr<SceneLayer> layer =
        SceneLayer::createMenu(scene.get(), menu, 1, engine::Size(100, 64), false);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getType(), SceneLayer::EnumType::Menu);
    ASSERT_EQ(layer->getTileMapList().size(), 1u);
    // Partial tiles are rounded up: 100 / 32 is 3.125 and gives 4 columns, while 64 / 16 gives
    // exactly 4 rows.
    EXPECT_EQ(layer->getTileMapList()[0]->getTileMapWidth(), 4);
    EXPECT_EQ(layer->getTileMapList()[0]->getTileMapHeiht(), 4);
    EXPECT_FALSE(layer->getFirstFrame());

    // Its placed object is made; its start point places no player.
    ASSERT_EQ(layer->getObjectList().size(), 1u);
    EXPECT_EQ(layer->getObjectList()[0]->getScenePartsId(), 40u);
    EXPECT_TRUE(layer->getPortalObjectList().empty());

    // The cast gives all elements of the braced list one type, which the loop needs.
    for (engine::Node* node : {layer->getTileMapNode(), static_cast<engine::Node*>(layer->getObjectSetNode()),
                               layer->getObjectFrontNode(), layer->getAdditiveParticleNode()})
        EXPECT_EQ(node->getCameraMask(), SceneLayer::MENU_CAMERA_MASK);
    // The child is attached before the parent joins the layer, so the check below shows that the
    // mask reaches nodes further down and not only the one added.
    auto added = engine::Node::create();
    added->addChild(engine::Node::create().get());
    layer->addChild(added.get(), 3, std::string("extra"));
    EXPECT_EQ(added->getCameraMask(), SceneLayer::MENU_CAMERA_MASK);
    EXPECT_EQ(added->getChildren()[0]->getCameraMask(), SceneLayer::MENU_CAMERA_MASK);

    // A scene layer's nodes keep the default camera.
    engine::RefPtr<SceneLayer> front = buildLayer(scene.get());
    auto plain = engine::Node::create();
    front->addChild(plain.get(), 0, 5);
    EXPECT_EQ(plain->getCameraMask(), 1);
}

// Goes through one complete build of layer 1 and then of layer 2. The order of child nodes,
// objects and ids is part of what is checked, so a change in the building order fails here even if
// the same things are made.
TEST_F(SceneLayerBuildTest, ALayerBuildsItsNodesPartsAndPlacedObjectsInOrder) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getScene(), scene.get());
    EXPECT_EQ(layer->getLayerData(), sceneData(1)->getLayer(1));
    EXPECT_EQ(layer->getContentSize(), engine::Size(1280, 480));
    EXPECT_TRUE(layer->getFirstFrame());
    EXPECT_EQ(layer->getActiveFlg(), 1);
    EXPECT_TRUE(layer->getIsVisible());
    EXPECT_FLOAT_EQ(layer->getAlphaValue()->getValue(), 255.0f);
    EXPECT_EQ(layer->getPositionValue()->getValue(), engine::Vec2::ZERO);

    // The tile-map node first at z 0, then the object-set, front and
    // particle nodes at z 1 in that order.
    const auto& children = layer->getChildren();
    // Guards the four index reads that follow.
    ASSERT_GE(children.size(), 4u);
    EXPECT_EQ(children[0].get(), layer->getTileMapNode());
    EXPECT_EQ(children[1].get(), layer->getObjectSetNode());
    EXPECT_EQ(children[2].get(), layer->getObjectFrontNode());
    EXPECT_EQ(children[3].get(), layer->getAdditiveParticleNode());
    EXPECT_EQ(children[0]->getLocalZOrder(), 0);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(children[i]->getLocalZOrder(), 1);
    // Four nodes, then the tile map (which has no nodes of its own yet).
    EXPECT_EQ(layer->getInitChildrenCount(), 5);

    // End A of portal 7 lies on this layer; B is in scene 2.
    ASSERT_EQ(layer->getPortalObjectList().size(), 1u);
    // A portal end is made only on the layer it lies on: layer 1 gets this one, and layer 2
    // further down gets none.
    EXPECT_EQ(layer->getPortalObjectList()[0]->getId(), 7);
    EXPECT_EQ(layer->getPortalObjectList()[0]->getPortalType(), 0);
    EXPECT_EQ(layer->getPortalObjectList()[0]->getParent(), layer.get());

    // Players at the two start points, then the placed objects whose appear
    // condition holds, in part order; ids count from 0.
    std::vector<uint32_t> parts;
    std::vector<int> ids;
    // Ids, parts, parent and layer id are read from the list of created objects; its size is
    // compared with the full object list afterwards.
    for (const auto& object : layer->getCreateObjectList()) {
        parts.push_back(object->getScenePartsId());
        ids.push_back(object->getId());
        EXPECT_EQ(object->getParent(), layer->getObjectSetNode());
        EXPECT_EQ(object->getLayerId(), 1);
    }
    using namespace layertest;
    EXPECT_EQ(parts, (std::vector<uint32_t>{START_A, START_B, PART_ALWAYS, PART_RETURNER, PART_SUMMONED,
                                            PART_GONE}));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The next id to give out. Six objects took 0 to 5, and the parts that were not made used up
    // none.
    EXPECT_EQ(layer->getObjectId(), 6);
    EXPECT_EQ(layer->getObjectList().size(), layer->getCreateObjectList().size());
    // Out of view, never by itself: waiting.
    EXPECT_EQ(uncreatedParts(*layer), (std::vector<uint32_t>{PART_WATCHER, PART_NEVER, PART_VIEW_RETURNER}));
    EXPECT_TRUE(layer->isExist());

    // Layer 2: the slopes and the loop course, each a child of the layer.
    engine::RefPtr<SceneLayer> back = buildLayer(scene.get(), 2);
    ASSERT_EQ(back->getSlopeList().size(), 2u);
    ASSERT_EQ(back->getLoopCourseList().size(), 1u);
    EXPECT_EQ(back->getSlopeList()[0]->getLayerId(), 2);
    EXPECT_EQ(back->getSlopeList()[1]->getParent(), back.get());
    // The two slopes meet at (100, 50): the path runs on from the first into
    // the second, each with its static edge.
    const zerv::Slope* first = back->getSlopeList()[0].get();
    const zerv::Slope* second = back->getSlopeList()[1].get();
    // The link is checked from both sides, since each slope keeps its own pointer and its own flag
    // for moving on.
    EXPECT_EQ(first->getConnectEndSlope(), second);
    EXPECT_TRUE(first->getCanMoveEndSlope());
    EXPECT_EQ(second->getConnectStartSlope(), first);
    EXPECT_TRUE(second->getCanMoveStartSlope());
    EXPECT_NE(first->getPhysicsBody(), nullptr);
    EXPECT_NE(second->getPhysicsBody(), nullptr);
    EXPECT_EQ(back->getLoopCourseList()[0]->getId(), 62);
    EXPECT_EQ(back->getLoopCourseList()[0]->getParent(), back.get());
    EXPECT_TRUE(back->getPortalObjectList().empty());
}

// Replaces the static factory with one that returns an empty reference. The build has to go on
// past every failure, for start points and placed parts alike, and still return a layer.
TEST_F(SceneLayerBuildTest, AFactoryThatMakesNothingSkipsThatPartWithALogLine) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    // Set before the build, as the layer calls the factory while it is being created.
    zerv::Object::setCreateWithSceneDataAndScenePartObjectData(
        [](SceneLayer*, zerv::data::ScenePartObjectData*, int) { return engine::RefPtr<zerv::Object>(); });
    scenetest::LogCapture log;
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->getObjectList().empty());
    // Its tile map still holds the scene's limit tiles.
    EXPECT_TRUE(layer->isExist());
    EXPECT_TRUE(log.contains("placed part 20 cannot be made"));
    EXPECT_TRUE(log.contains("start point 10"));
    // Failed creations do not use up an id.
    EXPECT_EQ(layer->getObjectId(), 0);
}

// A missing scene or missing scene data gives a null result instead of a half-built layer.
TEST_F(SceneLayerBuildTest, ALayerNeedsASceneAndSceneData) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    EXPECT_EQ(SceneLayer::create(nullptr, sceneData(1), 1, false, false, 0), nullptr);
    EXPECT_EQ(SceneLayer::create(scene.get(), nullptr, 1, false, false, 0), nullptr);
    EXPECT_EQ(SceneLayer::createMenu(nullptr, sceneData(1), 1, engine::Size(1, 1), false), nullptr);
}

// Ending the layer has to take the objects out of every list and off their parent node, without
// treating them as objects that may come back later.
TEST_F(SceneLayerBuildTest, EndRemovesEveryObjectAndRecordsNoReappearance) {
    engine::RefPtr<zerv::Scene> scene = currentScene();
    engine::RefPtr<SceneLayer> layer = buildLayer(scene.get());
    // These references keep the objects alive after the layer lets go of them, so that their
    // counters can still be read.
    std::vector<engine::RefPtr<zerv::Object>> objects(layer->getObjectList().begin(),
                                                      layer->getObjectList().end());
    ASSERT_FALSE(objects.empty());
    layer->end();
    EXPECT_TRUE(layer->getObjectList().empty());
    EXPECT_TRUE(layer->getCreateObjectList().empty());
    EXPECT_EQ(layer->getObjectSetNode()->getChildrenCount(), 0u);
    // Exactly 1: each object is finalized, and not a second time by another list.
    for (const auto& object : objects) EXPECT_EQ(LayerFixture::asLayerObject(object.get())->finalized, 1);
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
    // None of the manager's three records may gain an entry, because the objects left with their
    // layer.
    EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty());
    EXPECT_TRUE(manager->getCommandReappearObjectList().empty());
    EXPECT_TRUE(manager->getNotReappearObjectList().empty());
}

// The bit number is the layer id minus 1, plus 16 in the menu scene, taken modulo 32. For 9999 in
// the menu that is 10014, which leaves 30; for 99999 it is 100014, which leaves 14. Ids below 1
// wrap upwards: 0 gives bit 31 and -31 gives bit 0, so a plain C++ remainder, negative for such
// ids, would not do.
TEST(LayerPhysicsBitmask, OneBitPerLayerSixteenHigherInTheMenuSceneWrappingAt32) {
    constexpr int MENU = zerv::data::SceneData::MENU_SCENE_ID;
    struct Case {
        int layerId;
        int sceneId;
        uint32_t bit;
    };
    const Case cases[] = {
        {1, 1, 1u},
        {2, 1, 2u},
        {16, 5, 1u << 15},
        {32, 1, 1u << 31},
        {33, 1, 1u},
        {0, 1, 1u << 31},
        {1, MENU, 1u << 16},
        {16, MENU, 1u << 31},
        {17, MENU, 1u},
        {9999, MENU, 1u << 30},
        {99999, MENU, 1u << 14},
        {-31, 1, 1u},
    };
    for (const Case& c : cases) {
        // Compared as unsigned, since bit 31 is the sign bit of a 32-bit int.
        EXPECT_EQ(static_cast<uint32_t>(zerv::getLayerPhysicsBitmask(c.layerId, c.sceneId)), c.bit)
            << c.layerId << " " << c.sceneId;
    }

    auto node = engine::Node::create();
    zerv::setLayerPhysicsBitmask(node.get(), 3, 1);  // no body: nothing happens
    auto body = engine::PhysicsBody::createBox(engine::Size(4, 4));
    node->setPhysicsBody(body.get());
    // The category and the collision mask both get the one bit, so the body is set to collide with
    // bodies of its own layer's bit.
    zerv::setLayerPhysicsBitmask(node.get(), 9999, MENU);
    EXPECT_EQ(static_cast<uint32_t>(body->getCategoryBitmask()), 1u << 30);
    EXPECT_EQ(static_cast<uint32_t>(body->getCollisionBitmask()), 1u << 30);
}

}  // namespace
