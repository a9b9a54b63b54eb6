// Drawing SpriteStudio parts on the hidden GL window: the render cache, blend
// modes, the mask program's rate, fan geometry, meshes and stencil masks,
// seen through GL state and pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SsTestSupport.h"
#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsPartState.h"
#include "animation/spritestudio/SsbpData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using ss::CustomSprite;
using ss::SsPartState;
using ss::SsRenderPlatform;
using testsupport::GLTestWindow;
using testsupport::SsbpWriter;

// Draws hand-made part states through ssBeginRender(), ssDrawPart() and ssEndRender() and judges
// the result by render statistics, GL queries and pixels. Those calls run inside a custom command
// of a CommandNode, so they take place within the engine's own frame as a player's drawing would.
// drawFrame() adds such a node to the running scene for one main loop, and at() then reads the
// window. The mask test draws into a render texture with a stencil buffer instead. Each test
// starts from a reset platform and registers its textures again.
const Color4B kWhite{255, 255, 255, 255};
// This is also the colour of the window where nothing was drawn, so tests use it to show that a
// pixel was left alone.
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kCyan{0, 255, 255, 255};
const Color4B kClear{0, 0, 0, 0};

// A difference of 2 per channel is allowed for rounding in blending and read-back. The channels
// are promoted to int before the subtraction, so a negative difference does not wrap.
bool same(const Color4B& a, const Color4B& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 &&
           std::abs(a.a - b.a) <= 2;
}

std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A node whose drawing is a custom command running `body`, as the
// SpriteStudio player's node draws.
class CommandNode : public engine::Node {
public:
    static RefPtr<CommandNode> create(std::function<void()> body) {
        RefPtr<CommandNode> node(new CommandNode());
        node->init();
        node->_body = std::move(body);
        return node;
    }
    // The body is handed to the renderer as a command and the node's matrix is ignored, so the
    // coordinates in a part state are not moved by the node.
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        renderer->addCustomCommand(getGlobalZOrder(), _body);
    }

private:
    std::function<void()> _body;
};

// Only the type matters to these tests; the other fields keep their defaults.
ss::SsPartRecord partOfType(int16_t type) {
    ss::SsPartRecord part;
    part.type = type;
    return part;
}

// A part state drawing the whole texture over (x0, y0)-(x1, y1).
SsPartState quad(int slot, float x0, float y0, float x1, float y1, int blendMode = 0,
                 Color4B colour = kWhite) {
    SsPartState state;
    // A slot of -1 stands for no texture.
    state.textureSlot = slot;
    state.blendMode = blendMode;
    // The y axis points up while texture rows count from the top, so the top corners take y1
    // together with v = 0.
    state.quad[ss::SS_CORNER_LT] = {{x0, y1, 0}, colour, {0, 0}};
    state.quad[ss::SS_CORNER_RT] = {{x1, y1, 0}, colour, {1, 0}};
    state.quad[ss::SS_CORNER_LB] = {{x0, y0, 0}, colour, {0, 1}};
    state.quad[ss::SS_CORNER_RB] = {{x1, y0, 0}, colour, {1, 1}};
    return state;
}

// Sets up window, scene, white texture and player for each test. The sprites a test makes point to
// `player`, so they must be gone before TearDown() resets it; being locals of the test body, they
// are.
class SsRenderPlatformTest : public ::testing::Test {
protected:
    // The window comes before the shaders and textures because both need its GL context. A skip
    // leaves scene and player null, and TearDown(), which still runs, copes with that.
    void SetUp() override {
        sstest::resetSpriteStudio();
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        SsRenderPlatform::getInstance()->initShaders(nullptr);
        white = textureSlot("white", 0xFFFFFFFF);
        // The player gets the scene as its node. A player without a node draws nothing, as the
        // last test shows.
        player = std::make_unique<ss::SsAnimePlayer>(nullptr, scene.get());
    }
    // The player goes first because it was given a raw pointer to the scene. The scene is let go
    // before the director is purged, and the platform is reset last.
    void TearDown() override {
        player.reset();
        scene = nullptr;
        engine::Director::purge();
        sstest::resetSpriteStudio();
    }

