/*
 * Turns an outline into a Chipmunk polygon and derives its area, centroid and moment from the same
 * cross-product sum over the edges. The factory checks the input and applies the offset before the
 * constructor measures the points, so the stored outline, the centroid and the moment share the
 * body's frame. Either winding works, because the sign of the area cancels or is dropped.
 */
#include "engine/physics/PhysicsShapePolygon.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

namespace {

// Polygons thinner than this are treated as having no extent: Chipmunk's
// narrow phase is not reliable for them.
constexpr double kMinArea = 1e-6;

}  // namespace

RefPtr<PhysicsShapePolygon> PhysicsShapePolygon::create(const Vec2* points, int count,
                                                        const PhysicsMaterial& material, const Vec2& offset) {
    if (!points || count < 3) {
        Log::warning("PhysicsShapePolygon: refused a polygon of %d points", points ? count : 0);
        return nullptr;
    }
    if (!isFinite(offset) || !checkMaterial(material, "PhysicsShapePolygon")) {
        if (!isFinite(offset)) Log::warning("PhysicsShapePolygon: refused a non-finite offset");
        return nullptr;
    }
    std::vector<Vec2> moved;
    moved.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!isFinite(points[i])) {
            Log::warning("PhysicsShapePolygon: refused a polygon with a non-finite point %d", i);
            return nullptr;
        }
        moved.push_back(points[i] + offset);
    }
    if (std::fabs(signedArea(moved)) <= kMinArea) {
        Log::warning("PhysicsShapePolygon: refused a polygon of %d points that encloses no area", count);
        return nullptr;
    }
    return RefPtr<PhysicsShapePolygon>(new PhysicsShapePolygon(Type::POLYGON, std::move(moved), material));
}

// A subclass can pass an outline that create would refuse. One without extent then skips setArea
// and takes the mean of its points as its centre.
PhysicsShapePolygon::PhysicsShapePolygon(Type type, std::vector<Vec2> points, const PhysicsMaterial& material)
    : PhysicsShape(type, material), _points(std::move(points)) {
    const double area = signedArea(_points);
    if (std::fabs(area) > kMinArea) {
        setArea(static_cast<float>(std::fabs(area)));
        double cx = 0.0, cy = 0.0;
        const size_t n = _points.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2& a = _points[i];
            const Vec2& b = _points[(i + 1) % n];
            const double c = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
            cx += (a.x + b.x) * c;
            cy += (a.y + b.y) * c;
        }
        // For the square (0,0), (2,0), (2,2), (0,2) the area is 4 and cx sums to 16 + 8 = 24, so x
        // is 24 / (6 * 4) = 1. A clockwise outline flips both signs and gives the same centre.
        _centroid = {static_cast<float>(cx / (6.0 * area)), static_cast<float>(cy / (6.0 * area))};
    } else if (!_points.empty()) {
        Vec2 sum;
        for (const Vec2& p : _points) sum += p;
        _centroid = sum / static_cast<float>(_points.size());
    }
}

Vec2 PhysicsShapePolygon::getPoint(int i) const {
    if (i < 0 || i >= getPointsCount()) {
        Log::warning("PhysicsShapePolygon: point %d out of range (%d points)", i, getPointsCount());
        // A negative index gives the first point, one past the end the last.
        return _points.empty() ? Vec2::ZERO : _points[i < 0 ? 0 : _points.size() - 1];
    }
    return _points[i];
}

double PhysicsShapePolygon::signedArea(const std::vector<Vec2>& points) {
    double sum = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum * 0.5;
}

// Chipmunk copies the vertices into the new shape, so the local vector may go out of scope.
// Callers must expect null for a degenerate shape.
cpShape* PhysicsShapePolygon::createCPShape(cpBody* body) const {
    if (isDegenerate()) return nullptr;
    std::vector<cpVect> verts;
    verts.reserve(_points.size());
    for (const Vec2& p : _points) verts.push_back(toCp(p));
    return cpPolyShapeNew(body, static_cast<int>(verts.size()), verts.data(), cpTransformIdentity, 0.0);
}

float PhysicsShapePolygon::momentForMass(float mass) const {
    // Moment of a uniform polygon about the body's origin.
    double numerator = 0.0, denominator = 0.0;
    const size_t n = _points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = _points[i];
        const Vec2& b = _points[(i + 1) % n];
        const double c = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        numerator += c * (a.dot(a) + a.dot(b) + b.dot(b));
        denominator += c;
    }
    // Signed sums: triangles on the far side of the origin subtract.
    if (std::fabs(denominator) <= kMinArea) return 0.0f;
    // The denominator is twice the signed area. The square (0,0) to (2,2) gives 128 over 8, so a
    // mass of 3 yields 3 * 128 / (6 * 8) = 8.
    return static_cast<float>(mass * numerator / (6.0 * denominator));
}

}  // namespace engine
