// Labels on screen: glyph boxes where the layout puts them, CJK through the
// fallback font, character-map cells, colour and opacity, batching.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "engine/text/LetterBudget.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Label;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using testsupport::GLTestWindow;

namespace {

bool isBlack(const Color4B& c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}

class LabelRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }

    // Counts the lit pixels of a window rectangle and their bounding box.
    struct Ink {
        int count = 0;
        int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
        Color4B brightest;
    };
    static Ink inkIn(int x, int y, int w, int h) {
        Ink ink;
        std::vector<Color4B> pixels = GLTestWindow::readPixels(x, y, w, h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const Color4B& c = pixels[size_t(j) * w + i];
                if (isBlack(c)) continue;
                ++ink.count;
                ink.minX = std::min(ink.minX, x + i);
                ink.maxX = std::max(ink.maxX, x + i);
                ink.minY = std::min(ink.minY, y + j);
                ink.maxY = std::max(ink.maxY, y + j);
                if (c.r + c.g + c.b > ink.brightest.r + ink.brightest.g + ink.brightest.b) ink.brightest = c;
            }
        return ink;
    }
    // The letter's rectangle in window pixels (label at the origin, no scale).
    static Rect windowRect(const Label& label, size_t letter) {
        Rect r = label.getLetterRect(letter);
        r.origin += label.getPosition() - Vec2(label.getAnchorPointInPoints());
        return r;
    }
    // Ink stays inside the letter's rectangle (one pixel of slack) and fills
    // a fair part of it.
    static void expectInkInLetter(const Ink& ink, const Rect& r) {
        ASSERT_GT(ink.count, 10);
        EXPECT_GE(ink.minX, int(r.getMinX()) - 1);
        EXPECT_LE(ink.maxX, int(r.getMaxX()) + 1);
        EXPECT_GE(ink.minY, int(r.getMinY()) - 1);
        EXPECT_LE(ink.maxY, int(r.getMaxY()) + 1);
        EXPECT_GT(ink.maxX - ink.minX, int(r.size.width) / 2);
        EXPECT_GT(ink.maxY - ink.minY, int(r.size.height) / 2);
    }

    RefPtr<engine::Scene> scene;
};

TEST_F(LabelRenderTest, LatinLabelDrawsItsGlyphAtEachAlignment) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    const Case cases[] = {{TextHAlignment::LEFT, TextVAlignment::TOP},
                          {TextHAlignment::CENTER, TextVAlignment::CENTER},
                          {TextHAlignment::RIGHT, TextVAlignment::BOTTOM}};
    float previousX = -1;
    for (const Case& c : cases) {
        scene->removeAllChildren();
        RefPtr<Label> label = Label::createWithSystemFont("H", "Arial", 40, Size(240, 160), c.h, c.v);
        ASSERT_TRUE(label);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(40, 40);  // the box covers 40..280 x 40..200
        scene->addChild(label.get());
        frame();
        const Rect r = windowRect(*label, 0);
        EXPECT_GT(r.getMinX(), previousX);  // left, centre, right
        previousX = r.getMinX();
        const Ink ink = inkIn(0, 0, 320, 240);
        expectInkInLetter(ink, r);
        EXPECT_GT(ink.brightest.r, 240);
    }
}

TEST_F(LabelRenderTest, CjkLabelDrawsThroughTheFallbackFont) {
    for (const char* font : {"Arial", "MS Gothic"}) {
        SCOPED_TRACE(font);
        scene->removeAllChildren();
        RefPtr<Label> label = Label::createWithSystemFont("漢", font, 48);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(100, 80);
        scene->addChild(label.get());
        frame();
        ASSERT_EQ(label->getLetterCount(), 1u);
        expectInkInLetter(inkIn(0, 0, 320, 240), windowRect(*label, 0));
    }
}

