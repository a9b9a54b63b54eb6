#pragma once

#include "engine/base/Vec2.h"

namespace engine {

// The scale a text display's last layout saw its text at, and whether a
// nearer view is to have a layout of its own.
//
// A layout that left letters of its part out (thinned the letters too
// small to read, cut legible ones past the bound, kept to the screen)
// shows less than a layout of a nearer view, which has fewer letters in
// view and more of them legible: held on to, a far view's layout would
// stay thinned when the view comes back near. Such a layout is made again
// when the view has come twice as near along either axis, when the view
// has come near enough for the letters it thinned to be legible, and once
// the view stops changing nearer than it was laid out for. A layout of
// every letter of its part is never made again for a nearer view (its
// part holds every letter the nearer view shows), nor is one at each frame
// of a view that stays: a zoom from far to near lays out a handful of
// times, not at each of its frames.
class LayoutScale {
public:
    // A layout was made seeing a pixel of the screen as unitsPerPixel of the
    // text's units. Whole: it laid out every letter of its part.
    // legibleScale: the largest factor of unitsPerPixel at which letters it
    // thinned are legible (see LetterBudget::legibleScale; 0 for none).
    void laidOut(const Vec2& unitsPerPixel, bool whole, double legibleScale = 0.0);
    // At a draw of frame `frame` that sees a pixel as unitsPerPixel:
    // whether the layout is to be made again for it. Called at each draw
    // that shows the text (a frame may draw it more than once).
    bool outgrown(const Vec2& unitsPerPixel, unsigned int frame);
    bool isWhole() const { return _whole; }

private:
    Vec2 _laidOut{1.0f, 1.0f};
    bool _whole = true;
    double _legibleScale = 0.0;
    // What the draws of the last frame that drew the text saw, and of the
    // frame before.
    Vec2 _seen;
    Vec2 _seenBefore;
    unsigned int _frame = 0;
};

}  // namespace engine
