// Scene layers drawn through render chains: the filter effects they take,
// their shader passes as they fade in and out, menu fades; and the scene's
// render pass over its menu layers and its shader targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/SceneBudget.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightSceneLayer.h"

namespace {

using engine::RefPtr;
using zerv::SceneLayer;
using zerv::Shader;

// Writes one entry of the effect list. The members argument is raw JSON placed after a comma, so
// it must not be empty. The layer index counts from 0, so 0 aims at layer 1, and -1 aims at every
// layer.
std::string effect(int id, int layerIndex, int type, const std::string& members, bool disabled = false) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "e", "folder": false, "layerIndex": )" +
           std::to_string(layerIndex) + R"(, "disabled": )" + (disabled ? "true" : "false") +
           R"(, "filterEffect": {"effectType": )" + std::to_string(type) + ", " + members + "}}";
}

// The test project with filter effects on scene 1: two darkness effects and
// two noise effects on layer 1, a noise on every layer, a grey one on
// layer 2 and a disabled sepia one on every layer.
std::string projectWithEffects() {
    // The list is inserted right after the scene's name and ends in a comma, which makes it one
    // more member of that scene. The anchor has to match kProject to the letter, the space after
    // the comma included.
    std::string text = scenetest::kProject;
    const std::string list =
        R"("sceneFilterEffectList": [)" + effect(1, 0, 7, R"("darkness": 30)") + ", " +
        effect(2, 0, 0, R"("noise": 20)") + ", " + effect(3, 0, 7, R"("darkness": 70, "duration300": 150)") + ", " +
        effect(4, 0, 0, R"("noise": 40)") + ", " + effect(5, -1, 0, R"("noise": 10)") + ", " +
        effect(6, 1, 2, R"("monochrome": 100)") + ", " + effect(7, -1, 3, R"("sepia": 100)", true) + "], ";
    const std::string anchor = R"("name": "Field", )";
    text.insert(text.find(anchor) + anchor.size(), list);
    return text;
}

// Each comparison adds 0 or 1 to the count. The control is read without a check, so callers must
// have made sure there is one.
size_t countKind(const zerv::RenderTextureCtrl* ctrl, Shader::ShaderKind kind) {
    size_t n = 0;
    for (const auto& shader : ctrl->getShaderList()) n += shader->getKind() == kind;
    return n;
}

// A layer's lights, switched on or off as the test says.
class SwitchedHolder : public zerv::ViewportLightSceneLayer {
public:
    // The light starts switched off, since on is false until a test sets it.
    SwitchedHolder(zerv::SceneLayer* layer, zerv::ViewportLight* light) { init(layer, light); }
    bool isSwitch() const override { return on; }
    bool on = false;
};

// A viewport light whose layer 1 has the switched holder.
class SwitchedLight : public zerv::ViewportLight {
public:
    explicit SwitchedLight(zerv::Scene* scene) { init(scene); }
    // Layers other than 1 get null, and so does layer 1 until the holder is set. The pointer is
    // only lent; the holder field keeps the reference.
    zerv::ViewportLightSceneLayer* getViewportLightSceneLayer(int layerId) const override {
        return layerId == 1 ? holder.get() : nullptr;
    }
    RefPtr<SwitchedHolder> holder;
};

class LayerRenderTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        // A borrowed pointer: the scene owns the layer, so it is good only while scene is held.
        // SetUp fetches it anew for each test.
        layer = scene->getSceneLayer(1);
        // Drawn through its chain, made as when it first needs one.
        ASSERT_TRUE(layer && layer->ensureRenderTexture());
    }
    void TearDown() override {
        scene = nullptr;
        SceneFixture::TearDown();
    }
    // Advances the layer's shader of the kind (its fade) by seconds.
    void advance(Shader::ShaderKind kind, float seconds) {
        // Does nothing when the layer has no such pass. Only the shader's own fade moves on; a
        // pass that has faded out stays on the layer until updateShader is called.
        if (Shader* shader = layer->getShader(kind)) shader->update(seconds);
    }

    RefPtr<zerv::Scene> scene;
    SceneLayer* layer = nullptr;
};

