// An object's player drawn through its render chain: what the screen shows
// with a filter on the player.
#include <gtest/gtest.h>

#include <vector>

#include "PlayerTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "presentation/RenderTextureCtrl.h"
#include "support/GLTestWindow.h"

namespace {

using playertest::STAND;
using testsupport::GLTestWindow;
using zerv::Player;

constexpr float kFrame = 1.0f / 60.0f;

class PlayerShaderTest : public playertest::PlayerFixture {};

int count(const std::vector<engine::Color4B>& screen, const engine::Color4B& colour) {
    int n = 0;
    for (const engine::Color4B& c : screen) {
        if (std::abs(c.r - colour.r) <= 2 && std::abs(c.g - colour.g) <= 2 && std::abs(c.b - colour.b) <= 2)
            ++n;
    }
    return n;
}

TEST_F(PlayerShaderTest, AMonochromeFilterShowsThePlayerInGrey) {
    if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    engine::RefPtr<Player> player = makePlayer();
    scene->addChild(player.get());
    player->setPosition(160.0f, 120.0f, false);
    player->play(STAND, 1, false, false);  // cell 1: blue left half, green right half

    // Before the filter the cell shows in its colours.
    player->update(kFrame);
    engine::Director::getInstance()->mainLoop();
    std::vector<engine::Color4B> screen = GLTestWindow::readPixels(0, 0, 320, 240);
    EXPECT_GT(count(screen, playertest::BLUE), 100);

    ASSERT_TRUE(player->setShader(Player::ShaderKind::ColorGray, 1.0f, 0.0f));
    for (int i = 0; i < 2; ++i) {
        player->update(kFrame);
        engine::Director::getInstance()->mainLoop();
    }
    screen = GLTestWindow::readPixels(0, 0, 320, 240);
    const engine::Color4B greyBlue{29, 29, 29, 255};      // 0.114 of blue
    const engine::Color4B greyGreen{150, 150, 150, 255};  // 0.587 of green
    EXPECT_EQ(count(screen, playertest::BLUE), 0);
    EXPECT_EQ(count(screen, playertest::GREEN), 0);
    EXPECT_EQ(count(screen, greyBlue), 16 * 32);
    EXPECT_EQ(count(screen, greyGreen), 16 * 32);

    // Removed over 0 s: the cell shows in its colours again.
    player->removeShader(Player::ShaderKind::ColorGray, 0.0f);
    for (int i = 0; i < 3; ++i) {
        player->update(kFrame);
        engine::Director::getInstance()->mainLoop();
    }
    EXPECT_EQ(player->getShader(Player::ShaderKind::ColorGray), nullptr);
    screen = GLTestWindow::readPixels(0, 0, 320, 240);
    EXPECT_EQ(count(screen, playertest::BLUE), 16 * 32);
}

// A player that goes takes its shaders with it, also one whose fade-out is
// still running or was never stepped (the player's own teardown fades every
// shader out over 0 s): the test's reference is then the shader's last.
TEST_F(PlayerShaderTest, ThePlayersShadersGoWithItWhateverFadeIsPending) {
    struct Case {
        const char* name;
        bool removeFirst;
        float fadeSeconds;
    };
    for (const Case& c : {Case{"no fade", false, 0.0f}, Case{"a fade not yet stepped", true, 0.0f},
                          Case{"a fade half run", true, 1.0f}}) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<Player> player = makePlayer();
        player->play(STAND, 1, false, false);
        engine::RefPtr<zerv::Shader> shader(player->setShader(Player::ShaderKind::ColorGray, 1.0f, 0.0f));
        ASSERT_TRUE(shader);
        player->update(kFrame);
        if (c.removeFirst) {
            player->removeShader(Player::ShaderKind::ColorGray, c.fadeSeconds);
            if (c.fadeSeconds > 0.0f) player->update(kFrame);
        }
        player = nullptr;
        EXPECT_EQ(shader->getReferenceCount(), 1u);
    }
}

}  // namespace
