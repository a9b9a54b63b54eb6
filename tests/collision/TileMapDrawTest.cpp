// A layer's tile map drawn for real: each cell shows its tileset piece,
// quartered tiles their four pieces, clipped tiles only their visible part.

#include <gtest/gtest.h>

#include "TileTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/GLTestWindow.h"

namespace {

using testsupport::GLTestWindow;
using tiletest::pieceColour;

class TileMapDrawTest : public tiletest::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        // A scene of 112 x 80: the last column and row show half a tile.
        std::string text = tiletest::project();
        text.replace(text.find(R"("screenWidth": 128, "screenHeight": 96)"), 38,
                     R"("screenWidth": 112, "screenHeight": 80)");
        loadProject(text);
        if (!GLTestWindow::attach(112, 80, 112, 80)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        TileFixture::TearDown();
    }

    engine::RefPtr<engine::Scene> scene;
};

TEST_F(TileMapDrawTest, CellsQuartersAndClippedTilesShowTheirPieces) {
    zerv::TileMap::TileList tiles = {
        tiletest::placed(tiletest::PLAIN, 1, 1, 0, 0),
        tiletest::placed(tiletest::PLAIN, 0, 0, 1, 0, "[[0, 0], [5, 1], [2, 3], [7, 3]]"),
        tiletest::placed(tiletest::PLAIN, 0, 1, 3, 2),
    };
    auto layer = engine::makeRef<tiletest::TestLayer>(sceneData(tiletest::SCENE), 1);
    engine::RefPtr<zerv::TileMap> map = zerv::TileMap::create(tiles, layer.get());
    ASSERT_TRUE(map);
    scene->addChild(map.get());
    engine::Director::getInstance()->mainLoop();

    struct Probe {
        int x, y;  // window pixel, from the bottom
        engine::Color4B colour;
    };
    const Probe probes[] = {
        // Cell (1, 1) at the top-left: its four pieces.
        {8, 72, pieceColour(2, 2)},
        {24, 72, pieceColour(3, 2)},
        {8, 56, pieceColour(2, 3)},
        {24, 56, pieceColour(3, 3)},
        // The quartered tile: upper left, upper right, lower left, lower right.
        {40, 72, pieceColour(0, 0)},
        {56, 72, pieceColour(5, 1)},
        {40, 56, pieceColour(2, 3)},
        {56, 56, pieceColour(7, 3)},
        // The clipped corner tile shows only the top-left piece of cell (0, 1).
        {104, 8, pieceColour(0, 2)},
    };
    for (const Probe& p : probes) {
        const engine::Color4B got = GLTestWindow::readPixel(p.x, p.y);
        EXPECT_EQ(got, p.colour) << p.x << ", " << p.y << ": " << int(got.r) << " " << int(got.g) << " "
                                 << int(got.b);
    }
    // Empty cells and the limit tiles draw nothing.
    for (const auto& [x, y] : {std::pair{72, 24}, std::pair{8, 8}, std::pair{104, 40}})
        EXPECT_NE(GLTestWindow::readPixel(x, y).b, 200) << x << ", " << y;
}

}  // namespace
