#pragma once

#include "engine/base/Vec2.h"

namespace zerv {

// A segment between two points.
struct Line {
    engine::Vec2 start;
    engine::Vec2 end;

    Line() = default;
    Line(const engine::Vec2& start_, const engine::Vec2& end_) : start(start_), end(end_) {}
};

}  // namespace zerv
