// Label layout without a window: sizes, lines, wrapping, alignment, fonts,
// character maps and bad text.
#include <gtest/gtest.h>

#include "TextTestUtil.h"
#include "engine/base/Utf8.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

using engine::FontLetterDefinition;
using engine::Label;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::TTFConfig;

namespace {

float advanceOf(Label& label, char32_t c) {
    const FontLetterDefinition* d = label.getFontAtlas()->getLetterDefinition(c);
    return d ? d->xAdvance : 0.0f;
}

TEST(Label, OneCharacterLabelMeasuresItsAdvanceAndLineHeight) {
    RefPtr<Label> label = Label::createWithSystemFont("W", "Arial", 20);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(label->getStringLength(), 1);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_EQ(label->getLetterCount(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, advanceOf(*label, U'W'));
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight());
    EXPECT_GE(label->getLineHeight(), 20);
    // The glyph stands inside its box.
    const Rect r = label->getLetterRect(0);
    EXPECT_GE(r.getMinX(), -1);
    EXPECT_LE(r.getMaxX(), label->getContentSize().width + 1);
    EXPECT_GT(r.getMinY(), 0);
    EXPECT_LE(r.getMaxY(), label->getContentSize().height);
    EXPECT_GT(r.size.width, 10);
}

TEST(Label, LinesWrappingAndSpaces) {
    RefPtr<Label> label = Label::createWithSystemFont("ab", "Arial", 20);
    const float a = advanceOf(*label, U'a'), b = advanceOf(*label, U'b');
    const float kern = label->getFontAtlas()->getKerning(U'a', U'b');
    EXPECT_FLOAT_EQ(label->getContentSize().width, std::ceil(a + b + kern));
    const float lineHeight = label->getLineHeight();

    struct Case {
        const char* text;
        float width;  // dimensions width (0: none)
        int lines;
        size_t letters;
    };
    const Case cases[] = {
        {"a\nb", 0, 2, 2},
        {"a\n\nb", 0, 3, 2},
        {"a\n", 0, 2, 1},
        {"", 0, 0, 0},
        {"aaa bbb", 0, 1, 6},
        {"aaa bbb", a * 4, 2, 6},                             // breaks at the space
        {"aaaaaaaa", a * 3.5f, 3, 8},                         // no space: breaks between letters
        {"漢字漢字", advanceOf(*label, U'漢') * 2.5f, 2, 4},  // CJK breaks anywhere
        {"aa   bb", a * 2.5f, 2, 4},                          // spaces at the break vanish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setDimensions(c.width, 0);
        label->setString(c.text);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(label->getLetterCount(), c.letters);
        EXPECT_FLOAT_EQ(label->getContentSize().height, lineHeight * float(c.lines));
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        }
    }
    // A wrapped second line starts at the left edge again.
    label->setDimensions(a * 4, 0);
    label->setString("aaa bbb");
    EXPECT_NEAR(label->getLetterRect(3).getMinX(), label->getLetterRect(0).getMinX(), 3);
    EXPECT_LT(label->getLetterRect(3).getMaxY(), label->getLetterRect(0).getMinY() + 2);
}

TEST(Label, AlignmentPlacesLinesInTheBox) {
    RefPtr<Label> label = Label::createWithSystemFont("I", "Arial", 20, Size(200, 100));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    const float w = advanceOf(*label, U'I');
    const float lh = label->getLineHeight();
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float lineLeft;  // where the pen starts
        float lineTop;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 100},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, std::floor((200 - w) / 2),
         std::floor((100 + lh) / 2)},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 200 - w, lh},
    };
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    const Rect reference = label->getLetterRect(0);  // at pen 0, line top 100
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        const Rect r = label->getLetterRect(0);
        EXPECT_FLOAT_EQ(r.getMinX() - reference.getMinX(), c.lineLeft);
        EXPECT_FLOAT_EQ(r.getMaxY() - reference.getMaxY(), c.lineTop - 100);
    }
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    // Without dimensions the box is the text: alignments leave one line alone.
    label->setDimensions(0, 0);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_FLOAT_EQ(label->getLetterRect(0).getMinX(), reference.getMinX());
}