TEST_F(LabelRenderTest, CharMapLabelPicksTheRightCells) {
    // 4 x 2 cells of 10 x 10: each a colour of its own.
    const std::vector<Color4B> colours = {{255, 0, 0, 255},     {0, 255, 0, 255},   {0, 0, 255, 255},
                                          {255, 255, 0, 255},   {255, 0, 255, 255}, {0, 255, 255, 255},
                                          {255, 255, 255, 255}, {128, 64, 32, 255}};
    engine::Texture2D* texture =
        texttest::registerCellImage("test/charmap-render.png", 4, 2, 10, 10, colours);
    ASSERT_TRUE(texture);
    RefPtr<Label> label =
        Label::createWithCharMap("test/charmap-render.png", 10, 10, std::string("0123\n4567"));
    ASSERT_TRUE(label);
    label->setAliasTexParameters();
    label->setString("70 5");
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(50, 50);
    label->setScale(2);  // cells 20 x 20 from x = 50
    scene->addChild(label.get());
    frame();
    EXPECT_EQ(label->getContentSize(), Size(40, 10));
    auto at = [](int x, int y) { return GLTestWindow::readPixel(x, y); };
    EXPECT_EQ(at(60, 60), colours[7]);
    EXPECT_EQ(at(80, 60), colours[0]);
    EXPECT_TRUE(isBlack(at(100, 60)));  // the space is blank
    EXPECT_EQ(at(120, 60), colours[5]);
    EXPECT_TRUE(isBlack(at(60, 75)));
}

TEST_F(LabelRenderTest, ColourOpacityAndTextColourTintTheText) {
    struct Case {
        const char* name;
        engine::Color3B color;
        uint8_t opacity;
        Color4B textColor;
        Color4B expected;  // the brightest pixel of the glyph
    };
    const Case cases[] = {
        {"red node", {255, 0, 0}, 255, Color4B::WHITE, {255, 0, 0, 255}},
        {"half opacity", {255, 255, 255}, 128, Color4B::WHITE, {128, 128, 128, 255}},
        {"green text colour", {255, 255, 255}, 255, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {"transparent", {255, 255, 255}, 0, Color4B::WHITE, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        RefPtr<Label> label = Label::createWithSystemFont("I", "Arial", 60);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(100, 60);
        label->setColor(c.color);
        label->setOpacity(c.opacity);
        label->setTextColor(c.textColor);
        scene->addChild(label.get());
        frame();
        const Ink ink = inkIn(0, 0, 320, 240);
        EXPECT_NEAR(ink.brightest.r, c.expected.r, 3);
        EXPECT_NEAR(ink.brightest.g, c.expected.g, 3);
        EXPECT_NEAR(ink.brightest.b, c.expected.b, 3);
    }
}

TEST_F(LabelRenderTest, OneCharacterLabelsOfOneFontShareOneDrawCall) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    float x = 4;
    for (const char* p = text; *p; ++p) {
        RefPtr<Label> label = Label::createWithSystemFont(std::string(1, *p), "Arial", 14);
        label->setAliasTexParameters();
        label->setAnchorPoint(Vec2(0, 1));
        label->setPosition(x, 200);
        x += label->getContentSize().width;
        scene->addChild(label.get());
    }
    frame();
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 1u);
    const Ink ink = inkIn(0, 150, 320, 60);
    EXPECT_GT(ink.count, 200);
    EXPECT_LT(ink.minX, 8);
    EXPECT_GT(ink.maxX, 200);
}

}  // namespace

namespace {

// A text of `count` letters "0123456789" over and over, on lines of
// `width` letters.
std::string digits(size_t count, size_t width) {
    std::string text;
    text.reserve(count + count / width);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && i % width == 0) text += '\n';
        text += static_cast<char>('0' + i % 10);
    }
    return text;
}

// The letters a label has laid out lie in its part laid out, and that part
// holds the window's view of the label.
void expectLettersInTheArea(const Label& label) {
    const Rect& area = label.getLaidOutArea();
    for (size_t i = 0; i < label.getLetterCount(); ++i) {
        const Rect r = label.getLetterRect(i);
        ASSERT_TRUE(r.intersectsRect(area)) << i;
    }
}

}  // namespace

