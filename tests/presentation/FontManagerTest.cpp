// Labels from the project's fonts: font file lookup, image fonts and
// TrueType fonts, labels set up again in place, the script font-name hook.
#include "presentation/FontManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameManager.h"
#include "app/ScriptLabelRenderer.h"
#include "data/FontData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/script/LabelTTF.h"
#include "engine/script/NodeBinding.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "support/GLTestWindow.h"
#include "support/PngFile.h"

namespace {

using engine::Color4B;
using engine::Label;
using engine::RefPtr;
using testsupport::GLTestWindow;

namespace fs = std::filesystem;

// The image font's picture: 4 x 2 cells of 8 x 10 pixels, one colour each,
// named by the layout "ABCD" / "EFGH".
constexpr int kCellWidth = 8;
// With kCellWidth and the 4 x 2 layout this makes a picture of 32 x 20 pixels.
constexpr int kCellHeight = 10;
// Row by row, in the order of the letters: index = row x 4 + column, so A is 0, D is 3 and E is 4.
// The drawing test relies on A being red and B green.
const std::vector<Color4B> kCellColours = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {255, 255, 0, 255},
    {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 255},
};

// Stands for a hook that was set before the manager came. Its address is what the test compares.
std::string otherHook(const std::string& name) {
    return "other:" + name;
}

// Every read of a file, counted by the name of the file read.
class CountingFiles : public engine::FileUtils {
public:
    // Counts the call before passing it on, so a read that fails is counted as well. The inner
    // block gives the lock back before the file is read, which keeps reads on other threads from
    // waiting for each other.
    Status getContents(const std::string& filename, std::string& buffer) const override {
        {
            const std::lock_guard<std::mutex> lock(_mutex);
            // Only the last part of the path is the key, so files of the same name in different
            // folders share a count. A name met for the first time starts at 0.
            ++_reads[fs::path(filename).filename().string()];
        }
        return FileUtils::getContents(filename, buffer);
    }
    int readsOf(const std::string& name) const {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Looked up with find(), so asking about a file that was never read gives 0 without adding
        // an entry.
        const auto it = _reads.find(name);
        return it == _reads.end() ? 0 : it->second;
    }

private:
    // Mutable like the counts, because getContents() is const in the base class and still has to
    // lock and count.
    mutable std::mutex _mutex;
    mutable std::map<std::string, int> _reads;
};

