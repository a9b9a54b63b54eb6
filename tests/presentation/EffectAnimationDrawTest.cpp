// An effect animation on an object as it is drawn: its opacity (its own
// alpha times its layer's) and its fill colour tint the picture it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../object/PictureFixture.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"

namespace {

using engine::Color4B;
using zerv::EffectAnimation;

constexpr int FLASH = 30;

// The object tests' project with the picture as image 1 and an effect
// animation showing it.
std::string pictureProject() {
    std::string text = std::string("{") + objecttest::pictureImageList() + "," + (objecttest::kProject + 1);
    const std::string anchor = "\"animationList\": [";
    text.insert(text.find(anchor) + anchor.size(), objecttest::pictureEffectAnimation(FLASH) + ",");
    return text;
}

class EffectAnimationDrawTest : public objecttest::PictureFixture {
protected:
    const char* projectText() const override {
        static const std::string text = pictureProject();
        return text.c_str();
    }
};

TEST_F(EffectAnimationDrawTest, OpacityAndFillColourTintThePicture) {
    if (!attachWindow()) GTEST_SKIP() << "no display for GL tests";
    zerv::Object* hero = placedBy(*layer, objecttest::PART_HERO);
    ASSERT_NE(hero, nullptr);
    EffectManager* effects = EffectManager::getInstance();
    EffectAnimation* effect =
        effects->addEffectAnimation(hero, engine::Vec2(), -1, project->getAnimationData(FLASH), false);
    ASSERT_NE(effect, nullptr);

    // Drawn over white: a pixel shows c x a + white x (1 - a) for the
    // tinted colour c and the opacity a.
    struct Case {
        const char* name;
        float alpha, layerAlpha;
        Color4B fill;
        Color4B shown;
    };
    const Case cases[] = {
        {"as it is", 1.0f, 1.0f, {255, 255, 255, 0}, {255, 0, 0, 255}},
        {"0.8 of a layer at 0.5", 0.8f, 0.5f, {255, 255, 255, 0}, {255, 153, 153, 255}},
        {"filled blue", 1.0f, 1.0f, {0, 0, 255, 255}, {0, 0, 255, 255}},
        // The fill's alpha is mixed in as well: 0.75 x 0.4 opaque.
        {"half blue at 0.4", 0.8f, 0.5f, {0, 0, 255, 128}, {229, 178, 229, 255}},
        {"transparent", 0.0f, 1.0f, {0, 0, 255, 255}, {255, 255, 255, 255}},
    };
    const int picture = objecttest::kPictureSide * objecttest::kPictureSide;
    const int total = kTargetWidth * kTargetHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect->setAlpha(c.alpha);
        effects->setAlpha(layer, c.layerAlpha);
        effect->setFillColor(c.fill);
        effects->update(objecttest::kFrame);
        const engine::Mat4 parent = effect->getParent()->getNodeToWorldTransform();
        const std::vector<Color4B> pixels =
            drawnOver(engine::Color4F(1, 1, 1, 1),
                      [effect, &parent](engine::Renderer* renderer) { effect->visit(renderer, parent, 0); });
        ASSERT_EQ(static_cast<int>(pixels.size()), total);
        // The picture's pixels in the tint, everywhere else the white.
        const Color4B white{255, 255, 255, 255};
        const int tinted = c.shown == white ? 0 : picture;
        if (tinted) {
            EXPECT_EQ(count(pixels, c.shown), tinted);
        }
        EXPECT_EQ(count(pixels, white), total - tinted);
    }
}

}  // namespace
