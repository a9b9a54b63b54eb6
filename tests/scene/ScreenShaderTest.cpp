// Shaders on the background and on the two screens (without and with the
// menus): passes set, retargeted and faded out, the render textures made
// and dropped with them, the scene's filter and screen effects at set-up,
// and the scene sprites of the top-most node.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../platform/TestEnvironment.h"
#include "SceneTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/render/UniformValue.h"
#include "data/FilterEffect.h"
#include "scene/SceneBackground.h"
#include "scene/SceneTopMost.h"
#include "support/PngFile.h"

namespace {

using engine::RefPtr;
using zerv::RenderTextureCtrl;
using zerv::Shader;

// Builds one entry of the scene's filter effect list. members is raw JSON placed behind a comma
// after the effect type, so it must hold at least one member and no braces of its own around them.
std::string effect(int id, int layerIndex, int type, const std::string& members, bool disabled = false) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "e", "folder": false, "layerIndex": )" +
           std::to_string(layerIndex) + R"(, "disabled": )" + (disabled ? "true" : "false") +
           R"(, "filterEffect": {"effectType": )" + std::to_string(type) + ", " + members + "}}";
}

// A 320 x 240 screen, image 1 of 40 x 20 pixels, the blur screen effect at
// 50 when asked for, and scene 1 with the given filter effects.
std::string projectJson(const std::string& effects, bool blur) {
    // effects is either empty, which leaves an empty array, or entries from effect() joined by
    // commas. The blur value of 50 is always written; only its flag in the second place follows
    // the argument.
    return std::string(R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
        "screenWidth": 320, "screenHeight": 240, "tileWidth": 32, "tileHeight": 32,
        "screenEffectFlagList": [false, )") + (blur ? "true" : "false") + R"(, false], "screenEffectValueList": [0, 50, 0],
        "imageList": [{"id": 1, "name": "mark", "folder": false, "filename": "img/mark.png"}],
        "sceneList": [{"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
                       "sceneFilterEffectList": [)" +
           effects + R"(], "layer1": {"name": "front", "tile": {}}}]})";
}

// No controller counts as no passes, so callers may ask an owner that has no render texture.
size_t countKind(const RenderTextureCtrl* ctrl, Shader::ShaderKind kind) {
    size_t n = 0;
    if (ctrl) {
        for (const auto& shader : ctrl->getShaderList()) n += shader->getKind() == kind;
    }
    return n;
}

// Every shader of the chain moves by seconds.
void advance(const RenderTextureCtrl* ctrl, float seconds) {
    if (!ctrl) return;
    // The loop runs over a copy of the list, so it stays valid even if an update changes the
    // chain. Owners are not updated here, which lets the tests tell the end of a fade from the
    // removal of its pass.
    for (const auto& shader : RenderTextureCtrl::ShaderList(ctrl->getShaderList())) shader->update(seconds);
}

class ScreenShaderTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The image has to be on disk before a test makes a pass or a sprite from it. Each test
        // then starts with the blur screen effect on and no filter effects.
        std::filesystem::create_directories(folder / "img");
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/mark.png", 40, 20,
                                              std::vector<engine::Color4B>(40 * 20, {0, 255, 0, 255})));
        load("", true);
    }
    // The manager lets go of the scene before the fixture does, and both before the base class
    // takes its own parts down.
    void TearDown() override {
        manager->setCurrentScene(nullptr);
        scene = nullptr;
        SceneFixture::TearDown();
    }
    // May be called again within a test to start over with another project. The old scene is taken
    // from the manager and released first. background and topMost are plain pointers into the
    // scene and are read anew each time, so pointers kept from before a load must not be used
    // after it.
    void load(const std::string& effects, bool blur) {
        if (scene) manager->setCurrentScene(nullptr);
        scene = nullptr;
        rapidjson::Document doc;
        doc.Parse(projectJson(effects, blur).c_str());
        ASSERT_FALSE(doc.HasParseError());
        project = zerv::data::ProjectData::create(doc, folder.path() + "/");
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
        background = scene->getSceneBackground();
        topMost = scene->getSceneTopMost();
    }

    // The three shader owners, through their own operations.
    struct Owner {
        const char* name;
        // Takes the kind, the target value and the seconds to get there; remove below takes the
        // kind and the seconds of the fade-out.
        std::function<void(Shader::ShaderKind, float, float)> set;
        std::function<Shader*(Shader::ShaderKind)> get;
        std::function<void(Shader::ShaderKind, float)> remove;
        std::function<RenderTextureCtrl*()> ctrl;
        // Updates the owner by zero seconds, so it can drop finished passes without any time going
        // by.
        std::function<void()> update;
    };
    // The functions keep copies of the plain pointers, so the list has to be made after the load
    // whose scene it is to work on. The last two entries share one SceneTopMost and differ only in
    // the chain they reach.
    std::vector<Owner> owners() {
        zerv::SceneBackground* b = background;
        zerv::SceneTopMost* t = topMost;
        return {
            {"background", [b](auto k, float v, float s) { b->setShader(k, v, s); },
             [b](auto k) { return b->getShader(k); }, [b](auto k, float s) { b->removeShader(k, s); },
             [b] { return b->getRenderTexture(); }, [b] { b->update(0.0f); }},
            {"screen", [t](auto k, float v, float s) { t->setShader(k, v, s); },
             [t](auto k) { return t->getShader(k); }, [t](auto k, float s) { t->removeShader(k, s); },
             [t] { return t->getRenderTexture(); }, [t] { t->update(0.0f); }},
            {"screen with menus", [t](auto k, float v, float s) { t->setWithMenuShader(k, v, s); },
             [t](auto k) { return t->getWithMenuShader(k); }, [t](auto k, float s) { t->removeWithMenuShader(k, s); },
             [t] { return t->getWithMenuRenderTexture(); }, [t] { t->update(0.0f); }},
        };
    }

    platform_test::TempFolder folder;
    RefPtr<zerv::Scene> scene;
    zerv::SceneBackground* background = nullptr;
    zerv::SceneTopMost* topMost = nullptr;
};

