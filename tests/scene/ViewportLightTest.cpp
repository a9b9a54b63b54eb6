// Viewport lights: the light textures (size, cone, soft rim, sharing), the
// switches that light them, their intensity on a darkened layer, and the
// darkness mask of a layer made and dropped with its lights.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "SceneTestSupport.h"
#include "data/ObjectViewportLightSettingData.h"
#include "data/Vertex4.h"
#include "presentation/RenderTextureCtrl.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"
#include "scene/ViewportLightSprite.h"
#include "scene/ViewportLightTexture.h"

namespace {

using engine::RefPtr;
using zerv::Shader;
using zerv::data::ObjectViewportLightSettingData;

// A white, fully opaque full circle of radius 50 lit by system switch -1;
// members override.
RefPtr<ObjectViewportLightSettingData> setting(const std::string& members = "") {
    // Holds the defaults as a JSON object, so that a test has to write down only the members it
    // cares about.
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "name": "lamp", "folder": false, "angleRange": 360, "radius": 50,
        "scaleX": 100, "scaleY": 100, "rotation": 0, "coloring": true, "a": 255, "r": 255, "g": 255, "b": 255,
        "objectSwitch": false, "objectSwitchId": -1, "systemSwitchId": -1})");
    // The argument is a bare list of members, and the braces make it an object. An empty argument
    // gives {} and changes nothing.
    rapidjson::Document overrides;
    overrides.Parse(("{" + members + "}").c_str());
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns one.
    EXPECT_FALSE(doc.HasParseError() || overrides.HasParseError());
    for (auto& member : overrides.GetObject()) {
        // AddMember appends without looking for a member of the same name. The default must go
        // first, or a lookup would still find it ahead of the override.
        doc.RemoveMember(member.name.GetString());
        // Name and value are copied with doc's allocator, since the originals live in the memory
        // of the other document.
        doc.AddMember(rapidjson::Value(member.name, doc.GetAllocator()),
                      rapidjson::Value(member.value, doc.GetAllocator()), doc.GetAllocator());
    }
    return ObjectViewportLightSettingData::create(doc);
}

// Pixels are four bytes each, row after row, with alpha last. In a texture 100 wide, (50, 25) is
// byte (25 * 100 + 50) * 4 + 3 = 10203. The caller keeps x and y inside the texture; nothing is
// checked here.
int alphaAt(const zerv::ViewportLightTexture& texture, int x, int y) {
    const int w = static_cast<int>(texture.getContentSize().width);
    return texture.getPixels()[(static_cast<size_t>(y) * w + x) * 4 + 3];
}

TEST(ViewportLightTexture, SizeConeAndSoftRimFollowTheSetting) {
    auto plain = zerv::ViewportLightTexture::create(setting(R"("scaleY": 50)").get());
    ASSERT_TRUE(plain);
    // Each side is twice the radius times its scale in percent: 2 * 50 * 100 / 100 = 100 wide and
    // 2 * 50 * 50 / 100 = 50 high.
    EXPECT_EQ(plain->getContentSize(), engine::Size(100.0f, 50.0f));
    EXPECT_EQ(plain->getPixels().size(), 100u * 50u * 4u);
    EXPECT_EQ(alphaAt(*plain, 50, 25), 255);
    EXPECT_EQ(alphaAt(*plain, 0, 0), 0) << "the corner is outside the ellipse";

    // Defocus 20 %: the alpha ramps from 255 to 0 over distances 0.8 to 1.
    auto soft = zerv::ViewportLightTexture::create(
        setting(R"("defocusCircumferenceFlag": true, "defocusCircumference": 20)").get());
    ASSERT_TRUE(soft);
    struct Probe {
        int x;  // on the middle row; the centre is x = 50, the radius 50
        int alpha;
    };
    // The alpha is 255 * (1 - distance) / 0.2, cut to a whole number. At x = 95 the distance is 45
    // / 50 = 0.9, which gives 127.5 and so 127; at x = 99 it is 0.98, which gives 25.5 and so 25.
    // At x = 90 the ramp just begins, still at 255.
    for (const Probe& p : {Probe{50, 255}, Probe{85, 255}, Probe{90, 255}, Probe{95, 127}, Probe{99, 25}}) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(alphaAt(*soft, p.x, 50), p.alpha);
    }

    // A half cone pointing along the rotation: lit on one side only.
    auto cone = zerv::ViewportLightTexture::create(setting(R"("angleRange": 90, "rotation": 90)").get());
    ASSERT_TRUE(cone);
    // The probes lie 30 pixels to either side of the centre, well within the radius, so a full
    // circle would give them the same alpha. Which of the two is lit is left open.
    EXPECT_NE(alphaAt(*cone, 80, 50), alphaAt(*cone, 20, 50));

    auto uncoloured = zerv::ViewportLightTexture::create(setting(R"("a": 0)").get());
    ASSERT_TRUE(uncoloured);
    EXPECT_EQ(alphaAt(*uncoloured, 50, 50), 0) << "no colour: every pixel stays transparent";
}