TEST_F(LayerRenderTest, FilterEffectsBecomePassesOfTheLayersTheyAim) {
    // Only the base fixture is restarted, because the project with effects must be in the manager
    // before the scene is made from it.
    SceneFixture::TearDown();
    SceneFixture::SetUp();
    project = scenetest::makeProject(projectWithEffects());
    ASSERT_TRUE(project);
    manager->setProjectData(project);
    scene = makeScene(1);
    ASSERT_TRUE(scene);
    auto shown = engine::Layer::create();
    struct Case {
        int layerId;
        size_t noise, darkMask, grey, sepia;
    };
    // Layer 1 takes noise effects 2 and 4 plus effect 5, which is for every layer, so 3 passes;
    // its two darkness effects share one. Layer 2 takes effect 5 and the grey one, layer 3 only
    // effect 5. The sepia effect is disabled and counts nowhere.
    const Case cases[] = {
        {1, 3, 1, 0, 0},  // two of its own and the one for every layer; one dark mask
        {2, 1, 0, 1, 0},
        {3, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerId);
        SceneLayer* target = scene->getSceneLayer(c.layerId);
        ASSERT_TRUE(target);
        target->createShader(shown.get());
        const zerv::RenderTextureCtrl* ctrl = target->getRenderTexture();
        // The render texture is asked for only after createShader, as this is the call that makes
        // one for a layer with effects.
        ASSERT_TRUE(ctrl) << "made for the effects aimed at it";
        EXPECT_EQ(ctrl->getLayer(), shown.get());
        EXPECT_EQ(countKind(ctrl, Shader::Noisy), c.noise);
        EXPECT_EQ(countKind(ctrl, Shader::ColorDarkMask), c.darkMask);
        EXPECT_EQ(countKind(ctrl, Shader::ColorGray), c.grey);
        EXPECT_EQ(countKind(ctrl, Shader::ColorSepia), c.sepia);
        EXPECT_EQ(target->getIsShaderColorDarkMask(), c.darkMask > 0);
    }
    // The later darkness moves the one pass to its value.
    Shader* mask = scene->getSceneLayer(1)->getShader(Shader::ColorDarkMask);
    ASSERT_TRUE(mask);
    // The value 70 of the later effect becomes 0.7, where the first one's 30 would give 0.3. The
    // target is compared and not the intensity, as no time has passed for the fade.
    EXPECT_FLOAT_EQ(mask->getValue()->getTarget(), 0.7f);
}

TEST_F(LayerRenderTest, ASetShaderDuringTheFadeOutKeepsThePass) {
    layer->setShader(Shader::ColorGray, 1.0f, 0.0f);
    // A fade of 0 seconds still needs one update before the intensity is at its value.
    advance(Shader::ColorGray, 0.0f);
    ASSERT_TRUE(layer->getShader(Shader::ColorGray));
    EXPECT_FLOAT_EQ(layer->getShader(Shader::ColorGray)->getIntensity(), 1.0f);

    layer->removeShader(Shader::ColorGray, 1.0f);
    advance(Shader::ColorGray, 0.5f);
    // Set halfway through the one-second fade-out. The pass must turn round towards 0.8 and must
    // not be dropped when that fade-out would have ended.
    layer->setShader(Shader::ColorGray, 0.8f, 1.0f);
    // Four steps of 0.5 make 2 seconds, enough for both the broken-off fade-out and the new fade
    // to run out.
    for (int i = 0; i < 4; ++i) advance(Shader::ColorGray, 0.5f);
    layer->updateShader();
    ASSERT_TRUE(layer->getShader(Shader::ColorGray)) << "a pass set again stays";
    EXPECT_FLOAT_EQ(layer->getShader(Shader::ColorGray)->getIntensity(), 0.8f);
    EXPECT_EQ(countKind(layer->getRenderTexture(), Shader::ColorGray), 1u);

    layer->removeShader(Shader::ColorGray, 0.5f);
    for (int i = 0; i < 3; ++i) advance(Shader::ColorGray, 0.5f);
    // A finished fade-out only puts the pass on the remove list; the layer takes it off in
    // updateShader, so the shader list is not changed while a shader is being updated.
    EXPECT_EQ(layer->getRemoveShaderList().size(), 1u);
    EXPECT_TRUE(layer->getShader(Shader::ColorGray)) << "removed by the layer's next update";
    layer->updateShader();
    EXPECT_FALSE(layer->getShader(Shader::ColorGray));
    EXPECT_TRUE(layer->getRemoveShaderList().empty());

    // Set again during a fade-out, then moved to 0 by a later set: the
    // fade-out's check holds at every end of the timer, so the pass goes.
    layer->setShader(Shader::ColorGray, 1.0f, 0.0f);
    advance(Shader::ColorGray, 0.0f);
    layer->removeShader(Shader::ColorGray, 1.0f);
    advance(Shader::ColorGray, 0.5f);
    layer->setShader(Shader::ColorGray, 0.6f, 0.5f);
    // These 1.5 seconds outlast the new half-second fade as well as the rest of the fade-out, and
    // the pass rests at 0.6, so the update has to leave it.
    for (int i = 0; i < 3; ++i) advance(Shader::ColorGray, 0.5f);
    layer->updateShader();
    ASSERT_TRUE(layer->getShader(Shader::ColorGray));
    // No removeShader follows here. The earlier one is still in force, so reaching 0 through a
    // plain set is enough for the next update to take the pass away.
    layer->setShader(Shader::ColorGray, 0.0f, 0.5f);
    for (int i = 0; i < 3; ++i) advance(Shader::ColorGray, 0.5f);
    layer->updateShader();
    EXPECT_FALSE(layer->getShader(Shader::ColorGray)) << "no pass stays at 0 for good";
}