// A label of a million letters (what a script may pass) lays out only the
// letters the window shows and a quarter of a window around them, however
// the label moves; a short text keeps every letter.
TEST_F(LabelRenderTest, ALongTextLaysOutOnlyTheLettersTheWindowShows) {
    const struct {
        const char* what;
        std::string text;
        float x, y;    // where the label's origin goes: the window shows part of it
        float dx, dy;  // a move then, of a window and a half
    } cases[] = {
        {"one line, from its start", digits(1'000'000, 1'000'000), 10, 120, -480, 0},
        {"one line, its middle", digits(1'000'000, 1'000'000), -3'000'000, 120, 480, 0},
        {"10,000 lines of 100, the middle ones", digits(1'000'000, 100), -500, -100'000, 300, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        RefPtr<Label> label = Label::createWithSystemFont(c.text, "Arial", 16);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getStringLength(), static_cast<int>(c.text.size()));
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(c.x, c.y);
        scene->addChild(label.get());
        frame();
        // The letters of the window and a quarter of it around (about 32
        // letters of 16 pixels across, 17 lines down): far fewer than the
        // smallest budget.
        EXPECT_GT(label->getLetterCount(), 20u);
        EXPECT_LE(label->getLetterCount(), Label::MAX_EVERY_LETTER);
        expectLettersInTheArea(*label);
        const Rect& area = label->getLaidOutArea();
        const Rect window(-c.x, -c.y, 320, 240);
        EXPECT_LE(area.getMinX(), std::max(window.getMinX(), 0.0f));
        EXPECT_GE(area.getMaxX(), std::min(window.getMaxX(), label->getContentSize().width));
        EXPECT_GT(inkIn(0, 0, 320, 240).count, 500) << "letters drawn across the window";

        // Moved: what comes into view is laid out.
        label->setPosition(c.x + c.dx, c.y + c.dy);
        frame();
        EXPECT_GT(label->getLetterCount(), 20u);
        EXPECT_LE(label->getLetterCount(), Label::MAX_EVERY_LETTER);
        expectLettersInTheArea(*label);
        EXPECT_GT(inkIn(0, 0, 320, 240).count, 500) << "letters drawn after the move";
    }

    // A short text lays every letter out at once, in view or not.
    RefPtr<Label> shortText = Label::createWithSystemFont(digits(Label::MAX_EVERY_LETTER, 1000), "Arial", 16);
    ASSERT_TRUE(shortText);
    EXPECT_EQ(shortText->getLetterCount(), Label::MAX_EVERY_LETTER);
}

// However far a long label is seen from, it lays out at most a bound of
// letters: a full HD screen (1920 x 1080) of 8 px digits, legible, is laid out
// whole; 1,000 lines of 1,000 digits scaled to 1/30 (letters less than a
// pixel wide) are thinned to about a letter a cell of legible type (4 x 8
// pixels) of the window and a quarter of it around, spread over the whole
// block; a million legible letters drawn over each other are cut at the
// budget. Either is told once, naming the text.
TEST_F(LabelRenderTest, ALongLabelLaysOutABoundOfLettersLegibleOnesWholeSmallOnesThinned) {
    using engine::LetterBudget;
    enum class Shown { Whole, Thinned, Cut };
    const struct {
        const char* what;
        float screenWidth, screenHeight;
        size_t lines, perLine;
        float size, scale, kerning;  // kerning: of the letter's own step, added to each
        Shown shown;
    } cases[] = {
        {"a full HD screen of 8 px digits", 1920, 1080, 0, 0, 8, 1, 0, Shown::Whole},
        {"1,000 lines of 1,000 digits at 1/30", 320, 240, 1000, 1000, 16, 1.0f / 30, 0, Shown::Thinned},
        {"a million digits drawn over each other", 320, 240, 1, 1'000'000, 16, 1, -1, Shown::Cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            GLTestWindow::attach(c.screenWidth, c.screenHeight, 320, 320 * c.screenHeight / c.screenWidth));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        texttest::LogCapture log;
        RefPtr<Label> probe = Label::createWithSystemFont("00\n0", "Arial", c.size);
        ASSERT_TRUE(probe);
        const float step = probe->getLetterRect(1).getMinX() - probe->getLetterRect(0).getMinX();
        const float lineHeight = probe->getLineHeight();
        ASSERT_GT(step, 0.0f);
        ASSERT_GE(lineHeight, LetterBudget::LEGIBLE_LINE);
        // The full HD screen: as many lines and digits as it holds.
        const size_t lines = c.lines ? c.lines : static_cast<size_t>(c.screenHeight / lineHeight);
        const size_t perLine = c.perLine ? c.perLine : static_cast<size_t>(c.screenWidth / step);
        RefPtr<Label> label = Label::createWithSystemFont(digits(lines * perLine, perLine), "Arial", c.size);
        ASSERT_TRUE(label);
        if (c.kerning != 0) label->setAdditionalKerning(c.kerning * step);
        label->setAnchorPoint(Vec2(0, 1));
        label->setPosition(0, c.screenHeight);
        label->setScale(c.scale);
        scene->addChild(label.get());
        frame();
        const size_t letters = label->getLetterCount();
        std::printf("[ figures  ] %s: %zu of %zu letters laid out\n", c.what, letters, lines * perLine);
        EXPECT_LE(letters, LetterBudget::MOST_LETTERS);
        if (c.shown == Shown::Whole) {
            EXPECT_GT(lines * perLine, Label::MAX_EVERY_LETTER);
            EXPECT_EQ(letters, lines * perLine);
            EXPECT_EQ(log.count("would be in view at once"), 0);
        } else if (c.shown == Shown::Cut) {
            EXPECT_EQ(letters, Label::MAX_EVERY_LETTER);
            EXPECT_EQ(log.count("Label \"0123456789"), 1);
            EXPECT_EQ(log.count("would be in view at once; the rest are not drawn"), 1);
        } else {
            // The window and a quarter of it around, in legible cells.
            const double cells = (1.5 * c.screenWidth / LetterBudget::LEGIBLE_STEP) *
                                 (1.5 * c.screenHeight / LetterBudget::LEGIBLE_LINE);
            EXPECT_LE(letters, cells);
            EXPECT_GT(letters, 1000u);
            // From the top to the bottom of the part laid out (the block's
            // top, past the window's bottom), and from its left to its right.
            Rect spread(1e30f, 1e30f, 0, 0);
            float right = -1e30f, top = -1e30f;
            for (size_t i = 0; i < letters; ++i) {
                const Rect r = label->getLetterRect(i);
                spread.origin.x = std::min(spread.origin.x, r.getMinX());
                spread.origin.y = std::min(spread.origin.y, r.getMinY());
                right = std::max(right, r.getMaxX());
                top = std::max(top, r.getMaxY());
            }
            const Rect& area = label->getLaidOutArea();
            EXPECT_GE(top, area.getMaxY() - 0.05f * area.size.height);
            EXPECT_LE(spread.getMinY(), area.getMinY() + 0.05f * area.size.height);
            EXPECT_LE(spread.getMinX(), area.getMinX() + 0.05f * area.size.width);
            EXPECT_GE(right, area.getMaxX() - 0.05f * area.size.width);
            EXPECT_GT(inkIn(0, 0, 320, 240).count, 100) << "the block is drawn";
            EXPECT_EQ(log.count("Label \"0123456789"), 1);
            EXPECT_EQ(log.count("of the letters too small to read"), 1);
        }
        scene->removeAllChildren();
        engine::Director::purge();
    }
}

namespace {

// A label of `lines` lines of `perLine` digits at `size`, its top-left
// corner at `at`, turned and scaled, in the running scene.
RefPtr<Label> digitsLabel(engine::Scene& scene, size_t lines, size_t perLine, float size, Vec2 at,
                          float rotation = 0, float scale = 1) {
    RefPtr<Label> label = Label::createWithSystemFont(digits(lines * perLine, perLine), "Arial", size);
    if (!label) return nullptr;
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(at);
    label->setRotation(rotation);
    label->setScale(scale);
    scene.addChild(label.get());
    return label;
}

// Opens the window at a design size, drawn into a frame a third of it
// (1920 x 1080 in 640 x 360), with a new running scene.
constexpr int kFrameDivisor = 3;
RefPtr<engine::Scene> sceneOfSize(float width, float height) {
    if (!GLTestWindow::attach(width, height, width / kFrameDivisor, height / kFrameDivisor)) return nullptr;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    return scene;
}

}  // namespace

// A long label of 10 px digits turned on its side is drawn as large as
// upright: its letters are legible, and every one the window shows is
// laid out. On a full HD window (16:9, the screen's box 9 wide and 16 high
// in the turned label's units) the window's right or left square shows
// what a square window, whose turned box is the same, shows of the same
// label: the same pixels, none thinned away.
TEST_F(LabelRenderTest, ALongLabelTurnedOnItsSideLaysOutEveryLetterTheWindowShows) {
    const struct {
        const char* what;
        float rotation;
        bool fromTheRight;  // its top-left corner at the window's top right, else bottom left
    } turns[] = {{"a quarter turn", 90, true}, {"three quarters", 270, false}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.what);
        // What each window shows of the square the two share, in frame pixels.
        constexpr int side = 1080 / kFrameDivisor;
        std::vector<Color4B> square[2];
        for (const bool wide : {false, true}) {
            const float width = wide ? 1920 : 1080, height = 1080;
            scene = sceneOfSize(width, height);
            ASSERT_TRUE(scene);
            texttest::LogCapture log;
            RefPtr<Label> label = digitsLabel(
                *scene, 1000, 1000, 10, turn.fromTheRight ? Vec2(width, height) : Vec2(0, 0), turn.rotation);
            ASSERT_TRUE(label);
            frame();
            EXPECT_EQ(log.count("too small to read"), 0) << (wide ? "wide" : "square");
            EXPECT_EQ(log.count("would be in view at once"), 0) << (wide ? "wide" : "square");
            const int left = turn.fromTheRight ? static_cast<int>(width - height) / kFrameDivisor : 0;
            square[wide] = GLTestWindow::readPixels(left, 0, side, side);
            const size_t lit = static_cast<size_t>(std::count_if(
                square[wide].begin(), square[wide].end(), [](const Color4B& c) { return !isBlack(c); }));
            std::printf("[ figures  ] %s, %s window: %zu letters laid out, %zu pixels lit\n", turn.what,
                        wide ? "wide" : "square", label->getLetterCount(), lit);
            EXPECT_GT(lit, static_cast<size_t>(side * side / 10)) << "the square is full of letters";
            scene->removeAllChildren();
            engine::Director::purge();
        }
        size_t differ = 0;
        for (size_t i = 0; i < square[0].size(); ++i) differ += !(square[0][i] == square[1][i]);
        EXPECT_LT(differ, square[0].size() / 100) << "pixels that differ";
    }
}

