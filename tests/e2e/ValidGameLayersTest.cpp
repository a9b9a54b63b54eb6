// The demo game at a screen of 1920 x 1080, and of 3840 x 2160, whose garden
// has many layers and SpriteStudio players with large canvases (the spinner's
// canvas made 1024 or 2048 pixels square), entered from the title: every
// layer shows. The hero's front layer and the back layer (a row of tiles of
// its own) are drawn, and so is a spinner (each read back from the game's
// canvas as the difference it makes when hidden); every spinner keeps its
// canvas. What the render textures hold stays within their budget; past it
// the back layers' effects give way first, then the canvases are drawn
// smaller, each told on one line, once. Memory is the growth of the process's
// peak resident set from the start of the player to the last frame asserted.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "animation/Player.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using namespace e2etest;

constexpr int64_t MIB = int64_t{1} << 20;
constexpr int SPINNER_ANIMATION = 1;  // the spinner's animation-only record
constexpr int GARDEN_SCREEN = 3;      // the flow screen the change adds for the garden
constexpr int TITLE_LINK = 100;       // the title's link, which START takes
constexpr int FADE_DURATION300 = 15;  // each phase of a scene change: 3 frames
// The back layer's row of tiles: cells 0 to 3 of row 2.
constexpr int BACK_ROW = 2, BACK_CELLS = 4, TILE = 32;

struct Row {
    const char* name;
    int layers;      // of the garden
    int spinners;    // SpriteStudio players on the front layer
    int canvasSide;  // their canvas's imageWidth and imageHeight
    bool effects;    // a sepia filter on every layer
    // Texts of the give-way lines, one line each; no other.
    std::vector<std::string> lines;
    float canvasScale;                // what the canvases are drawn at
    int width = 1920, height = 1080;  // the screen's
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// What a row may take (growth of the peak resident set), the same for every
// row: the player and the demo with the first GL set-up of the process
// (about 150 MiB), the render textures at most their 512 MiB budget (the
// software GL driver keeps textures in the process, the screen's pictures
// among them), and the canvases' mask pixels and the pictures read back
// (up to 100 MiB at 1920 x 1080, 200 MiB at 3840 x 2160, where the render
// textures hold less than 320 MiB). Rows took 9 to 670 MiB.
constexpr int64_t PEAK_BUDGET_MIB = 768;
// The processor time a row may take from the title to the last frame
// asserted (rows took 3 to 13 s; each row is a ctest entry of 300 s).
constexpr double CPU_BUDGET_SECONDS = 45.0;

const Row kRows[] = {
    // 12 canvases of 16 MiB (their texture with depth and stencil, the
    // alpha mask's pass and the mask) and the front layer's first pass:
    // within the budget, and no plain layer takes a render texture.
    {"TwentyLayersAndTwelveCanvasesOf1024", 20, 12, 1024, false, {}, 1.0f},
    {"NineteenLayersAndFourCanvasesOf2048", 19, 4, 2048, false, {}, 1.0f},
    {"HundredLayers", 100, 1, 64, false, {}, 1.0f},
};

// Rows past the budget, where what is least visible gives way.
const Row kGiveWayRows[] = {
    // Two passes of 7.9 MiB on every layer: the back layers go without.
    {"HundredLayersWithAnEffectOnEach",
     100,
     1,
     64,
     true,
     {"to 100 are drawn without render textures (so without filter effects and shader passes)"},
     1.0f},
    // 12 canvases of 64 MiB pass the budget alone: they are drawn at half
    // their side, and the front layer keeps its pass in what that leaves.
    {"TwentyLayersAndTwelveCanvasesOf2048",
     20,
     12,
     2048,
     false,
     {"scene 2: 12 of its 12 SpriteStudio canvases are drawn at 1024 x 1024"},
     0.5f},
};

// At 3840 x 2160 a screen's picture is 31.6 MiB: the game's canvas, its two
// fade pictures and the front layer's pass take 126.6 MiB, with the 12
// canvases 318.6 MiB. A row takes about 10 to 13 s of processor time.
const Row kFourKRows[] = {
    {"TwentyLayersAndTwelveCanvasesOf1024", 20, 12, 1024, false, {}, 1.0f, 3840, 2160},
    {"HundredLayers", 100, 1, 64, false, {}, 1.0f, 3840, 2160},
};

rapidjson::Value* findById(rapidjson::Value& list, int id) {
    for (rapidjson::Value& item : list.GetArray())
        if (item.HasMember("id") && item["id"].IsInt() && item["id"].GetInt() == id) return &item;
    return nullptr;
}

rapidjson::Value parse(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Document part(&allocator);
    part.Parse(text.c_str());
    return rapidjson::Value(part, allocator);
}

// The demo at the row's screen size whose title leads to the garden, with the
// row's layers, spinners and effects; the garden's camera and its limits take
// the whole screen, so that canvas pixels are scene pixels.
std::string gardenOf(const Row& row) {
    rapidjson::Document doc;
    doc.Parse(demoProjectJson().c_str());
    if (doc.HasParseError()) return "";
    auto& a = doc.GetAllocator();
    doc["screenWidth"].SetInt(row.width);
    doc["screenHeight"].SetInt(row.height);

    rapidjson::Value& flow = doc["transitionFlow"];
    flow["flowScreenList"].PushBack(
        parse(R"({"id": )" + std::to_string(GARDEN_SCREEN) + R"(, "scene": true, "sceneMenuId": 2})", a), a);
    for (rapidjson::Value& link : flow["flowLinkList"].GetArray()) {
        if (link["id"].GetInt() == TITLE_LINK) link["screenIdPair"][1].SetInt(GARDEN_SCREEN);
        // Short fades: each still takes its two pictures of the screen, but
        // the demo's 30 frames a phase drew the same large screens over and
        // over, most of a row's processor time.
        for (const char* member : {"preMoveDuration300", "postMoveDuration300"})
            link[member].SetInt(FADE_DURATION300);
    }

    rapidjson::Value* record = findById(doc["animationOnlyList"], SPINNER_ANIMATION);
    if (!record) return "";
    rapidjson::Value& info = (*record)["animationInfoList"][0];
    // A larger canvas around the same animation: its origin stays the
    // canvas's middle.
    info["imageWidth"].SetInt(row.canvasSide);
    info["imageHeight"].SetInt(row.canvasSide);
    info["originX"].SetInt(row.canvasSide / 2);
    info["originY"].SetInt(row.canvasSide / 2);

    rapidjson::Value* garden = findById(doc["sceneList"], demo::GARDEN);
    if (!garden) return "";
    for (int n = 2; n <= row.layers; ++n) {
        std::string tiles;
        for (int x = 0; n == row.layers && x < BACK_CELLS; ++x)
            tiles += (tiles.empty() ? "" : ", ") + std::string("\"") + std::to_string(x) + "," +
                     std::to_string(BACK_ROW) + R"(": {"tilesetId": 1, "x": 0, "y": 0})";
        rapidjson::Value key(("layer" + std::to_string(n)).c_str(), a);
        garden->AddMember(key, parse(R"({"name": "back", "tile": {)" + tiles + "}}", a), a);
    }
    for (const char* member : {"limitAreaWidth", "limitCameraWidth"}) (*garden)[member].SetInt(row.width);
    for (const char* member : {"limitAreaHeight", "limitCameraHeight"}) (*garden)[member].SetInt(row.height);
    rapidjson::Value& parts = (*garden)["scenePartList"];
    for (rapidjson::Value& part : parts.GetArray()) {
        if (part.HasMember("camera")) {
            part["camera"]["width"].SetInt(row.width);
            part["camera"]["height"].SetInt(row.height);
        }
    }
    for (int i = 1; i < row.spinners; ++i) {
        rapidjson::Value spinner(*findById(parts, 2), a);
        spinner["id"].SetInt(9000 + i);
        spinner["x"].SetInt(320 + 96 * i);
        parts.PushBack(spinner, a);
    }
    if (row.effects) {
        (*garden)["sceneFilterEffectList"] = parse(
            R"([{"id": 1, "name": "sepia", "folder": false, "layerIndex": -1, "disabled": false,
                "filterEffect": {"effectType": 3, "sepia": 20}}])",
            a);
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    doc.Accept(writer);
    return text.GetString();
}

