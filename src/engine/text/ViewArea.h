#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// The part of a node's plane that the screen shows, for texts that lay out
// only what is drawn of them: the inverse of the node's transform into clip
// space, which is -1 to 1 across the screen.
class ViewArea {
public:
    // The rectangle of the node's plane (in its own coordinates) that holds
    // what the screen shows and `margin` screens on each side of it. False
    // when the transform has depth or shows the plane edge-on: nothing of it
    // is then found.
    static bool find(const Mat4& nodeToClip, float margin, Rect& area);
    // A pixel of a screen of that size in the node's units, along each of
    // the node's axes: the inverse of how long a unit of the node is drawn
    // there. A turn or a flip changes nothing (a letter turned on its side
    // is drawn as large); for a transform find takes.
    static Vec2 unitsPerPixel(const Mat4& nodeToClip, const Size& screen);
    // The part both hold (an empty rectangle at the origin when none).
    static Rect intersection(const Rect& a, const Rect& b);
    // Whether outer holds every point of inner.
    static bool holds(const Rect& outer, const Rect& inner);
};

}  // namespace engine
