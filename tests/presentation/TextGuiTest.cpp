// Texts of several lines in a box: line splitting, the box's size and place,
// the block of lines in it, reuse of line nodes and targets, the scrolled
// layout, and what both targets draw.
#include "presentation/TextGui.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "data/TextData.h"
#include "engine/base/Color.h"
#include "engine/render/Camera.h"
#include "engine/text/Label.h"
#include "engine/text/LetterBudget.h"
#include "presentation/TextTestProject.h"
#include "support/GLTestWindow.h"
#include "support/ResourceMeter.h"

namespace {

using engine::Color3B;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using testsupport::GLTestWindow;
using zerv::TextGui;
using zerv::TextLineNode;

class TextGuiTest : public texttest::TextProject {
protected:
    static RefPtr<TextGui> gui(Color3B color = Color3B::WHITE, uint8_t opacity = 255) {
        return TextGui::create(texttest::kTrueTypeFont, color, opacity);
    }
    // The size of a line laid out alone in the TrueType font.
    static Size lineSize(const std::string& text) {
        int size = texttest::kTrueTypeSize;
        Color3B color = Color3B::WHITE;
        return TextLineNode::create(text, font(texttest::kTrueTypeFont), 0, texttest::kTrueTypeSize,
                                    Color3B::WHITE, &size, &color)
            ->getContentSize();
    }
    static float even(float size) {
        const float rest = std::fmod(size, 2.0f);
        return rest != 0.0f ? size - rest + 2 : size;
    }
    // The first label of a line node: its top-left and bottom-left corners
    // in the base node's space.
    static Vec2 labelTop(const TextGui& text, size_t line) {
        const engine::Label* label = text.getLineNodeList()[line]->getNodeList()[0].get();
        return text.getBaseNode()->convertToNodeSpace(
            label->convertToWorldSpace(Vec2(0, label->getContentSize().height)));
    }
    static Vec2 labelBottom(const TextGui& text, size_t line) {
        const engine::Label* label = text.getLineNodeList()[line]->getNodeList()[0].get();
        return text.getBaseNode()->convertToNodeSpace(label->convertToWorldSpace(Vec2(0, 0)));
    }
};

TEST_F(TextGuiTest, CreateNeedsAFontOfTheProject) {
    apptest::LogCapture log;
    EXPECT_EQ(TextGui::create(99, Color3B::RED, 200), nullptr);
    EXPECT_TRUE(log.contains("no font 99"));
    EXPECT_EQ(TextGui::create(-1, Color3B::RED, 200), nullptr);

    RefPtr<TextGui> text = gui(Color3B::RED, 200);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getFontData(), font(texttest::kTrueTypeFont));
    EXPECT_EQ(text->textColor, Color3B::RED);
    EXPECT_EQ(text->textOpacity, 200);
    EXPECT_EQ(text->lineAlign, 0.5f);
    text->setAlign(-0.5f, 0.5f);
    EXPECT_EQ(std::vector<float>({text->alignX, text->alignY, text->lineAlign}),
              std::vector<float>({-0.5f, 0.5f, -0.5f}));
}

TEST_F(TextGuiTest, TextIsCutIntoLinesAsAStreamReadsThem) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\n\nb", {"a", "", "b"}}, {"a\n", {"a"}}, {"\n", {""}},
        {"a\n\n", {"a", ""}},       {"", {}},       {"a\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextGui::splitLines(c.text), c.lines) << c.text;
}

TEST_F(TextGuiTest, TheBoxIsTheGivenOrMeasuredSizeLessMarginsRaisedToEvenNumbers) {
    const Size a = lineSize("A"), bb = lineSize("BB");
    ASSERT_GT(bb.width, 0.0f);
    const float block = a.height + 4 + bb.height;
    const struct {
        float width, height;
        int marginX, marginY;
        Size box;
    } cases[] = {
        {0, 0, 0, 0, {even(bb.width), even(block)}},
        {101, 50, 10, 10, {82, 30}},
        {7, 6.2f, 0, 0, {8, 8}},
        {0, 0, 2, 1, {even(bb.width - 4), even(block - 2)}},
    };
    for (const auto& c : cases) {
        RefPtr<TextGui> text = gui();
        text->updateText("A\nBB", 0, 4, c.width, c.height, c.marginX, c.marginY);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Size(text->getWidth(), text->getHeight()), c.box);
        EXPECT_EQ(text->getContentSize(), c.box);
        EXPECT_EQ(text->getBaseNode()->getContentSize(), c.box);
        EXPECT_EQ(text->fittedSize, c.box);
        EXPECT_EQ(text->getRealHeight(), static_cast<int>(block));
        EXPECT_EQ(text->getLineSpace(), 4);
        EXPECT_EQ(text->getString(), "A\nBB");
    }
}

TEST_F(TextGuiTest, AlignmentFactorsAndMarginsPlaceTheBoxAroundTheOrigin) {
    const struct {
        float alignX, alignY;
        int marginX, marginY;
        float left, bottom;  // of a 40 x 20 box
    } cases[] = {
        {0.5f, 0, 8, 0, 8, -10},    {-0.5f, 0, 8, 0, -48, -10}, {0, 0.5f, 0, 3, -20, 3},
        {0, -0.5f, 0, 3, -20, -23}, {0, 0, 8, 3, -20, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignX << ", " << c.alignY);
        RefPtr<TextGui> text = gui();
        text->alignX = c.alignX;
        text->alignY = c.alignY;
        text->updateText("A", 0, 0, 40 + 2 * c.marginX, 20 + 2 * c.marginY, c.marginX, c.marginY);
        const engine::Rect box = text->getBaseNode()->getBoundingBox();
        EXPECT_EQ(box.size, Size(40, 20));
        EXPECT_FLOAT_EQ(box.getMinX(), c.left);
        EXPECT_FLOAT_EQ(box.getMinY(), c.bottom);
    }
}

TEST_F(TextGuiTest, TheBlockOfLinesSitsAtTheTopMiddleOrBottomAndEachLineLeftMiddleOrRight) {
    const Size ab = lineSize("AB"), c = lineSize("C");
    RefPtr<TextGui> text = gui();
    text->alignY = -0.5f;  // top
    text->updateText("AB\nC", 0, 2, 100, 100, 0, 0);
    EXPECT_FLOAT_EQ(labelTop(*text, 0).y, 100);
    EXPECT_FLOAT_EQ(labelTop(*text, 1).y, 100 - ab.height - 2);
    EXPECT_FLOAT_EQ(labelTop(*text, 0).x, 0);  // lineAlign 0.5: left

    text->alignY = 0.5f;      // bottom
    text->lineAlign = -0.5f;  // right
    text->updateText("AB\nC", 0, 2, 100, 100, 0, 0);
    EXPECT_NEAR(labelBottom(*text, 1).y, 0, 1);
    EXPECT_FLOAT_EQ(labelTop(*text, 1).x, std::round(100 - c.width));

    text->alignY = 0;
    text->lineAlign = 0;
    text->updateText("AB\nC", 0, 2, 100, 100, 0, 0);
    const float block = ab.height + 2 + c.height;
    EXPECT_NEAR(labelTop(*text, 0).y, 50 + block / 2, 1);
    EXPECT_FLOAT_EQ(labelTop(*text, 0).x, std::round((100 - ab.width) / 2));
}