TEST_F(ScreenShaderTest, ShaderCommandsSetRetargetAndFadeOutOnePassPerKind) {
    // Blur is off because its pass stays in the with-menu chain when the others go, and this test
    // expects every owner to end without a texture.
    load("", false);
    for (const Owner& owner : owners()) {
        SCOPED_TRACE(owner.name);
        EXPECT_FALSE(owner.ctrl()) << "no render texture before a shader needs one";
        owner.set(Shader::ColorGray, 0.5f, 1.0f);
        // The same command twice must find the existing pass again: the count stays at 1 instead
        // of growing to 2.
        owner.set(Shader::ColorGray, 0.5f, 1.0f);
        ASSERT_TRUE(owner.ctrl()) << "an object command makes the render texture";
        EXPECT_EQ(countKind(owner.ctrl(), Shader::ColorGray), 1u);
        EXPECT_FLOAT_EQ(owner.get(Shader::ColorGray)->getValue()->getTarget(), 0.5f);

        // Removing a kind that is not there changes nothing.
        const size_t shaders = owner.ctrl()->getShaderList().size();
        // Sepia was never set, so there is nothing to fade. The second that passes here also
        // brings the grey pass to its 0.5.
        owner.remove(Shader::ColorSepia, 0.0f);
        advance(owner.ctrl(), 1.0f);
        owner.update();
        ASSERT_TRUE(owner.ctrl());
        EXPECT_EQ(owner.ctrl()->getShaderList().size(), shaders);

        // Set again half-way through its fade-out: the pass stays at its new value.
        owner.remove(Shader::ColorGray, 1.0f);
        advance(owner.ctrl(), 0.5f);
        owner.set(Shader::ColorGray, 0.8f, 1.0f);
        // One and a half seconds cover the whole one-second move to 0.8. The owner's update then
        // has its chance to drop the pass and must not take it, since the value did not end at 0.
        for (int i = 0; i < 3; ++i) advance(owner.ctrl(), 0.5f);
        owner.update();
        ASSERT_TRUE(owner.get(Shader::ColorGray));
        EXPECT_FLOAT_EQ(owner.get(Shader::ColorGray)->getIntensity(), 0.8f);

        // Faded out for good: the owner's next update drops pass and texture.
        owner.remove(Shader::ColorGray, 0.5f);
        // The first step ends the half-second fade-out and the second goes past it. Even so the
        // pass waits in the chain until its owner is updated.
        for (int i = 0; i < 2; ++i) advance(owner.ctrl(), 0.5f);
        ASSERT_TRUE(owner.ctrl()) << "dropped by the owner's update only";
        owner.update();
        EXPECT_FALSE(owner.ctrl());

        // Set again during a fade-out, then moved to 0 by a later set: the
        // fade-out's check holds at every end of the timer, so the pass goes.
        owner.set(Shader::ColorGray, 1.0f, 0.0f);
        // A move of zero seconds still needs an update to end, so the chain is advanced by no time
        // at all before the fade-out starts.
        advance(owner.ctrl(), 0.0f);
        owner.remove(Shader::ColorGray, 1.0f);
        advance(owner.ctrl(), 0.5f);
        owner.set(Shader::ColorGray, 0.6f, 0.5f);
        for (int i = 0; i < 3; ++i) advance(owner.ctrl(), 0.5f);
        owner.update();
        // The move that replaced the fade-out ended at 0.6, so the check for 0 fails this time and
        // the pass stays.
        ASSERT_TRUE(owner.get(Shader::ColorGray));
        owner.set(Shader::ColorGray, 0.0f, 0.5f);
        for (int i = 0; i < 3; ++i) advance(owner.ctrl(), 0.5f);
        owner.update();
        EXPECT_FALSE(owner.ctrl()) << "no pass stays at 0 for good";
    }
}