// A long label of legible letters whose part around the window holds more
// than the bound, the window holding fewer (a full HD window of 8 px digits
// in a label three windows wide and high): the quarter of a window around
// it gives way, and every letter the window shows is laid out, its bottom
// rows as its top ones, told once.
TEST_F(LabelRenderTest, ALongLabelPastTheBoundKeepsToTheWindowBeforeCuttingLettersInIt) {
    using engine::LetterBudget;
    scene = sceneOfSize(1920, 1080);
    ASSERT_TRUE(scene);
    texttest::LogCapture log;
    RefPtr<Label> probe = Label::createWithSystemFont("00\n0", "Arial", 8);
    ASSERT_TRUE(probe);
    const float step = probe->getLetterRect(1).getMinX() - probe->getLetterRect(0).getMinX();
    const float lineHeight = probe->getLineHeight();
    ASSERT_GT(step, 0.0f);
    ASSERT_GE(lineHeight, LetterBudget::LEGIBLE_LINE);
    const size_t perLine = static_cast<size_t>(3 * 1920 / step),
                 lines = static_cast<size_t>(3 * 1080 / lineHeight);
    // Centred on the window.
    RefPtr<Label> label = digitsLabel(*scene, lines, perLine, 8, Vec2(-1920, 2 * 1080));
    ASSERT_TRUE(label);
    frame();
    const size_t letters = label->getLetterCount();
    // The rows of the window the letters laid out stand on, in design pixels.
    float lowest = 1e30f, highest = -1e30f;
    size_t onScreen = 0;
    for (size_t i = 0; i < letters; ++i) {
        Rect r = label->getLetterRect(i);
        r.origin += label->getPosition() - Vec2(label->getAnchorPointInPoints());
        if (r.getMaxY() < 0 || r.getMinY() > 1080 || r.getMaxX() < 0 || r.getMinX() > 1920) continue;
        ++onScreen;
        lowest = std::min(lowest, r.getMinY());
        highest = std::max(highest, r.getMaxY());
    }
    const Ink top = inkIn(0, 324, 640, 36), bottom = inkIn(0, 0, 640, 36);
    std::printf(
        "[ figures  ] %zu letters laid out, %zu on the window; %d and %d pixels lit in its top and "
        "bottom tenth\n",
        letters, onScreen, top.count, bottom.count);
    EXPECT_LE(letters, LetterBudget::MOST_LETTERS);
    EXPECT_LE(lowest, lineHeight) << "letters on the window's bottom row";
    EXPECT_GE(highest, 1080 - lineHeight) << "letters on its top row";
    EXPECT_GE(onScreen, static_cast<size_t>(1920 / step - 1) * static_cast<size_t>(1080 / lineHeight - 1));
    EXPECT_GT(bottom.count, top.count * 9 / 10);
    EXPECT_EQ(log.count("Label \"0123456789"), 1);
    EXPECT_EQ(log.count("would be in view at once; only what the screen shows is laid out"), 1);
}