TEST_F(TextGuiTest, ALaterLayoutReusesLineNodesAndKeepsTheBaseNodeOfTheSameBox) {
    RefPtr<TextGui> text = gui();
    text->updateText("1\n2\n3\n4\n5", 0, 0, 80, 120, 0, 0);
    ASSERT_EQ(text->getLineNodeList().size(), 5u);
    const std::vector<RefPtr<TextLineNode>> before = text->getLineNodeList();
    const RefPtr<engine::Node> base(text->getBaseNode());  // kept alive: new ones get new addresses
    EXPECT_EQ(base->getChildrenCount(), 5u);

    text->updateText("6\n7", 0, 0, 80, 120, 0, 0);
    ASSERT_EQ(text->getLineNodeList().size(), 2u);
    EXPECT_EQ(text->getLineNodeList()[0], before[0]);
    EXPECT_EQ(text->getLineNodeList()[1], before[1]);
    EXPECT_EQ(text->getBaseNode(), base.get());
    EXPECT_EQ(base->getChildrenCount(), 2u);
    EXPECT_EQ(text->getChildrenCount(), 1u);

    // Another box: a new base node, the only child.
    text->updateText("6\n7", 0, 0, 60, 120, 0, 0);
    EXPECT_NE(text->getBaseNode(), base.get());
    EXPECT_EQ(text->getChildrenCount(), 1u);
    EXPECT_EQ(text->getBaseNode()->getChildrenCount(), 2u);
}

TEST_F(TextGuiTest, SizeAndColourCarryFromLineToLineButNotIntoTheNextText) {
    RefPtr<TextGui> text = gui(Color3B::GREEN, 128);
    text->updateText("x\\C[0,0,255]\\S[+10]\ny", 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(text->getLineNodeList().size(), 2u);
    const engine::Label* y = text->getLineNodeList()[1]->getNodeList()[0].get();
    EXPECT_EQ(y->getColor(), Color3B::BLUE);
    EXPECT_FLOAT_EQ(y->getTTFConfig().fontSize, 30);
    EXPECT_EQ(y->getOpacity(), 128);

    text->updateText("y", 0, 0, 0, 0, 0, 0);
    const engine::Label* again = text->getLineNodeList()[0]->getNodeList()[0].get();
    EXPECT_EQ(again->getColor(), Color3B::GREEN);
    EXPECT_FLOAT_EQ(again->getTTFConfig().fontSize, 20);
}

TEST_F(TextGuiTest, TextThatMeasuresNothingOrABoxLeftWithoutRoomClearsTheNode) {
    const struct {
        const char* text;
        float width, height;
        int margin;
    } cases[] = {
        {"", 0, 0, 0},
        {"\\S[0]abc", 0, 0, 0},
        {"\n\n", 0, 0, 0},
        {"A", 20, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<TextGui> text = gui();
        text->updateText("A", 0, 0, 0, 0, 0, 0);
        ASSERT_NE(text->getBaseNode(), nullptr);
        text->updateText(c.text, 0, 0, c.width, c.height, c.margin, c.margin);
        EXPECT_EQ(text->getBaseNode(), nullptr);
        EXPECT_EQ(text->getChildrenCount(), 0u);
        EXPECT_EQ(text->getString(), c.text);
    }
}

TEST_F(TextGuiTest, ScrollingTheSameTextMovesItsLineNodesAndKeepsTheBox) {
    RefPtr<TextGui> text = gui();
    const std::string message = "one\ntwo\nthree";
    // A fitted layout first, as scrolling messages do; then frames with
    // margins, whose box (after the margins) stays the same.
    text->updateText(message, 0, 2, 100, 80, 0, 0);
    text->updateText(message, 0, 2, 110, 90, 5, 5, 0.0f);
    const std::vector<RefPtr<TextLineNode>> lines = text->getLineNodeList();
    const RefPtr<engine::Node> base(text->getBaseNode());  // kept alive: new ones get new addresses
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Size(text->getWidth(), text->getHeight()), Size(100, 80));
    EXPECT_EQ(base->getChildrenCount(), 3u);
    const float y0 = lines[0]->getPositionY();

    for (float offset : {1.5f, 7.0f, 30.0f}) {
        text->updateText(message, 0, 2, 110, 90, 5, 5, offset);
        EXPECT_EQ(text->getLineNodeList(), lines);
        EXPECT_EQ(text->getBaseNode(), base.get());
        EXPECT_EQ(base->getChildrenCount(), 3u);
        EXPECT_FLOAT_EQ(lines[0]->getPositionY(), y0 + offset);
    }

    // Another text makes new line nodes and a new base node.
    text->updateText("four", 0, 2, 110, 90, 5, 5, 0.0f);
    ASSERT_EQ(text->getLineNodeList().size(), 1u);
    EXPECT_NE(text->getLineNodeList()[0], lines[0]);
    EXPECT_NE(text->getBaseNode(), base.get());
    EXPECT_EQ(text->getString(), "four");
}

// A text far longer than its box: every line is measured, but only the
// lines in view (and a line's height around the box) get line nodes, in the
// places the layout of the whole text gives them; of a line wider than the
// box only the letters in view get labels.
std::string manyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}
std::string shownOf(const TextLineNode& line) {
    std::string text;
    for (const auto& child : line.getChildren())
        if (const auto* label = dynamic_cast<const engine::Label*>(child.get())) text += label->getString();
    return text;
}

TEST_F(TextGuiTest, OnlyTheLinesAndLettersInTheBoxAreLaidOut) {
    const float lineHeight = lineSize("line 0").height;
    ASSERT_GT(lineHeight, 0.0f);
    RefPtr<TextGui> text = gui();
    text->alignY = -0.5f;  // top
    text->updateText(manyLines(1000), 0, 2, 100, 80, 0, 0);
    EXPECT_NEAR(text->getRealHeight(), 1000 * (lineHeight + 2) - 2, 1.0f);
    const auto& nodes = text->getLineNodeList();
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_LE(nodes.size(), static_cast<size_t>(80 / (lineHeight + 2)) + 3);
    EXPECT_EQ(shownOf(*nodes[0]), "line 0");
    EXPECT_EQ(shownOf(*nodes[1]), "line 1");
    EXPECT_FLOAT_EQ(labelTop(*text, 0).y, 80);
    EXPECT_FLOAT_EQ(labelTop(*text, 1).y, 80 - lineHeight - 2);
    EXPECT_EQ(text->getBaseNode()->getChildrenCount(), nodes.size());

    // Centred, the middle lines show.
    text->alignY = 0.0f;
    text->updateText(manyLines(1000), 0, 2, 100, 80, 0, 0);
    ASSERT_FALSE(text->getLineNodeList().empty());
    const std::string middle = shownOf(*text->getLineNodeList()[0]);
    EXPECT_TRUE(middle.starts_with("line 49")) << middle;

    // One word of 20,000 letters, ending at the box's right edge.
    const float w = lineSize("W").width;
    text->alignY = -0.5f;
    text->lineAlign = -0.5f;
    text->updateText(std::string(20000, 'W'), 0, 0, 100, 40, 0, 0);
    ASSERT_EQ(text->getLineNodeList().size(), 1u);
    const TextLineNode& word = *text->getLineNodeList()[0];
    EXPECT_NEAR(word.getContentSize().width, 20000 * w, 1.0f);
    EXPECT_GE(word.getChildrenCount(), static_cast<size_t>(100 / w));
    EXPECT_LE(word.getChildrenCount(), static_cast<size_t>(100 / w) + 6);
    for (const auto& child : word.getChildren()) {
        const float x = word.getPositionX() + child->getPositionX();
        EXPECT_GE(x, -2 * w - lineSize("W").height);
        EXPECT_LE(x, 100 + lineSize("W").height);
    }
}

// The number of a line node showing "line N".
int lineNumberOf(const TextLineNode& line) {
    const std::string shown = shownOf(line);
    return shown.starts_with("line ") ? std::atoi(shown.c_str() + 5) : -1;
}

