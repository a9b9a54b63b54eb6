#include "engine/text/LetterBudget.h"

#include <algorithm>
#include <cmath>

namespace engine {

double LetterBudget::cells(const Rect& area, const Vec2& unitsPerPixel, double step, double pitch,
                           double band) {
    const double across =
        std::max({1e-6, std::abs(static_cast<double>(unitsPerPixel.x)) * LEGIBLE_STEP, step});
    const double down =
        std::max({1e-6, std::abs(static_cast<double>(unitsPerPixel.y)) * LEGIBLE_LINE, pitch});
    const double columns =
        std::ceil(std::max(0.0, static_cast<double>(area.size.width)) / across) + 2.0 * band;
    const double rows = std::ceil(std::max(0.0, static_cast<double>(area.size.height)) / down) + 2.0 * band;
    return columns * rows;
}

size_t LetterBudget::letters(double cells, size_t least) {
    // Compared as doubles: a far-off area's cells pass any size_t.
    const double most = static_cast<double>(std::max(least, MOST_LETTERS));
    if (!(cells < most)) return std::max(least, MOST_LETTERS);
    return std::max(least, static_cast<size_t>(std::max(0.0, cells)));
}

bool LetterBudget::legible(double height, double meanWidth, const Vec2& unitsPerPixel) {
    return height >= LEGIBLE_LINE * std::abs(static_cast<double>(unitsPerPixel.y)) &&
           meanWidth >= LEGIBLE_WIDTH * std::abs(static_cast<double>(unitsPerPixel.x));
}

double LetterBudget::legibleScale(double height, double meanWidth, const Vec2& unitsPerPixel) {
    const double down = LEGIBLE_LINE * std::abs(static_cast<double>(unitsPerPixel.y));
    const double across = LEGIBLE_WIDTH * std::abs(static_cast<double>(unitsPerPixel.x));
    const double byHeight = down > 0.0 ? height / down : HUGE_VAL;
    const double byWidth = across > 0.0 ? meanWidth / across : HUGE_VAL;
    return std::max(0.0, std::min(byHeight, byWidth));
}

LetterBudget::Stride LetterBudget::thinning(double letters, double lines, double cells, size_t maxLines) {
    Stride stride;
    const double room = std::max(1.0, cells);
    const double mostLines = static_cast<double>(std::max<size_t>(1, maxLines));
    lines = std::max(1.0, lines);
    if (letters <= room && lines <= mostLines) return stride;
    // As many lines as letters of a line are let go, so that the block
    // keeps its look; no more lines than the room holds letters.
    double byLines =
        std::max(std::ceil(std::sqrt(std::max(1.0, letters / room))), std::ceil(lines / mostLines));
    byLines = std::max(byLines, std::ceil(lines / room));
    const double taken = std::ceil(lines / byLines);
    // A line taken takes a letter more than its share at most; with room
    // for less than two a line, it takes one.
    const double perLine = std::max(1.0, letters / lines);
    const double share = room / taken;
    const double byLetters =
        share >= 2.0 ? std::max(1.0, std::ceil(perLine / (share - 1.0))) : std::ceil(perLine);
    // Strides past the text's own letters take one of them.
    constexpr double kMost = 1e15;
    stride.lines = static_cast<size_t>(std::min(byLines, kMost));
    stride.letters = static_cast<size_t>(std::min(byLetters, kMost));
    return stride;
}

}  // namespace engine
