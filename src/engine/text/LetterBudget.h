#pragma once

#include <cstddef>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {

// How many letters a long text lays out at once, whatever the zoom or the
// scale it is seen at, and how it thins the letters too small to read when
// more than that are in view.
//
// The smallest legible type takes a cell of LEGIBLE_STEP x LEGIBLE_LINE
// pixels of the screen (a 4 x 8 pixel font). A layout may make as many
// letters as the part it lays out holds in such cells, seen as it is
// drawn (letters closer together share their cells), and the band around
// it, within a least the caller gives and MOST_LETTERS: a 1920 x 1080
// screen of that type and its band, which is laid out whole (as a 3840 x
// 2160 screen of type twice that size is). Each letter costs a node or a
// quad (about 1.7 KB) and is drawn every frame: a view zoomed far out must
// not lay out every letter it holds, and a screen of 4-pixel letters is
// far past what a player reads.
class LetterBudget {
public:
    static constexpr double LEGIBLE_STEP = 4.0;
    static constexpr double LEGIBLE_LINE = 8.0;
    // A line is legible when its letters are drawn at least LEGIBLE_LINE
    // pixels tall and, on average, this wide (a thin letter of the
    // smallest legible type).
    static constexpr double LEGIBLE_WIDTH = 2.0;
    // Cells of the band around a part laid out, on each side: letters that
    // reach into the part from past its edges, of the smallest type and of
    // larger type (each size at most half as many letters along the edge as
    // the one below it).
    static constexpr size_t BAND_CELLS = 4;
    static constexpr size_t MOST_LETTERS = (1920 / 4 + 2 * BAND_CELLS) * (1080 / 8 + 2 * BAND_CELLS);

    // Which of the illegible lines a layout takes (every lines-th, counted
    // from the text's first line) and which letters of each (every
    // letters-th drawn letter, counted from the line's start).
    struct Stride {
        size_t lines = 1;
        size_t letters = 1;
        bool thins() const { return lines > 1 || letters > 1; }
        bool operator==(const Stride&) const = default;
    };

    // The cells of the smallest legible type in area (in the text's units,
    // a pixel of the screen being unitsPerPixel of them), a cell no smaller
    // than the text's own narrowest step and lowest line, with `band`
    // cells more on each side.
    static double cells(const Rect& area, const Vec2& unitsPerPixel, double step, double pitch,
                        double band = 0.0);
    // The letters a layout may make of `cells`: never fewer than least (the
    // text's own floor), never more than MOST_LETTERS.
    static size_t letters(double cells, size_t least);
    // Whether letters of this height and mean width in the text's units can
    // be read at unitsPerPixel.
    static bool legible(double height, double meanWidth, const Vec2& unitsPerPixel);
    // How far unitsPerPixel may grow with such letters still legible: below
    // 1 they are not legible now, and become so as the view comes that
    // much nearer (a half: twice as near).
    static double legibleScale(double height, double meanWidth, const Vec2& unitsPerPixel);
    // The stride that brings `letters` illegible letters on `lines` lines to
    // about one a cell of `cells` and at most maxLines lines.
    static Stride thinning(double letters, double lines, double cells, size_t maxLines);
};

}  // namespace engine
