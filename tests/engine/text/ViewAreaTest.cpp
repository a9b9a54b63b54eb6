// How large a text's letters are drawn, whatever turns or flips it.
#include "engine/text/ViewArea.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/base/Mat4.h"

namespace {

using engine::Mat4;
using engine::Size;
using engine::Vec2;
using engine::ViewArea;

// A 16:9 screen of 640 x 360 pixels seen through the projection that maps
// it onto clip space, a node drawn there scaled and turned.
Mat4 nodeToClip(float scaleX, float scaleY, float degrees) {
    return Mat4::createOrthographicOffCenter(0, 640, 0, 360, -1, 1) * Mat4::createTranslation(320, 180, 0) *
           Mat4::createRotationZ(degrees * std::numbers::pi_v<float> / 180) *
           Mat4::createScale(scaleX, scaleY, 1);
}

TEST(ViewArea, APixelInTheNodesUnitsIsTheInverseOfItsScaleWhateverTurnsOrFlipsIt) {
    const struct {
        const char* what;
        float scaleX, scaleY, degrees;
        Vec2 unitsPerPixel;
    } cases[] = {
        {"upright", 1, 1, 0, {1, 1}},
        {"a quarter turn", 1, 1, 90, {1, 1}},
        {"three quarters", 1, 1, 270, {1, 1}},
        {"an eighth of a turn", 1, 1, 45, {1, 1}},
        {"scaled to 1/30", 1.0f / 30, 1.0f / 30, 0, {30, 30}},
        {"squeezed across and turned", 0.5f, 2, 90, {2, 0.5f}},
        {"flipped", -1, -2, 0, {1, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 perPixel =
            ViewArea::unitsPerPixel(nodeToClip(c.scaleX, c.scaleY, c.degrees), Size(640, 360));
        EXPECT_NEAR(perPixel.x, c.unitsPerPixel.x, 1e-4f * c.unitsPerPixel.x);
        EXPECT_NEAR(perPixel.y, c.unitsPerPixel.y, 1e-4f * c.unitsPerPixel.y);
    }
    // A node drawn nowhere sees a pixel as the most a float holds well.
    EXPECT_GE(ViewArea::unitsPerPixel(nodeToClip(0, 0, 0), Size(640, 360)).x, 1e30f);
}

}  // namespace