// 1,000 lines scrolled through the box from below to above it, 3 pixels at
// a time: the box shows the lines that stand in it, each with its letters
// and in order, never more than it holds and never none while the text
// covers it; the lines still in view keep their nodes.
TEST_F(TextGuiTest, ScrollingALongTextKeepsTheLinesInViewAndLaysOutThoseComingIn) {
    const float lineHeight = lineSize("line 0").height;
    ASSERT_GT(lineHeight, 0.0f);
    const float pitch = lineHeight + 2;
    const std::string message = manyLines(1000);
    RefPtr<TextGui> text = gui();
    text->updateText(message, 0, 2, 100, 80, 0, 0);
    const float block = 1000 * pitch - 2;
    ASSERT_NEAR(text->getRealHeight(), block, 1.0f);
    // Scrolled, line j's top stands at 80 + offset - j * pitch in the box,
    // which is 0 to 80 high.
    text->updateText(message, 0, 2, 100, 80, 0, 0, -80.0f - 3 * lineHeight);
    EXPECT_TRUE(text->getLineNodeList().empty()) << "the block stands below the box";
    std::vector<RefPtr<TextLineNode>> before = text->getLineNodeList();
    int covered = 0;
    for (float offset = -80.0f; offset < block + lineHeight; offset += 3.0f) {
        text->updateText(message, 0, 2, 100, 80, 0, 0, offset);
        const std::vector<RefPtr<TextLineNode>>& after = text->getLineNodeList();
        ASSERT_LE(after.size(), static_cast<size_t>(80 / pitch) + 4) << offset;
        EXPECT_EQ(text->getBaseNode()->getChildrenCount(), after.size());
        // While the text covers the box, the box is full of its lines.
        if (offset >= 0.0f && offset <= block - 80.0f) {
            ++covered;
            ASSERT_GE(after.size(), static_cast<size_t>(80 / pitch)) << offset;
        }
        // The lines in order, from the one whose top is in view (or a line
        // above it), each with its letters.
        if (!after.empty()) {
            const int first = lineNumberOf(*after[0]);
            const float expected = std::ceil((offset - 2 * lineHeight) / pitch);
            EXPECT_NEAR(first, std::max(0.0f, expected), 1.0f) << offset;
            for (size_t k = 0; k < after.size(); ++k) {
                EXPECT_EQ(lineNumberOf(*after[k]), first + static_cast<int>(k)) << offset;
                EXPECT_GE(after[k]->getPositionY(), -2 * lineHeight) << offset;
                EXPECT_LE(after[k]->getPositionY(), 80 + 3 * lineHeight) << offset;
            }
        }
        // The lines still in view kept their nodes.
        size_t kept = 0;
        for (const auto& node : after) kept += std::find(before.begin(), before.end(), node) != before.end();
        if (!before.empty() && !after.empty()) {
            EXPECT_GE(kept + 2, std::min(before.size(), after.size())) << offset;
        }
        before = after;
    }
    EXPECT_GE(covered, static_cast<int>((block - 80.0f) / 3.0f)) << "the scroll ran through the text";
    text->updateText(message, 0, 2, 100, 80, 0, 0, block + 80.0f + 3 * lineHeight);
    EXPECT_TRUE(text->getLineNodeList().empty()) << "the block stands above the box";
}

TEST_F(TextGuiTest, LettersDrawnOverEachOtherAreLaidOutUpToABudget) {
    const float w = lineSize("W").width;
    RefPtr<TextGui> text = gui();
    // Each letter steps back by its own width: all 20,000 stand at x = 0.
    text->updateText(std::string(20000, 'W'), -static_cast<int>(w), 0, 100, 40, 0, 0);
    ASSERT_EQ(text->getLineNodeList().size(), 1u);
    EXPECT_EQ(text->getLineNodeList()[0]->getChildrenCount(), TextGui::MAX_SHOWN_LETTERS);
}