    // An opaque 8 x 8 texture of one colour (RGBA) in a slot of its own.
    static int textureSlot(const std::string& key, uint32_t rgba) {
        std::vector<unsigned char> pixels(8 * 8 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // The highest byte is red and the lowest alpha, so 0xFF0000FF would be opaque red.
            pixels[i] = uint8_t(rgba >> 24);
            pixels[i + 1] = uint8_t(rgba >> 16);
            pixels[i + 2] = uint8_t(rgba >> 8);
            pixels[i + 3] = uint8_t(rgba);
        }
        RefPtr<engine::Image> image = engine::Image::create();
        EXPECT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), 8, 8, 8));
        // Putting the image in the cache under the key lets ssLoadTexture() find it by that name
        // although no such file exists.
        engine::TextureCache::getInstance()->addImage(image.get(), key);
        return ss::ssLoadTexture(key, 0, 0);
    }

    // Runs body as a custom command of a node of the scene, in one frame.
    void drawFrame(std::function<void()> body) {
        // The body has run when this returns, so it may capture the caller's locals by reference.
        // Taking the node out again keeps it from drawing in a later frame of the same test.
        RefPtr<CommandNode> node = CommandNode::create(std::move(body));
        scene->addChild(node.get());
        engine::Director::getInstance()->mainLoop();
        scene->removeChild(node.get());
    }
    // The sprite gets the raw player pointer, so it must not outlive the fixture's player.
    std::unique_ptr<CustomSprite> sprite(int16_t type, bool maskInfluence = false) {
        return std::make_unique<CustomSprite>(player.get(), partOfType(type), maskInfluence);
    }
    static Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }

    RefPtr<engine::Scene> scene;
    int white = -1;
    std::unique_ptr<ss::SsAnimePlayer> player;
};

TEST_F(SsRenderPlatformTest, PartsSharingTextureAndModeBindOnce) {
    auto a = sprite(ss::SS_PART_PLAIN_A), b = sprite(ss::SS_PART_PLAIN_A), c = sprite(ss::SS_PART_PLAIN_B);
    // The quads have gaps of 10 pixels between them, so each can be checked alone. The third also
    // uses another blend mode.
    const SsPartState sa = quad(white, 10, 10, 50, 50), sb = quad(white, 60, 10, 100, 50),
                      sc = quad(white, 110, 10, 150, 50, 2);
    SsRenderPlatform::Stats afterTwo, afterThree;
    drawFrame([&] {
        ss::ssBeginRender();
        ss::ssDrawPart(a.get(), &sa);
        ss::ssDrawPart(b.get(), &sb);
        // The statistics are copied between the draws, so each copy shows what the parts up to
        // that point cost.
        afterTwo = SsRenderPlatform::getInstance()->getStats();
        ss::ssDrawPart(c.get(), &sc);
        afterThree = SsRenderPlatform::getInstance()->getStats();
        ss::ssEndRender(true);
    });
    EXPECT_EQ(afterTwo.textureBinds, 1);
    EXPECT_EQ(afterTwo.blendModeChanges, 1);
    EXPECT_EQ(afterTwo.maskStateChanges, 1);
    EXPECT_EQ(afterTwo.drawCalls, 2);
    // The third part uses the same texture slot, so only its blend mode and mask state are set
    // anew.
    EXPECT_EQ(afterThree.textureBinds, 1);
    EXPECT_EQ(afterThree.blendModeChanges, 2);
    EXPECT_EQ(afterThree.maskStateChanges, 2);  // another part type
    for (int x : {30, 80, 130}) EXPECT_PRED2(same, at(x, 30), kWhite) << x << ": " << str(at(x, 30));
    // x = 55 lies between the first quad, which ends at 50, and the second, which starts at 60.
    EXPECT_PRED2(same, at(55, 30), kBlack);
}

