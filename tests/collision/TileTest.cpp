// Tiles and tilesets: set-up from the placed tile and the tileset, wall bits
// and physics bodies, corners, animation, GIF tilesets and the touch fields
// written by several wall passes at once.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/Subtile.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "scene/LayerPhysicsBitmask.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using tiletest::placed;
using tiletest::TestLayer;
using zerv::Subtile;
using zerv::Tile;
using zerv::Tileset;

// Checks tiles and tilesets against the small project that the base fixture writes to disk. SetUp
// loads that project, then builds a layer with id 2 and the plain tileset, and make() creates
// tiles from that tileset's texture for that layer. The tests compare what the tiles report with
// values worked out by hand from the project text. There a cell is looked up by y * 4 + x, so cell
// (3, 1) is entry 7 of the tile data and of the wall settings.
class TileTest : public tiletest::TileFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because sceneData() and tileset() below read the
        // project it loads.
        TileFixture::SetUp();
        layer = engine::makeRef<TestLayer>(sceneData(tiletest::SCENE), 2);
        plainSet = Tileset::create(tileset(tiletest::PLAIN), layer.get());
        // A fatal failure here makes gtest skip the test body, which would otherwise dereference a
        // null plainSet in make().
        ASSERT_TRUE(plainSet);
    }

    // Puts cell (x, y) of the plain tileset at column 3, row 2 of the layer. The visible size is a
    // fraction of the cell, so 0.25 in width keeps 8 of 32 pixels. The quarters string is a JSON
    // list of four half-tile pieces; when empty, the placed tile gets no such list.
    engine::RefPtr<Tile> make(int x, int y, const std::string& quarters = "", Size visible = Size(1, 1)) {
        auto data = placed(tiletest::PLAIN, x, y, 3, 2, quarters);
        return Tile::create(data.get(), plainSet->getTexture(), layer.get(), visible);
    }

    engine::RefPtr<TestLayer> layer;
    engine::RefPtr<Tileset> plainSet;
};

