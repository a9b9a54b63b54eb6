// The garden's effects played end to end: the fountain's spray of particles
// rises and falls above its basin; the cannon's muzzle flashes with a burst
// each time it fires, and the burst is gone once played; the torch's flame
// is a GIF whose pictures take turns on screen.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DemoFixture.h"
#include "animation/GifAnimation.h"
#include "animation/GifPlayer.h"
#include "animation/Player.h"
#include "data/AnimationData.h"
#include "engine/render/ParticleSystem.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"
#include "presentation/Particle.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"

namespace {

using namespace e2etest;

// What the demo's generator (scripts/demo/effects.py) writes for the garden.
constexpr int FOUNTAIN = 300;
constexpr int TORCH = 301;
constexpr int BURST = 302;  // the burst's animation
constexpr float FOUNTAIN_X = 208.0f;
constexpr float TORCH_X = 432.0f;
constexpr int TORCH_WIDTH = 16, TORCH_HEIGHT = 56;
constexpr int TORCH_FRAMES = 4;
constexpr float MUZZLE_ADJUST_X = -14.0f;  // from the cannon's centre
constexpr int BURST_FRAMES = 12;           // four pictures of 1/20 s

// The spray's drops are pink turning violet; nothing else in the garden is
// as red and blue with so little green.
bool spray(const engine::Color4B& c) { return c.r >= 130 && c.g <= 120 && c.b >= 170; }
// The burst's flash is white; so are its sparks.
bool flash(const engine::Color4B& c) { return c.r >= 245 && c.g >= 245 && c.b >= 245; }

class DemoEffectsTest : public DemoFixture {
protected:
    // Starts the game, takes the hero through the door and waits for the
    // garden to settle.
    void enterTheGarden() {
        ASSERT_NO_FATAL_FAILURE(startOnTheField());
        ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
    }
    static zerv::Object* only(int objectId) {
        const std::vector<zerv::Object*> found = objectsOf(objectId);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // The window as the next frame draws it.
    static Frame look() { return Frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT)); }
};

TEST_F(DemoEffectsTest, TheFountainSpraysDropsThatRiseAndFallAboveItsBasin) {
    ASSERT_NO_FATAL_FAILURE(enterTheGarden());
    zerv::Object* fountain = only(FOUNTAIN);
    ASSERT_NE(fountain, nullptr);
    // One effect follows the fountain; it flows without end.
    const auto groups = ParticleManager::getInstance()->getParticleArray(fountain);
    ASSERT_EQ(groups.size(), 1u);
    zerv::ParticleGroup* group = groups.front().get();
    ASSERT_EQ(group->getLayerList().size(), 1u);
    EXPECT_TRUE(group->isUnlimited());
    const zerv::Particle* emitter = group->getLayerList().front().get();
    EXPECT_GT(emitter->getParticleCount(), 30);

    // The drops fill the air above the basin, up to about 60 pixels, and
    // stay within a hand's breadth of it either side; they keep moving.
    const int ground = static_cast<int>(demo::GROUND_TOP);
    const int x = static_cast<int>(FOUNTAIN_X);
    const Frame first = look();
    const int above = first.count(x - 48, ground - 90, x + 48, ground - 8, spray);
    EXPECT_GT(above, 60) << "drops above the basin";
    EXPECT_GT(first.count(x - 48, ground - 90, x + 48, ground - 50, spray), 5) << "drops high up";
    EXPECT_EQ(first.count(x - 128, ground - 150, x - 64, ground, spray), 0) << "nothing far to its left";
    EXPECT_EQ(first.count(x + 64, ground - 150, x + 128, ground, spray), 0) << "nothing far to its right";
    runFrames(20);
    const Frame later = look();
    int moved = 0;
    for (int y = ground - 90; y < ground - 8; ++y)
        for (int dx = -48; dx < 48; ++dx) moved += spray(first.at(x + dx, y)) != spray(later.at(x + dx, y));
    EXPECT_GT(moved, 20) << "the spray moves";
    EXPECT_GT(later.count(x - 48, ground - 90, x + 48, ground - 8, spray), 60) << "and keeps flowing";
}

