// Shaders without pixels: how the intensity moves and what is written to the
// uniforms, pause and resume, the kind-specific setters; and every kind's
// program compiling in a GL 3.3 core context.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/Texture2D.h"
#include "presentation/Shader.h"
#include "support/GLTestWindow.h"
#include "support/LogCapture.h"

namespace {

using zerv::Shader;
using Kind = Shader::ShaderKind;

// ASSERT_TRUE needs a function that returns void, so a failed create is only recorded here, and
// the null pointer still goes back to the caller.
engine::RefPtr<Shader> makeShader(Kind kind) {
    engine::RefPtr<Shader> shader = Shader::create(engine::Size(64, 32), kind);
    EXPECT_TRUE(shader);
    return shader;
}

// A shader that is not ignored, as the render chains add them.
engine::RefPtr<Shader> activeShader(Kind kind) {
    engine::RefPtr<Shader> shader = makeShader(kind);
    shader->setIgnored(false);
    return shader;
}

TEST(Shader, IntensityReachesTheTargetAtTheEndOfItsMove) {
    struct Case {
        float seconds;
        std::vector<float> steps;
        std::vector<float> expected;  // the reading after each step
    };
    // A move is linear from 0: 0.8 over 2 s is 0.4 a second, so each 0.5 s step adds 0.2. The
    // fifth step runs past the end and must stay at 0.8. A move of 0 s reaches its target at the
    // first update.
    const Case cases[] = {
        {0.0f, {0.016f, 0.016f}, {0.8f, 0.8f}},
        {2.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.8f, 0.8f}},
    };
    for (const Case& c : cases) {
        engine::RefPtr<Shader> shader = activeShader(Shader::ColorGray);
        // The call returns 0 for both durations: even a move of 0 s changes nothing before an
        // update runs.
        EXPECT_FLOAT_EQ(shader->setIntensity(0.8f, c.seconds), 0.0f);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            shader->update(c.steps[i]);
            EXPECT_NEAR(shader->getIntensity(), c.expected[i], 1e-5f) << c.seconds << " s, step " << i;
            // While a shader is not ignored both readings agree at every step. They part in the
            // tests of the ignored flag below, where getIntensity() follows the flag at once and
            // getCurrentIntensity() keeps what was last written.
            EXPECT_NEAR(shader->getCurrentIntensity(), c.expected[i], 1e-5f) << c.seconds << " s, step " << i;
        }
    }
}

