/*
 * Builds small JSON records for fonts, images, sounds, movies and plugins, passes them to each
 * class's create() and checks the members that come out. Records that name a file also get the
 * project folder, which is put in front of the name; a name that leads out of that folder reads as
 * empty and logs a line. MemoryFiles supplies file contents from memory and lists the paths asked
 * for, and LogCapture collects the log. Both have to exist before the create() call they observe.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "DataTestSupport.h"
#include "MemoryFiles.h"
#include "data/BgmData.h"
#include "data/FontData.h"
#include "data/ImageData.h"
#include "data/MovieData.h"
#include "data/PluginData.h"
#include "data/ResolveFilePath.h"
#include "data/SeData.h"
#include "data/VoiceData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::MemoryFiles;
using test::parseJson;

// A 3 x 2 RGBA PNG.
const unsigned char kPng3x2[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90,
                                 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The layout is pasted in as it stands, so callers pass a complete JSON string with its quotes. No
// test expects a grid of 77 by 77, so a font that took its grid from these two members would fail.
std::string imageFontJson(const std::string& layoutJson, bool imageFont = true) {
    return std::string(R"({"id": 4, "name": "f", "folder": false, "imageFontFlag": )") +
           (imageFont ? "true" : "false") +
           R"(, "imageId": 9, "fontName": "mplus", "ttfName": "M+", "fontSize": 16, "fixedWidth": false,
           "hankakuWidth": 8, "zenkakuWidth": 16, "horzDivCount": 77, "vertDivCount": 77,
           "letterLayout": )" +
           layoutJson + "}";
}

// Columns are the length of the longest line and rows the number of lines: "ABC" and "DE" give 3
// by 2. An empty layout has no rows but still 1 column, so the column count does not drop to 0.
TEST(FontData, ImageFontGridComesFromTheUtf8Layout) {
    struct Case {
        const char* layout;  // as a JSON string
        int columns;
        int rows;
        const char* withoutLF;
    };
    for (const Case& c : {
             Case{R"("ABC\nDE\n")", 3, 2, "ABCDE"},
             // Letters are code points, not bytes: three 3-byte letters are 3 columns.
             Case{R"("\u3042\u3044\u3046\nA")", 3, 2,
                  "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86"
                  "A"},
             Case{R"("")", 1, 0, ""},
             // Empty lines between line feeds count; only a final line feed starts no line.
             Case{R"("AB\n\nC")", 2, 3, "ABC"},
             Case{R"("\n")", 1, 1, ""},
             // A carriage return stays part of its line.
             Case{R"("AB\r\nC\r\n")", 3, 2, "AB\rC\r"},
         }) {
        SCOPED_TRACE(c.layout);
        const auto font = FontData::create(parseJson(imageFontJson(c.layout)));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getHorzDivCount(), c.columns);
        EXPECT_EQ(font->getVertDivCount(), c.rows);
        // Only line feeds are dropped, so the carriage returns of the last case are still there.
        EXPECT_EQ(font->getLetterLayoutWithoutLF(), c.withoutLF);
    }
}

TEST(FontData, LinesThatAreNotUtf8TakeNoPartInTheColumns) {
    // JSON cannot carry broken UTF-8, so the layout is set and derived again
    // through a document built by hand.
    rapidjson::Document doc = parseJson(imageFontJson(R"("x")"));
    // The second line is four bytes that cannot occur in UTF-8. Counted as bytes it would make 4
    // columns; it is left out, so "AB" decides with 2, but it still counts as a row.
    const std::string layout = "AB\n\xFF\xFE\xFD\xFC\n";
    // The length is passed along and the allocator makes the document keep its own copy of the
    // bytes.
    doc["letterLayout"].SetString(layout.data(), static_cast<rapidjson::SizeType>(layout.size()),
                                  doc.GetAllocator());
    const auto font = FontData::create(doc);
    EXPECT_EQ(font->getHorzDivCount(), 2);
    EXPECT_EQ(font->getVertDivCount(), 2);
}

TEST(FontData, FontFilesKeepAOneCellGridAndReadTheirMembers) {
    const auto font = FontData::create(parseJson(imageFontJson(R"("ABC\nDE")", false)));
    EXPECT_FALSE(font->getImageFontFlag());
    // Without the image font flag neither the 77s nor the layout shape the grid. The layout text
    // itself is still kept, as the last check shows.
    EXPECT_EQ(font->getHorzDivCount(), 1);
    EXPECT_EQ(font->getVertDivCount(), 1);
    EXPECT_EQ(font->getLetterLayoutWithoutLF(), "");
    EXPECT_EQ(font->getId(), 4u);
    EXPECT_EQ(font->getImageId(), 9);
    EXPECT_EQ(font->getFontName(), "mplus");
    EXPECT_EQ(font->getTTFName(), "M+");
    EXPECT_EQ(font->getFontSize(), 16);
    EXPECT_EQ(font->getHankakuWidth(), 8);
    EXPECT_EQ(font->getZenkakuWidth(), 16);
    EXPECT_EQ(font->getLetterLayout(), "ABC\nDE");
}

TEST(FontData, AFontNameThatLeavesTheProjectFolderIsRefused) {
    LogCapture log;
    rapidjson::Document doc = parseJson(imageFontJson(R"("A")", false));
    // Without an allocator rapidjson stores only a reference to the text, which is fine for a
    // literal because it outlives the document.
    doc["fontName"].SetString("../../../usr/share/fonts/x");
    const auto font = FontData::create(doc);
    // Only the name is emptied; the font record is still made.
    EXPECT_EQ(font->getFontName(), "");
    EXPECT_TRUE(log.contains("leaves the project folder"));
}

// The JSON gives no pixel size, so 3 and 2 can only come from the PNG header. The division counts
// 4 and 2 come from the JSON and are independent of it.
TEST(ImageData, SizeIsLearntByDecodingThroughTheFileLayer) {
    MemoryFiles files(
        MemoryFiles::Files{{"game/img/hero.png", std::string(std::begin(kPng3x2), std::end(kPng3x2))}});
    const auto image = ImageData::create(parseJson(R"({"id": 3, "name": "hero", "folder": false,
        "filename": "img/hero.png", "srcFilename": "C:/art/hero.png", "horzDivCount": 4, "vertDivCount": 2})"),
                                         "game/");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFilename(), "game/img/hero.png");
    // The source name is kept as written: it gets no project folder in front and may be an
    // absolute path.
    EXPECT_EQ(image->getSrcFilename(), "C:/art/hero.png");
    EXPECT_EQ(image->getHorzDivCount(), 4);
    EXPECT_EQ(image->getVertDivCount(), 2);
    EXPECT_EQ(image->getTexWidth(), 3);
    EXPECT_EQ(image->getTexHeight(), 2);
    // Exactly one request, with the full path, so the file is asked for once per record.
    EXPECT_EQ(files.requests(), std::vector<std::string>{"game/img/hero.png"});
}

TEST(ImageData, AnImageThatCannotBeReadIsZeroByZeroWithAWarning) {
    // Declared outside the loop so that its list gathers the requests of all four names for the
    // check at the end.
    MemoryFiles files(MemoryFiles::Files{{"game/img/broken.png", "not a picture"}});
    for (const char* name : {"img/missing.png", "img/broken.png", "../outside.png", "/etc/hosts"}) {
        SCOPED_TRACE(name);
        // A fresh capture for each name, so a warning from an earlier name cannot satisfy this
        // one's check.
        LogCapture log;
        const auto image = ImageData::create(
            parseJson(std::string(R"({"id": 5, "name": "bad", "folder": false, "filename": ")") + name +
                      R"(", "srcFilename": "", "horzDivCount": 1, "vertDivCount": 1})"),
            "game/");
        // A picture that cannot be read still gives a record; callers have to expect a size of 0
        // by 0 instead of null.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTexWidth(), 0);
        EXPECT_EQ(image->getTexHeight(), 0);
        EXPECT_TRUE(log.contains("its size reads as 0 x 0")) << name;
    }
    // Names that leave the project folder are never opened.
    for (const std::string& request : files.requests())
        EXPECT_EQ(request.rfind("game/img/", 0), 0u) << request;
}

TEST(ImageData, FoldersPassTheProjectPathToTheirChildren) {
    MemoryFiles files(MemoryFiles::Files{{"p/a.png", std::string(std::begin(kPng3x2), std::end(kPng3x2))}});
    const auto folder =
        ImageData::create(parseJson(R"({"id": 1, "name": "dir", "folder": true, "filename": "x",
        "children": [{"id": 2, "name": "a", "folder": false, "filename": "a.png", "srcFilename": "",
                      "horzDivCount": 1, "vertDivCount": 1}]})"),
                          "p/");
    EXPECT_TRUE(folder->getFolder());
    // A folder ignores a filename given in its JSON, here "x".
    EXPECT_EQ(folder->getFilename(), "");
    // The result is a plain pointer into the folder's children, so the folder must be kept while
    // the child is used.
    const ImageData* child = FolderTree::findById(folder->getChildren(), 2u);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getFilename(), "p/a.png");
    EXPECT_EQ(child->getTexWidth(), 3);
}

TEST(ResolveFilePath, PutsTheBaseInFrontAndRefusesNamesThatLeaveIt) {
    struct Case {
        const char* path;
        const char* base;
        const char* expected;  // "" when refused
    };
    // An accepted path is joined but not simplified: "./x/.." stays in the result.
    // "plugins/../../a.js" goes one folder down and two up, which ends above the base, and
    // backslashes count as separators too. A drive letter or a leading slash is refused outright,
    // whereas "..a.js" is an ordinary file name.
    for (const Case& c : {
             Case{"plugins/a.js", "game/", "game/plugins/a.js"},
             Case{"a.js", "", "a.js"},
             Case{"plugins/./x/../a.js", "game/", "game/plugins/./x/../a.js"},
             Case{"..a.js", "game/", "game/..a.js"},
             Case{"../a.js", "game/", ""},
             Case{"plugins/../../a.js", "game/", ""},
             Case{"plugins\\..\\..\\a.js", "game/", ""},
             Case{"C:/Windows/a.js", "game/", ""},
             Case{"c:a.js", "game/", ""},
             Case{"/etc/passwd", "game/", ""},
             Case{"\\server\\a.js", "game/", ""},
         }) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(resolveFilePath(c.path, c.base), c.expected);
        // The log line and the empty result go together: it must appear for a refused path and
        // must not for an accepted one.
        EXPECT_EQ(log.contains("leaves the project folder"), std::string(c.expected).empty());
    }
}

TEST(SoundData, BgmSeAndVoiceReadTheSameMembers) {
    const char* json = R"({"id": 6, "name": "s", "folder": false, "filename": "audio/s.ogg",
        "srcFilename": "s.wav", "volume": 80, "pan": -25, "pitch": 120, "loop": true, "srcLoop": true})";
    // A generic lambda, compiled once for each sound class, so all three must offer the same
    // getters. A failed ASSERT leaves only the lambda, and the remaining classes are still
    // checked.
    const auto check = [](const auto& sound) {
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getId(), 6u);
        EXPECT_EQ(sound->getFilename(), "game/audio/s.ogg");
        EXPECT_EQ(sound->getSrcFilename(), "s.wav");
        EXPECT_EQ(sound->getVolume(), 80);
        // Volume is a percentage, so 80 becomes 0.8.
        EXPECT_FLOAT_EQ(sound->getVolumeNormalize(), 0.8f);
        EXPECT_EQ(sound->getPan(), -25);
        EXPECT_EQ(sound->getPitch(), 120);
        EXPECT_TRUE(sound->getLoop());
        EXPECT_TRUE(sound->getSrcLoop());
    };
    check(BgmData::create(parseJson(json), "game/"));
    check(SeData::create(parseJson(json), "game/"));
    check(VoiceData::create(parseJson(json), "game/"));
}

TEST(SoundData, FoldersKeepFullVolumeAndNestTheirOwnKind) {
    const auto folder = SeData::create(parseJson(R"({"id": 1, "name": "dir", "folder": true, "volume": 10,
        "children": [{"id": 2, "name": "hit", "folder": false, "filename": "hit.wav", "srcFilename": "",
                      "volume": 50}]})"),
                                       "g/");
    // The folder's own "volume": 10 is not taken; it keeps the default of 100, while its child
    // reads the 50 given to it.
    EXPECT_EQ(folder->getVolume(), 100);
    const SeData* hit = FolderTree::findByName(folder->getChildren(), "hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getFilename(), "g/hit.wav");
    EXPECT_EQ(hit->getVolume(), 50);
    // Pan and loop are absent from the child's JSON and read as 0 and false.
    EXPECT_EQ(hit->getPan(), 0);
    EXPECT_FALSE(hit->getLoop());
}

TEST(MovieData, ReadsItsMembersAndKeepsNewRecordDefaultsInFolders) {
    const auto movie = MovieData::create(parseJson(R"({"id": 2, "name": "op", "folder": false,
        "filename": "movie/op.mp4", "srcFilename": "op.avi", "volume": 70, "width": 640, "height": 360})"),
                                         "game/");
    EXPECT_EQ(movie->getFilename(), "game/movie/op.mp4");
    EXPECT_EQ(movie->getVolume(), 70);
    EXPECT_EQ(movie->getWidth(), 640);
    EXPECT_EQ(movie->getHeight(), 360);
    const auto folder = MovieData::create(parseJson(R"({"id": 1, "name": "d", "folder": true})"), "game/");
    // The folder's JSON has none of these members, so they show the defaults: full volume and a
    // size of 1 by 1, not 0 by 0.
    EXPECT_EQ(folder->getVolume(), 100);
    EXPECT_EQ(folder->getWidth(), 1);
    EXPECT_EQ(folder->getHeight(), 1);
    // Without a "children" member a folder still has a list, which is empty, so callers can walk
    // it without a null check.
    ASSERT_NE(folder->getChildren(), nullptr);
    EXPECT_TRUE(folder->getChildren()->empty());
}

// Each value is written out again as JSON text without the spaces between tokens. Spaces inside
// strings and the order of the members survive, and strings keep their quotes, so "text" is stored
// with them.
TEST(PluginData, KeepsInternalDataAndParametersAsCompactJsonValues) {
    struct Case {
        const char* member;  // JSON text of the value, or null for absent
        const char* stored;
    };
    for (const Case& c : {
             Case{R"({ "speed" : 3, "name" : "a b", "list" : [ 1, 2 ] })",
                  R"({"speed":3,"name":"a b","list":[1,2]})"},
             Case{R"("text")", R"("text")"},
             // Text that would end a script string or comment stays inside the JSON value.
             Case{R"("\"); evil(); //\u2028")", "\"\\\"); evil(); //\xE2\x80\xA8\""},
             Case{"12.5", "12.5"},
             Case{"null", "null"},
             Case{nullptr, "null"},
         }) {
        SCOPED_TRACE(c.member ? c.member : "(absent)");
        std::string json = R"({"id": 8, "name": "p", "folder": false, "filename": "plugins/p.js",
            "srcFilename": "p.coffee", "enabled": true)";
        // A null member leaves both names out of the JSON, and an absent value must be stored as
        // the text null, just like an explicit one.
        if (c.member)
            json += std::string(R"(, "internalJson": )") + c.member + R"(, "paramValueJson": )" + c.member;
        json += "}";
        const auto plugin = PluginData::create(parseJson(json), "game/");
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->getInternalJson(), c.stored);
        EXPECT_EQ(plugin->getParamValueJson(), c.stored);
        // Always one complete JSON value.
        rapidjson::Document back;
        // Parsing the stored text again shows that it is valid JSON by itself, including the
        // string with an escaped quote and the one for the absent member.
        back.Parse(plugin->getParamValueJson().c_str());
        EXPECT_FALSE(back.HasParseError());
        EXPECT_EQ(plugin->getFilename(), "game/plugins/p.js");
        EXPECT_TRUE(plugin->getEnabled());
    }
}

TEST(PluginData, AScriptOutsideTheProjectFolderIsRefused) {
    LogCapture log;
    const auto plugin = PluginData::create(parseJson(R"({"id": 8, "name": "p", "folder": false,
        "filename": "../../home/user/.bashrc", "srcFilename": "", "enabled": true})"),
                                           "game/");
    ASSERT_NE(plugin, nullptr);
    // The plugin record survives the refusal with an empty filename, so code that loads scripts
    // has to expect one.
    EXPECT_EQ(plugin->getFilename(), "");
    EXPECT_TRUE(log.contains("leaves the project folder"));
}

}  // namespace
}  // namespace zerv::data