TEST_F(ScreenShaderTest, TheLastScreenShaderTakesAnEmptyBackgroundTextureAlong) {
    struct Case {
        const char* name;
        bool backgroundShader;
        bool backgroundTextureLeft;
    };
    // The two cases differ only in whether the background has a pass of its own when the last
    // screen shader goes.
    const Case cases[] = {{"background without shaders", false, false}, {"background with a shader", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("", true);
        // Gives the background a texture without any pass, a state that setShader alone would not
        // leave behind.
        background->createObjectCommandRenderTexture();
        ASSERT_TRUE(background->getRenderTexture());
        if (c.backgroundShader) background->setShader(Shader::ColorNega, 1.0f, 0.0f);
        topMost->setShader(Shader::ColorSepia, 1.0f, 0.0f);
        topMost->removeShader(Shader::ColorSepia, 0.0f);
        // Ends the fade-out of zero seconds. The update that follows drops the screen's texture
        // and, along with it, that of a background without shaders.
        advance(topMost->getRenderTexture(), 0.0f);
        topMost->update(0.0f);
        EXPECT_FALSE(topMost->getRenderTexture());
        EXPECT_EQ(background->getRenderTexture() != nullptr, c.backgroundTextureLeft);
    }
}

TEST_F(ScreenShaderTest, FilterAndScreenEffectsBecomePassesAtSetUp) {
    // Layer index -2 leads to the background, -3 to the screen and -4 to the screen with menus.
    // Type 8 becomes an image pass, 9 a colour fill and 2 a grey pass. Only the first entry is
    // disabled, and as it is the background's only one, no texture may come of it.
    load(effect(1, -2, 2, R"("monochrome": 50)", true) + ", " +
         effect(2, -3, 8, R"("imageId": 1, "imagePlacement": 1, "imageTransparency": 20)") + ", " +
         effect(3, -3, 8, R"("imageId": 1, "imagePlacement": 2)") + ", " +
         effect(4, -3, 8, R"("imageId": 1, "imagePlacement": 3)") + ", " +
         effect(5, -4, 9, R"("fillR": 10, "fillG": 20, "fillB": 30, "fillA": 40)") + ", " +
         effect(6, -4, 2, R"("monochrome": 100)"),
         true);
    auto shown = engine::Layer::create();
    background->createShader(shown.get());
    topMost->createShader(shown.get());
    topMost->createWithMenuShader(shown.get());

    EXPECT_FALSE(background->getRenderTexture()) << "a disabled effect makes no texture";

    const RenderTextureCtrl* screen = topMost->getRenderTexture();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getLayer(), shown.get());
    ASSERT_EQ(countKind(screen, Shader::Image), 3u) << "each image effect adds its own pass";
    // Placement: (sxy, imgXy, imgResolution); the scene is 320 x 240, the image 40 x 20.
    struct Expected {
        int placement;
        engine::Vec2 sxy, xy;
        bool textureResolution;
    };
    // The screen is 320 / 40 = 8 images wide and 240 / 20 = 12 high, which is sxy for placements 1
    // and 2. Placement 3 has both divided by the smaller ratio: 8 / 8 = 1 and 12 / 8 = 1.5, so the
    // image keeps its shape and spans the width. imgXy is (1 - sxy) / 2 throughout, for example (1
    // - 8) / 2 = -3.5, which maps the middle of the screen to the middle of the image.
    const Expected expected[] = {{1, {8.0f, 12.0f}, {-3.5f, -5.5f}, false},
                                 {2, {8.0f, 12.0f}, {-3.5f, -5.5f}, true},
                                 {3, {1.0f, 1.5f}, {0.0f, -0.25f}, false}};
    // The chain's order is its own; each pass is found by the effect it keeps.
    const auto passOf = [screen](int placement) -> const Shader* {
        for (const auto& shader : screen->getShaderList()) {
            // The cast gives null for a pass without user data or with data of another type, so
            // such passes are skipped. The pointer returned belongs to the chain and is good only
            // while the pass is in it.
            const auto* effect = dynamic_cast<const zerv::data::FilterEffect*>(shader->getUserData());
            if (effect && static_cast<int>(effect->getImagePlacement()) == placement) return shader.get();
        }
        return nullptr;
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.placement);
        const Shader* pass = passOf(e.placement);
        ASSERT_TRUE(pass) << "the pass keeps its effect";
        const engine::GLProgramState* state = pass->getProgramState();
        const auto vec2 = [state](const char* name) {
            const engine::UniformValue* v = state->getUniformValue(name);
            // A uniform that is not set reads as -99, which no expected row contains, so it fails
            // the comparison instead of being read through null.
            return v ? engine::Vec2(v->getFloat(0), v->getFloat(1)) : engine::Vec2(-99.0f, -99.0f);
        };
        EXPECT_EQ(vec2("sxy"), e.sxy);
        EXPECT_EQ(vec2("imgXy"), e.xy);
        // Placement 2 is measured against the size of the mask texture itself, the other two
        // against the screen.
        const engine::Size content = pass->getMaskTexture()->getContentSize();
        EXPECT_EQ(vec2("imgResolution"), e.textureResolution ? engine::Vec2(content.width, content.height)
                                                              : engine::Vec2(320.0f, 240.0f));
    }
    ASSERT_TRUE(passOf(1));
    EXPECT_FLOAT_EQ(passOf(1)->getValue()->getTarget(), 0.8f) << "opacity = 100 - transparency";

    // With menus: the fill and the grey effect, then the blur screen effect last.
    const RenderTextureCtrl* withMenu = topMost->getWithMenuRenderTexture();
    ASSERT_TRUE(withMenu);
    ASSERT_EQ(withMenu->getShaderList().size(), 3u);
    EXPECT_EQ(withMenu->getShaderList().back()->getKind(), Shader::Blur);
    // The value of 50 from the project arrives as 0.5.
    EXPECT_FLOAT_EQ(withMenu->getShaderList().back()->getValue()->getTarget(), 0.5f);
    // The lookup returns nothing although the blur pass is in the chain, so a command can neither
    // retarget it nor fade it out.
    EXPECT_FALSE(topMost->getWithMenuShader(Shader::Blur)) << "the screen effect is not a shader to command";
    ASSERT_TRUE(topMost->getWithMenuShader(Shader::ColorRgba));
    advance(withMenu, 1.0f);
    // The alpha of the fill arrives as the 40 it was given, not scaled like the percentages of the
    // other effects.
    EXPECT_EQ(topMost->getWithMenuShader(Shader::ColorRgba)->getShaderRgbaColor().a, 40);
    EXPECT_TRUE(topMost->getWithMenuShader(Shader::ColorGray));
}