// A project with a TrueType font (a copy of DejaVu Sans in its "fonts/"
// folder) and an image font, and a separate folder as the only search path.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Managers and caches are shared by the whole process, so what an earlier test left in
        // them is dropped before anything is set up.
        reset();
        // This is a reference to a string the font library hands out. The path is copied to
        // dejaVuFile before the library is destroyed, because the reference may not be used after
        // that.
        const std::string& dejaVu = engine::FontLibrary::getInstance()->getDefaultFontPath();
        if (dejaVu.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
        dejaVuFile = dejaVu;
        engine::FontLibrary::destroyInstance();

        game = dir.path() + "game/";
        search = dir.path() + "search/";
        fs::create_directories(search);
        // The project folder is deliberately left out of the search paths, so a font found there
        // was found by the project folder lookup.
        engine::FileUtils::getInstance()->setSearchPaths({search});
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());

        copyFont(game + "fonts/ProjectSans.ttf");
        std::vector<Color4B> pixels(4 * kCellWidth * 2 * kCellHeight);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const size_t x = i % (4 * kCellWidth), y = i / (4 * kCellWidth);
            // Divides the pixel's place by the cell size to get its cell. Pixel 330 is x = 10, y =
            // 10 in the 32 wide picture, so column 1, row 1 and colour 5, the cell of F.
            pixels[i] = kCellColours[(y / kCellHeight) * 4 + x / kCellWidth];
        }
        fs::create_directories(game + "img");
        ASSERT_TRUE(
            testsupport::writePngFile(game + "img/letters.png", 4 * kCellWidth, 2 * kCellHeight, pixels));

        std::string json = apptest::projectJson();
        // Index 1 is just behind the opening brace, so the project text has to start with one. The
        // inserted list ends in a comma because the other keys follow.
        json.insert(1, R"(
  "imageList": [{"id": 7, "name": "letters", "folder": false, "filename": "img/letters.png"}],)");
        apptest::writeFile(game + "data/project.json", json);
        // The project is loaded once its files are in place. Image and font paths count from the
        // game folder, not from the data folder that project.json is in.
        ASSERT_TRUE(GameManager::getInstance()->loadJsonFile(game + "data/project.json"));

        // The fonts are made directly from JSON and are not listed in the project. Only image id 7
        // ties this one to it, and the layout of two lines with four letters gives 4 columns and 2
        // rows.
        imageFont = font(R"({"id": 3, "name": "Pixels", "imageFontFlag": true, "imageId": 7,
                             "letterLayout": "ABCD\nEFGH"})");
        trueTypeFont =
            font(R"({"id": 4, "name": "Sans", "imageFontFlag": false, "fontName": "ProjectSans"})");
    }

    void TearDown() override {
        // The scene is let go before reset() purges the director that ran it. In tests that opened
        // no window it is null already.
        scene = nullptr;
        reset();
        GameManager::setApplicationPath("");
    }

    static void reset() {
        // The font manager goes first because its purge puts the earlier script hook back.
        // Clearing the hook before that would let the old one return.
        FontManager::purge();
        GameManager::purge();
        engine::Director::purge();
        engine::setFontFilePathFunc(nullptr);
        // The script label test installs a renderer, which must not stay for the tests after it.
        engine::LabelTTF::setRenderer(nullptr);
        engine::FileUtils::destroyInstance();
        engine::FontLibrary::destroyInstance();
        // Comes last: only atlases no label uses any more are dropped, so whatever holds labels
        // should be gone by then.
        engine::FontAtlasCache::removeUnusedFontAtlases();
    }

    static RefPtr<zerv::data::FontData> font(const char* json) {
        rapidjson::Document document;
        document.Parse(json);
        return zerv::data::FontData::create(document);
    }

    void copyFont(const std::string& path) const {
        // copy_file() does not make folders, so the target's folder is made first. An existing
        // file is replaced.
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(dejaVuFile, path, fs::copy_options::overwrite_existing);
    }

    // Opens the test window with an empty running scene; false without a
    // display.
    bool showScene() {
        if (!GLTestWindow::attach(320, 240, 320, 240)) return false;
        scene = engine::Scene::create();
        // The director needs a running scene before frame() can draw the nodes added to it.
        engine::Director::getInstance()->runWithScene(scene.get());
        return true;
    }
    static void frame() { engine::Director::getInstance()->mainLoop(); }

    // Lit pixels of a window rectangle.
    static int inkIn(int x, int y, int w, int h) {
        int count = 0;
        // A pixel counts when one of its channels is above 64, so the black background and very
        // faint edges of letters are left out.
        for (const Color4B& c : GLTestWindow::readPixels(x, y, w, h))
            if (c.r > 64 || c.g > 64 || c.b > 64) ++count;
        return count;
    }

    apptest::TempDir dir;
    std::string dejaVuFile;
    std::string game;    // the project folder
    std::string search;  // the only search path
    RefPtr<zerv::data::FontData> imageFont;
    RefPtr<zerv::data::FontData> trueTypeFont;
    RefPtr<engine::Scene> scene;
};