// The time a texture took is detail for whoever debugs: an installed log
// sink takes it, a player's terminal never shows it.
TEST(ViewportLightTexture, ItsStopwatchWritesToTheLogSinkAndNeverToTheTerminal) {
    {
        // The inner block ends this capture before the second half of the test, which has to run
        // without it.
        scenetest::LogCapture log;
        ASSERT_TRUE(zerv::ViewportLightTexture::create(setting().get()));
        EXPECT_EQ(log.count("Total Sec: "), 1) << log.all();
        EXPECT_EQ(log.count("Average Sec(1): "), 1) << log.all();
    }
    // The log capture is gone by now, so a line that fell back to the terminal would show up in
    // the captured text.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(zerv::ViewportLightTexture::create(setting(R"("radius": 20)").get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ViewportLightTexture, EmptyAndHugeLightsAreBounded) {
    struct Case {
        const char* members;
        bool made;
    };
    // A light with a side of zero or less gives no texture. A scaleY of 1 still leaves 2 * 50 * 1
    // / 100 = 1 row of pixels, and that is enough to make one.
    const Case cases[] = {{R"("radius": 0)", false}, {R"("scaleX": 0)", false}, {R"("radius": -5)", false},
                          {R"("scaleY": 1)", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        EXPECT_EQ(zerv::ViewportLightTexture::create(setting(c.members).get()) != nullptr, c.made);
    }
    int w = 0;
    int h = 0;
    // Unbounded, the sides would be 2 * 1048576 * 10 = 20971520 and 2 * 1048576 = 2097152 pixels.
    // The size alone is asked for, since a texture of that size would take about 176 TB at four
    // bytes a pixel.
    zerv::ViewportLightTexture::textureSize(*setting(R"("radius": 1048576, "scaleX": 1000)"), w, h);
    EXPECT_EQ(w, zerv::ViewportLightTexture::maxTextureSide());
    EXPECT_EQ(h, zerv::ViewportLightTexture::maxTextureSide());
}

// Object 3 of the test project carries two lights: a circle on project
// switch 1 and a cone on the object's own switch 1.
class ViewportLightTest : public scenetest::SceneFixture {
protected:
    // Swaps the base fixture's project for one with a lit coin, then builds upwards in the order
    // the parts need each other: project, play data, scene, light, the light's holder for layer 1,
    // coin, light sprites. The tests start with both switches off and before any update of the
    // lights.
    void SetUp() override {
        SceneFixture::SetUp();
        std::string text = scenetest::kProject;
        const std::string plain = R"({"id": 3, "name": "Coin", "folder": false, "group": 1})";
        const std::string lit = R"({"id": 3, "name": "Coin", "folder": false, "group": 1,
            "switchList": [{"id": 1, "name": "shine", "folder": false}],
            "viewportLightSettingFlag": true, "viewportLightSettingList": [
              {"id": 4, "name": "circle", "folder": false, "angleRange": 360, "radius": 20, "scaleX": 100,
               "scaleY": 100, "coloring": true, "a": 255, "r": 255, "g": 255, "b": 255, "objectSwitch": false,
               "systemSwitchId": 1},
              {"id": 2, "name": "cone", "folder": false, "angleRange": 60, "radius": 30, "scaleX": 100,
               "scaleY": 100, "coloring": true, "a": 255, "r": 255, "g": 255, "b": 255, "objectSwitch": true,
               "objectSwitchId": 1}]})";
        // The coin's text must match the project's letter for letter. If it does not, find gives
        // npos and replace throws std::out_of_range, so a changed test project fails here instead
        // of running without lights.
        text.replace(text.find(plain), plain.size(), lit);
        const std::string anchor = R"("screenWidth")";
        text.insert(text.find(anchor), R"("switchList": [{"id": 1, "name": "lamp", "folder": false}], )");
        {
            scenetest::LogCapture quiet;
            project = scenetest::makeProject(text);
        }
        ASSERT_TRUE(project);
        // The play data is made from the new project and the fixture's pointer fetched again, so
        // that setProjectSwitch reaches the switch just added.
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
        layer = scene->getSceneLayer(1);
        // Its chain is made when a light first darkens it.
        ASSERT_TRUE(layer && layer->mayHaveRenderTexture());
        light = scene->getViewportLight();
        // The base layer is handed over before the lights are created, and the holder can be asked
        // for only after that.
        light->setBaseLayer(shown.get());
        light->createViewportLight();
        holder = light->getViewportLightSceneLayer(1);
        ASSERT_TRUE(holder);
        coin = engine::makeRef<scenetest::FakeObject>(project->getObjectData(3), 5);
        layer->addChild(coin.get());
        auto lights = zerv::ViewportLightObject::create(coin.get(), light, layer);
        ASSERT_TRUE(lights);
        // The lights are put into the holder's list by hand; through it, light->update reaches the
        // two sprites.
        holder->getViewportLightObjectList().push_back(lights);
        // The sprites are found by the id of their setting, not by their place in the list: 4 is
        // the circle and 2 the cone.
        circle = lights->getViewportLightSprite(4);
        cone = lights->getViewportLightSprite(2);
        ASSERT_TRUE(circle && cone);
    }
    void TearDown() override {
        // The manager lets go of the scene before the fixture does, and both the coin and the
        // scene are released before the base class tears down what they were built on.
        manager->setCurrentScene(nullptr);
        coin = nullptr;
        scene = nullptr;
        SceneFixture::TearDown();
    }
    // Switch 1 of the project, which lights the circle. The coin has a switch 1 of its own, set by
    // the next method, and the two are independent.
    void setProjectSwitch(bool on) { playData->getSwitchData(0, 1)->setValue(on); }
    void setCoinSwitch(bool on) { coin->getPlayObjectData()->getSwitchData(1)->setValue(on); }

    RefPtr<engine::Layer> shown = engine::Layer::create();
    RefPtr<zerv::Scene> scene;
    // These plain pointers, like the two sprites below, own nothing. They are valid while the
    // scene and its layer live, so nothing may use them after TearDown.
    zerv::SceneLayer* layer = nullptr;
    zerv::ViewportLight* light = nullptr;
    zerv::ViewportLightSceneLayer* holder = nullptr;
    RefPtr<scenetest::FakeObject> coin;
    zerv::ViewportLightSprite* circle = nullptr;
    zerv::ViewportLightSprite* cone = nullptr;
};

