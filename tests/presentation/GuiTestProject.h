/*
 * Gives GUI tests a fixture that boots the game on a JSON project held in a string, plus builders
 * for message and scroll commands. SetUp puts a font file where the project expects it, narrows
 * the file search paths to a temporary directory and then lets the object fixture start the game.
 * TearDown goes the other way and puts the process-wide state back: search paths, font hook, font
 * library and atlases. The ids declared here have to agree with the JSON, since tests, builders
 * and project refer to the same records by number.
 */
#pragma once

// A scene with objects, texts, common variables and a TrueType font (a copy
// of Debian's DejaVu Sans) for the GUI tests: the object fixture's running
// scene 1 (layers 1 and 2) and the menu scene, with message command data
// made in code.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "engine/files/FileUtils.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "object/ObjectTestSupport.h"
#include "presentation/FontManager.h"
#include "presentation/GuiManager.h"

namespace guitest {

// Equal to the id in the project's fontList, which both texts and the gauged object's text display
// also use, so a change has to be made in all of them.
constexpr int kFont = 4;

// The values repeat the "id" entries of objectList below.
enum ObjectIds : int {
    HERO = 1,    // actions Stand 1 and Jump 2
    GAUGED = 7,  // a gauge of variable 1 against variable 2, a text of variable 1, a hidden text
    LOOSE = 8,   // a gauge of variable 1 with an auto-scaled maximum whose variable does not exist
};

// The values repeat the "id" entries of textList below.
enum TextIds : int {
    HELLO = 1,      // "Hi"
    THREE_ROWS = 2, // three lines
};

// A raw string, so \n stays as two characters until the JSON parser turns it into a line break,
// which gives text 2 its three rows. Variables 1 and 2 start at 50 and 120, so the gauge of object
// 7 begins at 5/12 of its maximum. Object 8 names variable 999, which variableList deliberately
// lacks; adding that id would remove the case.
inline const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "gameInformation": {"title": "gui", "language": ["en_US"], "mainLanguage": "en_US"},
  "fontList": [{"id": 4, "name": "Sans", "folder": false, "imageFontFlag": false, "fontName": "ProjectSans",
                "fontSize": 20}],
  "textList": [
    {"id": 1, "name": "hello", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
     "text": {"en_US": "Hi"}},
    {"id": 2, "name": "rows", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
     "text": {"en_US": "AAA\nBBB\nCCC"}}],
  "variableList": [
    {"id": 1, "name": "value", "folder": false, "initialValue": 50},
    {"id": 2, "name": "maximum", "folder": false, "initialValue": 120}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand"}, {"id": 2, "name": "Jump"}]},
    {"id": 7, "name": "Gauged", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}],
     "additionalDisplayList": [
       {"id": 1, "showText": false, "paramDisplayType": 1, "variableObjectId": 0, "variableId": 1,
        "variableMaxEnabled": true, "variableMaxObjectId": 0, "variableMaxVariableId": 2,
        "paramGaugeColorR": 0, "paramGaugeColorG": 255, "paramGaugeColorB": 0, "paramGaugeColorA": 255,
        "paramGaugeBgColorR": 255, "paramGaugeBgColorG": 0, "paramGaugeBgColorB": 0, "paramGaugeBgColorA": 255,
        "adjustX": 0, "adjustY": -20, "scaleX": 100, "scaleY": 100, "rotation": 0},
       {"id": 2, "showText": false, "paramDisplayType": 0, "variableObjectId": 0, "variableId": 1,
        "paramTextFontId": 4, "paramTextColorR": 255, "paramTextColorG": 255, "paramTextColorB": 255,
        "paramTextColorA": 255, "scaleX": 100, "scaleY": 100},
       {"id": 3, "showText": true, "textId": 1, "hide": true, "scaleX": 100, "scaleY": 100}]},
    {"id": 8, "name": "Loose", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}],
     "additionalDisplayList": [
       {"id": 1, "showText": false, "paramDisplayType": 1, "variableObjectId": 0, "variableId": 1,
        "variableMaxEnabled": true, "variableMaxObjectId": 0, "variableMaxVariableId": 999,
        "variableMaxAutoScalingEnabled": true, "scaleX": 100, "scaleY": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "initialMenuLayerId": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}, "scenePartList": []},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {}}, "scenePartList": []}
  ]
})";

