#include "engine/text/LayoutScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How much nearer a view settled at must be than the layout's to have one
// of its own: past the noise of transforms that come to the same view by
// other products.
constexpr double SETTLED_NEARER = 0.999;
// How much nearer a moving view must come.
constexpr double TWICE_AS_NEAR = 0.5;

// unitsPerPixel over the layout's along one axis.
double ratio(float now, float laidOut) {
    const double was = std::abs(static_cast<double>(laidOut));
    return was > 0.0 ? std::abs(static_cast<double>(now)) / was : 1.0;
}

}  // namespace

void LayoutScale::laidOut(const Vec2& unitsPerPixel, bool whole, double legibleScale) {
    _laidOut = unitsPerPixel;
    _whole = whole;
    _legibleScale = legibleScale;
}

bool LayoutScale::outgrown(const Vec2& unitsPerPixel, unsigned int frame) {
    if (frame != _frame) {
        _frame = frame;
        _seenBefore = _seen;
    }
    _seen = unitsPerPixel;
    const bool settled = unitsPerPixel == _seenBefore;
    if (_whole) return false;
    const double x = ratio(unitsPerPixel.x, _laidOut.x), y = ratio(unitsPerPixel.y, _laidOut.y);
    const double nearer = std::min(x, y), least = std::max(x, y);
    return nearer <= TWICE_AS_NEAR || least <= _legibleScale || (settled && nearer < SETTLED_NEARER);
}

}  // namespace engine