// A filter of the project data may ask for any strength: outside 0 .. 1 it
// is clamped with one line (a defocus of 1000 would widen the blur kernel
// to 500 texels a side).
TEST(Shader, IntensitiesOutsideZeroToOneAreClampedWithALogLine) {
    struct Case {
        float target;
        float reading;
        bool logged;
    };
    // Both infinity and 10 end at 1. A NaN compares false with everything, so it needs a defined
    // result of its own, which is 0. The last row lies inside the range and must pass unchanged
    // and without a line.
    const Case cases[] = {{10.0f, 1.0f, true},
                          {-0.5f, 0.0f, true},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
                          {std::numeric_limits<float>::infinity(), 1.0f, true},
                          {0.75f, 0.75f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        engine::RefPtr<Shader> shader = activeShader(Shader::Blur);
        // A new shader and a new capture for each case keep the count at exactly one line for the
        // value under test.
        testsupport::WarningCapture log;
        shader->setIntensity(c.target, 0.0f);
        shader->update(0.016f);
        EXPECT_FLOAT_EQ(shader->getIntensity(), c.reading);
        EXPECT_EQ(log.count("shader Blur: intensity"), c.logged ? 1 : 0) << log.all();
    }
}

TEST(Shader, ANewShaderStaysIgnoredAndWritesZeroUntilTheFlagIsCleared) {
    engine::RefPtr<Shader> shader = makeShader(Shader::ColorSepia);
    EXPECT_TRUE(shader->getIgnored());
    shader->setIntensity(1.0f, 0.0f);
    shader->update(0.016f);
    EXPECT_EQ(shader->getIntensity(), 0.0f);
    EXPECT_EQ(shader->getCurrentIntensity(), 0.0f);
    // The stored value moved all the same: clearing the flag while the move
    // still shows (the timer's end frame) writes it.
    EXPECT_TRUE(shader->setIgnored(false));
    // No update runs between clearing the flag and these readings, so setIgnored() itself must
    // have written the stored value.
    EXPECT_EQ(shader->getIntensity(), 1.0f);
    EXPECT_EQ(shader->getCurrentIntensity(), 1.0f);
}

TEST(Shader, PauseFreezesTimeAndIntensityUntilResumeAndAnUpdate) {
    engine::RefPtr<Shader> shader = activeShader(Shader::Noisy);
    shader->setIntensity(1.0f, 2.0f);
    shader->update(0.5f);
    const float time = shader->getRunningTime();
    // A quarter of the 2 s move is done here, so the intensity stands near 0.25.
    const float intensity = shader->getCurrentIntensity();
    EXPECT_GT(time, 0.0f);

    shader->pause();
    EXPECT_TRUE(shader->isRunning());  // a request, applied at the next update
    // The first of these updates applies the pause and must not add its own 0.5 s, or the exact
    // comparisons below would fail.
    for (int i = 0; i < 3; ++i) shader->update(0.5f);
    EXPECT_FALSE(shader->isRunning());
    EXPECT_EQ(shader->getRunningTime(), time);
    EXPECT_EQ(shader->getCurrentIntensity(), intensity);

    shader->resume();
    // Like pause(), resume() alone changes nothing that can be read yet.
    EXPECT_EQ(shader->getRunningTime(), time);
    // The update that applies the resume also counts its own step, and the 1.5 s spent paused are
    // not made up: the time grows by 0.5 only.
    shader->update(0.5f);
    EXPECT_TRUE(shader->isRunning());
    EXPECT_FLOAT_EQ(shader->getRunningTime(), time + 0.5f);
    EXPECT_GT(shader->getCurrentIntensity(), intensity);

    // Each request cancels the other.
    shader->pause();
    shader->resume();
    shader->update(0.5f);
    // If the pause were still pending, the update above would have applied it and this would read
    // false.
    EXPECT_TRUE(shader->isRunning());
}

TEST(Shader, IgnoringAnIdleShaderChangesTheReadingButNotTheUniformsUntilTheNextMove) {
    engine::RefPtr<Shader> shader = activeShader(Shader::ColorNega);
    shader->setIntensity(0.6f, 0.0f);
    shader->update(0.016f);  // the move ends
    shader->update(0.016f);  // the timer is idle again
    ASSERT_FLOAT_EQ(shader->getCurrentIntensity(), 0.6f);

    // Here the timer is idle, so the flag changes only the reading: the call returns false and the
    // written value stays 0.6. In the test of the new shader above, the move's end frame was still
    // showing and the call returned true.
    EXPECT_FALSE(shader->setIgnored(true));
    EXPECT_EQ(shader->getIntensity(), 0.0f);
    EXPECT_FLOAT_EQ(shader->getCurrentIntensity(), 0.6f);
    // An update with an idle timer writes nothing, so the old 0.6 survives it.
    shader->update(0.016f);
    EXPECT_FLOAT_EQ(shader->getCurrentIntensity(), 0.6f);

    shader->setIntensity(0.3f, 0.0f);
    shader->update(0.016f);
    // The new move makes the update write again, and what an ignored shader writes is 0, not the
    // target of 0.3.
    EXPECT_EQ(shader->getCurrentIntensity(), 0.0f);
}

TEST(Shader, RgbaColourIsScaledByTheIntensityForTheFillKindOnly) {
    engine::RefPtr<Shader> fill = activeShader(Shader::ColorRgba);
    fill->setIntensity(0.5f, 0.0f);
    fill->update(0.016f);
    fill->setShaderRgbaColor({255, 0, 0, 255});
    const engine::Color4B got = fill->getShaderRgbaColor();
    // 255 * 0.5 is 127.5, cut to 127 and not rounded up. Alpha is scaled like the colours.
    EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}), (std::vector<int>{127, 0, 0, 127}));

    engine::RefPtr<Shader> silhouette = activeShader(Shader::ColorShilhouetteimage);
    // No intensity is set on this shader, and the colour given here is not kept: the getter
    // reports opaque white whatever was passed.
    silhouette->setShaderRgbaColor({10, 20, 30, 40});
    const engine::Color4B white = silhouette->getShaderRgbaColor();
    EXPECT_EQ((std::vector<int>{white.r, white.g, white.b, white.a}), (std::vector<int>{255, 255, 255, 255}));
}

TEST(Shader, MasksAreKeptOnlyByTheMaskKindsAndUnknownKindsHaveNoProgram) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    const unsigned char pixel[4] = {0, 0, 0, 255};
    image->initWithRawData(pixel, 4, 1, 1, 8, false);
    engine::RefPtr<engine::Texture2D> mask = engine::Texture2D::createWithImage(image.get());
    // ColorGray is the counterexample: its setter must drop the mask and its program must lack the
    // uniform.
    for (Kind kind : {Shader::ColorDarkMask, Shader::AlphaMask, Shader::Image, Shader::ColorGray}) {
        engine::RefPtr<Shader> shader = makeShader(kind);
        shader->setMaskTexture(mask.get());
        const bool masked = kind != Shader::ColorGray;
        EXPECT_EQ(shader->getMaskTexture() == mask.get(), masked) << kind;
        EXPECT_EQ(shader->getProgramState()->hasUniform("maskTexture"), masked) << kind;
        // The reset is called on ColorGray too, where there is no mask to drop.
        shader->resetMaskTexture();
        EXPECT_EQ(shader->getMaskTexture(), nullptr);
    }

    rendertest::LogCapture log;
    engine::RefPtr<Shader> unknown = Shader::create(engine::Size(8, 8), static_cast<Kind>(42));
    ASSERT_TRUE(unknown);
    // Creation still succeeds for an unknown kind, so callers get a shader whose program state is
    // null and have to check for that before using it.
    EXPECT_EQ(unknown->getProgramState(), nullptr);
    EXPECT_EQ(unknown->getKind(), 42);
    unknown->setIgnored(false);
    unknown->setIntensity(1.0f, 0.0f);
    unknown->update(0.016f);  // every uniform write is skipped
    // The intensity is tracked without a program, so the timer does not depend on the uniforms.
    EXPECT_EQ(unknown->getCurrentIntensity(), 1.0f);
    EXPECT_TRUE(log.contains("unknown kind 42"));
}

