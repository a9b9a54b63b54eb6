/*
 * Loads TrueType fonts through CCIMGUI and checks which glyphs reach the atlas, which files and
 * sizes are refused, and that an added font is really drawn. The first fixture works without a
 * window: a font is added, the atlas is built, and only then are its glyphs looked up. The second
 * draws in a window, where fonts may be added only between frames. Tests are skipped where the
 * system fonts they need are not installed.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImGuiTestSupport.h"
#include "engine/files/FileUtils.h"

using namespace imguitest;

namespace {

const std::string kFontFolder = "/usr/share/fonts/truetype/";
const std::string kLatinFont = kFontFolder + "dejavu/DejaVuSans.ttf";
const std::string kCjkFont = kFontFolder + "droid/DroidSansFallbackFull.ttf";

// Font loading needs no window: the atlas is built on the CPU.
class ImGuiFontTest : public ::testing::Test {
protected:
    // A skip here also skips the test body, but TearDown still runs, so destroyInstance may be
    // called when this SetUp never fetched the instance.
    void SetUp() override {
        if (!std::filesystem::exists(kLatinFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        imgui = engine::CCIMGUI::getInstance();
    }
    void TearDown() override { engine::CCIMGUI::destroyInstance(); }

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's files. The caller has to remove the file.
    static std::string writeTemp(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("zerv-imgui-" + std::to_string(::getpid()) + "-" + name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    engine::CCIMGUI* imgui = nullptr;
};

TEST_F(ImGuiFontTest, GlyphRangesLimitTheAtlasAndAreCopied) {
    ImFont* font = nullptr;
    {
        // The caller's list may be gone before the atlas is built.
        std::vector<ImWchar> ranges = {'A', 'Z', 0};
        font = imgui->addFontFromFileTTF(kLatinFont, 16.0f, nullptr, ranges.data());
        // Overwrites the whole list, including the closing zero. A font that had kept the pointer
        // would build with the wrong range and no end mark.
        ranges.assign(ranges.size(), 'x');
    }
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(imgui->buildFontAtlas());
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_FLOAT_EQ(font->FontSize, 16.0f);
    EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback('Z'), nullptr);
    // The lookup without fallback returns null for a glyph that was not loaded, where FindGlyph
    // could return the replacement glyph and hide the difference.
    EXPECT_EQ(font->FindGlyphNoFallback('a'), nullptr);
    EXPECT_EQ(font->FindGlyphNoFallback('0'), nullptr);
}

TEST_F(ImGuiFontTest, ConfigIsAppliedAndCjkRangesLoad) {
    if (!std::filesystem::exists(kCjkFont)) GTEST_SKIP() << "fonts-droid-fallback is not installed";
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    // Ranges are inclusive pairs closed by a zero. 0x3042 lies between 0x3041 and 0x3096 and is
    // loaded; 0x4E00 lies outside.
    static const ImWchar kHiragana[] = {0x3041, 0x3096, 0};
    ImFont* font = imgui->addFontFromFileTTF(kCjkFont, 16.0f, &config, kHiragana);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(imgui->buildFontAtlas());
    ASSERT_NE(font->ConfigData, nullptr);
    EXPECT_EQ(font->ConfigData->OversampleH, 1);
    EXPECT_TRUE(font->ConfigData->PixelSnapH);
    EXPECT_NE(font->FindGlyphNoFallback(0x3042), nullptr);  // あ
    EXPECT_EQ(font->FindGlyphNoFallback(0x4E00), nullptr);  // outside the ranges
    // ImGui's own range tables can be passed as they are.
    ImFont* chinese = imgui->addFontFromFileTTF(
        kCjkFont, 16.0f, &config, ImGui::GetIO().Fonts->GetGlyphRangesChineseSimplifiedCommon());
    ASSERT_NE(chinese, nullptr);
    // The atlas built earlier does not hold the second font, so it has to be built again before
    // its glyphs can be found.
    ASSERT_TRUE(imgui->buildFontAtlas());
    EXPECT_NE(chinese->FindGlyphNoFallback(0x4E00), nullptr);  // 一
}

TEST_F(ImGuiFontTest, PathsGoThroughTheSearchPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // This fixture does not reset FileUtils, so the search paths are saved and put back to keep
    // the change from reaching other tests.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(kFontFolder);
    ImFont* font = imgui->addFontFromFileTTF("dejavu/DejaVuSans.ttf", 13.0f);
    // Restored before the ASSERT, which could leave the test early. The atlas is built after this,
    // so the font must not need the search path any more.
    files->setSearchPaths(saved);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(imgui->buildFontAtlas());
    EXPECT_NE(font->FindGlyphNoFallback('a'), nullptr);  // default ranges: Latin
}

TEST_F(ImGuiFontTest, BadFontsAreRefusedWithALogLine) {
    const std::string good = readFile(kLatinFont);
    // Makes sure that the cuts at 400 and 12 bytes really shorten the font.
    ASSERT_GT(good.size(), 1000u);
    std::string tableBeyondEnd = good.substr(0, 400);
    struct Case {
        const char* name;
        std::string path;
        float size;
        const char* logged;
    };
    // The damaged files are written while this table is built. At 400 bytes the table directory
    // still points to data past the end; at 12 bytes only the file header is left.
    const std::vector<Case> cases = {
        {"missing file", "/nonexistent/font.ttf", 16.0f, "cannot be read"},
        {"empty file", writeTemp("empty.ttf", ""), 16.0f, "cannot be read"},
        {"text file", writeTemp("text.ttf", "this is not a font at all, only text"), 16.0f, "refused"},
        {"cut after its tables' directory", writeTemp("cut.ttf", tableBeyondEnd), 16.0f, "refused"},
        {"header only", writeTemp("header.ttf", good.substr(0, 12)), 16.0f, "refused"},
        {"zero size", kLatinFont, 0.0f, "size"},
        {"negative size", kLatinFont, -3.0f, "size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_EQ(imgui->addFontFromFileTTF(c.path, c.size), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "no log line" : log.lines[0]);
    }
    // A refused font must leave no entry behind in the atlas.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 0);
    // The atlas still builds (with ImGui's own font).
    EXPECT_TRUE(imgui->buildFontAtlas());
    // Searching backwards from position 0 tests whether the path starts with the temporary folder.
    // The table also names the installed font, which must not be deleted.
    for (const Case& c : cases)
        if (c.path.rfind(std::filesystem::temp_directory_path().string(), 0) == 0)
            std::filesystem::remove(c.path);
}

TEST_F(ImGuiFontTest, MergingNeedsAFontToMergeInto) {
    ImFontConfig merge;
    // Merge mode adds glyphs to the font added before it, so the first call, with an empty atlas,
    // has to be refused.
    merge.MergeMode = true;
    LogCapture log;
    EXPECT_EQ(imgui->addFontFromFileTTF(kLatinFont, 16.0f, &merge), nullptr);
    EXPECT_TRUE(log.contains("merge"));
    ASSERT_NE(imgui->addFontFromFileTTF(kLatinFont, 16.0f), nullptr);
    EXPECT_NE(imgui->addFontFromFileTTF(kLatinFont, 16.0f, &merge), nullptr);
    EXPECT_TRUE(imgui->buildFontAtlas());
    // The merged font went into the existing one, so two successful calls leave one font.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
}

// Fonts on screen: a font added between frames gets its texture at the next
// frame; adding one during a frame is refused.
class ImGuiFontDrawTest : public ImGuiSceneTest {};

TEST_F(ImGuiFontDrawTest, FontAddedBetweenFramesIsDrawn) {
    if (!std::filesystem::exists(kLatinFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ImFont* big = nullptr;
    bool refusedInFrame = false;
    imgui->addImGUI(
        [&] {
            // Tries until one attempt is refused, which should be on the first frame. The log is
            // checked only if the call returned null, so both must hold.
            if (!refusedInFrame) {
                LogCapture log;
                refusedInFrame =
                    engine::CCIMGUI::getInstance()->addFontFromFileTTF(kLatinFont, 20.0f) == nullptr &&
                    log.contains("while a frame is drawn");
            }
            // big is captured by reference and set between frames further down. Until then the
            // callback draws nothing more.
            if (!big) return;
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
            ImGui::Begin("text", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
            ImGui::PushFont(big);
            ImGui::SetCursorPos(ImVec2(10, 10));
            ImGui::TextUnformatted("HHHH");
            ImGui::PopFont();
            ImGui::End();
        },
        "text");
    frames(2);
    EXPECT_TRUE(refusedInFrame);

    // A range of one letter, enough for the text drawn above.
    static const ImWchar kLetters[] = {'H', 'H', 0};
    big = imgui->addFontFromFileTTF(kLatinFont, 64.0f, nullptr, kLetters);
    ASSERT_NE(big, nullptr);
    ASSERT_TRUE(imgui->buildFontAtlas());
    frames(1);
    // White letters over the red game: the vertical strokes of the Hs.
    int white = 0;
    // Rows count from the bottom in OpenGL, so this strip covers rows 10 to 90 from the top, where
    // the text starts at 10.
    const auto pixels = testsupport::GLTestWindow::readPixels(0, kHeight - 90, 200, 80);
    for (const auto& p : pixels)
        if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    // The red background has too little green and blue to be counted, so only letter pixels can
    // reach this number.
    EXPECT_GT(white, 500);
}

}  // namespace
