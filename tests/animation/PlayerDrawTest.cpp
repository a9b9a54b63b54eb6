// A player drawn for real: the frame's cell lands below and right of the
// player's position, mirrored when the player is flipped.

#include <gtest/gtest.h>

#include <string>

#include "PlayerTestSupport.h"
#include "animation/Player.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/GLTestWindow.h"

namespace playertest {
namespace {

using testsupport::GLTestWindow;

class PlayerDrawTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        if (!GLTestWindow::attach(64, 64, 64, 64)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        PlayerFixture::TearDown();
    }

    engine::RefPtr<engine::Scene> scene;
};

TEST_F(PlayerDrawTest, TheFramesCellIsDrawnWhereThePlayerStandsMirroredWhenFlipped) {
    // Cell (1, 0) of the sheet: blue left half, green right half.
    struct Case {
        engine::Vec2 position;
        float scaleX;
        engine::Color4B left, right;  // at window x 20 and 44
    };
    const Case cases[] = {
        {{16.6f, 48.9f}, 1.0f, BLUE, GREEN},  // drawn on whole pixels: (16, 48)
        {{48.0f, 48.0f}, -1.0f, GREEN, BLUE},
    };
    for (const Case& c : cases) {
        engine::RefPtr<zerv::Player> player = makePlayer();
        player->play(STAND, 1, false, false);
        player->setPosition(c.position, false);
        player->setScale(c.scaleX, 1.0f);
        scene->addChild(player.get());
        engine::Director::getInstance()->mainLoop();
        const std::string label = std::to_string(c.scaleX);
        EXPECT_EQ(GLTestWindow::readPixel(20, 32), c.left) << label;
        EXPECT_EQ(GLTestWindow::readPixel(44, 32), c.right) << label;
        EXPECT_NE(GLTestWindow::readPixel(20, 12), c.left) << label << ": nothing below the cell";
        EXPECT_EQ(GLTestWindow::readPixel(20, 52), GLTestWindow::readPixel(2, 2)) << label << ": nothing above it";
        scene->removeChild(player.get(), true);
    }
}

}  // namespace
}  // namespace playertest