// What a display tells of a text it shows (more letters in view than it
// lays out, a text cut at the longest a window shows, a box past the
// largest side) is told once for each text it is given: not again as the
// same text is laid out again (at each frame of a scroll), and again for
// another text, or for the first one given once more after it.
TEST_F(TextGuiTest, WhatADisplayTellsOfATextIsToldOnceForEachTextItIsGiven) {
    const float w = lineSize("W").width;
    ASSERT_GT(w, 0.0f);
    // Two texts too long for a window, as records of the project.
    const std::vector<std::string> languages{"en_US"};
    std::vector<RefPtr<zerv::data::TextData>> records;
    for (const int id : {1, 2}) {
        rapidjson::Document json;
        json.Parse(R"({"id": 0, "name": "long", "folder": false, "fontId": 4, "text": {"en_US": ""}})");
        json["id"] = id;
        const std::string words(TextGui::MAX_TEXT_LENGTH + static_cast<size_t>(id), 'W');
        json["text"]["en_US"].SetString(words.c_str(), static_cast<rapidjson::SizeType>(words.size()),
                                        json.GetAllocator());
        records.push_back(zerv::data::TextData::create(json, languages));
    }
    const struct {
        const char* what;
        const char* said;
        void (*show)(TextGui& text, size_t which, float w, const std::vector<RefPtr<zerv::data::TextData>>&);
    } cases[] = {
        // Letters drawn over each other, more than a layout lays out.
        {"more letters in view than laid out", "letters or 4096 lines would be in view at once",
         [](TextGui& text, size_t which, float w, const auto&) {
             text.updateText(std::string(20000 + which, 'W'), -static_cast<int>(w), 0, 100, 40, 0, 0);
         }},
        {"the same, scrolled at each frame", "letters or 4096 lines would be in view at once",
         [](TextGui& text, size_t which, float w, const auto&) {
             const std::string words(20000 + which, 'W');
             text.updateText(words, -static_cast<int>(w), 0, 100, 40, 0, 0);
             for (const float offset : {0.0f, 1.0f, 2.0f})
                 text.updateText(words, -static_cast<int>(w), 0, 100, 40, 0, 0, offset);
         }},
        {"a text cut at the longest a window shows", "is longer than the 1048576 bytes a window shows",
         [](TextGui& text, size_t which, float, const auto& records) {
             std::list<int> used;
             const zerv::data::ProjectData& project = *GameManager::getInstance()->getProjectData();
             EXPECT_EQ(text.shownText(project, *records[which], used).size(), TextGui::MAX_TEXT_LENGTH);
         }},
        {"a box past the largest side", "is shown up to 16777216 a side",
         [](TextGui& text, size_t which, float, const auto&) {
             text.updateText(std::string(TextGui::MAX_TEXT_LENGTH - which, 'W'), 0, 0, 0, 0, 0, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::LogCapture log;
        RefPtr<TextGui> text = gui();
        const std::vector<std::pair<size_t, int>> steps = {{0, 1}, {0, 1}, {1, 2}, {1, 2}, {0, 3}};
        for (const auto& [which, told] : steps) {
            c.show(*text, which, w, records);
            EXPECT_EQ(log.count(c.said), told) << "text " << which;
        }
    }
}

// The letters a layout makes at once are bounded whatever the box holds:
// a full HD screen (1920 x 1080) full of the smallest legible type, 4 x 8
// pixel cells, and the band of letters reaching in around it (four cells a side)
// shows every letter, and one letter more is cut with one line.
// Legible letters past the bound (8 px letters as narrow as "i", letters
// drawn over each other) are cut so too, in line order. Letters too small
// to read (2 px type) are thinned instead, alike across the whole box, to
// about one a cell of legible type and within the lines' bound, told once.
// The largest screen side a display holds is 32,767 pixels; a text that
// fills it is cut first at the longest text a window shows.
TEST_F(TextGuiTest, AScreenOfTheSmallestLegibleTypeIsLaidOutWholeAndPastTheBoundLettersAreThinnedOrCut) {
    using engine::LetterBudget;
    enum class Shown { Whole, Cut, Thinned };
    const struct {
        const char* name;
        float width, height;
        int font;
        const char* letter;
        int size;
        size_t repeat;      // >1: each letter steps back by its own width, a line holds this many boxes' widths
        size_t more;        // letters added to the first line
        const char* after;  // a line after the text
        Shown shown;
    } cases[] = {
        {"1952 x 1144, 4 x 8 px cells", 1952, 1144, texttest::kImageFont, "A", 8, 1, 0, "", Shown::Whole},
        {"1952 x 1144, 4 x 8 px cells, a letter more", 1952, 1144, texttest::kImageFont, "A", 8, 1, 1, "",
         Shown::Cut},
        {"3840 x 2160, 8 px", 3840, 2160, texttest::kTrueTypeFont, "i", 8, 1, 0, "", Shown::Cut},
        {"800 x 600, 2 px", 800, 600, texttest::kTrueTypeFont, "i", 2, 1, 0, "", Shown::Thinned},
        {"32767 x 32767, 2 px", 32767, 32767, texttest::kTrueTypeFont, "i", 2, 1, 0, "", Shown::Thinned},
        {"4 x 32767, 2 px", 4, 32767, texttest::kTrueTypeFont, "i", 2, 1, 0, "", Shown::Thinned},
        {"3840 x 2160, 8 px drawn over itself", 3840, 2160, texttest::kTrueTypeFont, "i", 8, 2, 0, "",
         Shown::Cut},
        // The tallest type makes the budget no larger.
        {"400 x 100, 8 px drawn over itself, a 2048 px letter after it", 400, 100, texttest::kTrueTypeFont,
         "i", 8, 200, 0, "\\S[2048]W", Shown::Cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::LogCapture log;
        const std::string tag = "\\S[" + std::to_string(c.size) + "]";
        const bool image = c.font == texttest::kImageFont;
        const int base = image ? texttest::kCell : texttest::kTrueTypeSize;
        // The image font's letters take half their width as their step (as
        // the game has always measured it): two pixels more make it 4.
        const int letterSpace = image ? 2 : 0;
        const auto measure = [&](const std::string& text) {
            int size = base;
            Color3B color = Color3B::WHITE;
            return TextLineNode::create(text, font(c.font), letterSpace, base, Color3B::WHITE, &size, &color)
                ->getContentSize();
        };
        const Size letter = measure(tag + c.letter), pair = measure(tag + c.letter + c.letter);
        const float step = pair.width - letter.width;
        ASSERT_GT(step, 0.0f);
        ASSERT_GT(letter.height, 0.0f);
        if (image) {
            ASSERT_EQ(step, LetterBudget::LEGIBLE_STEP);
            ASSERT_EQ(letter.height, LetterBudget::LEGIBLE_LINE);
        }
        // Lines as wide and as many as the box holds, within the longest text.
        const size_t across = static_cast<size_t>(c.width / step) * c.repeat;
        size_t down = static_cast<size_t>(c.height / letter.height);
        down = std::min(down, (TextGui::MAX_TEXT_LENGTH - tag.size() - c.more) / (across + 1));
        std::string message = tag;
        for (size_t row = 0; row < down; ++row)
            message.append(across + (row == 0 ? c.more : 0), c.letter[0]) += '\n';
        message += c.after;

        RefPtr<TextGui> text = TextGui::create(c.font, Color3B::WHITE, 255);
        text->alignY = -0.5f;  // top
        const testsupport::ResourceMeter meter;
        const double cpu = testsupport::ResourceMeter::threadCpuSeconds();
        text->updateText(message, c.repeat > 1 ? -static_cast<int>(std::ceil(step)) : letterSpace, 0, c.width,
                         c.height, 0, 0);
        const double layoutSeconds = testsupport::ResourceMeter::threadCpuSeconds() - cpu;
        const std::vector<RefPtr<TextLineNode>>& nodes = text->getLineNodeList();
        size_t shown = 0;
        for (const auto& node : nodes) shown += node->getChildrenCount();
        const size_t letters = across * down + c.more;
        std::printf("[ figures  ] %s: %zu of %zu letters laid out on %zu of %zu lines, in %.2f s of processor "
                    "time and %lld MiB\n",
                    c.name, shown, letters, nodes.size(), down, layoutSeconds,
                    static_cast<long long>(meter.growthBytes() >> 20));
        switch (c.shown) {
            case Shown::Whole:
                EXPECT_EQ(letters, LetterBudget::MOST_LETTERS);
                EXPECT_EQ(nodes.size(), down);
                EXPECT_EQ(shown, letters);
                EXPECT_EQ(log.count("would be in view at once"), 0);
                break;
            case Shown::Cut: {
                // In line order, as many as the budget holds, and at least as
                // many as the box holds side by side in legible cells (or
                // the text's own, when larger).
                const size_t side =
                    static_cast<size_t>(c.width / std::max<float>(step, LetterBudget::LEGIBLE_STEP)) *
                    static_cast<size_t>(c.height /
                                        std::max<float>(letter.height, LetterBudget::LEGIBLE_LINE));
                EXPECT_LT(shown, letters);
                EXPECT_GE(shown, std::min({letters / c.repeat, side, LetterBudget::MOST_LETTERS}));
                EXPECT_LE(shown, LetterBudget::MOST_LETTERS);
                EXPECT_EQ(log.count("would be in view at once; the rest are not drawn"), 1);
                EXPECT_EQ(log.count("text \"" + tag), 1) << "named by its start";
                break;
            }
            case Shown::Thinned: {
                // A letter a cell of legible type, at most.
                const double cells = std::ceil(c.width / LetterBudget::LEGIBLE_STEP) *
                                     std::ceil(c.height / LetterBudget::LEGIBLE_LINE);
                EXPECT_LE(shown, std::min<double>(cells, LetterBudget::MOST_LETTERS));
                EXPECT_GE(shown, std::min<double>(cells, LetterBudget::MOST_LETTERS) / 4);
                EXPECT_LE(nodes.size(), TextGui::MAX_SHOWN_LINES);
                // Across the whole box: lines from its top to its bottom, and
                // letters along each to its end, a stride short at most.
                ASSERT_FALSE(nodes.empty());
                const size_t perLine = nodes.front()->getChildrenCount();
                ASSERT_GT(perLine, 0u);
                const float top = nodes.front()->getPosition().y, bottom = nodes.back()->getPosition().y;
                const size_t lineStride = (down + nodes.size() - 1) / nodes.size();
                EXPECT_GE(top - bottom, 0.9f * static_cast<float>(down - lineStride) * letter.height);
                float last = 0.0f;
                for (const auto& label : nodes.front()->getChildren())
                    last = std::max(last, label->getPosition().x);
                const size_t letterStride = (across + perLine - 1) / perLine;
                EXPECT_GE(last, 0.9f * static_cast<float>(across - letterStride) * step);
                EXPECT_EQ(log.count("would be in view at once; of the letters too small to read"), 1);
                break;
            }
        }
    }
}

// A box of legible lines within the bound and lines too small to read
// beside them, more than the bound in all: every legible letter is laid
// out, whether the small lines stand above or below them, fitted or
// scrolled, and the small ones are thinned into what the legible ones
// leave (a 1,600 x 1,200 box, 64,464 letters of 4 x 8 pixel cells: 145
// legible lines of 400 letters, 90 % of it, and 20 lines of 2 pixel
// letters).
TEST_F(TextGuiTest, LegibleLettersWithinTheBoundAreLaidOutWholeBesideLettersTooSmallToRead) {
    using engine::LetterBudget;
    constexpr float kWidth = 1600, kHeight = 1200;
    constexpr size_t kLegibleLines = 145, kSmallLines = 20;
    // The image font's letters take half their width as their step (as
    // the game has always measured it): two pixels more make it 4.
    constexpr int kLetterSpace = 2;
    const auto measure = [](const std::string& text) {
        int size = texttest::kCell;
        Color3B color = Color3B::WHITE;
        return TextLineNode::create(text, font(texttest::kImageFont), kLetterSpace, texttest::kCell,
                                    Color3B::WHITE, &size, &color)
            ->getContentSize();
    };
    const Size legible = measure("\\S[8]A"), small = measure("\\S[2]A");
    const float legibleStep = measure("\\S[8]AA").width - legible.width;
    const float smallStep = measure("\\S[2]AA").width - small.width;
    ASSERT_EQ(legibleStep, LetterBudget::LEGIBLE_STEP);
    ASSERT_EQ(legible.height, LetterBudget::LEGIBLE_LINE);
    ASSERT_LT(small.height, LetterBudget::LEGIBLE_LINE);
    const size_t legibleLetters = static_cast<size_t>(kWidth / legibleStep);
    const size_t smallLetters = static_cast<size_t>(kWidth / smallStep);
    const size_t bound =
        LetterBudget::letters(LetterBudget::cells(engine::Rect(0, 0, kWidth, kHeight), Vec2(1, 1), smallStep,
                                                  small.height, LetterBudget::BAND_CELLS),
                              TextGui::MAX_SHOWN_LETTERS);
    ASSERT_LE(kLegibleLines * legibleLetters, bound);
    ASSERT_GT(kLegibleLines * legibleLetters + kSmallLines * smallLetters, bound);

    std::string legibleBlock, smallBlock;
    for (size_t row = 0; row < kLegibleLines; ++row)
        legibleBlock += "\\S[8]" + std::string(legibleLetters, 'A') + "\n";
    for (size_t row = 0; row < kSmallLines; ++row)
        smallBlock += "\\S[2]" + std::string(smallLetters, 'A') + "\n";
    const struct {
        const char* what;
        bool smallFirst;
        bool scrolled;
    } cases[] = {
        {"small lines above", true, false},
        {"small lines below", false, false},
        {"small lines above, scrolled", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::LogCapture log;
        const std::string message = c.smallFirst ? smallBlock + legibleBlock : legibleBlock + smallBlock;
        RefPtr<TextGui> text = TextGui::create(texttest::kImageFont, Color3B::WHITE, 255);
        text->alignY = -0.5f;  // top
        text->updateText(message, kLetterSpace, 0, kWidth, kHeight, 0, 0);
        if (c.scrolled) text->updateText(message, kLetterSpace, 0, kWidth, kHeight, 0, 0, 0.0f);
        size_t legibleShown = 0, smallShown = 0, legibleLinesShown = 0;
        for (const auto& node : text->getLineNodeList()) {
            if (node->getContentSize().height >= LetterBudget::LEGIBLE_LINE) {
                legibleShown += node->getChildrenCount();
                ++legibleLinesShown;
            } else {
                smallShown += node->getChildrenCount();
            }
        }
        EXPECT_EQ(legibleLinesShown, kLegibleLines);
        EXPECT_EQ(legibleShown, kLegibleLines * legibleLetters);
        EXPECT_GT(smallShown, 0u);
        EXPECT_LE(legibleShown + smallShown, bound);
        EXPECT_EQ(log.count("of the letters too small to read"), 1);
    }
}

// A scrolled text too small to read is thinned as a fitted one is: the
// same lines taken, a stride apart, at each offset, and those still in view
// keep their nodes and letters from one offset to the next.
TEST_F(TextGuiTest, AScrolledTextTooSmallToReadKeepsItsThinnedLinesAsItScrolls) {
    using engine::LetterBudget;
    apptest::LogCapture log;
    const Size letter = lineSize("\\S[2]i");
    ASSERT_GT(letter.height, 0.0f);
    ASSERT_LT(letter.height, LetterBudget::LEGIBLE_LINE);
    std::string message = "\\S[2]";
    for (int row = 0; row < 2000; ++row) message.append(800, 'i') += '\n';
    RefPtr<TextGui> text = gui();
    text->updateText(message, 0, 0, 800, 600, 0, 0);
    const double cells = (800 / LetterBudget::LEGIBLE_STEP) * (600 / LetterBudget::LEGIBLE_LINE);
    std::vector<RefPtr<TextLineNode>> before;
    float spacing = 0.0f;
    for (float offset = 0.0f; offset < 300.0f; offset += 7.0f) {
        SCOPED_TRACE(offset);
        text->updateText(message, 0, 0, 800, 600, 0, 0, offset);
        const std::vector<RefPtr<TextLineNode>>& after = text->getLineNodeList();
        ASSERT_GT(after.size(), 10u);
        size_t letters = 0;
        for (const auto& node : after) letters += node->getChildrenCount();
        EXPECT_LE(letters, cells);
        EXPECT_GE(letters, cells / 4);
        // A stride of lines apart, the same at every offset.
        const float step = after[0]->getPositionY() - after[1]->getPositionY();
        if (spacing == 0.0f) spacing = step;
        EXPECT_GT(step, 1.5f * letter.height);
        for (size_t k = 1; k < after.size(); ++k)
            EXPECT_NEAR(after[k - 1]->getPositionY() - after[k]->getPositionY(), spacing, 0.01f) << k;
        size_t kept = 0;
        for (const auto& node : after) kept += std::find(before.begin(), before.end(), node) != before.end();
        if (!before.empty()) {
            EXPECT_GE(kept + 2, std::min(before.size(), after.size()));
        }
        before = after;
    }
    EXPECT_EQ(log.count("of the letters too small to read"), 1);
}

// --- drawn ---------------------------------------------------------------------------------------

class TextGuiDrawTest : public TextGuiTest {
protected:
    struct Ink {
        int count = 0;
        int left = INT_MAX, bottom = INT_MAX, right = -1, top = -1;
        int height() const { return count ? top - bottom + 1 : 0; }
    };
    // Pixels of the window that pass the test, and their bounds.
    template <class Test>
    static Ink ink(Test test) {
        Ink result;
        const std::vector<engine::Color4B> pixels = GLTestWindow::readPixels(0, 0, 320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                if (!test(pixels[size_t(y) * 320 + x])) continue;
                ++result.count;
                result.left = std::min(result.left, x);
                result.right = std::max(result.right, x);
                result.bottom = std::min(result.bottom, y);
                result.top = std::max(result.top, y);
            }
        return result;
    }
    static bool red(const engine::Color4B& c) { return c.r > 128 && c.g < 64 && c.b < 64; }
    static bool lit(const engine::Color4B& c) { return c.r > 64 || c.g > 64 || c.b > 64; }

    // Shows the text in a 60 x 40 box centred at (160, 120), through the
    // base node or the render texture.
    Ink draw(const std::string& message, bool renderTexture, bool (*test)(const engine::Color4B&)) {
        RefPtr<TextGui> text = gui();
        text->setPosition(160, 120);
        scene->addChild(text.get());
        if (renderTexture)
            text->updateTextRender(message, 0, 0, 60, 40, 0, 0);
        else
            text->updateText(message, 0, 0, 60, 40, 0, 0);
        frame();
        const Ink result = ink(test);
        scene->removeChild(text.get());
        return result;
    }
};

TEST_F(TextGuiDrawTest, ColouredTextLandsInTheSamePlaceThroughEitherTarget) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    const Ink base = draw("\\C[#f00]A", false, red);
    const Ink texture = draw("\\C[#f00]A", true, red);
    EXPECT_GT(base.count, 40);
    // The texture holds the box pixel for pixel, not squeezed.
    EXPECT_NEAR(texture.count, base.count, base.count / 10);
    EXPECT_NEAR(texture.left, base.left, 1);
    EXPECT_NEAR(texture.top, base.top, 1);
    // The box's top-left corner is at (130, 140); the letter in it.
    EXPECT_GE(base.left, 130);
    EXPECT_LE(base.top, 140);
    EXPECT_EQ(draw("A", false, red).count, 0);
}

TEST_F(TextGuiDrawTest, ABiggerSizeDrawsATallerLetter) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    for (bool renderTexture : {false, true}) {
        SCOPED_TRACE(renderTexture ? "render texture" : "base node");
        const Ink plain = draw("A", renderTexture, lit);
        const Ink bigger = draw("\\S[+8]A", renderTexture, lit);
        EXPECT_GT(plain.height(), 8);
        EXPECT_GE(bigger.height(), plain.height() + 5);
    }
}

TEST_F(TextGuiDrawTest, AFittedLayoutOfTheSameBoxKeepsItsRenderTexture) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    RefPtr<TextGui> text = gui();
    scene->addChild(text.get());
    text->updateTextRender("A\nB", 0, 0, 60, 40, 0, 0);
    const RefPtr<engine::RenderTexture> texture(text->getRenderTex());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 60);
    EXPECT_EQ(texture->getPixelsHigh(), 40);
    text->updateTextRender("C", 0, 0, 60, 40, 0, 0);
    EXPECT_EQ(text->getRenderTex(), texture.get());
    EXPECT_EQ(text->getChildrenCount(), 1u);
    // The lines are drawn, not kept as children of the texture.
    EXPECT_EQ(texture->getChildrenCount(), 1u);  // its sprite
    text->updateTextRender("C", 0, 0, 62, 40, 0, 0);
    EXPECT_NE(text->getRenderTex(), texture.get());
    frame();
}

// Past the render textures' budget the render-texture layouts draw their
// lines straight, where the texture would show them and cut at the box as
// it is: five lines of red letters in the 60 x 40 box, more than it holds,
// fitted and then scrolled, with room for the texture and a byte less.
TEST_F(TextGuiDrawTest, PastTheBudgetTheLinesAreDrawnStraightWhereTheTextureShowsThemCutAtTheBox) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    struct BudgetBack {
        ~BudgetBack() { engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES); }
    } back;
    const std::string message = "\\C[#f00]AAAAAAAAAA\nAAAAAAAAAA\nAAAAAAAAAA\nAAAAAAAAAA\nAAAAAAAAAA";
    const int64_t box = engine::RenderTexture::bytesOf(60, 40, false);
    struct Side {
        const char* name;
        int64_t spare;  // what the budget leaves
        bool straight;
    };
    const Side sides[] = {{"room for the texture", box, false}, {"a byte short", box - 1, true}};
    for (const bool scrolled : {false, true}) {
        Ink inks[2];
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(scrolled ? "scrolled, " : "fitted, ") + sides[i].name);
            engine::RenderTexture::setBudgetBytes(engine::RenderTexture::getAllocatedBytes() + sides[i].spare);
            RefPtr<TextGui> text = gui();
            text->setPosition(160, 120);
            scene->addChild(text.get());
            text->updateTextRender(message, 0, 0, 60, 40, 0, 0);
            if (scrolled) text->updateTextRender(message, 0, 0, 60, 40, 0, 0, 14.0f);
            EXPECT_EQ(text->isDrawnStraight(), sides[i].straight);
            EXPECT_EQ(text->getRenderTex() == nullptr, sides[i].straight);
            frame();
            inks[i] = ink(red);
            scene->removeChild(text.get());
        }
        SCOPED_TRACE(scrolled ? "scrolled" : "fitted");
        EXPECT_GT(inks[0].count, 200);
        EXPECT_NEAR(inks[1].count, inks[0].count, inks[0].count / 10);
        EXPECT_NEAR(inks[1].left, inks[0].left, 1);
        EXPECT_NEAR(inks[1].right, inks[0].right, 1);
        EXPECT_NEAR(inks[1].top, inks[0].top, 1);
        EXPECT_NEAR(inks[1].bottom, inks[0].bottom, 1);
        // The box is [130, 190) x [100, 140) of the window.
        EXPECT_GE(inks[1].bottom, 100);
        EXPECT_LE(inks[1].top, 139);
        EXPECT_GE(inks[1].left, 130);
        EXPECT_LE(inks[1].right, 189);
    }
}

}  // namespace