TEST_F(SsRenderPlatformTest, SubtractSetsReverseSubtractAndTheNextPartAddAgain) {
    RefPtr<engine::Sprite> under = engine::Sprite::create();
    // The sprite covers the area of both parts, since subtracting from the black window would
    // leave black and show nothing.
    under->setTextureRect(engine::Rect(0, 0, 100, 100));
    under->setAnchorPoint(engine::Vec2::ZERO);
    scene->addChild(under.get());
    auto a = sprite(ss::SS_PART_PLAIN_A), b = sprite(ss::SS_PART_PLAIN_A);
    const SsPartState subtract = quad(white, 10, 10, 50, 50, 3, kRed),
                      mix = quad(white, 60, 10, 90, 50, 0, kRed);
    GLint afterSubtract = 0, afterMix = 0, afterEnd = 0, source = 0, destination = 0;
    RefPtr<engine::Sprite> over = engine::Sprite::create();
    over->setTextureRect(engine::Rect(0, 0, 40, 40));
    over->setColor(engine::Color3B::RED);
    over->setAnchorPoint(engine::Vec2::ZERO);
    over->setPosition(200, 10);
    drawFrame([&] {
        ss::ssBeginRender();
        ss::ssDrawPart(a.get(), &subtract);
        // The equation is read inside the command, right after the draw, because the next part and
        // ssEndRender() both change it.
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &afterSubtract);
        ss::ssDrawPart(b.get(), &mix);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &afterMix);
        ss::ssEndRender(true);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &afterEnd);
        // The blend factors are read after ssEndRender() to check that ordinary alpha blending is
        // back for whatever draws next.
        glGetIntegerv(GL_BLEND_SRC_RGB, &source);
        glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    });
    EXPECT_EQ(afterSubtract, GL_FUNC_REVERSE_SUBTRACT);
    EXPECT_EQ(afterMix, GL_FUNC_ADD);
    EXPECT_EQ(afterEnd, GL_FUNC_ADD);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    // Red taken away from the white sprite below, red mixed over it.
    EXPECT_PRED2(same, at(30, 30), kCyan) << str(at(30, 30));
    EXPECT_PRED2(same, at(75, 30), kRed) << str(at(75, 30));

    // The engine's own drawing after the command blends as usual.
    over->setLocalZOrder(1);
    // Its local order of 1 places it after the command node, which drawFrame() adds with the
    // default order of 0, so it is drawn with whatever state the command left behind.
    scene->addChild(over.get());
    drawFrame([&] {
        ss::ssBeginRender();
        // Only the subtracting part is drawn this time, so no later part sets the equation back
        // before ssEndRender().
        ss::ssDrawPart(a.get(), &subtract);
        ss::ssEndRender(true);
    });
    // If reverse subtraction were still on, red taken from the black window would stay black.
    EXPECT_PRED2(same, at(220, 30), kRed) << str(at(220, 30));
}