// The object fixture on the GUI project, with the project's font file
// found through the search paths. Skipped without DejaVu Sans.
class GuiFixture : public objecttest::ObjectFixture {
protected:
    const char* projectText() const override { return kProject; }

    // The font file and the search paths have to be in place before the base SetUp runs, because
    // that is where the project naming the font is brought up.
    void SetUp() override {
        // Copied into a string because the library that supplied the path is destroyed on the next
        // line.
        const std::string dejaVu = engine::FontLibrary::getInstance()->getDefaultFontPath();
        engine::FontLibrary::destroyInstance();
        if (dejaVu.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
        // Plain string joining, so the directory path has to end in a separator.
        std::filesystem::create_directories(dir.path() + "fonts");
        // The file name has to match "fontName" in the project, ProjectSans.
        std::filesystem::copy_file(dejaVu, dir.path() + "fonts/ProjectSans.ttf");
        // The list belongs to a process-wide singleton; it is kept so that TearDown can restore it
        // for later tests.
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // Replaces the whole list, so relative names resolve in the temporary directory and not in
        // paths left by another test.
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        ObjectFixture::SetUp();
    }
    // The base fixture goes first, while fonts and search paths still exist for whatever it takes
    // down. Atlases go last, since one that is still held by a label or font would not count as
    // unused.
    void TearDown() override {
        ObjectFixture::TearDown();
        FontManager::purge();
        engine::setFontFilePathFunc(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FontLibrary::destroyInstance();
        engine::FontAtlasCache::removeUnusedFontAtlases();
    }

    // A message command showing text HELLO in a 100 x 40 black template
    // window, for one second, over its object.
    static engine::RefPtr<zerv::data::ObjectCommandMessageShowData> message() {
        // An empty JSON object is enough to create the command; the values the tests depend on are
        // then set one by one.
        rapidjson::Document doc;
        doc.Parse("{}");
        auto data = zerv::data::ObjectCommandMessageShowData::create(doc);
        data->setTextFlag(true);
        data->setTextId(HELLO);
        data->setFontId(kFont);
        data->setColorR(255);
        data->setColorG(255);
        data->setColorB(255);
        data->setColorA(255);
        data->setWindowType(zerv::data::ObjectCommandMessageShowData::EnumWindow::Template);
        data->setTemplateId(zerv::data::ObjectCommandMessageShowData::EnumWindowTemplate::Black);
        data->setWindowWidth(100);
        data->setWindowHeight(40);
        data->setHorzAlign(zerv::data::ObjectCommandMessageShowData::EnumHorzAlign::Center);
        data->setVertAlign(zerv::data::ObjectCommandMessageShowData::EnumVertAlign::Center);
        // The unit is 1/300 second, so 300 is one second and one frame at 60 per second is 5.
        data->setDuration300(300);
        data->setPriority(false);
        return data;
    }
    // A scroll command for the three-row text, scrolling down through a
    // 100 x 200 window with a top-bottom margin of 10.
    static engine::RefPtr<zerv::data::ObjectCommandScrollMessageShowData> scroll() {
        rapidjson::Document doc;
        doc.Parse("{}");
        auto data = zerv::data::ObjectCommandScrollMessageShowData::create(doc);
        // No font is set here, unlike in message(); text 2 carries its own fontId 4.
        data->setTextId(THREE_ROWS);
        data->setColorR(255);
        data->setColorG(255);
        data->setColorB(255);
        data->setColorA(255);
        data->setBackgroundType(zerv::data::ObjectCommandScrollMessageShowData::EnumBackground::None);
        data->setBackgroundWidth(100);
        data->setBackgroundHeight(200);
        data->setTopBottomMargin(10);
        data->setScrollSpeed(2);
        data->setScrollUp(false);
        data->setPriority(false);
        return data;
    }

    // Reads the play data of the running game, so it is for use after SetUp. Ids 1 and 2 are the
    // ones in variableList.
    static zerv::data::PlayVariableData* common(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id);
    }
    static GuiManager* gui() { return GuiManager::getInstance(); }

    // A member, so it outlives TearDown and the font file is still there while the game is taken
    // down.
    apptest::TempDir dir;

private:
    // The search paths as they were before SetUp replaced them.
    std::vector<std::string> _searchPaths;
};

}  // namespace guitest