namespace {

// The letters laid out in a text's line nodes.
size_t laidOutLetters(const TextGui& text) {
    size_t count = 0;
    for (const auto& line : text.getLineNodeList()) count += line->getChildrenCount();
    return count;
}

}  // namespace

// A text fitted to its own box that nothing cuts (a name over an object):
// with the view followed, a box far wider and taller than the window lays
// out only the part the window shows and a quarter of a window around it,
// found again as the text moves; the window shows its letters wherever it
// looks into the box. Without it, the box's own letters are laid out.
TEST_F(TextGuiDrawTest, AFollowedViewLaysOutOnlyThePartOfTheBoxTheWindowShows) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    const float w = lineSize("W").width;
    ASSERT_GT(w, 0.0f);
    std::string line(2000, 'W');
    std::string message;
    for (int i = 0; i < 200; ++i) message += line + "\n";
    // The window with a quarter of it on each side, in letters and lines,
    // and the letters and lines that reach in at its edges.
    const float lineHeight = lineSize("W").height;
    const size_t most = static_cast<size_t>((1.5f * 320 / w + 6) * (1.5f * 240 / lineHeight + 6));

    RefPtr<TextGui> text = gui();
    text->setFollowsView(true);
    text->setPosition(160, 120);
    scene->addChild(text.get());
    text->updateText(message, 0, 0, -1, -1, 0, 0);
    EXPECT_GT(text->getWidth(), 2000 * w - 2);
    EXPECT_LE(laidOutLetters(*text), most) << "before a draw: a screen and a half around the origin";
    frame();
    const Size box(text->getWidth(), text->getHeight());
    const struct {
        const char* what;
        Vec2 at;  // where the box's centre goes
    } places[] = {
        {"centred", {160, 120}},
        {"its top left corner", {box.width / 2 + 10, 230 - box.height / 2}},
        {"its bottom right corner", {310 - box.width / 2, box.height / 2 + 10}},
        {"back to the centre", {160, 120}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        text->setPosition(place.at);
        frame();  // finds the part in view and lays it out
        frame();
        EXPECT_GT(laidOutLetters(*text), 20u);
        EXPECT_LE(laidOutLetters(*text), most);
        const engine::Rect& area = text->getLaidOutArea();
        // The window's part of the box, in the box's coordinates.
        const engine::Rect window(-(place.at.x - box.width / 2), -(place.at.y - box.height / 2), 320, 240);
        const engine::Rect shown(std::max(window.getMinX(), 0.0f), std::max(window.getMinY(), 0.0f),
                                 std::min(window.getMaxX(), box.width) - std::max(window.getMinX(), 0.0f),
                                 std::min(window.getMaxY(), box.height) - std::max(window.getMinY(), 0.0f));
        EXPECT_LE(area.getMinX(), shown.getMinX());
        EXPECT_LE(area.getMinY(), shown.getMinY());
        EXPECT_GE(area.getMaxX(), shown.getMaxX());
        EXPECT_GE(area.getMaxY(), shown.getMaxY());
        EXPECT_GT(ink(lit).count, 2000) << "letters over the window's part of the box";
    }

    // Not followed: the box's every letter (within the budget) is laid out.
    RefPtr<TextGui> whole = gui();
    whole->updateText(line + "\n" + line, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(laidOutLetters(*whole), 4000u);
}

// A render-texture window whose box is far larger than the window, with the
// view followed, within the render textures' budget, past it (its lines
// drawn straight) and drawn by a camera of its own (the texture is then
// drawn again while that camera draws the scene): only the window's part of
// the box and a quarter window around it is laid out, and drawn again (into
// the texture, which keeps the box's size) as the box moves so that another
// part comes into the window, whose letters then show there.
TEST_F(TextGuiDrawTest, AFollowedRenderTextureWindowIsDrawnAgainForThePartThatComesIntoTheWindow) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    struct BudgetBack {
        ~BudgetBack() { engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES); }
    } back;
    const Size letter = lineSize("W");
    ASSERT_GT(letter.width, 0.0f);
    // A 2,000 x 1,000 box full of letters (a texture of 8 MB).
    const Size box(2000, 1000);
    const std::string line(static_cast<size_t>(box.width / letter.width) + 1, 'W');
    std::string message;
    for (int i = 0; i < static_cast<int>(box.height / letter.height) + 1; ++i) message += line + "\n";
    const size_t most =
        static_cast<size_t>((1.5f * 320 / letter.width + 6) * (1.5f * 240 / letter.height + 6));
    const struct {
        const char* what;
        Vec2 at;  // where the box's centre goes
    } places[] = {
        {"centred", {160, 120}},
        {"its top left corner", {box.width / 2 + 10, 230 - box.height / 2}},
        {"its bottom right corner", {310 - box.width / 2, box.height / 2 + 10}},
        {"back to the centre", {160, 120}},
    };
    const struct {
        const char* name;
        bool spent;
        bool ownCamera;
    } sides[] = {{"within the budget", false, false},
                 {"the budget spent", true, false},
                 {"drawn by a camera of its own", false, true}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.name);
        const bool spent = side.spent;
        engine::RenderTexture::setBudgetBytes(spent ? engine::RenderTexture::getAllocatedBytes()
                                                    : engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        RefPtr<engine::Camera> camera;
        if (side.ownCamera) {
            camera = engine::Camera::create();
            camera->setCameraFlag(engine::CameraFlag::USER1);
            scene->addChild(camera.get());
        }
        RefPtr<TextGui> text = gui();
        text->setFollowsView(true);
        text->setPosition(160, 120);
        scene->addChild(text.get());
        text->updateTextRender(message, 0, 0, box.width, box.height, 0, 0);
        if (camera) text->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        EXPECT_EQ(text->isDrawnStraight(), spent);
        if (!spent) {
            ASSERT_NE(text->getRenderTex(), nullptr);
            EXPECT_EQ(text->getRenderTex()->getPixelsWide(), 2000) << "the texture keeps the box's size";
        }
        EXPECT_LE(laidOutLetters(*text), most) << "before a draw: a screen and a half around the origin";
        for (const auto& place : places) {
            SCOPED_TRACE(place.what);
            text->setPosition(place.at);
            frame();  // finds the part in view, lays it out and draws it
            EXPECT_GT(laidOutLetters(*text), 20u);
            EXPECT_LE(laidOutLetters(*text), most);
            const engine::Rect& area = text->getLaidOutArea();
            const engine::Rect window(-(place.at.x - box.width / 2), -(place.at.y - box.height / 2), 320,
                                      240);
            EXPECT_LE(area.getMinX(), std::max(window.getMinX(), 0.0f));
            EXPECT_LE(area.getMinY(), std::max(window.getMinY(), 0.0f));
            EXPECT_GE(area.getMaxX(), std::min(window.getMaxX(), box.width));
            EXPECT_GE(area.getMaxY(), std::min(window.getMaxY(), box.height));
            // The window's part of the box is where it stands: letters over
            // all of it, in that very frame.
            const Ink letters = ink(lit);
            EXPECT_GT(letters.count, 2000) << "letters over the window's part of the box";
            const int left = std::max(0, static_cast<int>(place.at.x - box.width / 2));
            const int right = std::min(319, static_cast<int>(place.at.x + box.width / 2));
            const int bottom = std::max(0, static_cast<int>(place.at.y - box.height / 2));
            const int top = std::min(239, static_cast<int>(place.at.y + box.height / 2));
            EXPECT_LE(letters.left, left + 30);
            EXPECT_GE(letters.right, right - 30);
            EXPECT_LE(letters.bottom, bottom + 30);
            EXPECT_GE(letters.top, top - 30);
        }
        scene->removeChild(text.get());
        if (camera) scene->removeChild(camera.get());
    }
}

