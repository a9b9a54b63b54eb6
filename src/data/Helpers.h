#pragma once

#include <string>

#include "data/Line.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

// Free helpers shared by the whole runtime: geometry on points and segments,
// and conversions between angles, keypad directions and unit vectors.
//
// Angles are degrees clockwise from up. Directions are keypad digits: 8 up,
// 2 down, 4 left, 6 right, 7 up-left, 9 up-right, 1 down-left, 3 down-right;
// 5 and 0 mean none; a set of directions has bit d for direction d. Vectors
// are in engine space (y up): up is (0, 1).
namespace zerv {

// The bounding rectangle of the first count points; the zero rectangle for
// null points, the zero-size rectangle at the first point for a count below 2.
engine::Rect getRectFromPoints(const engine::Vec2* points, int count);

// The crossing point of two segments (ends included), or Vec2::ZERO when they
// do not cross, are parallel or one has zero length.
engine::Vec2 getLineIntersectPoint(const Line& a, const Line& b);

// The keypad direction of an angle; -1 when the angle is not a number.
int getDirectionFromDegree(double degrees);
// The unit vector of an angle, with the rotation's tiny residues cut off.
engine::Vec2 getVectorFromDegree(double degrees);
// v turned counter-clockwise by radians, each coordinate truncated to 4
// decimal places, then normalised.
engine::Vec2 rotateVectorRounded(const engine::Vec2& v, double radians);
// The angle of v, in [0, 360).
float getDegreeFromVector(const engine::Vec2& v);
// The unnormalised step of a keypad direction; (0, 0) for others.
engine::Vec2 getDirectionVector(int direction);
// The smallest direction 1 to 9 whose bit is set; 0 when none is.
int getDirectionFromBits(int mask);

// Text for the game manager's debug log file. The system's text encoding is
// UTF-8 here, so valid text passes unchanged; bytes that are not valid UTF-8
// each become '?', so the file always holds valid text.
std::string utf8ToAnsi(const std::string& text);

// Polygon tests shared by the quads and the areas. Edge i runs from corner i
// to corner (i + 1) % count.
//
// Inside by the signs of the edge cross products; a zero product never
// decides alone, but when the first one is zero a later positive one makes
// the point outside. Points on an edge other than edge 0 count as inside.
bool pointInPolygon(const engine::Vec2* corners, int count, const engine::Vec2& p);
// Whether the segment crosses an edge (touching counts).
bool segmentCrossesPolygon(const engine::Vec2* corners, int count, const engine::Vec2& p1,
                           const engine::Vec2& p2);

}  // namespace zerv
