#pragma once

#include <vector>

namespace zerv {

// A natural cubic spline (second derivative zero at both ends) through
// points added in increasing x, in single precision. Callers build one on
// the stack, add a few points, evaluate it and let it go; the first
// allocation holds 16 points so that short splines allocate once.
class CubicSpline {
public:
    // Appends (x, y); the next evaluation rebuilds the coefficient table.
    void addPoint(int x, float y);
    // No point: 0. One point: its y. Two points: the straight line through
    // them. More: the spline; outside the points the first or last piece is
    // continued. An interval whose two ends share x gives its left y.
    float interpolate(float x);
    // Frees the points and the table.
    void reset();

    int getCount() const { return static_cast<int>(_points.size()); }
    int getCapacity() const { return static_cast<int>(_points.capacity()); }

private:
    struct Point {
        float x;
        float y;
    };

    void computeCoefficients();
    // The index of the piece holding x (binary search over the points).
    int findInterval(float x) const;

    std::vector<Point> _points;
    // y'' / 6 at each point.
    std::vector<float> _coefficients;
    bool _computed = false;
};

}  // namespace zerv
