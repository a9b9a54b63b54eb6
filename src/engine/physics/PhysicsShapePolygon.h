#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A convex polygon. Chipmunk simulates the convex hull of the points; a
// concave outline therefore acts as its hull.
class PhysicsShapePolygon : public PhysicsShape {
public:
    // Null (with a log line) for fewer than 3 points, non-finite values or
    // points that enclose no area.
    static RefPtr<PhysicsShapePolygon> create(const Vec2* points, int count,
                                              const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                              const Vec2& offset = Vec2::ZERO);

    // The points in the body's frame, offset applied, in the given order.
    const std::vector<Vec2>& getPoints() const { return _points; }
    int getPointsCount() const { return static_cast<int>(_points.size()); }
    Vec2 getPoint(int i) const;
    Vec2 getCenter() const override { return _centroid; }

protected:
    PhysicsShapePolygon(Type type, std::vector<Vec2> points, const PhysicsMaterial& material);
    cpShape* createCPShape(cpBody* body) const override;
    float momentForMass(float mass) const override;

    // Signed area of an outline (positive counter-clockwise).
    static double signedArea(const std::vector<Vec2>& points);

private:
    std::vector<Vec2> _points;
    Vec2 _centroid;
};

}  // namespace engine