TEST(Shader, AZeroSizeMeansTheVisibleSize) {
    // One side of 0 is enough to replace both: the height of 100 is not kept.
    engine::RefPtr<Shader> shader = Shader::create(engine::Size(0, 100), Shader::Mosaic);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(shader->getShaderSize().width, visible.width);
    EXPECT_EQ(shader->getShaderSize().height, visible.height);
}

TEST(Shader, EveryKindCompilesAndLinksInACoreContext) {
    if (!testsupport::GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    // The capture starts after the window is attached, so only lines logged while the programs are
    // made count against the test.
    rendertest::LogCapture log;
    // The loop relies on the kinds being numbered from 0 without gaps, with KIND_COUNT last.
    for (int kind = 0; kind < Shader::KIND_COUNT; ++kind) {
        engine::RefPtr<Shader> shader = Shader::create(engine::Size(32, 32), static_cast<Kind>(kind));
        ASSERT_TRUE(shader) << kind;
        ASSERT_NE(shader->getProgramState(), nullptr) << Shader::getKindName(kind);
        engine::GLProgram* program = shader->getProgramState()->getGLProgram();
        EXPECT_NE(program->getProgram(), 0u) << Shader::getKindName(kind);
        EXPECT_TRUE(program->isValid()) << Shader::getKindName(kind);
    }
    // This program is made by a function of its own and not from a kind, so the loop above does
    // not cover it.
    engine::RefPtr<engine::GLProgramState> afterimage = Shader::createShaderParticleAfterimage();
    ASSERT_TRUE(afterimage);
    EXPECT_NE(afterimage->getGLProgram()->getProgram(), 0u);
    // A single logged line fails the test, and the first one is printed as the reason.
    EXPECT_TRUE(log.lines.empty()) << (log.lines.empty() ? "" : log.lines.front());
    engine::Director::purge();
}

}  // namespace

namespace {

engine::RefPtr<engine::Texture2D> whitePixel() {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    image->initWithRawData(pixel, 4, 1, 1, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

TEST(Shader, AProgramStateReachesANodeTreeDownToTheDepthAndEveryDrawingNode) {
    engine::RefPtr<engine::Texture2D> texture = whitePixel();
    engine::RefPtr<engine::Sprite> root = engine::Sprite::createWithTexture(texture.get());
    engine::RefPtr<engine::DrawNode> child = engine::DrawNode::create();
    engine::RefPtr<engine::SpriteBatchNode> grandchild =
        engine::SpriteBatchNode::createWithTexture(texture.get());
    engine::RefPtr<engine::Sprite> batched = engine::Sprite::createWithTexture(texture.get());
    root->addChild(child.get());
    child->addChild(grandchild.get());
    grandchild->addChild(batched.get());
    // Kept so that the sprite can be put back to its own state before the visit below.
    engine::GLProgramState* spriteDefault = batched->getGLProgramState();
    ASSERT_NE(spriteDefault, nullptr);

    // Depth 1 covers the root and its direct child. The batch node is two levels down and keeps
    // its null state.
    engine::RefPtr<Shader> shallow =
        Shader::createShaderKind(root.get(), engine::Size(8, 8), Shader::ColorGray, 1);
    EXPECT_EQ(root->getGLProgramState(), shallow->getProgramState());
    EXPECT_EQ(child->getGLProgramState(), shallow->getProgramState());
    EXPECT_EQ(grandchild->getGLProgramState(), nullptr);

    // A depth of -1 sets no limit: the state reaches the sprite three levels down and replaces the
    // one set before.
    engine::RefPtr<Shader> deep =
        Shader::createShaderKind(root.get(), engine::Size(8, 8), Shader::ColorDark, -1);
    EXPECT_EQ(grandchild->getGLProgramState(), deep->getProgramState());
    EXPECT_EQ(batched->getGLProgramState(), deep->getProgramState());

    // A batch node hands its state to its sprites when it is drawn.
    batched->setGLProgramState(spriteDefault);
    // The sprite holds its default state again at this point, so finding the batch node's state on
    // it afterwards shows that the visit passed it on.
    grandchild->visit(nullptr, engine::Mat4::IDENTITY, 0);
    EXPECT_EQ(batched->getGLProgramState(), deep->getProgramState());
}

}  // namespace
