// What a scene draws through render textures after its plan, on both sides
// of the render textures' budget: the demo's sign read while its object is
// scaled (so its window's text goes through a render texture), the scroll
// after it, the garden's fountain on a layer with a filter effect, and the
// pictures of a scene's physics parts. Within the budget each has its
// render texture; with the budget spent (narrowed through the test seam to
// what is held) each is drawn straight and still shows, told on one line a
// scene and kind.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "DemoTalkFixture.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "engine/render/RenderTexture.h"
#include "presentation/ParticleManager.h"
#include "presentation/TextGui.h"
#include "scene/PhysicsBase.h"
#include "scene/PhysicsPicture.h"
#include "scene/SceneBudget.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"

namespace {

using namespace e2etest;

// Both sides of the budget.
struct Side {
    const char* name;
    bool spent;  // the budget narrowed to what render textures hold
};

void PrintTo(const Side& side, std::ostream* out) {
    *out << side.name;
}

const Side kSides[] = {{"WithinTheBudget", false}, {"BudgetSpent", true}};

std::string nameOf(const ::testing::TestParamInfo<Side>& info) {
    return info.param.name;
}

// No render texture made from now on fits.
void spendTheBudget() {
    engine::RenderTexture::setBudgetBytes(engine::RenderTexture::getAllocatedBytes());
}

constexpr const char* kTextLine = "is drawn without its render texture (its lines drawn straight, cut at its box)";
constexpr const char* kPictureLine = "is drawn without its render texture (drawn straight every frame)";

void printTold(const testsupport::WarningCapture& log) {
    for (const std::string& line : log.lines)
        if (line.find("without its render texture") != std::string::npos) std::cout << "[ told ] " << line << "\n";
}

// --- message windows ------------------------------------------------------------------------------

bool yellow(const engine::Color4B& c) {
    return c.r >= 220 && c.g >= 170 && c.g <= 230 && c.b < 60;
}
bool green(const engine::Color4B& c) {
    return c.r >= 120 && c.r <= 150 && c.g >= 230 && c.b >= 120 && c.b <= 150;
}

class LateMessageTextTest : public DemoTalkFixture, public ::testing::WithParamInterface<Side> {
protected:
    void TearDown() override {
        engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        DemoTalkFixture::TearDown();
    }
};

TEST_P(LateMessageTextTest, TheSignsWindowAndScrollShowTheirTextCutAtTheirBoxes) {
    testsupport::WarningCapture log;
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    // A scaled object's window draws its text through a render texture.
    const std::vector<zerv::Object*> signs = objectsOf(talk::SIGNPOST);
    ASSERT_EQ(signs.size(), 1u);
    // Its scale as its variables give it: an action change sets it again.
    zerv::data::PlayObjectData* play = signs.front()->getPlayObjectData();
    using zerv::data::EnumObjectSystemVariable;
    for (const EnumObjectSystemVariable id : {EnumObjectSystemVariable::ScalingX, EnumObjectSystemVariable::ScalingY})
        play->getVariableData(static_cast<int>(id))->setExternalValue(125);
    signs.front()->setScale(engine::Vec2(1.25f, 1.25f));
    if (GetParam().spent) spendTheBudget();

    ASSERT_TRUE(readTheSign());
    runFrames(2);
    const zerv::TextGui* text = messageWindow()->getTextGui();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getRenderTex() == nullptr, GetParam().spent);
    EXPECT_EQ(text->isDrawnStraight(), GetParam().spent);
    const Frame window(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    using namespace talk;
    EXPECT_GT(window.count(WINDOW_LEFT + 4, WINDOW_TOP + 4, WINDOW_RIGHT - 4, WINDOW_BOTTOM - 4, white), 200)
        << "the letters";
    EXPECT_GT(window.count(WINDOW_LEFT + 4, WINDOW_TOP + 4, WINDOW_RIGHT - 4, WINDOW_BOTTOM - 4, yellow), 40)
        << "the name";
    EXPECT_EQ(window.count(WINDOW_LEFT, WINDOW_BOTTOM + 6, WINDOW_RIGHT, WINDOW_BOTTOM + 40, white), 0)
        << "nothing under the window";

    // The scroll rises through its box; halfway its lines stand in it, and
    // none past it.
    ASSERT_TRUE(closeTheWindow());
    ASSERT_GT(runUntil(20, [] { return scroll() != nullptr; }), 0);
    zerv::ActionCommandScrollMessageTextUi* roll = scroll();
    const float start = roll->getScrollOffset();
    runUntil(200, [roll, start] {
        return roll->getScrollOffset() >= (roll->getScrollEnd() + start) / 2.0f + 30.0f;
    });
    EXPECT_EQ(roll->getTextGui()->isDrawnStraight(), GetParam().spent);
    const Frame rolling(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_GT(rolling.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, white), 100);
    EXPECT_GT(rolling.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, green), 20);
    EXPECT_EQ(rolling.count(0, ROLL_BOTTOM + 4, demo::SCREEN_WIDTH, ROLL_BOTTOM + 40, green), 0)
        << "the lines are cut at the box";