// A render-texture window that the window shows whole, with the view
// followed, at its own size or twice as large under a parent at half size:
// its whole box is laid out from the start, and its texture drawn once, at
// its layout, however it moves or scales, and again at its next layout.
// (The texture is painted green after the first draw: a draw of the
// letters would clear it.)
TEST_F(TextGuiDrawTest, AFollowedRenderTextureWindowTheWindowShowsWholeIsDrawnOnce) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    const auto green = [](const engine::Color4B& c) { return c.g > 200 && c.r < 64 && c.b < 64; };
    const std::string message = "\\C[#f00]AAAA\nAAAA";
    const struct {
        const char* what;
        Size box;
        float parentScale;
    } windows[] = {{"60 x 40", {60, 40}, 1.0f}, {"600 x 400 at half size", {600, 400}, 0.5f}};
    const struct {
        const char* what;
        Vec2 at;  // in the window
        float scale;
    } moves[] = {
        {"moved", {100, 80}, 1.0f},
        {"scaled up", {160, 120}, 2.5f},
        {"half off the window", {10, 120}, 1.0f},
        {"moved again", {200, 150}, 1.0f},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        RefPtr<engine::Node> parent = engine::Node::create();
        parent->setScale(window.parentScale);
        scene->addChild(parent.get());
        RefPtr<TextGui> text = gui();
        text->setFollowsView(true);
        text->setPosition(Vec2(160, 120) / window.parentScale);
        parent->addChild(text.get());
        text->updateTextRender(message, 0, 0, window.box.width, window.box.height, 0, 0);
        ASSERT_NE(text->getRenderTex(), nullptr);
        EXPECT_EQ(text->getLaidOutArea(), engine::Rect(0, 0, window.box.width, window.box.height));
        frame();
        EXPECT_GT(ink(red).count, 100);
        text->getRenderTex()->clear(0.0f, 1.0f, 0.0f, 1.0f);
        for (const auto& move : moves) {
            SCOPED_TRACE(move.what);
            text->setPosition(move.at / window.parentScale);
            text->setScale(move.scale);
            frame();
            EXPECT_EQ(ink(red).count, 0) << "not drawn again";
            EXPECT_GT(ink(green).count, 600) << "the texture as it was painted";
        }
        text->updateTextRender(message, 0, 0, window.box.width, window.box.height, 0, 0);
        frame();
        EXPECT_GT(ink(red).count, 100) << "drawn at its next layout";
        EXPECT_EQ(ink(green).count, 0);
        scene->removeChild(parent.get());
    }
}

