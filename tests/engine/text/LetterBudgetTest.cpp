// The bound of letters a long text lays out at once, and the thinning of
// letters too small to read.
#include "engine/text/LetterBudget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::LetterBudget;
using engine::Rect;
using engine::Vec2;

TEST(LetterBudget, CellsAreOfLegibleTypeAsSeenAndTheLettersStayWithinTheBound) {
    const struct {
        const char* what;
        Rect area;
        Vec2 unitsPerPixel;
        double step, pitch;
        double cells;
        size_t letters;  // with a least of 16,384
    } cases[] = {
        {"a full HD screen of 4 x 8 px type", Rect(0, 0, 1920, 1080), Vec2(1, 1), 4, 8, 64'800, 64'800},
        {"and its band", Rect(-16, -32, 1952, 1144), Vec2(1, 1), 4, 8, 488 * 143, 69'784},
        {"a pixel wider", Rect(-16, -32, 1953, 1144), Vec2(1, 1), 4, 8, 489 * 143, 69'784},
        {"smaller type takes a legible cell", Rect(0, 0, 1920, 1080), Vec2(1, 1), 1, 2, 64'800, 64'800},
        {"a 4K screen of 8 x 16 px type", Rect(0, 0, 3840, 2160), Vec2(1, 1), 8, 16, 480 * 135, 64'800},
        {"a 4K screen of 4 x 8 px type is past the bound", Rect(0, 0, 3840, 2160), Vec2(1, 1), 4, 8, 259'200,
         69'784},
        {"larger type its own", Rect(0, 0, 3840, 2160), Vec2(1, 1), 12, 16, 320 * 135, 43'200},
        {"zoomed out 30 times", Rect(0, 0, 12'000, 16'000), Vec2(30, 30), 12, 16, 100 * 67, 16'384},
        {"far beyond any size", Rect(0, 0, 3e38f, 3e38f), Vec2(1e-30f, 1e-30f), 0, 0, INFINITY, 69'784},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double cells = LetterBudget::cells(c.area, c.unitsPerPixel, c.step, c.pitch);
        if (std::isinf(c.cells)) {
            EXPECT_GT(cells, 1e60);
        } else {
            EXPECT_EQ(cells, c.cells);
        }
        EXPECT_EQ(LetterBudget::letters(cells, 16'384), c.letters);
    }
    static_assert(LetterBudget::MOST_LETTERS == 488 * 143);
    EXPECT_EQ(LetterBudget::letters(std::numeric_limits<double>::quiet_NaN(), 16'384),
              LetterBudget::MOST_LETTERS);
    EXPECT_EQ(LetterBudget::letters(0.0, 16'384), 16'384u);
    // A band of cells on each side.
    EXPECT_EQ(LetterBudget::cells(Rect(0, 0, 40, 80), Vec2(1, 1), 4, 8, 2), (10 + 4) * (10 + 4));
}

TEST(LetterBudget, LettersUnder8PixelsTallOr2WideOnAverageCannotBeRead) {
    EXPECT_TRUE(LetterBudget::legible(8, 2, Vec2(1, 1)));
    EXPECT_FALSE(LetterBudget::legible(7.9, 2, Vec2(1, 1)));
    EXPECT_FALSE(LetterBudget::legible(8, 1.9, Vec2(1, 1)));
    EXPECT_FALSE(LetterBudget::legible(16, 12, Vec2(30, 30)));  // zoomed out 30 times
    EXPECT_FALSE(LetterBudget::legible(16, 12, Vec2(100, 1)));  // squeezed across
    EXPECT_TRUE(LetterBudget::legible(16, 12, Vec2(-1, -1)));   // flipped
}

TEST(LetterBudget, TheScaleAtWhichLettersAreLegibleIsHowMuchNearerTheViewMustCome) {
    EXPECT_DOUBLE_EQ(LetterBudget::legibleScale(8, 2, Vec2(1, 1)), 1.0);
    EXPECT_DOUBLE_EQ(LetterBudget::legibleScale(16, 12, Vec2(30, 30)), 16.0 / 240);  // its height
    EXPECT_DOUBLE_EQ(LetterBudget::legibleScale(16, 2, Vec2(2, 2)), 0.5);            // its width
    EXPECT_DOUBLE_EQ(LetterBudget::legibleScale(16, 12, Vec2(-1, -1)), 2.0);         // flipped
    for (const double scale : {0.5, 1.0, 2.0})
        EXPECT_EQ(LetterBudget::legible(16, 12, Vec2(scale, scale)),
                  LetterBudget::legibleScale(16, 12, Vec2(scale, scale)) >= 1.0);
}

// Whatever the letters and lines, the thinned layout takes about a letter a
// cell (a letter a taken line more at most), no more lines than allowed,
// and no fewer letters than a quarter of the cells when more are there.
TEST(LetterBudget, ThinningTakesAboutALetterACellAlikeAcrossLinesAndLetters) {
    const struct {
        double letters, lines, cells;
        size_t maxLines;
    } cases[] = {
        {1e6, 1000, 6700, 4096},    {1e6, 1, 16384, 4096},       {65532, 16383, 4096, 4096},
        {240000, 300, 15000, 4096}, {1015777, 31, 259200, 4096}, {1e6, 1e6, 5000, 4096},
        {5000, 100, 5000, 4096},    {100, 10000, 50, 4096},      {3, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.letters << " letters on " << c.lines << " lines in " << c.cells);
        const LetterBudget::Stride stride = LetterBudget::thinning(c.letters, c.lines, c.cells, c.maxLines);
        const double lines = std::ceil(c.lines / static_cast<double>(stride.lines));
        const double perLine = std::ceil(c.letters / c.lines / static_cast<double>(stride.letters));
        if (c.letters <= c.cells && c.lines <= static_cast<double>(c.maxLines)) {
            EXPECT_FALSE(stride.thins());
            continue;
        }
        EXPECT_TRUE(stride.thins());
        EXPECT_LE(lines, static_cast<double>(c.maxLines));
        EXPECT_LE(lines * perLine, std::max(c.cells, lines));
        EXPECT_GE(lines * perLine, std::min(c.cells, c.letters) / 4);
        // Lines and letters alike, but where a line's letters or the lines
        // run out.
        if (c.lines >= 100 && c.letters / c.lines >= 100) {
            EXPECT_LE(std::abs(static_cast<double>(stride.lines) - static_cast<double>(stride.letters)),
                      0.5 * static_cast<double>(stride.lines) + 1);
        }
    }
}

}  // namespace
