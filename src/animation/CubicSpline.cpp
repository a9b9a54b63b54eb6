/*
 * Fits a smooth curve through the added points and evaluates it. Adding a point marks the
 * coefficient table stale; with three points or more, interpolate rebuilds a stale table, picks a
 * piece by binary search and evaluates that piece's cubic.
 */
#include "animation/CubicSpline.h"

#include <cstddef>

namespace zerv {

namespace {

// a / b, or 0 where b is 0 (two points on one x).
float divideOrZero(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

}  // namespace

void CubicSpline::addPoint(int x, float y) {
    const std::size_t capacity = _points.capacity();
    // Grows by half while one slot is still free: 16 becomes 24 when the sixteenth point arrives.
    if (_points.empty() || _points.size() + 1 >= capacity) {
        _points.reserve(capacity == 0 ? 16 : capacity * 3 / 2);
    }
    _points.push_back({static_cast<float>(x), y});
    _computed = false;
}

void CubicSpline::reset() {
    std::vector<Point>().swap(_points);
    std::vector<float>().swap(_coefficients);
    _computed = false;
}

// Needs at least three points, since d[2] is read at once. Eliminates forwards, then substitutes
// backwards; z[0] and z[n - 1] stay 0. For (0,0), (1,1), (2,0): z[1] = -1 - 1 = -2 and d[1] = 4,
// so z[1] ends as -0.5.
void CubicSpline::computeCoefficients() {
    const int n = getCount();
    std::vector<float> h(n - 1);
    std::vector<float> d(n);
    std::vector<float>& z = _coefficients;
    z.assign(n, 0.0f);
    for (int i = 0; i < n - 1; ++i) {
        h[i] = _points[i + 1].x - _points[i].x;
        d[i + 1] = divideOrZero(_points[i + 1].y - _points[i].y, h[i]);
    }
    // d[1 .. n-2] become the diagonal of the tridiagonal system as the
    // slopes are used up.
    z[1] = d[2] - d[1] - h[0] * z[0];
    d[1] = 2.0f * (_points[2].x - _points[0].x);
    for (int i = 1; i <= n - 3; ++i) {
        const float t = divideOrZero(h[i], d[i]);
        // Reads d[i + 1] as a slope, so it must run before the next line turns that entry into a
        // diagonal.
        z[i + 1] = d[i + 2] - d[i + 1] - z[i] * t;
        d[i + 1] = 2.0f * (_points[i + 2].x - _points[i].x) - h[i] * t;
    }
    z[n - 2] -= h[n - 2] * z[n - 1];
    for (int i = n - 2; i >= 1; --i) z[i] = divideOrZero(z[i] - h[i] * z[i + 1], d[i]);
    _computed = true;
}

// Finds the first point whose x is not below the argument and steps back one, so an x on an inner
// point falls in the piece that ends there.
int CubicSpline::findInterval(float x) const {
    int lo = 0;
    int hi = getCount() - 1;
    while (lo < hi) {
        const int k = (lo + hi) / 2;
        if (x > _points[k].x)
            lo = k + 1;
        else
            hi = k;
    }
    return lo > 0 ? lo - 1 : 0;
}

float CubicSpline::interpolate(float x) {
    const int n = getCount();
    if (n <= 0) return 0.0f;
    if (n == 1) return _points[0].y;
    if (n == 2) {
        const Point& p0 = _points[0];
        const Point& p1 = _points[1];
        const float h = p1.x - p0.x;
        if (h == 0.0f) return p0.y;
        return (p1.y - p0.y) * (x - p0.x) / h + p0.y;
    }
    if (!_computed) computeCoefficients();
    const int i = findInterval(x);
    const Point& p0 = _points[i];
    const Point& p1 = _points[i + 1];
    const float h = p1.x - p0.x;
    if (h == 0.0f) return p0.y;
    const float z0 = _coefficients[i];
    const float z1 = _coefficients[i + 1];
    const float e = x - p0.x;
    return p0.y + e * ((p1.y - p0.y) / h - (2.0f * z0 + z1) * h + e * (3.0f * z0 + (z1 - z0) * e / h));
}

}  // namespace zerv