// On a full HD screen (1920 x 1080) a followed text far larger than the
// screen, all of the smallest legible type (4 x 8 pixel cells), lays out
// every letter the screen shows: the quarter of a screen around it, which
// would pass the bound, gives way first, told once naming the text.
TEST_F(TextGuiDrawTest, AFollowedTextOverAFullHdScreenOfTheSmallestLegibleTypeLaysOutEveryLetterTheScreenShows) {
    using engine::LetterBudget;
    if (!GLTestWindow::attach(1920, 1080, 320, 180)) GTEST_SKIP() << "no display for GL tests";
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    apptest::LogCapture log;
    // 1,000 lines of 1,000 letters, 4 x 8 pixels each (see the bound's
    // table): a box of 3,998 x 8,000 centred on the screen.
    std::string message = "\\S[8]";
    for (int i = 0; i < 1000; ++i) message.append(1000, 'A') += '\n';
    RefPtr<TextGui> text = TextGui::create(texttest::kImageFont, Color3B::WHITE, 255);
    text->setFollowsView(true);
    text->setPosition(960, 540);
    scene->addChild(text.get());
    text->updateText(message, 2, 0, -1, -1, 0, 0);
    frame();

    // The letters whose cells the screen shows whole, and the lines they
    // stand on.
    size_t laidOut = 0, onScreen = 0, lines = 0;
    for (const auto& line : text->getLineNodeList()) {
        laidOut += line->getChildrenCount();
        float left = 1e30f, right = -1e30f;
        for (const auto& label : line->getChildren()) {
            const Vec2 at = label->convertToWorldSpace(Vec2(0, 0));
            const Vec2 end = label->convertToWorldSpace(
                Vec2(label->getContentSize().width, label->getContentSize().height));
            if (at.x < 0 || end.x > 1920 || at.y < 0 || end.y > 1080) continue;
            ++onScreen;
            left = std::min(left, at.x);
            right = std::max(right, end.x);
        }
        if (right < left) continue;
        ++lines;
        // From the screen's left edge to its right, a cell short at most.
        EXPECT_LE(left, LetterBudget::LEGIBLE_STEP);
        EXPECT_GE(right, 1920 - LetterBudget::LEGIBLE_STEP);
    }
    std::printf("[ figures  ] %zu letters laid out, %zu on the screen on %zu lines\n", laidOut, onScreen,
                lines);
    EXPECT_GE(lines, 134u);
    EXPECT_GE(onScreen, 479u * 134u);
    EXPECT_LE(laidOut, LetterBudget::MOST_LETTERS);
    EXPECT_EQ(log.count("text \"\\S[8]AAAA"), 1);
    EXPECT_EQ(log.count("would be in view at once; only what the screen shows is laid out"), 1);
}