// Uses the project from SetUp, which has no filter effects but has blur on. The plain screen
// therefore gets no texture, and the one with menus gets a single pass.
TEST_F(ScreenShaderTest, TheBlurScreenEffectAloneMakesTheWithMenuTexture) {
    auto shown = engine::Layer::create();
    topMost->createShader(shown.get());
    topMost->createWithMenuShader(shown.get());
    EXPECT_FALSE(topMost->getRenderTexture());
    ASSERT_TRUE(topMost->getWithMenuRenderTexture());
    EXPECT_EQ(countKind(topMost->getWithMenuRenderTexture(), Shader::Blur), 1u);
    EXPECT_FALSE(topMost->getWithMenuShader(Shader::Blur));

    // A with-menu shader that fades out leaves the screen effect and the texture.
    topMost->setWithMenuShader(Shader::ColorGray, 1.0f, 0.0f);
    topMost->removeWithMenuShader(Shader::ColorGray, 0.0f);
    advance(topMost->getWithMenuRenderTexture(), 0.0f);
    topMost->update(0.0f);
    ASSERT_TRUE(topMost->getWithMenuRenderTexture());
    // The one pass left is the blur. Since the chain is not empty, the update that dropped the
    // grey pass kept the texture.
    EXPECT_EQ(topMost->getWithMenuRenderTexture()->getShaderList().size(), 1u);
}