TEST_F(FontManagerTest, FontNamesResolveThroughTheSearchPathsThenTheProjectFolder) {
    // The files are empty, as the lookup asks only whether a file exists. Shared.ttf is in both
    // folders to show which one wins.
    for (const char* file : {"ab.ttc", "Upper.ttf", "Double.ttc", "Shared.ttf"})
        apptest::writeFile(search + file, "");
    for (const char* file : {"Both.ttf", "Both.ttc", "Shared.ttf", "Only.ttc"})
        apptest::writeFile(game + file, "");

    // A font name and the path it must give. A hit in the search path comes back as a relative
    // name, a hit in the project folder with that folder in front.
    struct Case {
        std::string name;
        std::string path;
    } cases[] = {
        {"ab", "ab.ttc"},                  // too short to strip, tried with both endings
        {"Upper.TTF", "Upper.ttf"},        // the ending in capitals is stripped
        {"Both.ttc", game + "Both.ttf"},   // ".ttf" of the same stem comes first
        {"Double.ttc.ttf", "Double.ttc"},  // both endings stripped
        {"Shared", "Shared.ttf"},          // the search paths win over the project folder
        {"Only", game + "Only.ttc"},
        {"fonts/ProjectSans", game + "fonts/ProjectSans.ttf"},
        {"Missing.TTC", "Missing.TTC"},  // no file: exactly as passed
        {"Arial", "Arial"},
    };
    for (const Case& c : cases) EXPECT_EQ(FontManager::getFontFilePath(c.name), c.path) << c.name;
}

TEST_F(FontManagerTest, ImageFontCellsComeFromTheImageAndTheDivisionCounts) {
    FontManager* manager = FontManager::getInstance();
    // The picture is 32 x 20 pixels and the layout has 4 columns and 2 rows: 32 / 4 = 8 and 20 / 2
    // = 10.
    EXPECT_EQ(manager->getImageFontWidth(imageFont.get()), kCellWidth);
    EXPECT_EQ(manager->getImageFontHeight(imageFont.get()), kCellHeight);
    // A TrueType font has no picture to divide, so its cell width is 0.
    EXPECT_EQ(manager->getImageFontWidth(trueTypeFont.get()), 0.0f);

    // A column count of 0 gives cells 0 wide: no label can be cut from them.
    imageFont->setHorzDivCount(0);
    EXPECT_EQ(manager->getImageFontWidth(imageFont.get()), 0.0f);
    // The row count was not touched, so the height stays while the width is 0.
    EXPECT_EQ(manager->getImageFontHeight(imageFont.get()), kCellHeight);
    EXPECT_EQ(manager->createOrSetWithFontData("A", imageFont.get(), 10, 10), nullptr);
}

TEST_F(FontManagerTest, FontsThatCannotMakeALabelGiveNullAndLeaveAGivenLabelAlone) {
    FontManager* manager = FontManager::getInstance();
    // The label that has to survive: text "AB", cut from the image font, at scale 20 / 10 = 2.
    // Each of these values differs from what the calls below ask for, so a partial change would
    // show.
    RefPtr<Label> given = manager->createOrSetWithFontData("AB", imageFont.get(), 10, 20);
    ASSERT_NE(given, nullptr);

    RefPtr<zerv::data::FontData> noImage = font(R"({"id": 5, "imageFontFlag": true, "imageId": -1,
                                                   "letterLayout": "ABCD"})");
    RefPtr<zerv::data::FontData> unknownImage = font(R"({"id": 6, "imageFontFlag": true, "imageId": 99,
                                                        "letterLayout": "ABCD"})");
    RefPtr<zerv::data::FontData> missingFile = font(R"({"id": 8, "fontName": "NoSuchFont"})");
    // The label is the one to set up again, or null to have a new one made. Both ways must give
    // null for a font that cannot be used.
    struct Case {
        const char* what;
        const zerv::data::FontData* font;
        int size;
        Label* label;
    } cases[] = {
        {"size 0", trueTypeFont.get(), 0, given.get()},
        {"size 0, image font", imageFont.get(), 0, given.get()},
        {"image id -1", noImage.get(), 20, nullptr},
        {"no such image", unknownImage.get(), 20, nullptr},
        {"no font file", missingFile.get(), 20, nullptr},
        {"no font file, label given", missingFile.get(), 20, given.get()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->createOrSetWithFontData("X", c.font, 10, c.size, c.label), nullptr) << c.what;
        // Checked after every case, also where the label was not passed. A failing call has to
        // find out that it cannot succeed before it changes the text, the kind or the scale.
        EXPECT_EQ(given->getString(), "AB") << c.what;
        EXPECT_EQ(given->getLabelType(), Label::LabelType::CHARMAP) << c.what;
        EXPECT_FLOAT_EQ(given->getScale(), 2.0f) << c.what;
    }
}