struct Box {
    int left, top, right, bottom;  // canvas pixels, y down
};

bool overlap(const Box& one, const Box& other) {
    return one.left < other.right && other.left < one.right && one.top < other.bottom && other.top < one.bottom;
}

class ValidGameLayersTest : public DemoFixture, public ::testing::WithParamInterface<Row> {
protected:
    ValidGameLayersTest() : DemoFixture(gardenOf(GetParam())) {}

    // The game's canvas as the next frame draws it (rows from the top).
    static engine::RefPtr<engine::Image> look() {
        runFrames(1);
        auto* game = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        engine::RenderTexture* canvas = game ? game->getRenderTexture() : nullptr;
        return canvas ? canvas->newImage(true) : nullptr;
    }
    // The pixels of the box that differ between two looks.
    static int differing(const engine::Image& one, const engine::Image& other, const Box& box) {
        int count = 0;
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, one.getHeight()); ++y)
            for (int x = std::max(box.left, 0); x < std::min(box.right, one.getWidth()); ++x) {
                const size_t at = (static_cast<size_t>(y) * one.getWidth() + x) * 4;
                for (size_t c = 0; c < 3; ++c)
                    if (std::abs(one.getData()[at + c] - other.getData()[at + c]) > 8) {
                        ++count;
                        break;
                    }
            }
        return count;
    }
    static std::vector<zerv::Object*> spinners() { return objectsOf(demo::SPINNER); }
};

