/*
 * Feeds small JSON project entries to AnimationOnlyData::create and checks the record that comes
 * out. An entry that lacks its own animation list sends create to a separate numbered file, which
 * MemoryFiles serves from memory while noting each request, so that object has to exist before
 * create runs. The other tests give the list inline and look at what is derived from the file
 * name, at lookups by name and index, and at folders. LogCapture collects the log lines that have
 * to go with a refusal.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "MemoryFiles.h"
#include "data/AnimationOnlyData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::MemoryFiles;
using test::parseJson;
using DataType = AnimationOnlyData::DataType;

TEST(AnimationOnlyData, SeparateFilesAreNamedByTheIdInThreeDigits) {
    struct Case {
        uint32_t id;
        const char* path;
    };
    // Three digits are a minimum width, not a limit: 7 is padded to 007, while 1234 keeps its four
    // digits.
    for (const Case& c : {Case{7, "game/animations/007.json"}, Case{12, "game/animations/012.json"},
                          Case{0, "game/animations/000.json"}, Case{1234, "game/animations/1234.json"}}) {
        EXPECT_EQ(AnimationOnlyData::animationFilePath(c.id, "game/"), c.path);
    }
    // The project path goes in front unchanged, so its trailing slash is the caller's job and an
    // empty path gives a relative name.
    EXPECT_EQ(AnimationOnlyData::animationFilePath(5, ""), "animations/005.json");
}

// The entry has no "animationInfoList", and that absence triggers the read. The id and name still
// come from the entry, but the file's "filename" replaces the entry's "not read".
TEST(AnimationOnlyData, AListMissingFromTheProjectIsReadFromItsSeparateFile) {
    MemoryFiles files(MemoryFiles::Files{{"game/animations/012.json", R"({"filename": "ss/hero.sspj",
        "srcFilename": "hero.sspj", "animationInfoList": [
            {"name": "walk", "totalFrameCount": 30, "keyframeList": [0, 10, 20]},
            {"name": "run", "totalFrameCount": 20, "imageWidth": 64, "imageHeight": 32, "originX": 5,
             "originY": -6}]})"}});
    const auto record = AnimationOnlyData::create(
        parseJson(R"({"id": 12, "name": "hero", "folder": false, "filename": "not read"})"), "game/");
    ASSERT_NE(record, nullptr);
    // Exactly one request: the list and both file names come out of a single read.
    EXPECT_EQ(files.requests(), std::vector<std::string>{"game/animations/012.json"});
    EXPECT_EQ(record->getId(), 12u);
    EXPECT_EQ(record->getName(), "hero");
    // The project path is put before the file name, while the source name stays as written.
    EXPECT_EQ(record->getFilename(), "game/ss/hero.sspj");
    EXPECT_EQ(record->getSrcFilename(), "hero.sspj");
    EXPECT_EQ(record->getDataType(), DataType::SpriteStudio);
    EXPECT_EQ(record->getBinFilename(), "game/ss/hero.ssbp");
    ASSERT_EQ(record->getAnimationInfoList().size(), 2u);
    const auto* walk = record->getAnimationInfoData("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getTotalFrameCount(), 30);
    EXPECT_EQ(walk->getKeyframeList(), (std::vector<int>{0, 10, 20}));
    // "walk" gives no image size or origin, so these are the defaults: 512 by 512, at 0. "run"
    // below shows that given values, negative ones included, replace them.
    EXPECT_EQ(walk->getImageWidth(), 512);
    EXPECT_EQ(walk->getImageHeight(), 512);
    EXPECT_EQ(walk->getOriginX(), 0);
    // The int overload takes a position in the list counted from 0, so 1 is "run".
    const auto* run = record->getAnimationInfoData(1);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getName(), "run");
    EXPECT_EQ(run->getImageWidth(), 64);
    EXPECT_EQ(run->getOriginY(), -6);
    EXPECT_TRUE(run->getKeyframeList().empty());
}

// Four ways to fail: id 1 has no file, 2 holds only white space, 3 stops in the middle of an
// object, and 4 is valid JSON but an array.
TEST(AnimationOnlyData, AMissingOrBrokenSeparateFileMakesNoRecord) {
    MemoryFiles files(MemoryFiles::Files{{"g/animations/002.json", "  \n "},
                                         {"g/animations/003.json", "{\"filename\": "},
                                         {"g/animations/004.json", "[1, 2]"}});
    for (uint32_t id : {1u, 2u, 3u, 4u}) {
        // A new capture for each id, so a line logged for an earlier id cannot satisfy the check
        // for this one.
        LogCapture log;
        const auto record = AnimationOnlyData::create(
            parseJson(R"({"id": )" + std::to_string(id) + R"(, "name": "x", "folder": false})"), "g/");
        EXPECT_EQ(record, nullptr) << id;
        EXPECT_FALSE(log.lines.empty()) << id;
    }
}

// An empty list still counts as present, so create takes the entry as it stands. With no files in
// memory, an attempted read would still show up in requests().
TEST(AnimationOnlyData, InlineListsReadNoSeparateFile) {
    MemoryFiles files(MemoryFiles::Files{});
    const auto record = AnimationOnlyData::create(parseJson(R"({"id": 3, "name": "fx", "folder": false,
        "animationInfoList": [], "filename": "gif/fire.GIF", "srcFilename": "fire.GIF"})"),
                                                  "game/");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(files.requests().empty());
    EXPECT_TRUE(record->getAnimationInfoList().empty());
    EXPECT_EQ(record->getDataType(), DataType::Gif);
    EXPECT_EQ(record->getBinFilename(), "");
    EXPECT_EQ(record->getAtlasFilename(), "");
    // Both lookups give null on an empty list, so callers have to test the result.
    EXPECT_EQ(record->getAnimationInfoData(0), nullptr);
    EXPECT_EQ(record->getAnimationInfoData("fire"), nullptr);
}

TEST(AnimationOnlyData, TheKindComesFromTheFileNameOnly) {
    struct Case {
        const char* filename;
        const char* projectPath;
        DataType kind;
        const char* bin;
        const char* atlas;
    };
    // The extension matches in all lower or all upper case, but the mixed ".Gif" gives None. Only
    // SpriteStudio rows have a binary name and only Json rows an atlas name. Each swaps the last
    // extension, so "set.json.d/hero.sspj" keeps its folder and ends in "hero.ssbp".
    for (const Case& c : {
             Case{"a/hero.SSPJ", "p/", DataType::SpriteStudio, "p/a/hero.ssbp", ""},
             Case{"a/fx.json", "p/", DataType::Json, "", "p/a/fx.atlas"},
             Case{"a/fx.JSON", "p/", DataType::Json, "", "p/a/fx.atlas"},
             Case{"a/fire.gif", "p/", DataType::Gif, "", ""},
             Case{"a/fire.Gif", "p/", DataType::None, "", ""},
             Case{"a/fire.png", "p/", DataType::None, "", ""},
             // Folder names never decide the kind.
             Case{"x.gif/fire.png", "p/", DataType::None, "", ""},
             Case{"fire.png", "games/my.sspj/", DataType::None, "", ""},
             Case{"set.json.d/hero.sspj", "p/", DataType::SpriteStudio, "p/set.json.d/hero.ssbp", ""},
         }) {
        SCOPED_TRACE(c.filename);
        // The name is pasted into the JSON text unescaped, so a row must not contain quotes or
        // backslashes.
        const auto record = AnimationOnlyData::create(
            parseJson(
                std::string(
                    R"({"id": 1, "name": "n", "folder": false, "animationInfoList": [], "filename": ")") +
                c.filename + R"(", "srcFilename": ""})"),
            c.projectPath);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getDataType(), c.kind);
        EXPECT_EQ(record->getBinFilename(), c.bin);
        EXPECT_EQ(record->getAtlasFilename(), c.atlas);
    }
}

TEST(AnimationOnlyData, NamedLookupIsExactAndFirstWins) {
    const auto record = AnimationOnlyData::create(parseJson(R"({"id": 1, "name": "n", "folder": false,
        "filename": "a.sspj", "srcFilename": "", "animationInfoList": [
            {"name": "Walk", "totalFrameCount": 1}, {"name": "Walk", "totalFrameCount": 2}]})"),
                                                  "");
    ASSERT_NE(record->getAnimationInfoData("Walk"), nullptr);
    // Both entries are called "Walk"; a frame count of 1 shows that the first was returned.
    EXPECT_EQ(record->getAnimationInfoData("Walk")->getTotalFrameCount(), 1);
    EXPECT_EQ(record->getAnimationInfoData("walk"), nullptr);
    // With two entries the valid positions are 0 and 1, so 2 is just past the end. Out of range
    // gives null, as does a negative position.
    EXPECT_EQ(record->getAnimationInfoData(2), nullptr);
    EXPECT_EQ(record->getAnimationInfoData(-1), nullptr);
}

TEST(AnimationOnlyData, AFileNameOutsideTheProjectIsRefused) {
    LogCapture log;
    const auto record = AnimationOnlyData::create(parseJson(R"({"id": 1, "name": "n", "folder": false,
        "animationInfoList": [], "filename": "../../secret.sspj", "srcFilename": ""})"),
                                                  "game/");
    // Only the name is refused: the record still exists, with an empty file name and therefore no
    // binary name.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getFilename(), "");
    EXPECT_EQ(record->getBinFilename(), "");
    EXPECT_TRUE(log.contains("leaves the project folder"));
}

TEST(AnimationOnlyData, FoldersNestWithTheSamePath) {
    MemoryFiles files(MemoryFiles::Files{
        {"g/animations/005.json", R"({"filename": "fx.json", "srcFilename": "fx.json"})"}});
    // Children are built with the folder's own project path. Neither child has a list, so each
    // looks for its file under "g/animations/", and only 005.json is there.
    const auto folder = AnimationOnlyData::create(parseJson(R"({"id": 4, "name": "dir", "folder": true,
        "children": [{"id": 5, "name": "fx", "folder": false}, {"id": 6, "name": "lost", "folder": false}]})"),
                                                  "g/");
    ASSERT_NE(folder, nullptr);
    // The child whose file is missing is left out.
    ASSERT_EQ(folder->getChildren()->size(), 1u);
    const AnimationOnlyData* fx = FolderTree::findById(folder->getChildren(), 5u);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getAtlasFilename(), "g/fx.atlas");
    // The separate file has no list either; that gives an empty list and does not refuse the
    // record.
    EXPECT_TRUE(fx->getAnimationInfoList().empty());
}

}  // namespace
}  // namespace zerv::data
