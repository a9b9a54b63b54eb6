// One line of text as single-character labels: the markup, the advance with
// letter spacing and the image-font width factor, and labels set up again
// by position when the line changes.
#include "presentation/TextLineNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/text/Label.h"
#include "presentation/FontManager.h"
#include "support/LogCapture.h"
#include "presentation/TextTestProject.h"

namespace {

using engine::Color3B;
using engine::Label;
using engine::RefPtr;
using zerv::TextLineNode;

constexpr Color3B kDefault{10, 20, 30};
constexpr Color3B kStart{1, 2, 3};

class TextLineNodeTest : public texttest::TextProject {
protected:
    struct Line {
        RefPtr<TextLineNode> node;
        int size;
        Color3B color;
    };
    // The line laid out in the TrueType font (base size 20) from the
    // running size and colour given.
    static Line lay(const std::string& text, int letterSpace = 0, int size = texttest::kTrueTypeSize,
                    Color3B color = kStart, int font = texttest::kTrueTypeFont, int baseSize = 20) {
        Line line{nullptr, size, color};
        line.node = TextLineNode::create(text, texttest::TextProject::font(font), letterSpace, baseSize,
                                         kDefault, &line.size, &line.color);
        return line;
    }
    static std::vector<Label*> labels(const TextLineNode& node) {
        std::vector<Label*> result;
        for (const auto& child : node.getChildren()) result.push_back(dynamic_cast<Label*>(child.get()));
        return result;
    }
    static std::string shown(const TextLineNode& node) {
        std::string text;
        for (Label* label : labels(node)) text += label->getString();
        return text;
    }
    static float widthOf(const std::string& text) { return lay(text).node->getContentSize().width; }
};

TEST_F(TextLineNodeTest, MarkupSetsTheRunningSizeAndColourOrIsDrawnAsText) {
    const Color3B white = Color3B::WHITE, red = Color3B::RED;
    struct Case {
        const char* text;
        const char* shown;
        int size;  // from 30, base size 20
        Color3B color;
    } cases[] = {
        {"\\S[12", "\\S[12", 30, kStart},  // no closing bracket: plain text
        {"\\\\S[3]", "\\S[3]", 30, kStart},
        {"\\s[3]x", "\\s[3]x", 30, kStart},  // capital letters only
        {"a\\S[7]b", "ab", 7, kStart},
        {"\\S[+4]", "", 34, kStart},
        {"\\S[-30]", "", 0, kStart},
        {"\\S[-3]", "", 27, kStart},
        {"\\S[+]", "", 30, kStart},
        {"\\S[-x]", "", 30, kStart},
        {"\\S[x]", "", 20, kStart},
        {"\\S[]", "", 20, kStart},
        {"\\S[07]", "", 20, kStart},  // leading zero: not a number
        {"\\S[+2147483647]", "", INT_MAX, kStart},
        {"\\C[255, 0, 0]", "", 30, white},  // " 0" is not a number: 255
        {"\\C[255,0,0]", "", 30, red},
        {"\\C[300,,7,9]", "", 30, {255, 255, 7}},
        {"\\C[1,2]", "", 30, white},
        {"\\C[#ff00]", "", 30, white},
        {"\\C[#f00]", "", 30, red},
        {"\\C[#FF0000]", "", 30, red},
        {"\\C[#F80]", "", 30, {255, 136, 0}},
        {"\\C[#12x]", "", 30, white},
        {"\\C[#]", "", 30, white},
        {"\\C[]", "", 30, kDefault},
        {"\\C[#f00]\\S[9]\\C[]x", "x", 9, kDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Line line = lay(c.text, 0, 30);
        EXPECT_EQ(shown(*line.node), c.shown);
        EXPECT_EQ(line.size, c.size);
        EXPECT_EQ(line.color, c.color);
    }
}

TEST_F(TextLineNodeTest, CharactersTakeTheSizeAndColourInForceWhereTheyStand) {
    const Line line = lay("a\\C[#00f]\\S[40]b\\S[]c");
    const std::vector<Label*> drawn = labels(*line.node);
    ASSERT_EQ(drawn.size(), 3u);
    const struct {
        Color3B color;
        float fontSize;
    } expected[] = {{kStart, 20}, {Color3B::BLUE, 40}, {Color3B::BLUE, 20}};
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i]->getString());
        EXPECT_EQ(drawn[i]->getColor(), expected[i].color);
        EXPECT_FLOAT_EQ(drawn[i]->getTTFConfig().fontSize, expected[i].fontSize);
        EXPECT_EQ(drawn[i]->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(drawn[i]->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
        EXPECT_EQ(drawn[i]->getVerticalAlignment(), engine::TextVAlignment::CENTER);
        EXPECT_EQ(drawn[i]->getPositionY(), 0.0f);
    }
    // The line is as tall as its tallest character.
    EXPECT_FLOAT_EQ(line.node->getContentSize().height, drawn[1]->getContentSize().height);
    EXPECT_GT(drawn[1]->getContentSize().height, drawn[0]->getContentSize().height);
}

// A size tag may ask for any size; a glyph beyond what one atlas page holds
// would take seconds and gigabytes to render. The letter is drawn at the
// largest size instead, and the font is reported once.
TEST_F(TextLineNodeTest, ASizeBeyondAGlyphPageIsDrawnAtTheLargestWithOneLogLine) {
    testsupport::WarningCapture log;
    const Line line = lay("\\S[30000]WW\\S[2000000000]W");
    const std::vector<Label*> drawn = labels(*line.node);
    ASSERT_EQ(drawn.size(), 3u);
    for (Label* label : drawn)
        EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, float(FontManager::MAX_FONT_SIZE));
    EXPECT_EQ(line.size, 2000000000) << "the running size itself is the tag's";
    EXPECT_EQ(log.count("size 30000 is drawn at 2048"), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

TEST_F(TextLineNodeTest, LettersAdvanceByTheirWidthAndTheSpacingBetweenThem) {
    const float a = widthOf("a"), b = widthOf("b");
    ASSERT_GT(a, 0.0f);
    const Line ab = lay("ab", 2);
    const std::vector<Label*> drawn = labels(*ab.node);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0]->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(drawn[1]->getPositionX(), a + 2);

    const struct {
        const char* text;
        int letterSpace;
        float width;
    } cases[] = {
        {"ab", 2, a + 2 + b},
        {"ab", -100, a},             // not positive: the first character alone
        {"a\\S[20]", 3, a + 3},      // a tag at the end keeps the spacing
        {"\\S[0]ab", 5, 5},          // size 0 draws nothing, the spacing stays
        {"\\\\", 4, widthOf("\\")},  // two backslashes are one last character
        {"", 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(lay(c.text, c.letterSpace).node->getContentSize().width, c.width) << c.text;
    EXPECT_EQ(lay("\\S[0]ab", 5).node->getChildrenCount(), 0u);
}

TEST_F(TextLineNodeTest, TextThatIsNotUtf8IsAnEmptyLine) {
    const Line line = lay("ab\xff");
    EXPECT_EQ(line.node->getChildrenCount(), 0u);
    EXPECT_EQ(line.node->getContentSize(), engine::Size(0, 0));
}

TEST_F(TextLineNodeTest, ProportionalImageFontsScaleLettersToTheirWidthAndCountTheFactorTwice) {
    // Cells of 16, half-width letters 8: factor 0.5, in the label's scale
    // and again in the advance. Base size 16 shown at 32.
    const Line proportional = lay("AB", 0, 32, kStart, texttest::kImageFont, texttest::kCell);
    const std::vector<Label*> drawn = labels(*proportional.node);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0]->getScaleX(), 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(drawn[0]->getScaleY(), 2.0f);
    const float advance = 16.0f * (32.0f / 16.0f) * 0.5f * 0.5f;
    EXPECT_FLOAT_EQ(drawn[1]->getPositionX(), advance);
    EXPECT_EQ(proportional.node->getContentSize(), engine::Size(2 * advance, 32));

    const Line fixed = lay("AB", 0, 32, kStart, texttest::kFixedImageFont, texttest::kCell);
    EXPECT_EQ(fixed.node->getContentSize(), engine::Size(64, 32));

    // An empty line of an image font is one cell high; of a TrueType font,
    // nothing.
    EXPECT_EQ(lay("", 0, 32, kStart, texttest::kImageFont).node->getContentSize(), engine::Size(0, 16));
    EXPECT_EQ(lay("").node->getContentSize(), engine::Size(0, 0));
}

TEST_F(TextLineNodeTest, AFullWidthCharacterIsAnyNonAsciiOrControlCharacter) {
    const struct {
        const char* character;
        bool zenkaku;
    } cases[] = {{" ", false}, {"A", false}, {"~", false}, {"\x7f", true},
                 {"\t", true}, {"é", true},  {"あ", true}};
    for (const auto& c : cases) EXPECT_EQ(TextLineNode::isZenkaku(c.character), c.zenkaku) << c.character;
}

TEST_F(TextLineNodeTest, ALineLaidOutAgainSetsUpTheLabelAtEachPositionsIndex) {
    Line line = lay("abc");
    const std::vector<Label*> first = labels(*line.node);
    ASSERT_EQ(first.size(), 3u);

    // The tag takes positions 0 to 8 and d stands at 9, beyond the three
    // labels: d gets a new one, the fourth. "xyz" takes the first three again.
    int size = 20;
    Color3B color = kStart;
    line.node->init("\\C[1,1,1]d", font(texttest::kTrueTypeFont), 0, 20, kDefault, &size, &color);
    ASSERT_EQ(line.node->getChildrenCount(), 1u);
    EXPECT_EQ(line.node->getNodeList().size(), 4u);
    EXPECT_EQ(shown(*line.node), "d");
    EXPECT_EQ(labels(*line.node)[0], line.node->getNodeList()[3].get());

    line.node->init("xyz", font(texttest::kTrueTypeFont), 0, 20, kDefault, &size, &color);
    EXPECT_EQ(labels(*line.node), first);
    EXPECT_EQ(shown(*line.node), "xyz");
    EXPECT_EQ(line.node->getNodeList().size(), 4u);
}

// A line is measured without labels (for the lines out of view): the same
// size, the same size and colour carried on, and as many drawn letters as
// its layout gives.
TEST_F(TextLineNodeTest, AMeasureWithoutLabelsMatchesTheLayout) {
    const char* const texts[] = {"ab",      "a\\S[40]b\\C[#f00]c", "\\S[0]ab", "\\\\S[3]",
                                 "",        "ab\xff",                "\\S[12",    "\\C[1,2,3]AB\\S[+4]CD",
                                 "\x7f\xc3\xa9" "A"};
    for (const int fontId : {texttest::kTrueTypeFont, texttest::kImageFont, texttest::kFixedImageFont}) {
        const int base = fontId == texttest::kTrueTypeFont ? texttest::kTrueTypeSize : texttest::kCell;
        for (const char* text : texts) {
            for (const int letterSpace : {0, 3, -100}) {
                SCOPED_TRACE(testing::Message() << fontId << " " << text << " " << letterSpace);
                const Line line = lay(text, letterSpace, 30, kStart, fontId, base);
                int size = 30;
                Color3B color = kStart;
                TextLineNode::LetterSizes sizes;
                TextLineNode::Drawn drawn;
                EXPECT_EQ(TextLineNode::measure(text, font(fontId), letterSpace, base, kDefault, &size,
                                                &color, sizes, &drawn),
                          line.node->getContentSize());
                EXPECT_EQ(size, line.size);
                EXPECT_EQ(color, line.color);
                // Its drawn letters: as many as the layout's labels.
                EXPECT_EQ(drawn.count, line.node->getChildrenCount());
            }
        }
    }
}

// A line far wider than what is in view gets labels only for the letters
// in view, where the whole line's layout puts them; its size is the whole
// line's.
TEST_F(TextLineNodeTest, ALineLaidOutInViewMakesLabelsOnlyForTheLettersInIt) {
    const float a = widthOf("a");
    ASSERT_GT(a, 0.0f);
    const std::string text(2000, 'a');
    const Line whole = lay(text);
    int size = 20;
    Color3B color = kStart;
    TextLineNode::LetterSizes sizes;
    TextLineNode::View view;
    view.left = 1000 * a;
    view.right = 1010 * a;
    RefPtr<TextLineNode> node = TextLineNode::create("", font(texttest::kTrueTypeFont), 0, 20, kDefault, nullptr,
                                                     nullptr);
    node->init(std::string_view(text), font(texttest::kTrueTypeFont), 0, 20, kDefault, &size, &color, sizes, view);
    EXPECT_EQ(node->getContentSize(), whole.node->getContentSize());
    const std::vector<Label*> drawn = labels(*node);
    ASSERT_GE(drawn.size(), 10u);
    EXPECT_LE(drawn.size(), 14u);
    for (Label* label : drawn) {
        EXPECT_GE(label->getPositionX(), view.left - 2 * a - label->getContentSize().height);
        EXPECT_LE(label->getPositionX(), view.right + label->getContentSize().height);
        // Where the whole layout has its letter.
        const size_t index = static_cast<size_t>(std::lround(label->getPositionX() / a));
        EXPECT_FLOAT_EQ(label->getPositionX(), labels(*whole.node)[index]->getPositionX());
    }

    // A budget of letters: those past it are not made, and that is told.
    size_t letters = 3;
    bool refused = false;
    view.letters = &letters;
    view.refused = &refused;
    node->init(std::string_view(text), font(texttest::kTrueTypeFont), 0, 20, kDefault, &size, &color, sizes, view);
    EXPECT_EQ(node->getChildrenCount(), 3u);
    EXPECT_EQ(letters, 0u);
    EXPECT_TRUE(refused);
}

// A line too small to read takes every stride-th drawn letter from its
// phase-th on, counted from its start whatever part is in view (markup is
// no letter), and keeps its whole size.
TEST_F(TextLineNodeTest, AThinnedLineTakesEveryStrideThLetterFromItsStart) {
    const float a = widthOf("a");
    ASSERT_GT(a, 0.0f);
    const std::string text = "\\C[#f00]" + std::string(100, 'a');
    const Line whole = lay(text);
    const struct {
        float left, right;
        size_t stride, phase;
        std::vector<size_t> letters;  // the letters taken, from the line's start
    } cases[] = {
        {-1e9f, 1e9f, 1, 0, {}},
        {-1e9f, 1e9f, 7, 0, {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98}},
        {-1e9f, 1e9f, 30, 2, {2, 32, 62, 92}},
        {-1e9f, 1e9f, 30, 61, {1, 31, 61, 91}},
        {35.5f, 52.0f, 10, 0, {40, 50}},
        {0.0f, 1e9f, 200, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stride);
        int size = 20;
        Color3B color = kStart;
        TextLineNode::LetterSizes sizes;
        TextLineNode::View view;
        view.left = c.left * a;
        view.right = c.right * a;
        view.stride = c.stride;
        view.phase = c.phase;
        RefPtr<TextLineNode> node =
            TextLineNode::create("", font(texttest::kTrueTypeFont), 0, 20, kDefault, nullptr, nullptr);
        node->init(std::string_view(text), font(texttest::kTrueTypeFont), 0, 20, kDefault, &size, &color,
                   sizes, view);
        EXPECT_EQ(node->getContentSize(), whole.node->getContentSize());
        std::vector<size_t> taken;
        for (Label* label : labels(*node))
            taken.push_back(static_cast<size_t>(std::lround(label->getPositionX() / a)));
        if (c.stride == 1) {
            EXPECT_EQ(taken.size(), 100u);
        } else {
            EXPECT_EQ(taken, c.letters);
        }
    }
}

}  // namespace