TEST_P(ValidGameLayersTest, EveryLayerShowsWithinTheBudget) {
    const Row& row = GetParam();
    testsupport::WarningCapture log;
    const testsupport::ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    tap(GLFW_KEY_ENTER);
    runUntil(200, [] { return currentSceneId() == demo::GARDEN && !changing(); });
    ASSERT_EQ(currentSceneId(), demo::GARDEN);
    int64_t mostHeld = engine::RenderTexture::getAllocatedBytes();
    runFrames(2);
    mostHeld = std::max(mostHeld, engine::RenderTexture::getAllocatedBytes());

    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_EQ(static_cast<int>(scene->getSceneLayerList().size()), row.layers) << "every layer is made";
    zerv::SceneLayer* back = scene->getSceneLayer(row.layers);
    ASSERT_NE(back, nullptr);
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    const std::vector<zerv::Object*> spun = spinners();
    ASSERT_EQ(static_cast<int>(spun.size()), row.spinners);
    for (const zerv::Object* spinner : spun) {
        const zerv::Player* player = spinner->getPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->getRenderTexture(), nullptr) << "every canvas is made";
        EXPECT_FLOAT_EQ(player->getCanvasScale(), row.canvasScale);
    }
    // A plain layer draws straight.
    if (!row.effects && row.layers > 2) {
        EXPECT_EQ(scene->getSceneLayer(2)->getRenderTexture(), nullptr);
    }

    // The hero, a spinner and the back layer's tiles each make a
    // difference on the canvas. Their boxes lie apart, so one look with all
    // three hidden tells each (a look of a large screen costs seconds).
    const engine::RefPtr<engine::Image> all = look();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->getWidth(), row.width);
    ASSERT_EQ(all->getHeight(), row.height);
    const engine::Vec2 at = feet(h);
    const Box heroBox{static_cast<int>(at.x) - 16, static_cast<int>(at.y) - 48, static_cast<int>(at.x) + 16,
                      static_cast<int>(at.y)};
    zerv::Object* spinner = spun.front();
    const engine::Vec2 spot = feet(spinner);
    const Box spinnerBox{static_cast<int>(spot.x) - 32, static_cast<int>(spot.y) - 32,
                         static_cast<int>(spot.x) + 32, static_cast<int>(spot.y) + 32};
    const Box tilesBox{0, BACK_ROW * TILE, BACK_CELLS * TILE, (BACK_ROW + 1) * TILE};
    ASSERT_FALSE(overlap(heroBox, spinnerBox) || overlap(heroBox, tilesBox) || overlap(spinnerBox, tilesBox));
    h->setVisible(false);
    spinner->setVisible(false);
    back->setIsVisible(false);
    const engine::RefPtr<engine::Image> none = look();
    h->setVisible(true);
    spinner->setVisible(true);
    back->setIsVisible(true);
    EXPECT_GT(differing(*all, *none, heroBox), 20) << "the hero's layer is drawn";
    EXPECT_GT(differing(*all, *none, spinnerBox), 20) << "a spinner is drawn";
    EXPECT_GT(differing(*all, *none, tilesBox), BACK_CELLS * TILE * TILE / 4) << "the back layer is drawn";
    mostHeld = std::max(mostHeld, engine::RenderTexture::getAllocatedBytes());

    const double cpu = meter.elapsedCpuSeconds();
    const int64_t growth = meter.growthBytes();
    std::cout << "[ measured ] " << row.name << " at " << row.width << "x" << row.height
              << ": render textures held at most " << mostHeld / MIB << " MiB of "
              << engine::RenderTexture::getBudgetBytes() / MIB << " MiB; " << cpu
              << " s of processor time, resident " << (meter.hasPeak() ? "peak" : "set") << " +"
              << growth / MIB << " MiB (budgets " << CPU_BUDGET_SECONDS << " s, " << PEAK_BUDGET_MIB
              << " MiB)\n";
    EXPECT_LE(mostHeld, engine::RenderTexture::getBudgetBytes());
    // A sanitized build measures the sanitizer as much as the player.
    if (!testsupport::ResourceMeter::SANITIZED) {
        EXPECT_LT(growth, PEAK_BUDGET_MIB * MIB);
        EXPECT_LT(cpu, CPU_BUDGET_SECONDS);
    }

    for (const std::string& line : log.lines)
        if (line.find("scene 2: ") != std::string::npos) std::cout << "[ told ] " << line << "\n";
    // Each give-way told once, and nothing else refused.
    for (const std::string& text : row.lines) EXPECT_EQ(log.count(text), 1) << text << "\n" << log.all();
    EXPECT_EQ(log.count("drawn without render textures") + log.count("SpriteStudio canvases are drawn at"),
              row.lines.size())
        << log.all();
    for (const char* refused : {"RenderTexture: ", "cannot be made", "is not made", "without its render texture",
                                "without its canvas"})
        EXPECT_EQ(log.count(refused), 0) << refused << "\n" << log.all();
}

std::string nameOf(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ValidGameLayersTest, ::testing::ValuesIn(kRows), nameOf);
INSTANTIATE_TEST_SUITE_P(GiveWayRows, ValidGameLayersTest, ::testing::ValuesIn(kGiveWayRows), nameOf);
INSTANTIATE_TEST_SUITE_P(FourKRows, ValidGameLayersTest, ::testing::ValuesIn(kFourKRows), nameOf);

}  // namespace