TEST_F(DemoEffectsTest, TheCannonsMuzzleFlashesWithABurstEachTimeItFires) {
    ASSERT_NO_FATAL_FAILURE(enterTheGarden());
    zerv::Object* cannon = only(demo::CANNON);
    ASSERT_NE(cannon, nullptr);
    EffectManager* effects = EffectManager::getInstance();
    const engine::Vec2 centre = cannon->getCenterPosition();
    const int mx = static_cast<int>(centre.x + MUZZLE_ADJUST_X), my = static_cast<int>(centre.y);
    const auto flashes = [&](const Frame& w) { return w.count(mx - 16, my - 16, mx + 16, my + 16, flash); };

    EXPECT_TRUE(effects->getEffectArray(cannon).empty()) << "no burst before the first shot";
    EXPECT_EQ(flashes(look()), 0);
    constexpr int FIRE = 2;  // the cannon's action that fires a volley
    for (int volley = 0; volley < 2; ++volley) {
        SCOPED_TRACE(volley);
        // The burst comes with the volley.
        ASSERT_GT(runUntil(200, [cannon] { return actionOf(cannon) == FIRE; }), 0);
        ASSERT_FALSE(objectsOf(demo::SHOT).empty());
        const auto shown = effects->getEffectArray(cannon);
        ASSERT_EQ(shown.size(), 1u);
        zerv::Player* player = shown.front()->getPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(static_cast<int>(player->getAnimationData()->getId()), BURST);
        EXPECT_GT(flashes(look()), 20) << "a white flash at the muzzle";

        // Played once, it ends and leaves nothing behind.
        const int ended = runUntil(3 * BURST_FRAMES, [&] { return effects->getEffectArray(cannon).empty(); });
        EXPECT_GE(ended, BURST_FRAMES - 3);
        EXPECT_LE(ended, BURST_FRAMES + 3);
        EXPECT_EQ(flashes(look()), 0);
        ASSERT_GT(runUntil(200, [cannon] { return actionOf(cannon) != FIRE; }), 0);
    }
}

TEST_F(DemoEffectsTest, TheTorchsFlameShowsItsGifPicturesInTurn) {
    ASSERT_NO_FATAL_FAILURE(enterTheGarden());
    zerv::Object* torch = only(TORCH);
    ASSERT_NE(torch, nullptr);
    ASSERT_NE(torch->getPlayer(), nullptr);
    const auto* gif = dynamic_cast<zerv::GifPlayer*>(torch->getPlayer()->getBasePlayer());
    ASSERT_NE(gif, nullptr);
    const zerv::GifAnimation* animation = gif->getGifAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrameList().size(), static_cast<size_t>(TORCH_FRAMES));
    ASSERT_EQ(animation->getWidth(), TORCH_WIDTH);
    ASSERT_EQ(animation->getHeight(), TORCH_HEIGHT);

    // The torch stands on its feet: the picture's bottom middle.
    const int left = static_cast<int>(TORCH_X) - TORCH_WIDTH / 2;
    const int top = static_cast<int>(demo::GROUND_TOP) - TORCH_HEIGHT;
    // The window shows the picture the player is at: every opaque pixel of
    // the GIF's frame whose neighbours share its colour is on screen as it
    // is (the rest may be blended at the picture's edges).
    const auto showsFrame = [&](const Frame& w, int index) {
        const auto bitmap = animation->getGifFrame(index)->getBitmap();
        const uint8_t* data = bitmap->getData();
        const auto pixel = [&](int x, int y) { return data + 4 * (static_cast<size_t>(y) * TORCH_WIDTH + x); };
        int compared = 0;
        for (int y = 1; y + 1 < TORCH_HEIGHT; ++y) {
            for (int x = 1; x + 1 < TORCH_WIDTH; ++x) {
                const uint8_t* p = pixel(x, y);
                bool plain = p[3] == 255;
                for (int dy = -1; dy <= 1 && plain; ++dy)
                    for (int dx = -1; dx <= 1 && plain; ++dx)
                        plain = std::equal(p, p + 4, pixel(x + dx, y + dy));
                if (!plain) continue;
                ++compared;
                const engine::Color4B c = w.at(left + x, top + y);
                if (std::abs(c.r - p[0]) > 3 || std::abs(c.g - p[1]) > 3 || std::abs(c.b - p[2]) > 3) {
                    ADD_FAILURE() << "frame " << index << " pixel " << x << "," << y << " shows " << int(c.r) << ","
                                  << int(c.g) << "," << int(c.b);
                    return false;
                }
            }
        }
        return compared > 80;
    };

    // Over half a second every picture comes up, each as the GIF has it, and
    // the flame at the torch's place changes with them.
    std::vector<bool> seen(TORCH_FRAMES, false);
    std::vector<Frame> looks;
    for (int frame = 0; frame < 30; ++frame) {
        const Frame w = look();
        const int index = animation->getFrameIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, TORCH_FRAMES);
        if (seen[static_cast<size_t>(index)]) continue;
        seen[static_cast<size_t>(index)] = true;
        ASSERT_TRUE(showsFrame(w, index)) << "frame " << index;
        looks.push_back(w);
    }
    EXPECT_EQ(looks.size(), static_cast<size_t>(TORCH_FRAMES)) << "every picture shown";
    ASSERT_GE(looks.size(), 2u);
    int changed = 0;
    for (int y = top; y < top + TORCH_HEIGHT; ++y) {
        for (int x = left; x < left + TORCH_WIDTH; ++x) {
            const engine::Color4B a = looks[0].at(x, y), b = looks[1].at(x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    }
    EXPECT_GT(changed, 5)
        << "the flame changes on screen";
}

}  // namespace