TEST(Label, TrueTypeFilesMissingFilesAndSizes) {
    // A library that has not met the missing file yet.
    engine::FontAtlasCache::purgeCachedData();
    engine::FontLibrary::destroyInstance();
    texttest::LogCapture log;
    engine::FontLibrary* library = engine::FontLibrary::getInstance();
    RefPtr<Label> cjk = Label::createWithTTF("漢", library->getCjkFontPath(), 30);
    ASSERT_TRUE(cjk);
    EXPECT_EQ(cjk->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(cjk->getLetterCount(), 1u);
    EXPECT_EQ(cjk->getTTFConfig().fontSize, 30);

    RefPtr<Label> missing = Label::createWithTTF(TTFConfig("fonts/NotThere.ttf", 16), "abc");
    ASSERT_TRUE(missing) << "a missing font falls back to the default one";
    EXPECT_EQ(missing->getLetterCount(), 3u);
    EXPECT_EQ(log.count("NotThere.ttf"), 1);
    // The same atlas as the default font by name.
    EXPECT_EQ(missing->getFontAtlas(), engine::FontAtlasCache::getFontAtlasSystemFont("Arial", 16));

    // initWithTTF on an existing label changes font, size and text in place.
    ASSERT_TRUE(missing->initWithTTF(TTFConfig(library->getDefaultFontPath(), 40), "Q"));
    EXPECT_EQ(missing->getString(), "Q");
    EXPECT_GE(missing->getContentSize().height, 40);

    EXPECT_FALSE(Label::createWithTTF("x", library->getDefaultFontPath(), 0)) << "size 0 makes no label";
}

TEST(Label, InvalidUtf8ShowsAnEmptyLabel) {
    texttest::LogCapture log;
    RefPtr<Label> label = Label::createWithSystemFont("ok", "Arial", 12);
    for (const char* bad : {"\xff\xfe", "a\xc3", "\xed\xa0\x80"}) {
        label->setString(bad);
        EXPECT_EQ(label->getLetterCount(), 0u);
        EXPECT_EQ(label->getStringLength(), 0);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_EQ(label->getString(), bad);
    }
    EXPECT_EQ(log.count("not valid UTF-8"), 1);
    label->setString("fine");
    EXPECT_EQ(label->getLetterCount(), 4u);
}

TEST(Label, CharMapFromAStartCharacterAndFromALetterLayout) {
    // 4 x 2 cells of 8 x 10 pixels.
    std::vector<engine::Color4B> colours(8, engine::Color4B::WHITE);
    ASSERT_TRUE(texttest::registerCellImage("test/charmap-layout.png", 4, 2, 8, 10, colours));

    RefPtr<Label> start = Label::createWithCharMap("test/charmap-layout.png", 8, 10, '0');
    ASSERT_TRUE(start);
    EXPECT_EQ(start->getLabelType(), Label::LabelType::CHARMAP);
    start->setString("07");
    EXPECT_EQ(start->getContentSize(), Size(16, 10));
    EXPECT_EQ(start->getLetterCount(), 2u);
    start->setString("08");  // '8' is beyond the 8 cells: blank, still one cell wide
    EXPECT_EQ(start->getLetterCount(), 1u);
    EXPECT_EQ(start->getContentSize(), Size(16, 10));
    start->setString("0\n0");
    EXPECT_EQ(start->getContentSize(), Size(8, 20));

    struct Case {
        const char* layout;
        char32_t letter;
        int column, row;  // -1: no cell
    };
    const Case cases[] = {
        {"ABCD\nEFGH", U'F', 1, 1},
        {"ABCD\r\nEFGH", U'E', 0, 1},
        {"AB\nCD", U'C', 0, 1},    // short rows
        {"ABCDEFGH", U'F', 1, 1},  // one line runs on into the next row
        {"ABCD\nEFGH", U'Z', -1, -1},
        {"AAB\n", U'A', 0, 0},             // the first cell of a repeated letter
        {"ABCD\nEFGH\nIJ", U'I', -1, -1},  // rows beyond the image
        {"あいうえ\nおかきく", U'か', 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        RefPtr<Label> label =
            Label::createWithCharMap("test/charmap-layout.png", 8, 10, std::string(c.layout));
        ASSERT_TRUE(label);
        const FontLetterDefinition* d = label->getFontAtlas()->getLetterDefinition(c.letter);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->drawn, c.column >= 0);
        EXPECT_FLOAT_EQ(d->xAdvance, 8);
        if (c.column >= 0) {
            EXPECT_FLOAT_EQ(d->x, float(c.column * 8));
            EXPECT_FLOAT_EQ(d->y, float(c.row * 10));
        }
    }
    texttest::LogCapture log;
    EXPECT_FALSE(Label::createWithCharMap("test/no-such-charmap.png", 8, 10, std::string("AB")));
    EXPECT_FALSE(Label::createWithCharMap("test/charmap-layout.png", 0, 10, std::string("AB")));
    // setCharMap on an existing label switches its font in place; a failure keeps the old one.
    RefPtr<Label> label = Label::createWithSystemFont("A", "Arial", 12);
    EXPECT_FALSE(label->setCharMap("test/no-such-charmap.png", 8, 10, std::string("A")));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_TRUE(label->setCharMap("test/charmap-layout.png", 8, 10, std::string("A")));
    EXPECT_EQ(label->getContentSize(), Size(8, 10));
}

TEST(Label, SystemFontNameAndSizeChangeTheAtlas) {
    RefPtr<Label> label = Label::create("A", "Arial", 12);
    ASSERT_TRUE(label);
    engine::FontAtlas* small = label->getFontAtlas();
    label->setSystemFontSize(30);
    EXPECT_NE(label->getFontAtlas(), small);
    EXPECT_GE(label->getContentSize().height, 30);
    label->setSystemFontName("MS Mincho");
    EXPECT_EQ(label->getSystemFontName(), "MS Mincho");
    EXPECT_EQ(label->getLetterCount(), 1u);
    // A font file given as a "font name" is used as a file.
    RefPtr<Label> file = Label::create("A", engine::FontLibrary::getInstance()->getCjkFontPath(), 12);
    EXPECT_EQ(file->getLabelType(), Label::LabelType::TTF);
}

}  // namespace