// Removing the dark mask clears the layer's flag in both rounds, but the pass itself goes only
// when the light is off, because a lit layer still draws with it.
TEST_F(LayerRenderTest, TheDarkMaskStaysWhileTheLightIsOn) {
    auto light = engine::makeRef<SwitchedLight>(scene.get());
    // The holder belongs to layer 1, the id for which SwitchedLight hands it out. The light must
    // be on the scene before the shader calls, which look at its switch.
    light->holder = engine::makeRef<SwitchedHolder>(layer, light.get());
    scene->setViewportLight(light.get());
    for (const bool lightOn : {true, false}) {
        SCOPED_TRACE(lightOn ? "light on" : "light off");
        light->holder->on = lightOn;
        layer->setShader(Shader::ColorDarkMask, 0.6f, 0.0f);
        EXPECT_TRUE(layer->getIsShaderColorDarkMask());
        layer->removeShader(Shader::ColorDarkMask, 0.0f);
        advance(Shader::ColorDarkMask, 0.0f);
        layer->updateShader();
        EXPECT_FALSE(layer->getIsShaderColorDarkMask());
        EXPECT_EQ(layer->getShader(Shader::ColorDarkMask) != nullptr, lightOn);
        // The pass that the light kept is taken straight off the render texture, so the round with
        // the light off starts without one.
        if (lightOn) layer->getRenderTexture()->removeShader(Shader::ColorDarkMask);
    }
}

TEST_F(LayerRenderTest, ALayerWithoutARenderTextureIgnoresShaders) {
    SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_TRUE(menu);
    // A scene layer past the render textures' plan makes none.
    {
        scenetest::LogCapture quiet;
        scene->getBudget()->planRenderTextures({0, {{1, 1}}, {}});
    }
    // SetUp has already given the layer a render texture. It is removed after the new plan is in
    // place, so that setShader cannot simply make another.
    layer->removeRenderTexture();
    // Each call in the loop must pass quietly for both layers: a set leaves no pass behind, and a
    // remove or an update finds nothing to work on.
    for (SceneLayer* target : {menu, layer}) {
        EXPECT_FALSE(target->getRenderTexture());
        target->setShader(Shader::ColorGray, 1.0f, 0.0f);
        target->removeShader(Shader::ColorGray, 0.0f);
        target->updateShader();
        EXPECT_FALSE(target->getShader(Shader::ColorGray));
    }
}

// The fade changes the layer's state at once, but the layer leaves the scene's list only in its
// own update, so code running in between still finds it.
TEST_F(LayerRenderTest, AMenuLayerFadedOutAtOnceLeavesInItsNextUpdate) {
    manager->setCurrentScene(scene.get());
    SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isDisplay());
    menu->setFade(0.0f, 0.0f, true);
    EXPECT_TRUE(menu->isFadeout());
    EXPECT_FALSE(menu->isDisplay());
    EXPECT_TRUE(scene->getMenuLayer(1)) << "still there until its update";
    // The menu pointer must not be used after this call: the scene no longer lists the layer, and
    // the raw pointer does not keep it alive.
    menu->update(1.0f / 60.0f);
    EXPECT_FALSE(scene->getMenuLayer(1));
    // The manager lets go of the scene before TearDown drops it.
    manager->setCurrentScene(nullptr);
}

