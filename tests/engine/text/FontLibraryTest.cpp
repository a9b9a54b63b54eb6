// Font files: system fonts found at run time, font chains, bad font files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TextTestUtil.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

using engine::FontAtlasCache;
using engine::FontLibrary;

namespace {

// The library and the atlas cache are shared by the whole process, so the cases here that count
// log lines or cached atlases empty them first, while the others take what earlier cases left.
// This one needs both system fonts installed; the ASSERTs stop it with the package name before any
// path is compared.
TEST(FontLibrary, FindsTheDebianSystemFonts) {
    FontLibrary* library = FontLibrary::getInstance();
    const std::string& latin = library->getDefaultFontPath();
    const std::string& cjk = library->getCjkFontPath();
    ASSERT_FALSE(latin.empty()) << "fonts-dejavu-core is needed";
    ASSERT_FALSE(cjk.empty()) << "fonts-droid-fallback is needed";
    EXPECT_EQ(std::filesystem::path(latin).filename(), "DejaVuSans.ttf");
    // Only part of the name is matched, so DroidSansFallback.ttf and DroidSansFallbackFull.ttf
    // both pass.
    EXPECT_NE(std::filesystem::path(cjk).filename().string().find("DroidSansFallback"), std::string::npos);
    EXPECT_TRUE(library->getFontFile(latin));
    // A font found nowhere gives an empty string.
    EXPECT_EQ(FontLibrary::findSystemFontFile({"NoSuchFont-12345.ttf"}), "");
}

// The name decides only the order of the chain, which holds both fonts either way: "MS Gothic"
// gives {CJK, default} and "Arial" gives {default, CJK}. An empty name counts as Latin.
TEST(FontLibrary, SystemFontNamesMapToLatinOrCjkFirst) {
    struct Case {
        const char* name;
        bool cjk;
    };
    // The fourth name is in full-width letters and katakana, which a match on ASCII spellings
    // alone would miss.
    const Case cases[] = {
        {"Arial", false},    {"Times New Roman", false}, {"MS Gothic", true}, {"ＭＳ ゴシック", true},
        {"Meiryo UI", true}, {"SimSun", true},           {"", false},         {"Droid Sans Fallback", true}};
    FontLibrary* library = FontLibrary::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontLibrary::isCjkFontName(c.name), c.cjk);
        const std::vector<std::string> chain = library->fontChainForSystemFont(c.name);
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(chain[0], c.cjk ? library->getCjkFontPath() : library->getDefaultFontPath());
        EXPECT_EQ(chain[1], c.cjk ? library->getDefaultFontPath() : library->getCjkFontPath());
    }
}

TEST(FontLibrary, MissingOrBrokenFontFilesFallBackToTheDefaultFontWithOneLogLine) {
    // A library that has not met these names yet (another case, or an
    // earlier repeat, may have).
    FontAtlasCache::purgeCachedData();
    FontLibrary::destroyInstance();
    // Capturing starts before the new library is made, and the counts below look for the file's
    // name, so other lines do not disturb them.
    texttest::LogCapture log;
    FontLibrary* library = FontLibrary::getInstance();
    std::vector<std::string> chain = library->fontChainForFile("fonts/missing-font.ttf");
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain[0], library->getDefaultFontPath());
    EXPECT_EQ(log.count("missing-font.ttf"), 1);
    library->fontChainForFile("fonts/missing-font.ttf");
    EXPECT_EQ(log.count("missing-font.ttf"), 1);  // once per name

    // A file that is not a font.
    const std::string broken = (std::filesystem::temp_directory_path() / "zerv-broken-font.ttf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // library opens the file.
    std::ofstream(broken) << "this is not a font";
    chain = library->fontChainForFile(broken);
    EXPECT_EQ(chain[0], library->getDefaultFontPath());
    EXPECT_EQ(log.count("zerv-broken-font.ttf"), 1);
    // The checks above are EXPECTs, which do not return on failure, so the file is removed even
    // when one of them fails.
    std::filesystem::remove(broken);

    // An existing font file leads its chain.
    chain = library->fontChainForFile(library->getCjkFontPath());
    // Two entries, not three: the CJK font leads here and is not repeated as its own fallback.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], library->getCjkFontPath());
    EXPECT_EQ(chain[1], library->getDefaultFontPath());
}

TEST(FontLibrary, FontFilesAreFoundThroughTheSearchPaths) {
    FontLibrary* library = FontLibrary::getInstance();
    const std::filesystem::path latin(library->getDefaultFontPath());
    // The font's own directory lets its bare file name resolve to the full path. The case does not
    // take the search path out again, so later cases in the same process still have it.
    engine::FileUtils::getInstance()->addSearchPath(latin.parent_path().string());
    EXPECT_EQ(library->resolveFontFile(latin.filename().string()), latin.string());
    EXPECT_EQ(library->fontChainForFile(latin.filename().string())[0], latin.string());
}

// Atlases are compared by address: sizes 20, 20 and 21 give two atlases. The plain pointers hold
// no reference, so removeUnusedFontAtlases drops both, and a, b and c must not be used after it.
TEST(FontAtlasCache, SameFontAndSizeShareOneAtlas) {
    FontAtlasCache::purgeCachedData();
    engine::FontAtlas* a = FontAtlasCache::getFontAtlasSystemFont("Arial", 20);
    engine::FontAtlas* b = FontAtlasCache::getFontAtlasSystemFont("Arial", 20);
    engine::FontAtlas* c = FontAtlasCache::getFontAtlasSystemFont("Arial", 21);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 2u);
    EXPECT_FALSE(FontAtlasCache::getFontAtlasSystemFont("Arial", 0));
    EXPECT_FALSE(FontAtlasCache::getFontAtlasSystemFont("Arial", -3));
    FontAtlasCache::removeUnusedFontAtlases();
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 0u);
}