TEST_F(ViewportLightTest, SwitchesLightTheirSprites) {
    EXPECT_EQ(circle->getParent(), layer) << "the lights are children of the object's layer";
    auto always = setting();
    auto missing = setting(R"("systemSwitchId": 77)");
    auto ownAlways = setting(R"("objectSwitch": true, "objectSwitchId": -1)");
    struct Case {
        const char* name;
        ObjectViewportLightSettingData* setting;
        bool lit;
    };
    // The id -1 means always on, for both kinds of switch. A switch id that does not exist counts
    // as off.
    const Case cases[] = {{"system switch -1", always.get(), true},
                          {"a project switch that does not exist", missing.get(), false},
                          {"object switch -1", ownAlways.get(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = zerv::ViewportLightSprite::create(coin.get(), c.setting);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->checkSwitch(), c.lit);
    }
    EXPECT_FALSE(circle->checkSwitch());
    setProjectSwitch(true);
    EXPECT_TRUE(circle->checkSwitch());
    // Both lights name a switch with id 1. The cone staying dark shows that it does not look at
    // the project's switch.
    EXPECT_FALSE(cone->checkSwitch());
    setCoinSwitch(true);
    EXPECT_TRUE(cone->checkSwitch());
}

TEST_F(ViewportLightTest, EqualSettingsShareATexture) {
    auto first = setting();
    auto same = setting(R"("id": 9)");
    auto softer = setting(R"("defocusCircumferenceFlag": true, "defocusCircumference": 30)");
    zerv::ViewportLightTexture* texture = light->getViewportLightTexture(first.get());
    ASSERT_TRUE(texture);
    // The id is no part of what makes two settings equal; the soft rim is, since it changes the
    // pixels.
    EXPECT_EQ(light->getViewportLightTexture(same.get()), texture);
    EXPECT_NE(light->getViewportLightTexture(softer.get()), texture);
    // One texture for the equal pair and one for the soft light. The circle and the cone add none,
    // because no update has run yet.
    EXPECT_EQ(light->getViewportLightTextureList().size(), 2u);

    scenetest::LogCapture log(scenetest::LogCapture::Filter::WarningsAndErrors);
    auto dark = setting(R"("radius": 0)");
    // The failure is remembered for the setting, so asking again, as a light does frame after
    // frame, adds no further line.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(light->getViewportLightTexture(dark.get()));
    EXPECT_EQ(log.lines.size(), 1u) << "a light without pixels is told once";
}

TEST_F(ViewportLightTest, IntensityOnADarkenedLayer) {
    auto dimmed = setting(R"("objectSwitch": true, "objectSwitchId": -1)");
    dimmed->setIntensityFlag(true);
    dimmed->setIntensityOffset(40);
    auto sprite = zerv::ViewportLightSprite::create(coin.get(), dimmed.get());
    ASSERT_TRUE(sprite);
    // An offset of 40 % gives 255 * 0.4 = 102 in each channel.
    EXPECT_EQ(sprite->getIntensityColor()->getValue(), engine::Color3B(102, 102, 102));
    struct Case {
        float x;
        uint8_t grey;
    };
    // The grey runs from white on a layer without darkness to the sprite's own intensity on a
    // fully dark one: 255 - x * (255 - 102). At 0.5 that is 178.5, cut to 178.
    for (const Case& c : {Case{1.0f, 102}, Case{0.0f, 255}, Case{0.5f, 178}}) {
        SCOPED_TRACE(c.x);
        // The darkness is handed over first; the update after it is what the colour is read from.
        sprite->updateDarkShader(c.x);
        sprite->update(0.0f);
        EXPECT_EQ(sprite->getColor(), engine::Color3B(c.grey, c.grey, c.grey));
    }
}

// A coin of size 20 x 10 whose connection 7 ends at (400, 300) of the
// layer.
class ConnectedCoin : public scenetest::FakeObject {
public:
    using FakeObject::FakeObject;
    const engine::Size& getContentSize() const override { return size; }
    bool getTimeline(int kind, int timelineId, zerv::Vertex4& quad) const override {
        // For another kind or id the quad is left as it was and false tells the caller that there
        // is no such connection.
        if (kind != 3 || timelineId != 7) return false;
        // The connection's end is the second corner, (400, 300). The middle of the quad is (400,
        // 290), so a light placed there by mistake would fail the test.
        quad = zerv::Vertex4({390, 290}, {400, 300}, {410, 290}, {400, 280});
        return true;
    }
    engine::Size size{20.0f, 10.0f};
};

TEST_F(ViewportLightTest, EachPositionTypePlacesTheLight) {
    auto placed = engine::makeRef<ConnectedCoin>(project->getObjectData(3), 6);
    placed->setPosition(engine::Vec2(100, 200));
    // Turns a scene position, whose y grows downwards, into the layer's coordinates, whose y grows
    // upwards.
    const auto onLayer = [&](const engine::Vec2& p) {
        return zerv::Scene::getPositionCocos2dFromScene(p, scene.get());
    };
    struct Case {
        const char* name;
        std::string members;
        engine::Vec2 expected;  // before the adjustment of (3, 4)
    };
    // The object stands at (100, 200) and is 20 x 10, so its centre is (100 + 10, 200 + 5) and its
    // foot (100 + 10, 200 + 10). A connection that cannot be found, the id 0 and an unknown type
    // all fall back to the object's own position. The connection point is not converted, as it is
    // in layer coordinates already.
    const Case cases[] = {
        {"centre", R"("positionType": 0)", onLayer(engine::Vec2(110, 205))},
        {"foot", R"("positionType": 1)", onLayer(engine::Vec2(110, 210))},
        {"connection point, as the layer has it", R"("positionType": 2, "connectionId": 7)",
         engine::Vec2(400, 300)},
        {"a connection the object lacks", R"("positionType": 2, "connectionId": 8)",
         onLayer(engine::Vec2(100, 200))},
        {"connection id 0", R"("positionType": 2, "connectionId": 0)", onLayer(engine::Vec2(100, 200))},
        {"an unknown type", R"("positionType": 5)", onLayer(engine::Vec2(100, 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lamp = setting(c.members + R"(, "adjustX": 3, "adjustY": 4)");
        ASSERT_TRUE(lamp);
        auto sprite = zerv::ViewportLightSprite::create(placed.get(), lamp.get());
        ASSERT_TRUE(sprite);
        sprite->update(0.0f);
        // The adjustment is given in scene directions, so 4 downwards becomes -4 on the layer. The
        // light shape must move with the sprite.
        EXPECT_EQ(sprite->getPosition(), c.expected + engine::Vec2(3, -4));
        EXPECT_EQ(sprite->getLightShape()->getPosition(), c.expected + engine::Vec2(3, -4));
    }
}

TEST_F(ViewportLightTest, AnIgnoredDarknessLightsAtFullWhite) {
    // The circle shows at 40 % on a fully dark layer.
    ObjectViewportLightSettingData* circleSetting = circle->getObjectViewportLightSettingData();
    // The setting is changed after the sprite was made from it, and the sprite still has to follow
    // it at its next update.
    circleSetting->setIntensityFlag(true);
    circleSetting->setIntensityOffset(40);
    setProjectSwitch(true);
    layer->setShader(Shader::ColorDarkMask, 1.0f, 0.0f);
    Shader* mask = layer->getShader(Shader::ColorDarkMask);
    ASSERT_TRUE(mask);
    mask->update(0.0f);
    light->update(0.0f);
    EXPECT_EQ(circle->getColor(), engine::Color3B(102, 102, 102));
    // An ignored mask counts as no darkness at all, although its strength is still 1, so the grey
    // goes from 102 back to 255.
    mask->setIgnored(true);
    light->update(0.0f);
    EXPECT_EQ(circle->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(ViewportLightTest, TheMaskLivesWhileALightIsOn) {
    const float dt = 1.0f / 60.0f;
    // The first update runs with both switches off: it must not make a mask just because the layer
    // has lights.
    light->update(dt);
    EXPECT_FALSE(holder->getRenderTexture()) << "no light on, layer not darkened";
    EXPECT_FALSE(layer->getShader(Shader::ColorDarkMask));

    setProjectSwitch(true);
    light->update(dt);
    ASSERT_TRUE(holder->getRenderTexture());
    Shader* mask = layer->getShader(Shader::ColorDarkMask);
    ASSERT_TRUE(mask);
    // The dark-mask shader reads the very texture that the holder's lights are drawn into.
    EXPECT_EQ(mask->getMaskTexture(), holder->getRenderTexture()->getSprite()->getTexture());
    EXPECT_FALSE(layer->getIsShaderColorDarkMask()) << "the lights' shader does not darken the layer itself";
    EXPECT_EQ(layer->getRenderTexture()->getLayer(), shown.get());
    EXPECT_TRUE(circle->isVisible());
    EXPECT_FALSE(cone->isVisible());
    EXPECT_TRUE(circle->getViewportLightTexture());

    // The last light goes off: mask and shader go in that frame, and the
    // sprites get one more update, which hides them.
    setProjectSwitch(false);
    light->update(dt);
    EXPECT_FALSE(holder->getRenderTexture());
    EXPECT_FALSE(circle->isVisible());
    // The shader object outlives the frame in which the lights go off. It takes its own update and
    // then the layer's updateShader to remove it, so mask must not be used after that.
    mask->update(0.0f);
    layer->updateShader();
    EXPECT_FALSE(layer->getShader(Shader::ColorDarkMask));

    // Removing the object takes its light sprites off the layer (held
    // here, or they would go with it).
    const RefPtr<zerv::ViewportLightSprite> held(circle);
    holder->removeObject(coin.get());
    EXPECT_FALSE(holder->getViewportLightObject(coin.get()));
    EXPECT_FALSE(held->getParent());
}

TEST_F(ViewportLightTest, ADarkenedLayerKeepsItsMaskWithoutLights) {
    // The layer is darkened for its own sake here, with both switches off, unlike in the test
    // above where a light brought the shader in.
    layer->setShader(Shader::ColorDarkMask, 0.6f, 0.0f);
    ASSERT_TRUE(layer->getIsShaderColorDarkMask());
    light->update(1.0f / 60.0f);
    // The layer's darkness alone is enough for the lights' render texture to be made.
    ASSERT_TRUE(holder->getRenderTexture());
    EXPECT_TRUE(layer->getIsShaderColorDarkMask()) << "its own darkness stays";
    // The lights use the pass that is already there; a second one would darken the layer twice.
    EXPECT_EQ(layer->getRenderTexture()->getShaderList().size(), 1u) << "no second dark-mask pass";
}

}  // namespace