// A followed text of 10 px letters turned on its side is drawn as large as
// upright: its letters are legible, and every one the window shows is laid
// out. On a full HD window (16:9, the screen's box 9 wide and 16 high in
// the turned text's units) the window's right or left square shows what a
// square window, whose turned box is the same, shows of the same text: the
// same pixels, none thinned away.
TEST_F(TextGuiDrawTest, AFollowedTextTurnedOnItsSideLaysOutEveryLetterTheWindowShows) {
    std::string message = "\\S[10]";
    for (int i = 0; i < 1000; ++i) message.append(1000, 'W') += '\n';
    const struct {
        const char* what;
        float rotation;
        bool fromTheRight;  // the box's top-left corner at the window's top right, else bottom left
    } turns[] = {{"a quarter turn", 90, true}, {"three quarters", 270, false}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.what);
        // What each window shows of the square the two share, drawn into a
        // frame a third of the design size.
        constexpr int side = 1080 / 3;
        std::vector<engine::Color4B> square[2];
        for (const bool wide : {false, true}) {
            const float width = wide ? 1920 : 1080, height = 1080;
            if (!GLTestWindow::attach(width, height, width / 3, height / 3)) GTEST_SKIP() << "no display";
            scene = engine::Scene::create();
            engine::Director::getInstance()->runWithScene(scene.get());
            apptest::LogCapture log;
            RefPtr<TextGui> text = gui();
            text->setFollowsView(true);
            text->setAlign(0.5f, -0.5f);  // the box right of and below the origin
            text->setPosition(turn.fromTheRight ? Vec2(width, height) : Vec2(0, 0));
            text->setRotation(turn.rotation);
            scene->addChild(text.get());
            text->updateText(message, 0, 0, -1, -1, 0, 0);
            frame();
            frame();
            EXPECT_EQ(log.count("too small to read"), 0) << (wide ? "wide" : "square");
            const int left = turn.fromTheRight ? static_cast<int>(width - height) / 3 : 0;
            square[wide] = GLTestWindow::readPixels(left, 0, side, side);
            const auto lighted = std::count_if(square[wide].begin(), square[wide].end(), lit);
            std::printf("[ figures  ] %s, %s window: %zu letters laid out, %td pixels lit\n", turn.what,
                        wide ? "wide" : "square", laidOutLetters(*text), lighted);
            EXPECT_GT(lighted, side * side / 10) << "the square is full of letters";
            scene->removeAllChildren();
            engine::Director::purge();
        }
        size_t differ = 0;
        for (size_t i = 0; i < square[0].size(); ++i) differ += !(square[0][i] == square[1][i]);
        EXPECT_LT(differ, square[0].size() / 100) << "pixels that differ";
    }
}

// A followed text seen from far (at 1/30 of its size, its letters thinned),
// then at its own size again, at once or growing over a second, fitted to
// its box or scrolled through a box at each frame: it lays out and draws
// what a text never seen from far does, laid out again a handful of times
// on the way, not at each frame.
TEST_F(TextGuiDrawTest, AFollowedTextSeenFromFarAndNearAgainIsLaidOutWholeAgain) {
    if (!showScene()) GTEST_SKIP() << "no display for GL tests";
    std::string message;
    for (int i = 0; i < 400; ++i) message.append(400, 'W') += '\n';
    const struct {
        const char* what;
        bool scrolled;
        int frames;  // of the growth back
    } cases[] = {
        {"fitted, at once", false, 1},
        {"fitted, over a second", false, 60},
        {"scrolled, at once", true, 1},
        {"scrolled, over a second", true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Shown at scale, a frame drawn; a scrolled text is laid out at each
        // frame, as a scroll message does.
        const auto show = [&c, &message](TextGui& text, float scale) {
            text.setScale(scale);
            if (c.scrolled) text.updateText(message, 0, 0, 4000, 4000, 0, 0, 2000.0f);
            frame();
        };
        const auto made = [&](float scale) {
            RefPtr<TextGui> text = gui();
            text->setFollowsView(true);
            text->setPosition(160, 120);
            scene->addChild(text.get());
            if (c.scrolled) {
                text->updateText(message, 0, 0, 4000, 4000, 0, 0);
            } else {
                text->updateText(message, 0, 0, -1, -1, 0, 0);
            }
            show(*text, scale);
            return text;
        };
        apptest::LogCapture log;
        RefPtr<TextGui> text = made(1.0f / 30);
        show(*text, 1.0f / 30);
        EXPECT_EQ(log.count("of the letters too small to read"), 1) << "thinned from far";
        int layouts = 0;
        for (int i = 1; i <= c.frames; ++i) {
            const engine::Rect area = text->getLaidOutArea();
            show(*text, std::pow(30.0f, static_cast<float>(i) / static_cast<float>(c.frames)) / 30);
            layouts += !(text->getLaidOutArea() == area);
        }
        show(*text, 1);
        show(*text, 1);
        const size_t letters = laidOutLetters(*text);
        const Ink near = ink(lit);
        scene->removeChild(text.get());
        RefPtr<TextGui> never = made(1);
        show(*never, 1);
        const Ink whole = ink(lit);
        std::printf(
            "[ figures  ] %s: %d layouts; near again %zu letters laid out, %d pixels lit; never far "
            "%zu and %d\n",
            c.what, layouts, letters, near.count, laidOutLetters(*never), whole.count);
        EXPECT_LE(layouts, 10);
        EXPECT_GT(whole.count, 5000);
        EXPECT_EQ(near.count, whole.count);
        EXPECT_LE(letters, TextGui::MAX_SHOWN_LETTERS);
        scene->removeChild(never.get());
    }
}