TEST_F(FontManagerTest, AGivenLabelChangesFontTextAndSizeInPlace) {
    FontManager* manager = FontManager::getInstance();
    // This one label goes through all the steps below, so each step starts from what the one
    // before left. It changes from TrueType to image font and back.
    RefPtr<Label> label = manager->createOrSetWithFontData("a", trueTypeFont.get(), 20, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, game + "fonts/ProjectSans.ttf");

    // Image-font steps check the scale (size / base size), TrueType steps
    // the font size.
    struct Step {
        // The font, text and sizes passed in one step, then the label kind and the value expected.
        // The base size matters to image fonts only: 30 / 10 = 3 and 10 / 20 = 0.5, while TrueType
        // takes the size 32 as it is.
        const zerv::data::FontData* font;
        const char* text;
        int baseSize, size;
        Label::LabelType type;
        float expected;
    } steps[] = {
        {imageFont.get(), "B", 10, 30, Label::LabelType::CHARMAP, 3.0f},
        {imageFont.get(), "C", 20, 10, Label::LabelType::CHARMAP, 0.5f},
        {trueTypeFont.get(), "d", 20, 32, Label::LabelType::TTF, 32.0f},
        {trueTypeFont.get(), "e", 20, 32, Label::LabelType::TTF, 32.0f},  // the same font: text only
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // The same label must come back, not a new one, since a caller may already have it in a
        // scene.
        EXPECT_EQ(manager->createOrSetWithFontData(s.text, s.font, s.baseSize, s.size, label.get()), label);
        EXPECT_EQ(label->getLabelType(), s.type);
        EXPECT_EQ(label->getString(), s.text);
        if (s.type == Label::LabelType::CHARMAP) {
            EXPECT_FLOAT_EQ(label->getScaleX(), s.expected);
            EXPECT_FLOAT_EQ(label->getScaleY(), s.expected);
        } else {
            // The size is in the font configuration here, and the file has to be the project's
            // again after the image font steps.
            EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, s.expected);
            EXPECT_EQ(label->getTTFConfig().fontFilePath, game + "fonts/ProjectSans.ttf");
        }
    }
}