TEST_F(SsRenderPlatformTest, TheMaskRateFollowsTheThreshold) {
    struct Case {
        int threshold;
        float rate;
    };
    // The rate is 1 - threshold / 255, so 51 gives 1 - 0.2 = 0.8.
    const Case cases[] = {{255, 0.0f}, {0, 1.0f}, {51, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        auto mask = sprite(ss::SS_PART_MASK, true);
        SsPartState state = quad(white, 10, 10, 50, 50);
        state.values.maskThreshold = c.threshold;
        // No threshold gives -1, so a rate that was never read cannot pass for a real one.
        GLfloat rate = -1.0f;
        drawFrame([&] {
            ss::ssBeginRender();
            ss::ssClearMask();
            ss::ssDrawPart(mask.get(), &state);
            const GLuint program =
                SsRenderPlatform::getInstance()->getProgram(ss::SsProgram::Mask)->getProgram();
            // A uniform's value is stored in its program object, so it can be read back after the
            // draw. The outer getProgram() call picks the mask program and the inner one gives its
            // GL name.
            glGetUniformfv(program, glGetUniformLocation(program, "u_rate"), &rate);
            ss::ssEndRender(true);
        });
        EXPECT_FLOAT_EQ(rate, c.rate);
        EXPECT_PRED2(same, at(30, 30), kBlack) << "a mask part writes no colour";
    }
}

// A fan's centre is where the quad's midlines cross; when they cannot
// cross it is the origin, so the fan's triangles reach down to (0, 0).
TEST_F(SsRenderPlatformTest, AFanOfADegenerateQuadHasItsCentreAtTheOrigin) {
    struct Case {
        const char* name;
        SsPartState state;
        bool reachesOrigin;
    };
    // With y0 equal to y1 the quad has no area of its own, so any pixel it fills comes from the
    // fan's centre lying elsewhere.
    SsPartState flat = quad(white, 40, 50, 60, 50);  // all four corners on one line
    SsPartState square = quad(white, 40, 40, 60, 60);
    const Case cases[] = {{"flat", flat, true}, {"square", square, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SsPartState state = c.state;
        // This flag makes the part draw as a fan around a centre instead of as a plain quad.
        state.flags |= ss::SS_FLAG_VERTEX_TRANSFORM;
        auto part = sprite(ss::SS_PART_PLAIN_A);
        drawFrame([&] {
            ss::ssBeginRender();
            ss::ssDrawPart(part.get(), &state);
            ss::ssEndRender(true);
        });
        // From the origin to the edge (40, 50)-(60, 50) the fan covers x = 16 to 24 at y = 20, so
        // (20, 20) is inside. The square's centre is (50, 50), and its fan stays within 40 to 60.
        EXPECT_PRED2(same, at(20, 20), c.reachesOrigin ? kWhite : kBlack) << str(at(20, 20));
        if (!c.reachesOrigin) {
            // Without this check a square that was not drawn at all would pass too.
            EXPECT_PRED2(same, at(50, 50), kWhite);
        }
    }
}

TEST_F(SsRenderPlatformTest, AMeshPartDrawsItsTriangles) {
    const auto data = ss::SsbpData::create(SsbpWriter::write(SsbpWriter::fixture()), "mesh.ssbp");
    ASSERT_NE(data, nullptr);
    const ss::SsAnimePackRecord pack = data->getAnimePack(0);
    auto mesh = sprite(ss::SS_PART_MESH);
    // Part 3 of the fixture's first animation pack is the mesh part. Its triangle and texture data
    // come from the file, while the vertex positions are given in the state below.
    mesh->setMesh(*data, data->getAnimation(pack, 0), 3);
    ASSERT_EQ(mesh->getMeshVertexCount(), 3);
    // The quad only supplies the texture slot and defaults; a mesh part draws from meshVertices.
    SsPartState state = quad(white, 0, 0, 1, 1);
    // Three numbers per vertex, making the triangle (100, 100), (180, 100), (100, 180). The matrix
    // then shifts it 10 pixels to the right.
    state.meshVertices = {100, 100, 0, 180, 100, 0, 100, 180, 0};
    state.drawingMatrix = engine::Mat4::createTranslation(10, 0, 0);
    drawFrame([&] {
        ss::ssBeginRender();
        ss::ssDrawPart(mesh.get(), &state);
        ss::ssEndRender(true);
    });
    EXPECT_PRED2(same, at(115, 105), kWhite) << str(at(115, 105));
    // (105, 105) lies inside the triangle as given but left of it after the shift, where it begins
    // at x = 110.
    EXPECT_PRED2(same, at(105, 105), kBlack) << "the drawing matrix moves it";
    EXPECT_PRED2(same, at(180, 170), kBlack) << "outside the triangle";
}

// In a render texture with a stencil buffer: a mask part marks its area,
// a part with mask influence drawn after it shows only outside that area,
// a part without influence shows everywhere.
TEST_F(SsRenderPlatformTest, AMaskPartLimitsThePartsDrawnAfterIt) {
    RefPtr<engine::RenderTexture> target =
        engine::RenderTexture::create(100, 100, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_TRUE(target);
    auto mask = sprite(ss::SS_PART_MASK, true);
    auto limited = sprite(ss::SS_PART_PLAIN_A, true);
    auto unmasked = sprite(ss::SS_PART_PLAIN_A, false);
    // The mask covers the left half. The limited part fills the lower half and the unmasked one
    // the upper half, so each quarter of the target shows one combination.
    SsPartState maskState = quad(white, 0, 0, 50, 100);
    // A threshold of 255 gives a rate of 0, as the mask rate test shows, and the opaque white
    // texture then marks the whole quad.
    maskState.values.maskThreshold = 255;
    const SsPartState lower = quad(white, 0, 0, 100, 50, 0, kRed), upper = quad(white, 0, 50, 100, 100);
    RefPtr<CommandNode> node = CommandNode::create([&] {
        ss::ssBeginRender();
        ss::ssClearMask();
        ss::ssDrawPart(mask.get(), &maskState);
        ss::ssDrawPart(limited.get(), &lower);
        ss::ssDrawPart(unmasked.get(), &upper);
        ss::ssEndRender(true);
    });
    // Colour starts transparent, depth at 1 and stencil at 0, so any mark in the stencil comes
    // from this test's mask part.
    target->beginWithClear(0, 0, 0, 0, 1, 0);
    // The node is in no scene, so it is visited by hand between begin and end to have its command
    // drawn into the target.
    node->visit(engine::Renderer::getInstance(), engine::Mat4::IDENTITY, 0);
    target->end();
    RefPtr<engine::Image> image = target->newImage(false);  // rows from the bottom
    ASSERT_TRUE(image);
    const auto pixel = [&](int x, int y) {
        // Four bytes per pixel, row after row: (25, 75) in a target 100 wide starts at byte (75 *
        // 100 + 25) * 4 = 30100.
        const unsigned char* p = image->getData() + (y * image->getWidth() + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // Here mask and limited part overlap, so the clear colour is left. One step to the right of
    // the mask the same part shows red.
    EXPECT_PRED2(same, pixel(25, 25), kClear) << str(pixel(25, 25));
    EXPECT_PRED2(same, pixel(75, 25), kRed) << str(pixel(75, 25));
    EXPECT_PRED2(same, pixel(25, 75), kWhite) << str(pixel(25, 75));
    EXPECT_PRED2(same, pixel(75, 75), kWhite) << str(pixel(75, 75));
}

TEST_F(SsRenderPlatformTest, APartWithoutTextureOrVisibilityDrawsNothing) {
    auto part = sprite(ss::SS_PART_PLAIN_A);
    const SsPartState noTexture = quad(-1, 10, 10, 50, 50);
    SsPartState hidden = quad(white, 60, 10, 100, 50);
    hidden.isVisible = false;
    // Declared before the sprite that points to it, so it is destroyed after it.
    ss::SsAnimePlayer nodeless(nullptr, nullptr);
    CustomSprite orphan(&nodeless, partOfType(ss::SS_PART_PLAIN_A), false);
    const SsPartState shown = quad(white, 110, 10, 150, 50);
    SsRenderPlatform::Stats stats;
    drawFrame([&] {
        ss::ssBeginRender();
        ss::ssDrawPart(part.get(), &noTexture);
        ss::ssDrawPart(part.get(), &hidden);
        ss::ssDrawPart(&orphan, &shown);
        stats = SsRenderPlatform::getInstance()->getStats();
        ss::ssEndRender(true);
    });
    // The three parts are refused for different reasons: slot -1, not visible, and a player
    // without a node. None of them may reach a draw call.
    EXPECT_EQ(stats.drawCalls, 0);
    for (int x : {30, 80, 130}) EXPECT_PRED2(same, at(x, 30), kBlack) << x;
}

}  // namespace
