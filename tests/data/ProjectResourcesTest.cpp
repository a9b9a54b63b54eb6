/*
 * Builds a project that has records in its resource tables and checks that each can be found by id
 * or by name with the project path applied. File access is replaced by an in-memory set that is
 * empty, so reads fail and the requested names are recorded. This shows which resources touch
 * their files during loading and what becomes of a record whose file is missing. Further tests
 * cover the separate initial copy of the input mapping and a project without resource lists.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "MemoryFiles.h"
#include "data/ProjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::MemoryFiles;
using test::parseJson;

// A project holding one or two records of every resource kind.
const char* kProject = R"({
    "inputMapping": {"inputMappingList": [{"id": 1, "keyId": 1, "pcInput": 97}],
                     "operationKeyList": [{"id": 40, "name": "Dash"}]},
    "tilesetList": [{"id": 3, "name": "field", "folder": false, "tilesetType": 1, "imageId": 2, "memo": "",
                     "horzTileCount": 4, "vertTileCount": 1, "wallSetting": [0, 15, 1, 8]}],
    "fontList": [{"id": 1, "name": "dir", "folder": true, "children": [
        {"id": 2, "name": "pixel", "folder": false, "imageFontFlag": true, "imageId": 2, "fontName": "",
         "ttfName": "", "fontSize": 8, "fixedWidth": true, "hankakuWidth": 8, "zenkakuWidth": 8,
         "letterLayout": "AB\nC"}]}],
    "imageList": [{"id": 2, "name": "tiles", "folder": false, "filename": "img/missing.png",
                   "srcFilename": "", "horzDivCount": 1, "vertDivCount": 1}],
    "movieList": [{"id": 1, "name": "op", "folder": false, "filename": "movie/op.mp4", "srcFilename": "",
                   "volume": 50, "width": 320, "height": 240}],
    "bgmList": [{"id": 1, "name": "theme", "folder": false, "filename": "bgm/theme.ogg", "srcFilename": "",
                 "volume": 90, "pan": 0, "pitch": 0, "loop": true, "srcLoop": false}],
    "seList": [{"id": 1, "name": "jump", "folder": false, "filename": "se/jump.wav", "srcFilename": "",
                "volume": 100, "pan": 0, "pitch": 0, "loop": false, "srcLoop": false}],
    "voiceList": [{"id": 1, "name": "hello", "folder": false, "filename": "voice/hello.ogg",
                   "srcFilename": "", "volume": 100, "pan": 0, "pitch": 0, "loop": false, "srcLoop": false}],
    "animationOnlyList": [{"id": 1, "name": "fx", "folder": false, "animationInfoList": [],
                           "filename": "fx/fire.gif", "srcFilename": ""},
                          {"id": 2, "name": "lost", "folder": false}],
    "animationList": [{"id": 10, "name": "dir", "folder": true, "children": [
                          {"id": 11, "name": "walk", "folder": false, "type": 0, "memo": ""},
                          {"id": 12, "name": "sub", "folder": true, "children": [
                              {"id": 13, "name": "spark", "folder": false, "type": 1, "memo": ""}]}]},
                      {"id": 20, "name": "smoke", "folder": false, "type": 2, "memo": ""}],
    "pluginList": [{"id": 1, "name": "dir", "folder": true, "children": [
                       {"id": 2, "name": "a", "folder": false, "filename": "plugins/a.js", "srcFilename": "",
                        "enabled": true, "internalJson": {}, "paramValueJson": {"x": 1}}]},
                   {"id": 3, "name": "b", "folder": false, "filename": "plugins/b.js", "srcFilename": "",
                    "enabled": false}],
    "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})";

TEST(ProjectResources, EveryResourceTableIsReadWithTheProjectPath) {
    // Holds no files at all. It must be in place before create, because images and some animations
    // are read while the project loads.
    MemoryFiles files(MemoryFiles::Files{});
    LogCapture log;
    const auto project = ProjectData::create(parseJson(kProject), "game/");
    ASSERT_NE(project, nullptr);

    const TilesetData* tileset = project->getTilesetData(3);
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(tileset, project->getTilesetDataByName("field"));
    // Entry 1 of the wall list in the JSON is 15, the value of WALL_SOLID.
    EXPECT_EQ(tileset->getWallSetting(1), TilesetData::WALL_SOLID);

    const FontData* font = project->getFontDataByName("pixel");
    // The font sits inside a folder entry and is still found directly, by name and by id.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, project->getFontData(2));
    // The divisions follow from the letter layout "AB\nC": its longest line has two letters,
    // giving two columns, and its two lines give two rows.
    EXPECT_EQ(font->getHorzDivCount(), 2);
    EXPECT_EQ(font->getVertDivCount(), 2);

    const ImageData* image = project->getImageData(2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFilename(), "game/img/missing.png");
    // An image whose file cannot be read stays in the table with size 0 and a warning. That
    // differs from the animation further down, which is dropped.
    EXPECT_EQ(image->getTexWidth(), 0);
    EXPECT_TRUE(log.contains("its size reads as 0 x 0"));

    EXPECT_EQ(project->getMovieDataByName("op")->getFilename(), "game/movie/op.mp4");
    EXPECT_EQ(project->getBgmData(1)->getFilename(), "game/bgm/theme.ogg");
    EXPECT_TRUE(project->getBgmDataByName("theme")->getLoop());
    EXPECT_EQ(project->getSeDataByName("jump")->getFilename(), "game/se/jump.wav");
    EXPECT_EQ(project->getVoiceData(1)->getFilename(), "game/voice/hello.ogg");

    // The resource whose separate file is missing is left out.
    ASSERT_NE(project->getAnimationOnlyData(1), nullptr);
    EXPECT_EQ(project->getAnimationOnlyData(1)->getDataType(), AnimationOnlyData::DataType::Gif);
    EXPECT_EQ(project->getAnimationOnlyData(2), nullptr);
    EXPECT_EQ(project->getAnimationOnlyList().size(), 1u);
    // The complete list of reads, in order. Record 2 has no animation list of its own, so its data
    // is sought in a file named after the id padded to three digits. Movie, music, sound and voice
    // files are not opened during loading, and neither is the GIF.
    EXPECT_EQ(files.requests(),
              (std::vector<std::string>{"game/img/missing.png", "game/animations/002.json"}));

    // Found two folders deep.
    EXPECT_EQ(project->getAnimationDataByName("spark")->getId(), 13u);
    EXPECT_EQ(project->getAnimationData(20)->getType(), AnimationData::EnumAnimType::Particle);
    // Folders 10 and 12 have keys of their own here. The order is that of the JSON, with a folder
    // directly before its children.
    EXPECT_EQ(project->getAnimationDataAllKeys(), (std::vector<uint32_t>{10, 11, 12, 13, 20}));

    std::vector<uint32_t> plugins;
    for (const auto& plugin : project->getPluginArray()) plugins.push_back(plugin->getId());
    // Unlike the animation keys, the plugin array leaves out folder 1 and lists the plugin inside
    // it in its place. The disabled plugin 3 is included.
    EXPECT_EQ(plugins, (std::vector<uint32_t>{2, 3}));
    // The parameters are kept as JSON text written anew without spaces, so {"x": 1} comes back as
    // {"x":1}.
    EXPECT_EQ(project->getPluginData(2)->getParamValueJson(), R"({"x":1})");
    // A plugin without this member gives the JSON text null, which can still be parsed, and not an
    // empty string.
    EXPECT_EQ(project->getPluginData(3)->getInternalJson(), "null");
}

TEST(ProjectResources, TheInitialInputMappingIsASeparateCopy) {
    MemoryFiles files(MemoryFiles::Files{});
    const auto project = ProjectData::create(parseJson(kProject), "game/");
    ASSERT_NE(project, nullptr);
    InputMappingData* mapping = project->getInputMapping();
    InputMappingData* initial = project->getInitInputMapping();
    ASSERT_NE(mapping, nullptr);
    ASSERT_NE(initial, nullptr);
    // The two must be different objects, because changing the current mapping would otherwise
    // change the initial one as well.
    EXPECT_NE(mapping, initial);
    // The project adds one key, Dash, to the 22 built-in ones. The copy has it too, as the next
    // check shows.
    EXPECT_EQ(mapping->getOperationKeyCount(), 23u);
    EXPECT_EQ(initial->getOperationKey(40)->getName(), "Dash");
    mapping->getInputMapping(1)->setPcInput(40);
    // The write of 40 does not reach the copy. The JSON gives 97 for this entry while it reads as
    // 125, so the stored number is not the one in the file.
    EXPECT_EQ(initial->getInputMapping(1)->getPcInput(), 125);
}

TEST(ProjectResources, AProjectWithoutResourceListsHasEmptyTablesAndTheBuiltInKeys) {
    const auto project = ProjectData::create(
        parseJson(
            R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
        "");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->getTilesetList().empty());
    EXPECT_TRUE(project->getAnimationList().empty());
    EXPECT_TRUE(project->getPluginArray().empty());
    // Looking up an id in an empty table gives null.
    EXPECT_EQ(project->getImageData(1), nullptr);
    // The mapping object exists even though the project has no such member, so callers need not
    // test for it. It holds the 22 built-in operation keys but no input assigned to them.
    ASSERT_NE(project->getInputMapping(), nullptr);
    EXPECT_EQ(project->getInputMapping()->getOperationKeyCount(), 22u);
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 0u);
}

}  // namespace
}  // namespace zerv::data
