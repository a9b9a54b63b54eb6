#include "engine/text/ViewArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

bool ViewArea::find(const Mat4& nodeToClip, float margin, Rect& area) {
    const float* m = nodeToClip.m;
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] == 0.0f) return false;
    // Clip x, y = (a b; c d) (x, y) + (e, f) on the plane z = 0, in doubles:
    // far-off texts have coordinates past a float's whole numbers.
    const double w = m[15];
    const double a = m[0] / w, b = m[4] / w, c = m[1] / w, d = m[5] / w, e = m[12] / w, f = m[13] / w;
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-30) return false;
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    const double edge = 1.0 + 2.0 * margin;  // the screen is 2 across
    for (const double u : {-edge, edge}) {
        for (const double v : {-edge, edge}) {
            const double x = (d * (u - e) - b * (v - f)) / det;
            const double y = (a * (v - f) - c * (u - e)) / det;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    constexpr double kFar = static_cast<double>(std::numeric_limits<float>::max()) / 4.0;
    if (!(std::abs(minX) < kFar && std::abs(maxX) < kFar && std::abs(minY) < kFar && std::abs(maxY) < kFar))
        return false;
    area = Rect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                static_cast<float>(maxY - minY));
    return true;
}

Vec2 ViewArea::unitsPerPixel(const Mat4& nodeToClip, const Size& screen) {
    const float* m = nodeToClip.m;
    const double w = m[15] != 0.0f ? m[15] : 1.0;
    // Clip space is 2 across the screen.
    const double halfWidth = std::max(1.0, static_cast<double>(screen.width)) * 0.5;
    const double halfHeight = std::max(1.0, static_cast<double>(screen.height)) * 0.5;
    const auto perPixel = [&](double toX, double toY) {
        const double pixels = std::hypot(toX / w * halfWidth, toY / w * halfHeight);
        // A node drawn nowhere, or past any size, sees a pixel as the most
        // or the least a float holds well.
        constexpr double kMost = 1e30, kLeast = 1e-30;
        if (!(pixels > 1.0 / kMost)) return static_cast<float>(kMost);
        return static_cast<float>(std::clamp(1.0 / pixels, kLeast, kMost));
    };
    return {perPixel(m[0], m[1]), perPixel(m[4], m[5])};
}

Rect ViewArea::intersection(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
    const float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX < minX || maxY < minY) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool ViewArea::holds(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

}  // namespace engine
