// What text may take: every size is drawn at most at 2048, an atlas's
// glyph pages and the pages of all fonts have budgets, and a glyph past
// them is refused before it is drawn, told once per font.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TextTestUtil.h"
#include "app/ScriptLabelRenderer.h"
#include "engine/script/LabelTTF.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphPageBudget.h"
#include "engine/text/Label.h"

using engine::FontAtlas;
using engine::FontAtlasCache;
using engine::FontLibrary;
using engine::Label;
using engine::RefPtr;

namespace {

// A library that has met no font and told nothing yet.
void freshLibrary() {
    FontAtlasCache::purgeCachedData();
    FontLibrary::destroyInstance();
}

const std::u32string kLetters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Labels of every kind ask for sizes past 2048: each draws at 2048, and
// each font is told once however many sizes and labels ask.
TEST(FontBudget, EveryTextSizeIsDrawnAtMost2048AndToldOncePerFont) {
    freshLibrary();
    texttest::LogCapture log;
    FontLibrary* library = FontLibrary::getInstance();
    const std::string dejavu = library->getDefaultFontPath();

    RefPtr<Label> system = Label::createWithSystemFont("W", "Arial", 30000);
    ASSERT_TRUE(system);
    system->setSystemFontSize(1e30f);
    RefPtr<Label> trueType = Label::createWithTTF("W", dejavu, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(trueType);
    RefPtr<Label> again = Label::createWithTTF(engine::TTFConfig(dejavu, 5000), "W");
    ASSERT_TRUE(again);
    // A script label (cc.LabelTTF) draws through the same labels.
    const engine::LabelTTF::Renderer previous = engine::LabelTTF::setRenderer(nullptr);
    zerv::ScriptLabelRenderer::install();
    RefPtr<engine::LabelTTF> script = engine::LabelTTF::create("W", "Arial", 40000);
    engine::LabelTTF::setRenderer(previous);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->getChildrenCount(), 1u);
    const auto* scriptLabel = dynamic_cast<const Label*>(script->getChildren().front().get());
    ASSERT_TRUE(scriptLabel);

    for (const Label* label :
         std::vector<const Label*>{system.get(), trueType.get(), again.get(), scriptLabel}) {
        ASSERT_TRUE(label->getFontAtlas());
        EXPECT_EQ(label->getFontAtlas()->getSize(), FontAtlas::MAX_FONT_SIZE);
        EXPECT_EQ(label->getLetterCount(), 1u);
        // The glyph itself, at 2048.
        EXPECT_GT(label->getLetterRect(0).size.height, 1000.0f);
        EXPECT_LT(label->getLetterRect(0).size.height, float(FontAtlas::MAX_PAGE_SIZE));
    }
    EXPECT_EQ(system->getFontAtlas(), scriptLabel->getFontAtlas());
    EXPECT_EQ(log.count("Label: font \"Arial\" at size 30000 is drawn at 2048, the largest text size"), 1)
        << log.all();
    EXPECT_EQ(log.count("Label: font \"" + dejavu + "\" at size inf is drawn at 2048"), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
    // Sizes that are no size draw nothing.
    EXPECT_FALSE(FontAtlasCache::getFontAtlasSystemFont("Arial", std::nanf("")));
    EXPECT_FALSE(FontAtlasCache::getFontAtlasSystemFont("Arial", -5));
}

// 62 letters at 2048 ask for far more than an atlas may take: the pages
// stay within it, the letters beyond keep their advance and show nothing,
// and the font is told once.
TEST(FontBudget, AnAtlasKeepsItsPagesWithinItsBudget) {
    freshLibrary();
    texttest::LogCapture log;
    RefPtr<FontAtlas> atlas(FontAtlasCache::getFontAtlasSystemFont("Arial", 2048));
    ASSERT_TRUE(atlas);
    int drawn = 0, refused = 0;
    for (char32_t c : kLetters) {
        const engine::FontLetterDefinition* letter = atlas->getLetterDefinition(c);
        ASSERT_TRUE(letter);
        EXPECT_GT(letter->xAdvance, 100.0f);
        (letter->drawn ? drawn : refused) += 1;
        EXPECT_LE(atlas->getPageBytes(), FontAtlas::MAX_PAGE_BYTES);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(refused, 0);
    const std::string line =
        "font \"" + FontLibrary::getInstance()->getDefaultFontPath() +
        "\" at size 2048: its glyph pages would pass 64 MiB; letters beyond are not drawn";
    EXPECT_EQ(log.count(line), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    // A label of them all lays out every letter's advance.
    RefPtr<Label> label = Label::createWithSystemFont("abc", "Arial", 2048);
    EXPECT_EQ(label->getFontAtlas(), atlas.get());
    EXPECT_GT(label->getContentSize().width, 3000.0f);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

// The pages of all fonts share one budget: an atlas that would pass it
// refuses its letters (told once), and what atlases free is given back.
TEST(FontBudget, ThePagesOfAllFontsShareOneBudget) {
    freshLibrary();
    engine::GlyphPageBudget& budget = *FontLibrary::getInstance()->getGlyphPageBudget();
    EXPECT_EQ(budget.getLimit(), FontLibrary::MAX_GLYPH_PAGE_BYTES);
    EXPECT_EQ(budget.getUsed(), 0);
    // Room for a page of 512 x 512 and a half: the first atlas fills it,
    // the others cannot have even their first.
    budget.setLimit(int64_t{3} << 19);
    texttest::LogCapture log;
    {
        std::vector<RefPtr<FontAtlas>> atlases;
        for (float size : {100.0f, 101.0f, 102.0f, 103.0f}) {
            atlases.emplace_back(FontAtlasCache::getFontAtlasSystemFont("Arial", size));
            ASSERT_TRUE(atlases.back());
            for (char32_t c : kLetters) atlases.back()->getLetterDefinition(c);
            EXPECT_LE(budget.getUsed(), budget.getLimit());
        }
        int64_t held = 0;
        for (const auto& atlas : atlases) held += atlas->getPageBytes();
        EXPECT_EQ(budget.getUsed(), held);
        // Each atlas is told once.
        EXPECT_EQ(
            log.count("the glyph pages of all fonts would pass 1 MiB; its letters beyond are not drawn"), 4)
            << log.all();
        EXPECT_EQ(log.lines.size(), 4u) << log.all();
        EXPECT_EQ(atlases.front()->getPageCount(), 1u);
        EXPECT_TRUE(atlases.front()->getLetterDefinition(U'a')->drawn);
        EXPECT_EQ(atlases.back()->getPageCount(), 0u);
        EXPECT_FALSE(atlases.back()->getLetterDefinition(U'a')->drawn);
        FontAtlasCache::purgeCachedData();
    }
    EXPECT_EQ(budget.getUsed(), 0);
    budget.setLimit(FontLibrary::MAX_GLYPH_PAGE_BYTES);
    FontAtlasCache::purgeCachedData();
}

// A font file that is damaged is told once, however many labels ask for
// it by file or by name; they draw in the default font.
TEST(FontBudget, ADamagedFontIsToldOnceAndTheDefaultFontDraws) {
    freshLibrary();
    texttest::LogCapture log;
    const std::string damaged = (std::filesystem::temp_directory_path() / "zerv-damaged-font.ttf").string();
    {
        // The first bytes of a TrueType file, and nothing after.
        std::ofstream(damaged, std::ios::binary) << std::string("\0\1\0\0\0\x0c\0\x80\0\3\0\x40", 12);
    }
    std::vector<RefPtr<Label>> labels;
    for (int i = 0; i < 3; ++i) {
        labels.push_back(Label::createWithTTF("Ab", damaged, 20));
        labels.push_back(Label::create("Ab", damaged, 20));
    }
    for (const auto& label : labels) {
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getLetterCount(), 2u);
    }
    EXPECT_EQ(log.count("zerv-damaged-font.ttf\" is damaged (FreeType error"), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    std::filesystem::remove(damaged);
}

}  // namespace