    // Told once for the scene, the window and the scroll together.
    printTold(log);
    EXPECT_EQ(log.count(kTextLine), GetParam().spent ? 1 : 0) << log.all();
    EXPECT_EQ(log.count("RenderTexture: "), 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(Sides, LateMessageTextTest, ::testing::ValuesIn(kSides), nameOf);

// --- particles ------------------------------------------------------------------------------------

constexpr int FOUNTAIN = 300;
constexpr float FOUNTAIN_X = 208.0f;

// The spray's drops are pink turning violet.
bool spray(const engine::Color4B& c) {
    return c.r >= 130 && c.g <= 120 && c.b >= 170;
}

// The demo whose garden has a faint sepia on every layer: the fountain's
// layer draws through its render texture within the budget.
std::string faintSepiaGarden() {
    return editedDemoProject([](rapidjson::Document& doc) {
        rapidjson::Value* garden = recordWithId(doc["sceneList"], demo::GARDEN);
        if (!garden) return;
        rapidjson::Document effects(&doc.GetAllocator());
        effects.Parse(R"([{"id": 1, "name": "sepia", "folder": false, "layerIndex": -1, "disabled": false,
                          "filterEffect": {"effectType": 3, "sepia": 1}}])");
        (*garden)["sceneFilterEffectList"] = rapidjson::Value(effects, doc.GetAllocator());
    });
}

class LateParticlesTest : public DemoFixture, public ::testing::WithParamInterface<Side> {
protected:
    LateParticlesTest() : DemoFixture(faintSepiaGarden()) {}
    void TearDown() override {
        engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        DemoFixture::TearDown();
    }
};

TEST_P(LateParticlesTest, TheFountainsSprayShowsWithOrWithoutItsLayersRenderTexture) {
    testsupport::WarningCapture log;
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    if (GetParam().spent) spendTheBudget();
    ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
    runFrames(30);
    const zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getRenderTexture() == nullptr, GetParam().spent);

    const int ground = static_cast<int>(demo::GROUND_TOP);
    const int x = static_cast<int>(FOUNTAIN_X);
    const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_GT(frame.count(x - 48, ground - 90, x + 48, ground - 8, spray), 60) << "drops above the basin";
    ParticleManager::getInstance()->setVisible(1, false);
    const Frame hidden(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_EQ(hidden.count(x - 48, ground - 90, x + 48, ground - 8, spray), 0) << "they are the particles";
    // Within the budget nothing gives way; spent, the garden's plan draws
    // its layers straight.
    EXPECT_EQ(log.count("drawn without render textures"), GetParam().spent ? 1 : 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(Sides, LateParticlesTest, ::testing::ValuesIn(kSides), nameOf);

// --- physics parts' pictures ------------------------------------------------------------------------

constexpr int SCREEN_WIDTH = 320, SCREEN_HEIGHT = 180;
constexpr int RECTANGLE = 4, DISK = 5;
const engine::Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255},
    YELLOW{255, 255, 0, 255};

std::string imagePart(int id, int type, const char* key, int x, int w, int h) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p", "folder": false, "partType": 1, "visible": true,
        "locked": false, "layerIndex": 0, "priority": 0, "type": )" +
           std::to_string(type) + R"(, ")" + key + R"(": {"coloring": false, "a": 255, "r": 0, "g": 0,
        "b": 0, "imageId": 1, "placementType": 1, "placementX": 0, "placementY": 0, "scaling": 1,
        "invisible": false, "nonCollisionGroup": [], "x": )" +
           std::to_string(x) + R"(, "y": 60, "width": )" + std::to_string(w) + R"(, "height": )" +
           std::to_string(h) + R"(, "rotation": 0, "density": 1, "mass": 1, "friction": 0.5, "repulsion": 0.1}})";
}