namespace {

TEST(Label, SamplingSetOnTheLabelsTextureReachesEveryPageOfItsFont) {
    // The pages below are made after the sampling is set: a fresh atlas.
    engine::FontAtlasCache::purgeCachedData();
    RefPtr<Label> label = Label::createWithSystemFont("", "MS Mincho", 56);
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->getTexture()) << "a TrueType label has a texture before it has text";
    label->getTexture()->setAliasTexParameters();
    std::string text;
    for (char32_t c = 0x5000; c < 0x5000 + 150; ++c) {
        std::string one;
        engine::Utf8::fromUtf32(std::u32string(1, c), one);
        text += one;
    }
    label->setString(text);
    engine::FontAtlas* atlas = label->getFontAtlas();
    ASSERT_GT(atlas->getPageCount(), 1u);
    for (size_t i = 0; i < atlas->getPageCount(); ++i)
        EXPECT_EQ(atlas->getTexture(int(i))->getTexParameters().minFilter, GLenum(GL_NEAREST))
            << "page " << i;
    label->setAntiAliasTexParameters();
    for (size_t i = 0; i < atlas->getPageCount(); ++i)
        EXPECT_EQ(atlas->getTexture(int(i))->getTexParameters().magFilter, GLenum(GL_LINEAR)) << "page " << i;
}

}  // namespace

namespace {

// A long label whose letters all stand at its start, drawn over each other,
// more than it lays out at once: it tells that once for each text it is
// given, not again for the same text, and again for another one or for the
// first once more after it.
TEST(Label, ALongLabelTellsWhatItLeavesOutOnceForEachText) {
    texttest::LogCapture log;
    RefPtr<Label> label = Label::createWithSystemFont("0", "Arial", 16);
    ASSERT_TRUE(label);
    label->setAdditionalKerning(-advanceOf(*label, U'0'));
    const std::string texts[] = {std::string(20000, '0'), std::string(20001, '0')};
    const struct {
        size_t text;
        int told;
    } steps[] = {{0, 1}, {0, 1}, {1, 2}, {1, 2}, {0, 3}};
    for (const auto& step : steps) {
        label->setString(texts[step.text]);
        EXPECT_EQ(label->getLetterCount(), Label::MAX_EVERY_LETTER);
        EXPECT_EQ(log.count("would be in view at once; the rest are not drawn"), step.told) << step.text;
    }
}

}  // namespace