// A long label seen from far (scaled to 1/30, its letters thinned), then
// at its own size again, at once or growing over a second: it lays out
// and draws what a label never seen from far does, laid out again a
// handful of times on the way, not at each frame.
TEST_F(LabelRenderTest, ALongLabelSeenFromFarAndNearAgainIsLaidOutWholeAgain) {
    const struct {
        const char* what;
        int frames;  // of the growth back
    } ways[] = {{"at once", 1}, {"over a second", 60}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        scene->removeAllChildren();
        texttest::LogCapture log;
        RefPtr<Label> label = digitsLabel(*scene, 1000, 1000, 16, Vec2(0, 240), 0, 1.0f / 30);
        ASSERT_TRUE(label);
        frame();
        EXPECT_EQ(log.count("of the letters too small to read"), 1) << "thinned from far";
        int layouts = 0;
        for (int i = 1; i <= way.frames; ++i) {
            // Geometrically, from 1/30 to 1.
            label->setScale(std::pow(30.0f, static_cast<float>(i) / static_cast<float>(way.frames)) / 30);
            const Rect area = label->getLaidOutArea();
            frame();
            layouts += !(label->getLaidOutArea() == area);
        }
        label->setScale(1);
        frame();
        const size_t letters = label->getLetterCount();
        const Ink near = inkIn(0, 0, 320, 240);
        scene->removeAllChildren();
        RefPtr<Label> never = digitsLabel(*scene, 1000, 1000, 16, Vec2(0, 240));
        frame();
        const Ink whole = inkIn(0, 0, 320, 240);
        std::printf(
            "[ figures  ] %s: %d layouts; near again %zu letters laid out, %d pixels lit; never far "
            "%zu and %d\n",
            way.what, layouts, letters, near.count, never->getLetterCount(), whole.count);
        EXPECT_LE(layouts, 10);
        EXPECT_GT(whole.count, 5000);
        EXPECT_EQ(near.count, whole.count);
        EXPECT_LE(letters, Label::MAX_EVERY_LETTER);
    }
}
