// The display node of an object's animation: which concrete player a
// resource makes, positions, keep-time plays, recorded plays, the turn and
// flips of auto-generated directions, and the action sprites' fades.

#include "animation/Player.h"

#include <gtest/gtest.h>

#include <string>

#include "PlayerTestSupport.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/GifPlayer.h"
#include "animation/PlayerSprite.h"

namespace playertest {
namespace {

using zerv::BasePlayer;
using zerv::Player;

// Drives a player through plays, moves, turns and frame updates, and reads the results back from
// the player and the nodes below it. A test first makes a player, after loading another project
// where the settings matter, and then calls play, which creates the concrete player for the
// motion's resource. Animation time, sprite fades and shader fades advance only through update,
// here one sixtieth of a second a call, so the expected values follow from counting calls. Several
// checks depend on the calls before them, because the player keeps its last rotation, its recorded
// play and its running fades.
constexpr float kFrame = 1.0f / 60.0f;

class PlayerTest : public PlayerFixture {};

TEST_F(PlayerTest, TheResourceChoosesTheConcretePlayerAndTheRenderTextureSize) {
    struct Case {
        int motion;
        int gifSide;
        BasePlayer::Type type;
        float renderTextureSide;
        engine::Size contentSize;
    };
    // An image player takes the larger side of its cell and ignores gifSide. For a GIF the side is
    // rounded up to a power of two: 5 gives 8, 100 gives 128, while 128 stays as it is and 0 gives
    // no size.
    const Case cases[] = {
        {STAND, 5, BasePlayer::Type::Image, 32, {32, 32}},  // the cell's larger side
        {UNCUT, 5, BasePlayer::Type::Image, 64, {64, 32}},  // counts below 1 count as 1
        {GIF, 0, BasePlayer::Type::Gif, 0, {5, 3}},
        {GIF, 5, BasePlayer::Type::Gif, 8, {5, 3}},
        {GIF, 100, BasePlayer::Type::Gif, 128, {5, 3}},
        {GIF, 128, BasePlayer::Type::Gif, 128, {5, 3}},
        {SPRITES, 5, BasePlayer::Type::None, 0, {0, 0}},  // no data file beside pack.sspj
    };
    for (const Case& c : cases) {
        // Loaded before the player is made, so that the play below works with this case's GIF
        // side.
        loadProject(0, c.gifSide);
        engine::RefPtr<Player> player = makePlayer();
        player->play(c.motion, 1, false, false);
        const std::string label = std::to_string(c.motion) + "/" + std::to_string(c.gifSide);
        EXPECT_EQ(player->getType(), c.type) << label;
        EXPECT_EQ(player->getRenderTextureSize(), engine::Size(c.renderTextureSide, c.renderTextureSide)) << label;
        EXPECT_EQ(player->getContentSize(), c.contentSize) << label;
        // The two getters must agree: either both give a player or both give null.
        EXPECT_EQ(player->getBasePlayer() != nullptr, player->getNodePlayer() != nullptr) << label;
        // Without a concrete player the getters still answer, with -1, null or 0, so callers can
        // ask before anything is shown.
        if (c.type == BasePlayer::Type::None) {
            EXPECT_EQ(player->getCurrentActionNo(), -1);
            EXPECT_EQ(player->getCurrentResourceInfoId(), -1);
            EXPECT_EQ(player->getCurrentDirectionData(), nullptr);
            EXPECT_EQ(player->getTimelineCountMax(0), 0);
        } else {
            EXPECT_EQ(player->getCurrentActionNo(), c.motion) << label;
            EXPECT_EQ(player->getNodePlayer()->getParent(), player->getVisibleCtrlNode()) << label;
        }
    }

    // Another resource replaces the concrete player; a negative motion
    // removes it.
    engine::RefPtr<Player> player = makePlayer();
    player->play(STAND, 1, false, false);
    // Kept only to compare addresses: a play that changes just the direction must not build a new
    // concrete player.
    BasePlayer* image = player->getBasePlayer();
    player->play(STAND, 2, false, false);
    EXPECT_EQ(player->getBasePlayer(), image) << "same sheet, same player";
    player->play(GIF, 1, false, false);
    EXPECT_EQ(player->getType(), BasePlayer::Type::Gif);
    player->play(-1, 1, false, false);
    EXPECT_EQ(player->getBasePlayer(), nullptr);
    EXPECT_EQ(player->getVisibleCtrlNode()->getChildrenCount(), 0u);
}

TEST_F(PlayerTest, TheNodeStandsOnWholePixelsAndThePositionStaysExact) {
    engine::RefPtr<Player> player = makePlayer();
    struct Case {
        engine::Vec2 position;
        bool keepNode;
        engine::Vec2 node;
    };
    // The node's position is cut towards zero, not rounded down: -3.2 gives -3 and -0.5 gives 0.
    // The cases share one player, so their order matters: the last one expects the (0, 0) left by
    // the case before it.
    const Case cases[] = {
        {{10.7f, -3.2f}, false, {10, -3}},
        {{-0.5f, 0.9f}, false, {0, 0}},
        {{40.25f, 7.75f}, true, {0, 0}},  // the node stays where it was
    };
    for (const Case& c : cases) {
        player->setPosition(c.position, c.keepNode);
        EXPECT_EQ(player->getPosition(), c.position);
        EXPECT_EQ(player->getDispPosition(), c.node);
    }
    player->setPosition(10.7f, -3.2f, false);
    // addPosition returns the position from before the move. The step is added to the exact
    // position, giving (11.7, -2.2), and the node is then cut to (11, -2); adding to the node's
    // whole pixels would lose the 0.7.
    EXPECT_EQ(player->addPosition({1.0f, 1.0f}), engine::Vec2(10.7f, -3.2f));
    EXPECT_FLOAT_EQ(player->getPosition().x, 11.7f);
    EXPECT_EQ(player->getDispPosition(), engine::Vec2(11, -2));
}

TEST_F(PlayerTest, KeepTimeGoesOnFromTheSameMotionsTimeAndDirectionOfTravel) {
    struct Case {
        int motion;
        float played;  // seconds before the direction changes
        bool reversing;
    };
    // Bounce turns back at 0.4 s: at 0.5 s it runs backwards from 0.3 s.
    const Case cases[] = {{STAND, 0.3f, false}, {BOUNCE, 0.5f, true}};
    for (const Case& c : cases) {
        engine::RefPtr<Player> player = makePlayer();
        player->play(c.motion, 1, false, false);
        // Adding 0.5 before the cast rounds to the nearest frame count, so 0.3 s is 18 updates and
        // 0.5 s is 30 even if the float product falls just short.
        for (int i = 0; i < static_cast<int>(c.played * 60.0f + 0.5f); ++i) player->update(kFrame);
        const zerv::AnimationMotion* before = player->getBasePlayer()->getCurrentAnimationMotion();
        // Time and direction of travel are read before the next play, since that play starts a
        // motion anew and the current one has to be fetched again afterwards.
        const float elapsed = before->getElapsedTime();
        ASSERT_EQ(before->getReversing(), c.reversing) << c.motion;

        player->play(c.motion, 2, true, false);
        const zerv::AnimationMotion* after = player->getBasePlayer()->getCurrentAnimationMotion();
        EXPECT_EQ(player->getCurrentDirectionNo(), 2) << c.motion;
        // Fast-forwarded in whole frames: at most one frame further.
        EXPECT_NEAR(after->getElapsedTime(), elapsed, kFrame + 1e-4f) << c.motion;
        EXPECT_EQ(after->getReversing(), c.reversing) << c.motion;

        // Without keepTime, or for another motion, it starts over.
        player->play(c.motion, 1, false, false);
        EXPECT_EQ(player->getBasePlayer()->getCurrentAnimationMotion()->getElapsedTime(), 0.0f) << c.motion;
    }
}

TEST_F(PlayerTest, WhileContinuingOnlyTheLastPlayIsKeptAndPlayedOnce) {
    engine::RefPtr<Player> player = makePlayer();
    player->play(STAND, 1, false, false);
    player->continuePlayCurrentAnime();
    // While continuing, a play is only recorded, and the next one overwrites it: this BOUNCE is
    // lost and the STAND in direction 2 is what stopAnimeContinuePlaying starts.
    player->play(BOUNCE, 2, false, false);
    player->play(STAND, 2, false, false);
    EXPECT_EQ(player->getCurrentDirectionNo(), 1) << "nothing changes meanwhile";
    player->stopAnimeContinuePlaying();
    EXPECT_EQ(player->getCurrentActionNo(), STAND);
    EXPECT_EQ(player->getCurrentDirectionNo(), 2);
    // Played once: stopping again plays nothing more.
    player->play(BOUNCE, 1, false, false);
    player->stopAnimeContinuePlaying();
    EXPECT_EQ(player->getCurrentActionNo(), BOUNCE);
}

TEST_F(PlayerTest, AutoGeneratedDirectionsTurnFromTheirDrawnDirection) {
    struct Case {
        int gameType;
        int motion;
        float rotation;
        float node;  // the auto-generation node's rotation
    };
    // The node turns by the rotation plus the drawn direction's offset, brought into one full
    // turn. For game type 0 the offset is 270: 90 gives 360, which is 0, and -450 gives -180,
    // which is 180. Game type 1 has an offset of 180.
    const Case cases[] = {
        {0, TURNING, 0, 270}, {0, TURNING, 90, 0}, {0, TURNING, -450, 180},
        {1, TURNING, 0, 180}, {0, STAND, 30, 30},  // not auto-generated: no offset
    };
    for (const Case& c : cases) {
        loadProject(c.gameType);
        engine::RefPtr<Player> player = makePlayer();
        player->play(c.motion, 1, false, false);
        player->setCenterRotation(c.rotation);
        // Holds for this table only, where -450 is the single negative value: -450 + 720 = 270.
        const float expected = c.rotation < 0 ? 270.0f : c.rotation;  // read back in [0, 360)
        EXPECT_FLOAT_EQ(player->getAutoGenerationRotation(), c.node) << c.gameType << " " << c.rotation;
        EXPECT_FLOAT_EQ(player->getCenterRotation(), expected) << c.gameType << " " << c.rotation;
    }
    // The rotation before the last change is kept.
    engine::RefPtr<Player> player = makePlayer();
    player->play(TURNING, 1, false, false);
    // Setting 45 twice and then 100 leaves 45 as the old rotation, the value in force just before
    // the last change.
    player->setCenterRotation(45);
    player->setCenterRotation(45);
    player->setCenterRotation(100);
    EXPECT_FLOAT_EQ(player->getCenterRotationOld(), 45);
}

TEST_F(PlayerTest, YFlippedDirectionsMirrorAsTheyTurn) {
    struct Case {
        int gameType;
        int motion;
        float oldRotation;  // set before the rotation
        float rotation;
        engine::Vec2 scale;  // of the auto-generation node, for a player scale (2, 3)
    };
    // Game type 1 mirrors in x and game type 0 in y. For game type 0 the rotation before the turn
    // counts too: coming from 0, a turn to 180 mirrors, but coming from 90, 200 lies outside the
    // 225 to 315 range and does not.
    const Case cases[] = {
        {1, TURNING, 0, 90, {-2, 3}},
        {1, TURNING, 0, 270, {2, 3}},
        {0, TURNING, 0, 180, {2, -3}},
        {0, TURNING, 0, 90, {2, 3}},
        {0, TURNING, 90, 270, {2, -3}},   // turned from the upper half: 225 to 315 mirror
        {0, TURNING, 90, 200, {2, 3}},
        {0, PLAIN, 0, 180, {2, 3}},       // no y flip
        {0, STAND, 0, 180, {2, 3}},       // not auto-generated
    };
    for (const Case& c : cases) {
        loadProject(c.gameType);
        engine::RefPtr<Player> player = makePlayer();
        player->play(c.motion, 1, false, false);
        // Two calls in this order: the second makes the first one's value the old rotation, which
        // the choice of mirroring looks at.
        player->setCenterRotation(c.oldRotation);
        player->setCenterRotation(c.rotation);
        player->setScale(2, 3);
        const std::string label = std::to_string(c.gameType) + " " + std::to_string(c.motion) + " " +
                                  std::to_string(c.oldRotation) + "->" + std::to_string(c.rotation);
        EXPECT_EQ(engine::Vec2(player->getAutoGenerationNode()->getScaleX(), player->getAutoGenerationNode()->getScaleY()),
                  c.scale)
            << label;
        // The mirroring shows only as a sign on the auto-generation node; the player itself still
        // reports the scale it was given.
        EXPECT_EQ(engine::Vec2(player->getScaleX(), player->getScaleY()), engine::Vec2(2, 3)) << label;
    }
}

TEST_F(PlayerTest, ActionSpritesFadeTwiceAFrameAndLeaveOneAFrame) {
    engine::RefPtr<Player> player = makePlayer();
    player->play(STAND, 1, false, false);
    // The arguments are the image, the opacity to reach and the fade's seconds. The repeated image
    // and the unknown one below add nothing to the list, and the repeat does not lower the target
    // from 200 to 100 either.
    player->setExecActionSprite(2, 200, 1.0f);
    player->setExecActionSprite(2, 100, 1.0f);  // that image is shown already
    player->setExecActionSprite(9, 100, 1.0f);  // no such image
    ASSERT_EQ(player->getExecActionSpriteList().size(), 1u);
    // A borrowed pointer: the list holds the sprite, so it is used only until the sprites are
    // removed further down.
    zerv::PlayerSprite* sprite = player->getExecActionSpriteList().front().get();
    EXPECT_EQ(sprite->getParent(), player->getOriginNode());
    EXPECT_EQ(sprite->getOpacity(), 0);
    // Each update steps the fade twice, so 15 updates make 30 steps of 1/60 s, half of the one
    // second fade: 200 / 2 = 100.
    for (int i = 0; i < 15; ++i) player->update(kFrame);
    EXPECT_NEAR(sprite->getOpacity(), 100, 2) << "half way after a quarter second";
    for (int i = 0; i < 15; ++i) player->update(kFrame);
    // Sixty steps of 1/60 s sum to a hair under a second in floats.
    EXPECT_NEAR(sprite->getOpacity(), 200, 1) << "full after half a second of frames";
    player->update(kFrame);
    EXPECT_EQ(sprite->getOpacity(), 200);

    // Faded out, the sprites leave the list one per frame.
    player->setExecActionSprite(1, 255, 0.0f);
    player->update(kFrame);
    ASSERT_EQ(player->getExecActionSpriteList().size(), 2u);
    player->removeExecActionSprite(0.0f);
    std::vector<size_t> left;
    for (int i = 0; i < 4; ++i) {
        player->update(kFrame);
        left.push_back(player->getExecActionSpriteList().size());
    }
    // Both sprites are due to go after a fade of 0 s, yet the first update takes out one and the
    // second update the other.
    EXPECT_EQ(left, (std::vector<size_t>{1, 0, 0, 0}));
    EXPECT_EQ(player->getOriginNode()->getChildrenCount(), 1u) << "only the chain below stays";
}

TEST_F(PlayerTest, ShadersAreKeptUntilRemovedAndFadedOut) {
    engine::RefPtr<Player> player = makePlayer();
    EXPECT_EQ(player->setShader(Player::ShaderKind::ColorDarkMask, 1.0f, 0.0f), nullptr) << "nothing shown yet";
    player->play(STAND, 1, false, false);
    // The same call returned null before the play, so a shader can be set only once something is
    // shown.
    zerv::Shader* shader = player->setShader(Player::ShaderKind::ColorDarkMask, 0.5f, 0.0f);
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(player->getRenderTexture(), nullptr);
    EXPECT_FALSE(player->isRenderTexture()) << "only a SpriteStudio player draws through it";
    EXPECT_EQ(player->getShader(Player::ShaderKind::ColorDarkMask), shader);

    player->removeShader(Player::ShaderKind::ColorDarkMask, 0.1f);
    // Five updates are 0.083 s, short of the 0.1 s fade, and the three further ones reach 0.133 s.
    // The sixth, where the sum meets 0.1 s, is not checked, as float rounding could tip it either
    // way.
    for (int i = 0; i < 5; ++i) player->update(kFrame);
    EXPECT_NE(player->getShader(Player::ShaderKind::ColorDarkMask), nullptr) << "still fading";
    for (int i = 0; i < 3; ++i) player->update(kFrame);
    EXPECT_EQ(player->getShader(Player::ShaderKind::ColorDarkMask), nullptr);
}

TEST_F(PlayerTest, TheGifPlayerShowsThePictureOfTheMotionsFrame) {
    engine::RefPtr<Player> player = makePlayer();
    player->play(GIF, 1, false, false);
    auto* gif = dynamic_cast<zerv::GifPlayer*>(player->getNodePlayer());
    ASSERT_NE(gif, nullptr);
    // The motion has two frames of 0.2 s: GIF pictures 0 and 1; picture 2
    // is never reached.
    struct Step {
        int frames;
        int picture;
    };
    // The frames add up over the steps: 0, 11, 14 and 26 updates. One motion frame lasts 12
    // updates, so 11 is still picture 0, 14 is picture 1, and 26 is past the whole motion of 24
    // and back at picture 0.
    const Step steps[] = {{0, 0}, {11, 0}, {3, 1}, {12, 0}};
    for (const Step& step : steps) {
        for (int i = 0; i < step.frames; ++i) player->update(kFrame);
        EXPECT_EQ(gif->getGifAnimation()->getFrameIndex(), step.picture) << step.frames;
    }
    EXPECT_EQ(gif->getTexture()->getPixelsWide(), 5);
}

}  // namespace
}  // namespace playertest