TEST_F(FontManagerTest, ImageFontAtBaseSizeZeroIsDrawnUnscaledAndReportedOnce) {
    // Made before the first label, since the report comes with that one and is not repeated.
    apptest::LogCapture log;
    FontManager* manager = FontManager::getInstance();
    for (int i = 0; i < 3; ++i) {
        RefPtr<Label> label = manager->createOrSetWithFontData("A", imageFont.get(), 0, 24);
        ASSERT_NE(label, nullptr);
        // 24 / 0 gives no usable scale, so the label falls back to 1 and is still made.
        EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
    }
    int reports = 0;
    for (const std::string& line : log.lines)
        if (line.find("font 3 \"Pixels\"") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(FontManagerTest, EveryLabelIsAnchoredBottomLeftAlignedLeftTopAndAliased) {
    // Puts a copy of DejaVu Sans under the name createWithTTF() looks for. That call uses this
    // file whatever font name it is given, which is why "AnyName" works below.
    copyFont(search + "fonts/arial.ttf");
    FontManager* manager = FontManager::getInstance();
    // One label from each of the four ways to make one. The checks after the loop take entries 2
    // and 3 by index, so the order of the table matters.
    struct Case {
        const char* what;
        RefPtr<Label> label;
        Label::LabelType type;
    } cases[] = {
        {"image font", manager->createOrSetWithFontData("A", imageFont.get(), 10, 10),
         Label::LabelType::CHARMAP},
        {"TrueType font", manager->createOrSetWithFontData("A", trueTypeFont.get(), 10, 10),
         Label::LabelType::TTF},
        {"Arial", manager->createWithArialFont("A", 24), Label::LabelType::SYSTEM_FONT},
        {"fonts/arial.ttf", manager->createWithTTF("A", "AnyName", 24), Label::LabelType::TTF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getLabelType(), c.type);
        // A label's position is its bottom left corner, and the code that places labels can count
        // on that for each kind.
        EXPECT_EQ(c.label->getAnchorPoint(), engine::Vec2::ZERO);
        EXPECT_EQ(c.label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
        EXPECT_EQ(c.label->getVerticalAlignment(), engine::TextVAlignment::TOP);
        ASSERT_NE(c.label->getTexture(), nullptr);
        // Nearest sampling keeps the edges of enlarged letters hard instead of blending
        // neighbouring pixels.
        EXPECT_EQ(c.label->getTexture()->getTexParameters().magFilter, static_cast<GLenum>(GL_NEAREST));
    }
    EXPECT_EQ(cases[2].label->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(cases[3].label->getTTFConfig().fontSize, 24.0f);
    EXPECT_EQ(cases[3].label->getTTFConfig().fontFilePath, "fonts/arial.ttf");

    // Without the file there is no such label.
    fs::remove(search + "fonts/arial.ttf");
    // A file found earlier may be remembered by the file layer, and its font by the font library.
    // Both are cleared, or the removed file could still seem to be there.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    engine::FontLibrary::destroyInstance();
    EXPECT_EQ(manager->createWithTTF("A", "AnyName", 24), nullptr);
}

// However many texts use a font, its file is looked for and read once: the
// reads are counted as the file layer sees them, and once the first labels
// are made the files leave the disk, which a second look would find.
TEST_F(FontManagerTest, AFontFileIsLookedForAndReadOnceHoweverManyTextsUseIt) {
    auto counting = std::make_unique<CountingFiles>();
    // Ownership moves to the file layer below, so a plain pointer is kept for reading the counts.
    // It is valid until reset() destroys the file layer in TearDown().
    const CountingFiles* files = counting.get();
    // The new object knows nothing of the paths given to the old one in SetUp(), so they are set
    // again.
    counting->setSearchPaths({search});
    counting->setWritablePath(dir.path());
    engine::FileUtils::setDelegate(std::move(counting));
    // First use of the manager in this test, after the counting object is in place, so none of its
    // reads are missed.
    FontManager* manager = FontManager::getInstance();

    const struct {
        const char* file;
        const zerv::data::FontData* font;
        Label::LabelType type;
    } fonts[] = {
        {"ProjectSans.ttf", trueTypeFont.get(), Label::LabelType::TTF},
        {"letters.png", imageFont.get(), Label::LabelType::CHARMAP},
    };
    // Texts of one letter each, as a text's line lays them out: eight
    // letters at five sizes, and each label set up again with another.
    const auto showTexts = [&](const zerv::data::FontData* font, int firstSize) {
        // The labels are kept until the caller is done with them, so they are all in use at the
        // same time, as in a text on screen.
        std::vector<RefPtr<Label>> labels;
        // 5 sizes x 8 letters make 40 labels, and each is set up once more one size larger.
        // Starting at 12, sizes 12 to 17 are used.
        for (int size = firstSize; size < firstSize + 5; ++size) {
            for (const char letter : std::string("ABCDEFGH")) {
                RefPtr<Label> label = manager->createOrSetWithFontData(std::string(1, letter), font, 10, size);
                // Skipped for a null label, because passing null would ask for a new label instead
                // of changing this one.
                if (label) manager->createOrSetWithFontData("E", font, 10, size + 1, label.get());
                // A null is put in the list too, so that the caller's check reports it.
                labels.push_back(label);
            }
        }
        return labels;
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.file);
        ASSERT_NE(manager->createOrSetWithFontData("A", f.font, 10, 10), nullptr);
        // The count after the first label is what the later ones are measured against. It may be 0
        // where a file is read by another way than getContents().
        const int firstReads = files->readsOf(f.file);
        EXPECT_LE(firstReads, 1);
        for (const RefPtr<Label>& label : showTexts(f.font, 12)) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getLabelType(), f.type);
        }
        EXPECT_EQ(files->readsOf(f.file), firstReads);
    }
    // Keeps the comparisons above from passing with nothing counted: the TrueType file at least
    // must have come through the counting object.
    EXPECT_EQ(files->readsOf("ProjectSans.ttf"), 1) << "the TrueType file was read";

    // Renamed rather than kept, so a second search would fail and give null. The files are gone
    // from the names the fonts point to.
    fs::rename(game + "fonts/ProjectSans.ttf", game + "fonts/gone");
    fs::rename(game + "img/letters.png", game + "img/gone");
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.file);
        // Starting at 40, sizes 40 to 45 are used, none of which came up in the first round. They
        // have to be made from the font already in memory, not from labels made before.
        for (const RefPtr<Label>& label : showTexts(f.font, 40)) {
            ASSERT_NE(label, nullptr) << "the font was looked for again";
            EXPECT_EQ(label->getLabelType(), f.type);
        }
    }
    // One more new size, 60, to see that the label still names the path found at first although
    // the file is no longer there.
    EXPECT_EQ(manager->createOrSetWithFontData("A", trueTypeFont.get(), 10, 60)->getTTFConfig().fontFilePath,
              game + "fonts/ProjectSans.ttf");
    EXPECT_EQ(files->readsOf("ProjectSans.ttf"), 1);
}