TEST_F(ScreenShaderTest, SceneSpritesFadeInAndLeaveWhenFadedOut) {
    // Reads the list anew at each call, in list order, so one comparison checks both the number of
    // sprites and their opacities.
    const auto opacities = [this] {
        std::vector<int> values;
        for (const auto& sprite : topMost->getSceneSpriteList()) values.push_back(sprite->getOpacity());
        return values;
    };
    // Image 1 goes to opacity 255 in half a second. A quarter second is half of that, and 127.5 is
    // cut to 127.
    topMost->createSceneSprite(1, 255, {10.0f, 10.0f}, 0.5f);
    ASSERT_EQ(topMost->getSceneSpriteList().size(), 1u);
    EXPECT_EQ(topMost->getSceneSpriteList()[0]->getParent(), topMost);
    topMost->update(0.25f);
    EXPECT_EQ(opacities(), std::vector<int>{127});
    topMost->update(0.25f);
    EXPECT_EQ(opacities(), std::vector<int>{255});

    {
        // The block ends the capture right after the call with the unknown image, so messages from
        // the later steps are not caught.
        scenetest::LogCapture quiet;
        topMost->createSceneSprite(99, 255, {0.0f, 0.0f}, 0.0f);
    }
    EXPECT_EQ(topMost->getSceneSpriteList().size(), 1u) << "an image the project lacks adds nothing";

    topMost->createSceneSprite(1, 200, {20.0f, 10.0f}, 0.0f);
    topMost->update(0.0f);
    // Takes no sprite, only the seconds: it fades out all that are in the list. With two
    // neighbours leaving in the same update, a removal that skipped the next entry would leave one
    // behind.
    topMost->removeSceneSprite(0.0f);
    topMost->update(0.0f);
    EXPECT_TRUE(topMost->getSceneSpriteList().empty()) << "both fade-outs end and both leave in that update";

    // A fade to another value than 0 stays.
    topMost->createSceneSprite(1, 200, {20.0f, 10.0f}, 0.0f);
    topMost->update(0.0f);
    // Drives the timer directly to reach an end value other than 0. The target has to be set
    // before the start, because a move of zero seconds takes it over without further steps.
    topMost->getSceneSpriteList()[0]->getOpacityTimer()->setTargetValue(50);
    topMost->getSceneSpriteList()[0]->getOpacityTimer()->start(0.0f);
    topMost->update(0.0f);
    EXPECT_EQ(opacities(), std::vector<int>{50});
}

}  // namespace
