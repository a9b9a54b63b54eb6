#pragma once

// A project with the fonts that text tests lay out with: a TrueType font (a
// copy of Debian's DejaVu Sans in the project's "fonts/" folder) and image
// fonts cut from a white 4 x 2 grid of 16 x 16 cells, one proportional
// (half-width letters 8 wide) and one fixed-width. Opens the test window
// with an empty running scene on request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameManager.h"
#include "data/FontData.h"
#include "data/ProjectData.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "presentation/FontManager.h"
#include "support/GLTestWindow.h"
#include "support/PngFile.h"

namespace texttest {

constexpr int kTrueTypeFont = 4;
constexpr int kTrueTypeSize = 20;
constexpr int kImageFont = 3;       // proportional
constexpr int kFixedImageFont = 5;  // fixed-width
constexpr int kCell = 16;
constexpr int kHalfWidth = 8;

class TextProject : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        const std::string dejaVu = engine::FontLibrary::getInstance()->getDefaultFontPath();
        if (dejaVu.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
        engine::FontLibrary::destroyInstance();

        game = dir.path() + "game/";
        std::filesystem::create_directories(game + "fonts");
        std::filesystem::create_directories(game + "img");
        std::filesystem::copy_file(dejaVu, game + "fonts/ProjectSans.ttf");
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());

        const std::vector<engine::Color4B> white(4 * kCell * 2 * kCell, engine::Color4B::WHITE);
        ASSERT_TRUE(testsupport::writePngFile(game + "img/letters.png", 4 * kCell, 2 * kCell, white));

        apptest::ProjectOptions options;
        options.extraMembers =
            R"("imageList": [{"id": 7, "name": "letters", "folder": false, "filename": "img/letters.png"}],
  "fontList": [
    {"id": 4, "name": "Sans", "imageFontFlag": false, "fontName": "ProjectSans", "fontSize": 20},
    {"id": 3, "name": "Pixels", "imageFontFlag": true, "imageId": 7, "letterLayout": "ABCD\nEFGH",
     "fixedWidth": false, "hankakuWidth": 8, "zenkakuWidth": 16},
    {"id": 5, "name": "Fixed", "imageFontFlag": true, "imageId": 7, "letterLayout": "ABCD\nEFGH",
     "fixedWidth": true, "hankakuWidth": 8, "zenkakuWidth": 16}],)";
        apptest::writeFile(game + "data/project.json", apptest::projectJson(options));
        ASSERT_TRUE(GameManager::getInstance()->loadJsonFile(game + "data/project.json"));
    }

    void TearDown() override {
        scene = nullptr;
        reset();
        GameManager::setApplicationPath("");
    }

    static void reset() {
        FontManager::purge();
        GameManager::purge();
        engine::Director::purge();
        engine::setFontFilePathFunc(nullptr);
        engine::FileUtils::destroyInstance();
        engine::FontLibrary::destroyInstance();
        engine::FontAtlasCache::removeUnusedFontAtlases();
    }

    static const zerv::data::FontData* font(int id) {
        return GameManager::getInstance()->getProjectData()->getFontData(static_cast<uint32_t>(id));
    }

    // Opens the test window (320 x 240) with an empty running scene; false
    // without a display.
    bool showScene() {
        if (!testsupport::GLTestWindow::attach(320, 240, 320, 240)) return false;
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        return true;
    }
    static void frame() { engine::Director::getInstance()->mainLoop(); }

    apptest::TempDir dir;
    std::string game;  // the project folder
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace texttest