TEST_F(FontManagerTest, TheManagerHoldsTheScriptHookForItsLifetime) {
    // Set before the manager exists, so the manager has an earlier hook to remember.
    engine::setFontFilePathFunc(otherHook);
    // The second round shows that a manager made again after a purge takes the hook and gives it
    // back just like the first.
    for (int round = 0; round < 2; ++round) {
        FontManager::getInstance();
        EXPECT_EQ(engine::getFontFilePathFunc(), &FontManager::getFontFilePath) << round;
        EXPECT_EQ(engine::applyFontFilePathFunc("fonts/ProjectSans"), game + "fonts/ProjectSans.ttf");
        FontManager::purge();
        // Purging must bring back the hook found at the start, not just clear it.
        EXPECT_EQ(engine::getFontFilePathFunc(), &otherHook) << round;
    }
}

TEST_F(FontManagerTest, ImageAndTrueTypeLabelsDrawTheirLetters) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    FontManager* manager = FontManager::getInstance();
    // "AB" at twice the cells' size: a red and a green block 16 x 20, edges
    // sharp because the cells are sampled without smoothing.
    RefPtr<Label> image = manager->createOrSetWithFontData("AB", imageFont.get(), 10, 20);
    RefPtr<Label> trueType = manager->createOrSetWithFontData("H", trueTypeFont.get(), 10, 40);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(trueType, nullptr);
    // With the anchor at the bottom left, A covers x 20 to 35 and B x 36 to 51, both y 20 to 39.
    image->setPosition(20, 20);
    trueType->setPosition(100, 100);
    scene->addChild(image.get());
    scene->addChild(trueType.get());
    // The labels reach the window only with a drawn frame, so this has to come before the pixels
    // are read.
    frame();

    // Opposite corners of both blocks, then one pixel past the right edge (x = 52) and one past
    // the top (y = 40). A block one pixel too large or too small fails at one of them.
    const struct {
        int x, y;
        Color4B colour;
    } probes[] = {
        {20, 20, kCellColours[0]}, {35, 39, kCellColours[0]},       {36, 20, kCellColours[1]},
        {51, 39, kCellColours[1]}, {52, 30, Color4B(0, 0, 0, 255)}, {20, 40, Color4B(0, 0, 0, 255)},
    };
    for (const auto& p : probes) {
        const Color4B c = GLTestWindow::readPixel(p.x, p.y);
        // Alpha is left out, as only the visible colour matters here.
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{p.colour.r, p.colour.g, p.colour.b}))
            << "at " << p.x << ", " << p.y;
    }
    // The exact shape of the letter is left to the font library, so it is enough that more than
    // 100 of the 3600 pixels are lit.
    EXPECT_GT(inkIn(100, 100, 60, 60), 100);
}

