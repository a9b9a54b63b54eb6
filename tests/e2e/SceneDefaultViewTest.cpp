#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/core/Director.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/PngFile.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 192;
constexpr int TILE = 32;
const engine::Color4B MARK_RED{220, 30, 30, 255};

// A scene without a camera part, two screens by two (640 x 384), whose view
// therefore aims at the scene origin and is kept inside the camera limit.
struct Case {
    const char* name;
    int limitX, limitY, limitWidth, limitHeight;  // scene pixels, y down
    int column, row;                              // the one red tile
    int windowLeft, windowTop;                    // where it must show, from the top left
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case CASES[] = {
    // The limit is the scene: its top-left screen shows.
    {"LimitIsTheScene", 0, 0, 640, 384, 0, 0, 0, 0},
    // The limit is the bottom-right screen: the view is pushed into it.
    {"LimitIsTheBottomRightScreen", 320, 192, 320, 192, 10, 6, 0, 0},
    // No limit (an empty rectangle at the origin): the view centres on the
    // scene origin, so the scene starts in the middle of the window.
    {"NoLimit", 0, 0, 0, 0, 0, 0, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2},
};

std::string projectJson(const Case& c) {
    const std::string tile = R"(")" + std::to_string(c.column) + "," + std::to_string(c.row) +
                             R"(": {"tilesetId": 5, "x": 0, "y": 0})";
    return e2etest::projectOpening("View", 320, 192) + R"(,
      "imageList": [{"id": 1, "name": "mark", "folder": false, "filename": "img/mark.png"}],
      "tilesetList": [{"id": 5, "name": "marks", "folder": false, "tilesetType": 3, "imageId": 1,
                       "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 2,
         "layerMoveSpeed": [100],
         "limitCameraX": )" +
           std::to_string(c.limitX) + R"(, "limitCameraY": )" + std::to_string(c.limitY) +
           R"(, "limitCameraWidth": )" + std::to_string(c.limitWidth) + R"(, "limitCameraHeight": )" +
           std::to_string(c.limitHeight) + R"(,
         "layer1": {"name": "front", "tile": {)" +
           tile + R"(}}}]})";
}

class SceneDefaultViewTest : public e2etest::PlayerFixture, public ::testing::WithParamInterface<Case> {
protected:
    SceneDefaultViewTest() : PlayerFixture("View", projectJson(GetParam())) {}

    static std::vector<engine::Color4B> readWindow() { return PlayerFixture::readWindow(SCREEN_WIDTH, SCREEN_HEIGHT); }
};

TEST_P(SceneDefaultViewTest, TheViewAimsAtTheSceneOriginInsideTheCameraLimit) {
    const Case& c = GetParam();
    std::filesystem::create_directories(dir.path() + "View/img");
    const std::vector<engine::Color4B> red(TILE * TILE, MARK_RED);
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "View/img/mark.png", TILE, TILE, red));
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(2);

    const std::vector<engine::Color4B> window = readWindow();
    int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;  // rows from the top
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const engine::Color4B& p = window[static_cast<size_t>(y) * SCREEN_WIDTH + x];
            if (p.r < 180 || p.g > 80 || p.b > 80) continue;
            const int fromTop = SCREEN_HEIGHT - 1 - y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, fromTop);
            bottom = std::max(bottom, fromTop);
        }
    }
    ASSERT_GE(right, 0) << "no red tile in the window";
    EXPECT_EQ(left, c.windowLeft);
    EXPECT_EQ(top, c.windowTop);
    EXPECT_EQ(right - left + 1, TILE);
    EXPECT_EQ(bottom - top + 1, TILE);
}

INSTANTIATE_TEST_SUITE_P(WithoutCameraPart, SceneDefaultViewTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
