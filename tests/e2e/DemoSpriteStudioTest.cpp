// The demo game's SpriteStudio object: its data file, which
// scripts/make-demo.py writes (scripts/demo/spinner.py), is the test
// writer's output for the model below, and the player run on the demo's
// garden, with the spinner left alone in it, shows the animation inside its
// canvas only.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "animation/Player.h"
#include "animation/spritestudio/SsbpRecords.h"
#include "app/AppDelegate.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"
#include "support/SsbpWriter.h"

namespace {

using testsupport::SsbpWriter;

const std::string kDemo = std::string(ZERV_SOURCE_DIR) + "/games/demo/";
constexpr int kGarden = 2;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 360;
const engine::Color4B kBody{255, 140, 0, 255};
const engine::Color4B kMoon{60, 160, 255, 255};

// Pack "spinner", animation "spin": 60 frames at 30 fps; a 32 x 32 body
// turning on the origin and a 16 x 16 moon circling it at 26 pixels, which
// reaches past the 64 x 64 canvas and is cut at its edge.
SsbpWriter::Model demoModel() {
    SsbpWriter::Model model;
    model.cellMaps = {{"body.png", 0, 0, 0}, {"moon.png", 1, 0, 0}};
    SsbpWriter::Cell body, moon;
    body.width = body.height = 32;
    body.pivotX = body.pivotY = 0.0f;
    moon.map = 1;
    moon.width = moon.height = 16;
    model.cells = {body, moon};

    SsbpWriter::Pack pack;
    pack.name = "spinner";
    SsbpWriter::Part root, bodyPart, moonPart;
    root.name = "root";
    root.parentIndex = -1;
    bodyPart.name = "body";
    moonPart.name = "moon";
    pack.parts = {root, bodyPart, moonPart};

    SsbpWriter::Animation spin;
    spin.name = "spin";
    spin.startFrame = 0;
    spin.endFrame = 59;
    spin.fps = 30;
    ss::SsPartValues bodyValues, moonValues;
    bodyValues.cellIndex = 0;
    moonValues.cellIndex = 1;
    spin.defaults = {ss::SsPartValues(), bodyValues, moonValues};
    for (int frame = 0; frame <= spin.endFrame; ++frame) {
        const float degrees = 6.0f * static_cast<float>(frame);
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        SsbpWriter::FramePart r, b, m;
        r.part = 0;
        b.part = 1;
        b.flags = ss::SS_FLAG_ROTATION_Z;
        b.floats[11] = -degrees;
        m.part = 2;
        m.flags = ss::SS_FLAG_POSITION_X | ss::SS_FLAG_POSITION_Y;
        m.floats[4] = std::round(26.0f * std::cos(radians));
        m.floats[5] = std::round(26.0f * std::sin(radians));
        spin.frames.push_back({r, b, m});
    }
    pack.animations = {spin};
    model.packs = {pack};
    return model;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

TEST(DemoSpriteStudio, TheDataFileIsTheWritersOutput) {
    EXPECT_EQ(readFile(kDemo + "anim/spinner.ssbp"), SsbpWriter::write(demoModel()));
}

// The demo's project whose game starts in the garden, which keeps its
// background colour and its spinner only: no tiles, no background picture,
// no other part.
std::string spinnerAloneJson() {
    const std::string text = readFile(kDemo + "data/project.json");
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("sceneList")) return text;
    auto& allocator = doc.GetAllocator();
    for (auto& scene : doc["sceneList"].GetArray()) {
        if (!scene.HasMember("id") || scene["id"].GetInt() != kGarden) continue;
        scene["setBgImageFlag"].SetBool(false);
        for (int layer = 1; scene.HasMember(("layer" + std::to_string(layer)).c_str()); ++layer)
            scene[("layer" + std::to_string(layer)).c_str()]["tile"].SetObject();
        rapidjson::Value parts(rapidjson::kArrayType);
        for (auto& part : scene["scenePartList"].GetArray()) {
            if (part.HasMember("objectId") && part["objectId"].GetInt() == 1)
                parts.PushBack(rapidjson::Value(part, allocator), allocator);
        }
        scene["scenePartList"] = parts;
    }
    for (auto& screen : doc["transitionFlow"]["flowScreenList"].GetArray()) {
        if (screen["sceneMenuId"].GetInt() != -1) screen["sceneMenuId"].SetInt(kGarden);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

class DemoSpriteStudioRun : public e2etest::PlayerFixture {
protected:
    DemoSpriteStudioRun() : PlayerFixture("demo", spinnerAloneJson()) {}

    static std::vector<engine::Color4B> readWindow() {
        return PlayerFixture::readWindow(kScreenWidth, kScreenHeight);
    }
};

// The spinner stands at the centre of the screen: its canvas is x 288-352,
// y 148-212 (from the bottom), and nothing of it shows outside.
TEST_F(DemoSpriteStudioRun, TheSpinnerShowsInsideItsCanvas) {
    for (const char* folder : {"anim", "img", "plugins", "snd"})
        std::filesystem::copy(kDemo + folder, dir.path() + "demo/" + folder);
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (int frame = 0; frame < 200 && currentSceneId() != kGarden; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), kGarden);
    // The spinner plays its action's motion in its only direction.
    zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->getObjectList().size(), 1u);
    zerv::Player* player = layer->getObjectList().front()->getPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->getBasePlayer());
    ASSERT_EQ(player->getType(), zerv::BasePlayer::Type::SpriteStudio);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        runFrames(7);
        const std::vector<engine::Color4B> window = readWindow();
        const engine::Color4B background = window[0];
        int moon = 0, outside = 0;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const engine::Color4B& p = window[static_cast<size_t>(y) * kScreenWidth + x];
                const bool inCanvas = x >= 288 && x < 352 && y >= 148 && y < 212;
                if (inCanvas && near(p, kMoon)) ++moon;
                if (!inCanvas && !near(p, background)) ++outside;
            }
        }
        EXPECT_TRUE(near(window[static_cast<size_t>(180) * kScreenWidth + 320], kBody))
            << "the body at the origin";
        EXPECT_GT(moon, 16 * 8) << "most of the moon";
        EXPECT_EQ(outside, 0) << "pixels outside the canvas";
    }
}

}  // namespace