TEST_F(TileTest, SetUpTakesTheCellTheVisiblePartAndTheTileDataLook) {
    struct Case {
        const char* name;
        int x, y;
        std::string quarters;
        Size visible;
        Rect rect;
        Size contentSize;
        int opacity;
        engine::Color3B colour;
        int group;
        int groupBit;
    };
    const engine::Color3B white(255, 255, 255);
    // A rect starts at 32 times the cell, so (2, 1) gives (64, 32), and clipping shortens the rect
    // and the content size alike. Cell (1, 0) sets group 3 in its data, hence bit 1 << 3 = 8,
    // while group 0 gives bit 1. The quartered tile spans the whole 128 x 64 texture at opacity 0
    // and in white, as its children carry the look instead.
    const Case cases[] = {
        {"plain, no data", 2, 0, "", {1, 1}, {64, 0, 32, 32}, {32, 32}, 255, white, 0, 1},
        {"plain, with data", 1, 0, "", {1, 1}, {32, 0, 32, 32}, {32, 32}, 128, {10, 20, 30}, 3, 8},
        {"clipped right", 2, 1, "", {0.25f, 1}, {64, 32, 8, 32}, {8, 32}, 255, white, 0, 1},
        {"clipped bottom", 0, 0, "", {1, 0.5f}, {0, 0, 32, 16}, {32, 16}, 255, white, 0, 1},
        {"quartered", 1, 0, "[[0, 1], [2, 3], [4, 0], [6, 1]]", {1, 1}, {0, 0, 128, 64}, {32, 32}, 0, white, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Tile> tile = make(c.x, c.y, c.quarters, c.visible);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->getTilesetId(), tiletest::PLAIN);
        EXPECT_EQ(tile->getX(), c.x);
        EXPECT_EQ(tile->getY(), c.y);
        EXPECT_EQ(tile->getTileX(), 3);
        EXPECT_EQ(tile->getTileY(), 2);
        EXPECT_EQ(tile->getLayerId(), 2);
        EXPECT_EQ(tile->getsceneId(), tiletest::SCENE);
        EXPECT_EQ(tile->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(tile->getTileSize(), Size(32, 32));
        EXPECT_EQ(tile->getTextureRect(), c.rect);
        EXPECT_EQ(tile->getContentSize(), c.contentSize);
        EXPECT_EQ(tile->getOpacity(), c.opacity);
        EXPECT_EQ(tile->getColor(), c.colour);
        EXPECT_EQ(tile->getGroup(), c.group);
        EXPECT_EQ(tile->getGroupBit(), c.groupBit);
        EXPECT_FALSE(tile->getChangeState());
        EXPECT_EQ(tile->getPhysicsMargedTileX(), -1);
    }

    // Quarters: upper left, lower left, upper right, lower right, each
    // showing its own half-tile piece with the tile data's look.
    engine::RefPtr<Tile> tile = make(1, 0, "[[0, 1], [2, 3], [4, 0], [6, 1]]");
    ASSERT_EQ(tile->getChildrenCount(), 4u);
    struct Quarter {
        Vec2 position;
        int x, y;
    };
    // The JSON lists the quarters row by row, but the children go column by column, so the second
    // and third entries change places: [4, 0] is the second child, at the lower left. Positions
    // count y upwards, so the upper quarters lie at y = 16.
    const Quarter quarters[] = {{{0, 16}, 0, 1}, {{0, 0}, 4, 0}, {{16, 16}, 2, 3}, {{16, 0}, 6, 1}};
    for (size_t k = 0; k < 4; ++k) {
        auto* subtile = dynamic_cast<Subtile*>(tile->getChildren()[k].get());
        ASSERT_NE(subtile, nullptr) << k;
        EXPECT_EQ(subtile->getPosition(), quarters[k].position) << k;
        EXPECT_EQ(subtile->getX(), quarters[k].x) << k;
        EXPECT_EQ(subtile->getY(), quarters[k].y) << k;
        // Pieces are 16 pixels wide and high, so piece (2, 3) starts at (32, 48) in the texture.
        EXPECT_EQ(subtile->getTextureRect(), Rect(quarters[k].x * 16.0f, quarters[k].y * 16.0f, 16, 16)) << k;
        EXPECT_EQ(subtile->getOpacity(), 128) << k;
        EXPECT_EQ(subtile->getTilesetId(), tiletest::PLAIN) << k;
    }
}

TEST_F(TileTest, CornersAndCentreComeFromTheNodeAlone) {
    // Half the width is visible, so the tile is 16 x 32 and the expected values show that the
    // clipped size counts, not the full cell.
    engine::RefPtr<Tile> tile = make(2, 0, "", Size(0.5f, 1));
    tile->setPosition(Vec2(64, 32));
    zerv::Vertex4 corners;
    tile->convertToLayerSpaceVertex4(corners);
    // The order is upper left, upper right, lower right, lower left, with y upwards: the top edge
    // is 32 + 32 = 64 and the right edge 64 + 16 = 80.
    EXPECT_EQ(corners, zerv::Vertex4(Vec2(64, 64), Vec2(80, 64), Vec2(80, 32), Vec2(64, 32)));
    EXPECT_EQ(tile->convertToWorldSpaceRect(), Rect(64, 32, 16, 32));
    // This is the centre of the visible part: 64 + 16 / 2 = 72 and 32 + 32 / 2 = 48.
    EXPECT_EQ(tile->getAnchoredPosition(), Vec2(72, 48));
    // A parent's transform is not applied.
    auto parent = engine::Node::create();
    parent->setPosition(Vec2(1000, 1000));
    parent->addChild(tile.get());
    EXPECT_EQ(tile->convertToWorldSpaceRect(), Rect(64, 32, 16, 32));
}

TEST_F(TileTest, WallBitsAndBodies) {
    using Edge = std::pair<Vec2, Vec2>;
    struct Case {
        const char* name;
        int x, y;
        Size visible;
        int wallBits;
        std::vector<Edge> edges;  // offsets from the centre
        bool box;
        float restitution, friction;
    };
    // Edges are drawn in 1 pixel from the tile's border, so a 32 pixel side has a half length of
    // 16 - 1 = 15. Bit 1 is the upper wall and bit 4 the right one, which makes 5 both. Cells
    // without tile data use restitution 1 and friction 0.5; cell (1, 0) brings its own 0.5 and
    // 0.25.
    const Case cases[] = {
        {"full", 2, 0, {1, 1}, 15,
         {{{-15, 15}, {15, 15}}, {{-15, -15}, {-15, 15}}, {{15, -15}, {15, 15}}, {{-15, -15}, {15, -15}}}, true,
         1.0f, 0.5f},
        {"up and right", 3, 0, {1, 1}, 5, {{{-15, 15}, {15, 15}}, {{15, -15}, {15, 15}}}, false, 1.0f, 0.5f},
        {"up, tile data material", 1, 0, {1, 1}, 1, {{{-15, 15}, {15, 15}}}, false, 0.5f, 0.25f},
        // 1 pixel wide: the half width stays 0.5.
        {"one pixel wide", 3, 0, {1.0f / 32, 1}, 5, {{{-0.5f, 15}, {0.5f, 15}}, {{0.5f, -15}, {0.5f, 15}}}, false,
         1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Tile> tile = make(c.x, c.y, "", c.visible);
        EXPECT_EQ(tile->getWallBit(), c.wallBits);
        // The walls to build are passed in; here they are the tile's own, just checked against the
        // table.
        tile->setupPhysicsBody(c.wallBits);
        auto* body = tile->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isDynamic());
        EXPECT_FALSE(body->isGravityEnabled());
        EXPECT_FALSE(body->isRotationEnabled());
        EXPECT_EQ(body->getGroup(), -2);
        EXPECT_EQ(body->getContactTestBitmask(), 0x7fffffff);
        EXPECT_EQ(body->getCategoryBitmask(), 1 << 1);
        EXPECT_EQ(body->getCollisionBitmask(), 1 << 1);
        // The offset moves the body to the centre of the visible part, so the edges can be given
        // relative to it. For the one pixel tile it is (0.5, 16).
        EXPECT_EQ(body->getPositionOffset(), Vec2(tile->getContentSize().width / 2, 16));
        std::vector<Edge> edges;
        int boxes = 0;
        for (const auto& shape : body->getShapes()) {
            EXPECT_FLOAT_EQ(shape->getMaterial().restitution, c.restitution);
            EXPECT_FLOAT_EQ(shape->getMaterial().friction, c.friction);
            if (auto* edge = dynamic_cast<engine::PhysicsShapeEdgeSegment*>(shape.get())) {
                edges.emplace_back(edge->getPointA(), edge->getPointB());
                EXPECT_EQ(edge->getBorder(), 1.0f);
            } else if (auto* box = dynamic_cast<engine::PhysicsShapeBox*>(shape.get())) {
                ++boxes;
                EXPECT_EQ(box->getSize(), Size(30, 30));
            }
        }
        // Comparing the whole list also fixes the number of edges and their order: upper, left,
        // right, lower.
        EXPECT_EQ(edges, c.edges);
        // Only the tile with all four walls gets a solid box, 30 x 30, in addition to its edges.
        EXPECT_EQ(boxes, c.box ? 1 : 0);
    }

    // Past the wall setting list: no walls. A limit tile: all four.
    EXPECT_EQ(make(3, 1)->getWallBit(), 0);
    EXPECT_EQ(zerv::LimitTile::create(2, Size(32, 32))->getWallBit(), 15);

    // On the menu scene the bits lie 16 higher.
    auto menuLayer = engine::makeRef<TestLayer>(sceneData(zerv::data::SceneData::MENU_SCENE_ID), 2,
                                                zerv::SceneLayer::EnumType::Menu);
    auto data = placed(tiletest::PLAIN, 2, 0, 0, 0);
    engine::RefPtr<Tile> menuTile = Tile::create(data.get(), plainSet->getTexture(), menuLayer.get(), Size(1, 1));
    menuTile->setupPhysicsBody(15);
    // The same layer id 2 that gave bit 1 on the ordinary scene gives bit 1 + 16 = 17 here.
    EXPECT_EQ(menuTile->getPhysicsBody()->getCategoryBitmask(), 1 << 17);
}

TEST_F(TileTest, AnimationChoosesTheFrameByTimeAndMovesQuartersByWholeTiles) {
    // Cell (3, 1): frames (3, 1) for 30, (1, 0) for 60, (2, 1) for 30, in 1/300 s.
    engine::RefPtr<Tile> plain = make(3, 1);
    // These four pieces are the ones that make up cell (3, 1) itself, so at first the quartered
    // tile shows the same picture as the plain one.
    engine::RefPtr<Tile> quartered = make(3, 1, "[[6, 2], [7, 2], [6, 3], [7, 3]]");
    ASSERT_TRUE(plain->isNeedUpdate());
    struct Step {
        float dt;
        Vec2 cell;
    };
    // One round lasts 30 + 60 + 30 = 120 units, with the frame changing at 30 and at 90. Steps add
    // up: 0.05 s + 0.06 s is 0.11 s, or 33 units, which falls in the second frame.
    const Step steps[] = {
        {0.05f, {3, 1}},  // t = 15
        {0.06f, {1, 0}},  // 33
        {0.2f, {2, 1}},   // 93
        {0.1f, {3, 1}},   // 123 wraps to 3
    };
    for (const Step& step : steps) {
        plain->update(step.dt);
        quartered->update(step.dt);
        EXPECT_EQ(plain->getTextureRect(), Rect(step.cell.x * 32, step.cell.y * 32, 32, 32)) << plain->getDelta();
        // The upper-left quarter shows piece (6, 2) moved by the frame's
        // offset from the first frame, in whole tiles.
        auto* upperLeft = dynamic_cast<Subtile*>(quartered->getChildren()[0].get());
        // A tile is two pieces wide and high, hence the factor 2. For frame (1, 0) the offset is
        // (-4, -2), which turns piece (6, 2) into (2, 0).
        const float dx = 2 * (step.cell.x - 3);
        const float dy = 2 * (step.cell.y - 1);
        EXPECT_EQ(upperLeft->getTextureRect(), Rect((6 + dx) * 16, (2 + dy) * 16, 16, 16)) << plain->getDelta();
    }

    // Durations that add up to 0: the tile stays on its cell.
    engine::RefPtr<Tile> still = make(2, 1);
    ASSERT_TRUE(still->isNeedUpdate());
    still->update(1.0f);
    EXPECT_EQ(still->getTextureRect(), Rect(64, 32, 32, 32));
    EXPECT_FLOAT_EQ(still->getDelta(), 1.0f);

    // A removed tile and a tile without data do nothing.
    plain->setRemoveFlag(true);
    // The time is kept from before the call, since an unchanged delta is what shows that update()
    // returned early.
    const float delta = plain->getDelta();
    plain->update(1.0f);
    EXPECT_EQ(plain->getDelta(), delta);
    engine::RefPtr<Tile> bare = make(2, 0);
    EXPECT_FALSE(bare->isNeedUpdate());
    bare->update(1.0f);
    EXPECT_EQ(bare->getDelta(), 0.0f);
    // A tile with data but neither gimmick nor animation needs no update.
    EXPECT_FALSE(make(1, 0)->isNeedUpdate());
}

TEST_F(TileTest, AGifTilesetSwapsItsTextureOnlyOnNewFrames) {
    engine::RefPtr<Tileset> gif = Tileset::create(tileset(tiletest::GIF), layer.get());
    ASSERT_TRUE(gif);
    ASSERT_TRUE(gif->getGifAnimation());
    EXPECT_TRUE(gif->isNeedUpdate());
    EXPECT_FALSE(plainSet->isNeedUpdate());
    EXPECT_EQ(gif->getGifAnimation()->getFrameIndex(), 0);
    engine::Texture2D* texture = gif->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 32);
    // Set on the first frame's texture only; the loop below expects the textures swapped in later
    // to have it too.
    texture->setAliasTexParameters();

    struct Step {
        float dt;
        bool swapped;
    };
    // Each frame lasts 0.1 s. The running time is 0.05, 0.09, 0.11, 0.16 and 0.21 s, so it passes
    // a frame boundary at the third and fifth steps.
    const Step steps[] = {{0.05f, false}, {0.04f, false}, {0.02f, true}, {0.05f, false}, {0.05f, true}};
    for (const Step& step : steps) {
        // Version and texture are read before the update so that both can be compared after it:
        // they change together on a new frame and stay as they are otherwise.
        const uint32_t version = gif->getTextureAtlas()->getTextureVersion();
        engine::Texture2D* before = gif->getTexture();
        gif->update(step.dt);
        EXPECT_EQ(gif->getTextureAtlas()->getTextureVersion() != version, step.swapped);
        EXPECT_EQ(gif->getTexture() != before, step.swapped);
        // The map's nearest-pixel filtering stays.
        EXPECT_EQ(gif->getTexture()->getTexParameters().magFilter, static_cast<GLenum>(GL_NEAREST));
    }
}