TEST_F(FontManagerTest, AScriptLabelNamedAfterAProjectFontDrawsInThatFile) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    // Comes before any script label is made, so that each of them gets a render node the test can
    // look at.
    zerv::ScriptLabelRenderer::install();
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    // The modules are registered before the core starts, and the context is fetched after that.
    engine::js_module_register();
    ASSERT_TRUE(core->start());
    JSContext* cx = core->getGlobalContext();

    // Runs a script and gives the label behind its result. Null stands for a script that failed, a
    // result that is no object, or an object that is not a label.
    const auto scriptLabel = [&](const char* source) -> engine::LabelTTF* {
        // Rooted, so the garbage collector does not take the new object while its native label is
        // looked up.
        JS::RootedValue value(cx);
        if (!core->evalString(source, &value) || !value.isObject()) return nullptr;
        return dynamic_cast<engine::LabelTTF*>(engine::NodeBinding::getNative(&value.toObject()));
    };
    // The font is in the project folder only, not in the search paths.
    const std::string projectFile = game + "fonts/ProjectSans.ttf";
    // The script asks for the same name each time. The manager's presence decides whether the
    // label keeps that name or gets the path of the project's file.
    struct Case {
        bool withManager;
        std::string fontName;
        Label::LabelType drawnAs;
    } cases[] = {
        {false, "fonts/ProjectSans", Label::LabelType::SYSTEM_FONT},
        {true, projectFile, Label::LabelType::TTF},
        {false, "fonts/ProjectSans", Label::LabelType::SYSTEM_FONT},  // after purge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontName);
        // Making the manager sets the font name hook, so it has to happen before the script
        // creates its label.
        if (c.withManager) FontManager::getInstance();
        engine::LabelTTF* label = scriptLabel("new cc.LabelTTF('A', 'fonts/ProjectSans', 24)");
        ASSERT_NE(label, nullptr);
        // The name is turned into a path when the label is made, and the label reports the path
        // from then on.
        EXPECT_EQ(label->getFontName(), c.fontName);
        auto* drawn = dynamic_cast<Label*>(label->getRenderNode());
        ASSERT_NE(drawn, nullptr);
        // Without the hook the name matches no file in the search paths, so the label is drawn
        // with a system font instead of failing.
        EXPECT_EQ(drawn->getLabelType(), c.drawnAs);
        if (c.withManager) {
            EXPECT_EQ(drawn->getTTFConfig().fontFilePath, projectFile);
            scene->removeAllChildren();
            label->setPosition(40, 40);
            scene->addChild(label);
            frame();
            // The label is the only node in the scene, so the whole window can be searched and its
            // exact place does not matter.
            EXPECT_GT(inkIn(0, 0, 320, 240), 30);
            scene->removeAllChildren();
        }
        // Also run in the rounds without a manager. After the second round it takes the hook away,
        // which the third round depends on.
        FontManager::purge();
    }
}

}  // namespace