// Scene 20 without gravity: a rectangle of 64 x 48 centred at scene (100,
// 60) and a disk of 48 at (220, 60), each with the picture of four quarters
// (red, green / blue, yellow from the top) stretched over it.
std::string physicsProject() {
    return projectOpening("Parts", SCREEN_WIDTH, SCREEN_HEIGHT) + R"(,
      "imageList": [{"id": 1, "name": "quarters", "folder": false, "filename": "img/quarters.png"}],
      "sceneList": [
        {"id": 20, "name": "Parts", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "gravityAccel": 0, "gravityDirection": 180, "layer1": {"name": "front"},
         "scenePartList": [)" +
           imagePart(RECTANGLE, 1, "rectangle", 100, 64, 48) + "," + imagePart(DISK, 0, "disk", 220, 48, 48) +
           "]}]}";
}

bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class LatePhysicsPictureTest : public PlayerFixture, public ::testing::WithParamInterface<Side> {
protected:
    LatePhysicsPictureTest() : PlayerFixture("Parts", physicsProject()) {}
    void TearDown() override {
        engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        PlayerFixture::TearDown();
    }
    static const zerv::PhysicsPicture* pictureOf(int id) {
        zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
        zerv::PhysicsBase* part =
            layer ? zerv::SceneLayer::getConnectedPhysicsPartsFromList(&layer->getPhysicsObjectList(), id) : nullptr;
        if (!part) return nullptr;
        for (const auto& child : part->getChildren())
            if (const auto* picture = dynamic_cast<const zerv::PhysicsPicture*>(child.get())) return picture;
        return nullptr;
    }
};

TEST_P(LatePhysicsPictureTest, ThePartsPicturesShowWithOrWithoutTheirRenderTextures) {
    std::filesystem::create_directories(dir.path() + "Parts/img");
    std::vector<engine::Color4B> quarters(20 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) quarters[y * 20 + x] = y < 10 ? (x < 10 ? RED : GREEN) : (x < 10 ? BLUE : YELLOW);
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Parts/img/quarters.png", 20, 20, quarters));

    testsupport::WarningCapture log;
    // Spent before the player starts: nothing but the screen's own pictures
    // is made.
    if (GetParam().spent) engine::RenderTexture::setBudgetBytes(0);
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching()) << log.all();
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(5);
    for (const int id : {RECTANGLE, DISK}) {
        const zerv::PhysicsPicture* picture = pictureOf(id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_EQ(picture->getBaked() == nullptr, GetParam().spent) << id;
    }

    // Window pixels from the bottom left: the rectangle spans x 68 to 132
    // and y 96 to 144, the disk x 196 to 244 and y 96 to 144.
    const std::vector<engine::Color4B> window = readWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
    const auto at = [&window](int x, int y) { return window[static_cast<size_t>(y) * SCREEN_WIDTH + x]; };
    struct Probe {
        int x, y;
        engine::Color4B colour;
    };
    const Probe probes[] = {{76, 136, RED},   {124, 136, GREEN}, {76, 104, BLUE},   {124, 104, YELLOW},
                            {210, 130, RED},  {230, 130, GREEN}, {210, 110, BLUE},  {230, 110, YELLOW}};
    for (const Probe& p : probes) {
        const engine::Color4B c = at(p.x, p.y);
        EXPECT_PRED2(near, c, p.colour) << "at " << p.x << "," << p.y << ": " << int(c.r) << " " << int(c.g) << " "
                                        << int(c.b);
    }
    printTold(log);
    EXPECT_EQ(log.count(kPictureLine), GetParam().spent ? 1 : 0) << log.all();
    EXPECT_EQ(log.count("RenderTexture: "), 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(Sides, LatePhysicsPictureTest, ::testing::ValuesIn(kSides), nameOf);

}  // namespace