TEST_F(TileTest, ATilesetWithoutItsPictureIsHiddenAndLogged) {
    std::vector<std::string> lines;
    auto previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    engine::RefPtr<Tileset> lost = Tileset::create(tileset(tiletest::MISSING), layer.get());
    // The sink writes to a local vector by reference, so the previous one is put back before that
    // vector goes out of scope, and ahead of the checks, where an ASSERT could leave the test
    // early.
    engine::Log::setSink(previous);
    // A missing picture still yields a tileset, only an invisible one; null comes back when there
    // is no tileset data, as the last check shows.
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->isVisible());
    bool named = false;
    for (const std::string& line : lines) named = named || line.find("\"gone\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_FALSE(Tileset::create(nullptr, layer.get()));
}

// Four threads add 1000 touches each to one tile, so an increment lost between two threads would
// leave the count below 4000. The flags are only ever set to true here, so the order of the
// threads does not matter.
TEST_F(TileTest, TouchFieldsCountEveryWallPass) {
    engine::RefPtr<Tile> tile = make(2, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&tile] {
            for (int i = 0; i < 1000; ++i) {
                tile->incrementTouchCount();
                tile->setTouchTrigger(true);
                tile->setTouchAttackBox(true);
                tile->setObjectOverlapped(true);
            }
        });
    }
    // Joining comes before the reads so that all the writes are finished and visible, and before
    // the tile, which the threads use by reference, is released.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(tile->getTouchCount(), 4000);
    EXPECT_TRUE(tile->getTouchTrigger());
    EXPECT_TRUE(tile->getTouchAttackBox());
    EXPECT_TRUE(tile->getObjectOverlapped());
}

}  // namespace