// Only the first row has a receiver among the scene layers. In the others neither the set nor the
// remove may reach layers 1 to 3, and a target with no receiver must be passed over without harm.
TEST_F(LayerRenderTest, SceneShaderTargetsReachTheirReceiversOnly) {
    struct Case {
        const char* name;
        int target;
        int layerWithPass;  // 0: none
    };
    const Case cases[] = {
        {"a scene layer", 2, 2},
        {"a layer id the scene does not have", 7, 0},
        {"the screen without menus, without a top-most node", zerv::Scene::SHADER_TARGET_SCREEN, 0},
        {"the background", zerv::Scene::SHADER_TARGET_BACKGROUND, 0},
    };
    // Without a top-most node the screen target has nothing to draw the shader on, which is the
    // case its row asks for.
    scene->setSceneTopMost(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->setShader(c.target, Shader::ColorSepia, 0.5f, 0.0f);
        for (const int id : {1, 2, 3}) {
            EXPECT_EQ(scene->getSceneLayer(id)->getShader(Shader::ColorSepia) != nullptr, id == c.layerWithPass);
        }
        scene->removeShader(c.target, Shader::ColorSepia, 0.0f);
        if (c.layerWithPass) {
            // The pass is still on the layer after removeShader. The update by 0 seconds ends its
            // fade, and updateShader then takes it off.
            scene->getSceneLayer(c.layerWithPass)->getShader(Shader::ColorSepia)->update(0.0f);
            scene->getSceneLayer(c.layerWithPass)->updateShader();
            EXPECT_FALSE(scene->getSceneLayer(c.layerWithPass)->getShader(Shader::ColorSepia));
        }
    }
}

// --- the render pass -----------------------------------------------------------------------------

class RenderPassTest : public scenetest::SceneFixture {
protected:
    // Sets the layer's depth only. The key in the menu list is chosen by the caller and may differ
    // from it, which the rekeying test makes use of.
    RefPtr<scenetest::FakeLayer> menuLayer(int layerId, int depth) {
        auto layer = engine::makeRef<scenetest::FakeLayer>(layerId, SceneLayer::EnumType::Menu);
        layer->setLocalZOrder(depth);
        return layer;
    }
};

// Layers 1 and 4 start under their ids while their depths are 9000 and 9500, and the 9500 one is
// entered last. After the pass each key equals its layer's depth, which puts layer 4 between 9000
// and 9999.
TEST_F(RenderPassTest, MenuLayersAreRekeyedByDepthOnceOutOfOrder) {
    RefPtr<zerv::Scene> scene = makeScene(2);
    ASSERT_TRUE(scene);
    zerv::Scene::LayerList menus;
    menus.set(1, menuLayer(1, 9000));
    menus.set(9999, menuLayer(9999, 9999));
    menus.set(99999, menuLayer(99999, 99999));
    menus.set(4, menuLayer(4, 9500));
    scene->setMenuLayerList(menus);

    scene->updateSceneRenderTextureList(0.0f, false);
    std::vector<int64_t> keys;
    std::vector<int> ids;
    for (const auto& [key, layer] : scene->getMenuLayerList()) {
        keys.push_back(key);
        ids.push_back(layer->getLayerId());
    }
    EXPECT_EQ(keys, (std::vector<int64_t>{9000, 9500, 9999, 99999}));
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 9999, 99999}));
    // The key is now 9500, yet the layer is still found by its id 4, so the lookup cannot rest on
    // the key alone.
    EXPECT_EQ(scene->getMenuLayer(4)->getLocalZOrder(), 9500);
    // Camera masks: the top-most menu layer by the top-most camera, the
    // others by the menu camera; every one shown.
    for (const auto& [key, layer] : scene->getMenuLayerList()) {
        EXPECT_EQ(layer->getCameraMask(), layer->getLayerId() == 99999 ? 4 : 2) << key;
        EXPECT_TRUE(layer->isVisible()) << key;
    }
}

TEST_F(RenderPassTest, TheTopMostCameraShowsOnlyWhenTheTopMostMenuLayerGrew) {
    RefPtr<zerv::Scene> scene = makeScene(2);
    ASSERT_TRUE(scene && scene->getCamera() && scene->getCamera()->getTopMostCamera());
    RefPtr<scenetest::FakeLayer> top = menuLayer(99999, 99999);
    top->addChild(engine::Node::create().get());
    // Counted after the first child is added, so that child belongs to the starting number and
    // does not count as growth.
    top->setInitChildrenCount(SceneLayer::getCountChildrenRecursively(top.get()));
    zerv::Scene::LayerList menus;
    menus.set(99999, top);
    scene->setMenuLayerList(menus);
    engine::Camera* camera = scene->getCamera()->getTopMostCamera();

    scene->updateSceneRenderTextureList(0.0f, false);
    EXPECT_FALSE(camera->isVisible()) << "only the children it was made with";
    // The new node goes under the existing child, so the layer's direct children stay at one. Only
    // the recursive count sees the growth, and the next pass turns the camera on.
    top->getChildren().front()->addChild(engine::Node::create().get());
    scene->updateSceneRenderTextureList(0.0f, false);
    EXPECT_TRUE(camera->isVisible());
}

}  // namespace