// Each size is an atlas; text that walks through many sizes must not keep
// them all for the rest of the run. Past the idle bound, a new atlas first
// lets go of those no label holds; held ones stay.
TEST(FontAtlasCache, AtlasesNoLabelHoldsAreLetGoOnceTheCacheIsFull) {
    FontAtlasCache::purgeCachedData();
    engine::RefPtr<engine::FontAtlas> held(FontAtlasCache::getFontAtlasSystemFont("Arial", 10));
    ASSERT_TRUE(held);
    // Twice the bound N: with the held atlas, the loop would leave 2N + 1 in the cache if nothing
    // were let go.
    const int sizes = static_cast<int>(FontAtlasCache::MAX_IDLE_ATLASES) * 2;
    for (int size = 11; size < 11 + sizes; ++size) {
        ASSERT_TRUE(FontAtlasCache::getFontAtlasSystemFont("Arial", float(size)));
        // Checked after each request and counting the held atlas too, so room has to be made by
        // the time the new atlas is returned, not at some later cleanup.
        EXPECT_LE(FontAtlasCache::getCachedCount(), FontAtlasCache::MAX_IDLE_ATLASES) << size;
    }
    EXPECT_EQ(FontAtlasCache::getFontAtlasSystemFont("Arial", 10), held.get()) << "a held atlas is kept";
    FontAtlasCache::purgeCachedData();
}

TEST(FontAtlas, RendersLettersOnceAndFallsBackForCjk) {
    engine::FontAtlas* atlas = FontAtlasCache::getFontAtlasSystemFont("Arial", 24);
    ASSERT_TRUE(atlas);
    const engine::FontLetterDefinition* a = atlas->getLetterDefinition(U'A');
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->drawn);
    EXPECT_GT(a->width, 5);
    EXPECT_GT(a->height, 10);
    EXPECT_GT(a->xAdvance, 10);
    // The same address shows that the second request did not make a new definition.
    EXPECT_EQ(atlas->getLetterDefinition(U'A'), a);  // cached
    // DejaVu Sans has no kanji: it comes from Droid Sans Fallback.
    const engine::FontLetterDefinition* kanji = atlas->getLetterDefinition(U'漢');
    ASSERT_TRUE(kanji);
    EXPECT_TRUE(kanji->drawn);
    EXPECT_GT(kanji->xAdvance, 18);
    const engine::FontLetterDefinition* space = atlas->getLetterDefinition(U' ');
    ASSERT_TRUE(space);
    // A space has a definition with an advance but nothing to draw, unlike the characters below,
    // which give null.
    EXPECT_FALSE(space->drawn);
    EXPECT_GT(space->xAdvance, 0);
    EXPECT_FALSE(atlas->getLetterDefinition(U'\x01'));   // control characters have no letter
    EXPECT_FALSE(atlas->getLetterDefinition(0x10FFFD));  // no font has it
    EXPECT_GE(atlas->getLineHeight(), 24);
    EXPECT_GT(atlas->getAscender(), 15);
}

// The first letter gives the atlas a page before the filter is set, so pages added later have to
// take the setting over. At 48 pixels, 200 glyphs in boxes of up to about 48 x 48 need up to
// 460,800 pixels, against 262,144 in a 512 x 512 page.
TEST(FontAtlas, ManyGlyphsSpillOntoMorePagesWithTheFirstPagesSampling) {
    engine::FontAtlas* atlas = FontAtlasCache::getFontAtlasSystemFont("MS Gothic", 48);
    ASSERT_TRUE(atlas);
    atlas->getLetterDefinition(U'あ');
    atlas->setAliasTexParameters();
    for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) atlas->getLetterDefinition(c);
    // With a single page the loop below would prove nothing about later ones.
    ASSERT_GT(atlas->getPageCount(), 1u);
    for (size_t i = 0; i < atlas->getPageCount(); ++i) {
        const auto& params = atlas->getTexture(int(i))->getTexParameters();
        EXPECT_EQ(params.magFilter, GLenum(GL_NEAREST)) << "page " << i;
    }
    // An index one past the last page gives null.
    EXPECT_FALSE(atlas->getTexture(int(atlas->getPageCount())));
}

}  // namespace

namespace {

// Purging drops the cache's hold on the atlas, but the label keeps its own, and the atlas must
// keep its faces usable once the library is gone.
TEST(FontLibrary, LabelsOutliveTheLibraryAndTheCache) {
    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont("Ab", "Arial", 17);
    ASSERT_TRUE(label);
    FontAtlasCache::purgeCachedData();
    FontLibrary::destroyInstance();
    // The label's atlas still renders new letters with its faces.
    label->setString("Abc漢");
    // The label asks for c and 漢 only after both are gone, and the kanji also needs the fallback
    // font.
    EXPECT_EQ(label->getLetterCount(), 4u);
    // A new library serves new labels.
    EXPECT_TRUE(engine::Label::createWithSystemFont("x", "Arial", 17));
}

}  // namespace
